#pragma once
// Team set-up and tactics.
namespace vd26::sim {

struct World;

// Sends every on-pitch player of the team to his formation target for the
// position-routine index.
void Team_lineUp(World& w, int team, int routine);

// Recomputes cpuControl from the controllers attached to the team.
void Team_initMatch(World& w, int team);
void Team_setControlLevels(World& w, int team);
void Team_startPeriod(World& w, int team, int direction);
void Team_autoMentality(World& w, int team);
// Whole world, every frame.
void Team_lateGameTactics(World& w);
// row -1 holds everybody; otherwise players marking or following row are left alone.
void Team_holdPlayers_451C2C(World& w, int team, int ticks, int row, int outfieldOnly);
// Sets (on & 1) or clears the walking flag 0x80 of every on-pitch player.
void Team_setPlayersFlag80(World& w, int team, int on);
void Team_afterGoal(World& w, int scoringTeam);
void Team_lateGameFormation(World& w, int team);
// Clears every on-pitch player's arrival callback.
void Team_resetPlayersPeriod(World& w, int team);
// 1 when any on-pitch player is busy (flag 0x100).
int Team_playersBusy(World const& w, int team);
// 1 when any on-pitch player is walking (flag 0x80).
int Team_playersWalking(World const& w, int team);

} // namespace vd26::sim
