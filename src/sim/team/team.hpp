#pragma once
// This folder: team set-up and phases, squads and substitutions, formations.
//
// Team set-up and tactics: the tactics block with its three formation
// descriptors, binding squad members to formation slots, support links,
// mentality (by hand, by formation or from the score and the clock), control
// levels, kick positions, period start and the late-game adjustments.
//
// TeamState words under the names the player and team-AI code uses for them:
//   ownEnd               -> direction (1: own goal at +z, attacks towards -z)
//   keyPlayer            -> controlledPlayer (the player the team acts through)
//   lastDefender         -> offsideLineDefender (nearest its own goal line)
//   breakaway runner     -> breakthroughRunner
//   receiver word        -> receiver
//   designatedReceiver   -> designatedReceiver
//   aiLevel              -> aiLevel
//   controlLevel         -> staminaLevel (sprint-load and fatigue rate)
//   third control level  -> keeperLevel (goalkeeper planning)
//   inPossession         -> teamFlags bit 0x2
//   marking count        -> markingPairs
//   human-controller count, computer-control word -> humanControllers, cpuControl
//   on-pitch list and count -> onPitch, playersOnPitch
//   formation index byte -> formationIndex
// The other team-AI words live in the aiPlayer*/aiWord*/attackWords words;
// sim/ai/team_words.hpp names them:
//   mostAdvanced aiPlayerA, ballNearest aiPlayerB, ballNearestFree aiPlayerC,
//   ballChaser aiPlayerD, oneTouchPlayer aiPlayerE, goalSidePlayer aiPlayerF,
//   slot swap partner aiPlayerG, press target aiPlayerH, keeper-ball word
//   keeper, keeper handling aiWordF; actionTicks teamWordA, oneTouchTicks teamWordB, supportToggle
//   aiWordA, tactic timer aiWordB, press follower aiWordD; support spots
//   attackWords[0..11], rear and front line attackWords[12..13]; behind-ball,
//   ahead-of-ball and free-defender counts aiWordsC; trap line, trap players
//   sent, pressers sent and tactic flags aiWordsE[0..3]; the push quotas
//   backLineCount (back unit) and midfieldCount (middle unit).
#include <array>
#include <cstdint>

#include "sim/team/formation.hpp"

namespace vd26::sim {

struct World;

// Line records of the team sheet's descriptors, by style code 0..16.
extern const std::array<LineRecord, 17> kFeDesc;
constexpr int kNoFormationStyle = -1;
// Formation style of a five-bit style code; codes 15..31 have none.
extern const std::array<int8_t, 32> kStyleMap;
// Offset into kLinkTab by mentality.
extern const std::array<uint8_t, 5> kLinkTabOff;
// Three 68-byte tables: per slot four preferred partner slots, -1 none.
extern const std::array<int8_t, 204> kLinkTab;
// Fall-back candidates [link][partner slot][8], -1 ends a list.
extern const std::array<std::array<std::array<int8_t, 8>, kFormationSlots>, 4> kLinkCand;

int Team_dbByte6f(World const& w, int team);
int Formation_styleForTeam(int styleCode);
void Team_buildTacticsBlock(World& w, int team);
void Team_buildSupportLinks(World& w, int team);
void Team_setMentality(World& w, int team, int mentality);
void Team_setFormation(World& w, int team, int formation);
void Team_bindFormationSlots(World& w, int team);
void Team_resetPlayersPeriod(World& w, int team);
void Team_setPlayersFlag80(World& w, int team, int on);
void Team_buildKickPositions(World& w, int team);
void Team_setControlLevels(World& w, int team);
void Team_afterGoal(World& w, int scoringTeam);
void Team_lateGameFormation(World& w, int team);
void Team_initMatch(World& w, int team);
int Team_playerBySquad(World const& w, int team, int squadIndex);
void Team_lineUp(World& w, int team, int phase);
void Team_autoMentality(World& w, int team);
void Team_startPeriod(World& w, int team, int direction);
void Team_lateGameTactics(World& w);
void Team_holdPlayers_451C2C(World& w, int team, int ticks, int row, int outfieldOnly);
int Team_playersBusy(World const& w, int team);
int Team_playersWalking(World const& w, int team);

} // namespace vd26::sim
