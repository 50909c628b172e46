#pragma once
// Weak stand-ins for everything match set-up, the time loop and the period
// code call but do not own: the player-motion and player-state operations
// and the match-control areas built elsewhere (events, sequences, rules,
// team set-up, formations, squads, shoot-out). A real definition linked from
// vd26_sim always wins.
//
// They do as little as lets a match run from kick-off to the final whistle:
// team sizes and directions are kept, the ball is placed where asked, the
// form offsets draw from the generator as the real ones do, and the three
// events a headless run needs (kick-off, back to open play, period end)
// move the phase and status the way the event handler and the end sequence
// would. Every call is appended to callLog() while logging is on.
//
// Include this file in one translation unit of a program that needs them.
// Being defined in that unit, they stand in for match control even where
// its real code exists: only the frame-order tests of the time loop use
// them, on purpose (simrun and the benchmark run the real match control,
// sim/doubles/headless_run.hpp). The shared doubles library holds
// none of them (VD26_MATCH_CONTROL_OWN_ONLY is left from when it did).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/format.hpp"
#include "sim/anim/anim.hpp"
#include "sim/data/data.hpp"
#include "sim/ball/ball.hpp"
#include "sim/team/formation.hpp"
#include "sim/control/input.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/match/match_events.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/world/rng.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/shootout.hpp"
#include "sim/team/squad.hpp"
#include "sim/team/team.hpp"
#include "sim/ai/team_ai.hpp"
#include "sim/team/team_phase.hpp"
#include "sim/world/world.hpp"
#include "sim/doubles/doubles.hpp"

namespace vd26::sim::doubles {

struct MatchControlScript {
    bool logging = false;
    std::vector<std::string> calls;
    int teamRating[2] = {10, 10};
    // Runs inside every player update, so a test can change the match in
    // the middle of a frame.
    std::function<void(World&, int team)> onPlayerUpdate;
};

inline MatchControlScript& script()
{
    static MatchControlScript s;
    return s;
}

inline void record(const char* name)
{
    if (script().logging)
        script().calls.emplace_back(name);
}

template <class... Args>
void record(const char* name, Args... args)
{
    if (!script().logging)
        return;
    std::string entry = name;
    ((entry += vd26::format(" {}", args)), ...);
    script().calls.push_back(std::move(entry));
}

// Starts a fresh script with logging on or off.
inline void resetScript(bool logging)
{
    script() = MatchControlScript{};
    script().logging = logging;
}

// A real match data record with nothing loaded: no sheets, tables or clips,
// so any reader of it finds nothing rather than reading past a stand-in.
inline MatchData const& noMatchData()
{
    static const MatchData empty{};
    return empty;
}

// What the event handler and the end sequence do with the events a headless
// run raises.
inline void playEvent(World& w, int code, int team)
{
    MatchState& m = w.match;
    switch (code) {
    case 0:
        m.status |= 0x2u;
        break;
    case 11:
        m.status &= ~0x3u;
        m.runFlags &= ~0x2u;
        m.previousPhase = m.phase;
        m.phase = kPhaseOpenPlay;
        break;
    case 9:
        m.phase = m.outcome;
        m.status |= 0x20u;
        break;
    default:
        break;
    }
}

} // namespace vd26::sim::doubles

// Defined by qualified name so that a drifted signature fails to compile.

#ifndef VD26_MATCH_CONTROL_OWN_ONLY
VD26_TEST_DOUBLE void vd26::sim::Anim_initTables_4CC6B0(World&) { doubles::record("Anim_initTables_4CC6B0"); }
VD26_TEST_DOUBLE void vd26::sim::Anim_resetEngine_45F648(World&) { doubles::record("Anim_resetEngine_45F648"); }
VD26_TEST_DOUBLE void vd26::sim::Players_animate(World&, int dt) { doubles::record("Players_animate", dt); }
VD26_TEST_DOUBLE int vd26::sim::Anim_init(World&, int row, bool reset)
{
    doubles::record("Anim_init", row, reset ? 1 : 0);
    return 0;
}

VD26_TEST_DOUBLE void vd26::sim::Ball_init(World& w)
{
    doubles::record("Ball_init");
    w.ball.possessor = -1;
    w.ball.lastPossessor = -1;
}
VD26_TEST_DOUBLE void vd26::sim::Ball_update(World&) { doubles::record("Ball_update"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_resetForPeriod(World&) { doubles::record("Ball_resetForPeriod"); }
VD26_TEST_DOUBLE void vd26::sim::Ball_placeAt(World& w, Vec3 const& pos, bool fixedPoint, int)
{
    doubles::record("Ball_placeAt");
    w.ball.pos = fixedPoint ? Vec3{pos.x >> 16, pos.y >> 16, pos.z >> 16} : pos;
}
VD26_TEST_DOUBLE void vd26::sim::Ball_releaseFromPossessor(World& w, int row)
{
    doubles::record("Ball_releaseFromPossessor", row);
    if (w.ball.possessor == row) {
        w.ball.lastPossessor = row;
        w.ball.possessor = -1;
    }
}
VD26_TEST_DOUBLE bool vd26::sim::Ball_markerInForecast(World const&, int marker)
{
    doubles::record("Ball_markerInForecast", marker);
    return false;
}

VD26_TEST_DOUBLE void vd26::sim::Input_initControllers(World&) { doubles::record("Input_initControllers"); }
VD26_TEST_DOUBLE void vd26::sim::Input_updateControllers(World&) { doubles::record("Input_updateControllers"); }
VD26_TEST_DOUBLE void vd26::sim::SetPiece_updateAim(World&) { doubles::record("SetPiece_updateAim"); }
VD26_TEST_DOUBLE void vd26::sim::PlayerAI_reset_4BEC34(World&) { doubles::record("PlayerAI_reset_4BEC34"); }

VD26_TEST_DOUBLE vd26::sim::Vec3 const& vd26::sim::Motion_targetVec(World const& w, int row)
{
    doubles::record("Motion_targetVec", row);
    return w.players[row].target;
}
VD26_TEST_DOUBLE void vd26::sim::Motion_warpTo(World& w, int row, Vec3 const* pos, Vec3 const*)
{
    doubles::record("Motion_warpTo", row);
    if (pos)
        w.players[row].pos = *pos;
}

VD26_TEST_DOUBLE void vd26::sim::Players_initArrays_4511D0(World& w)
{
    doubles::record("Players_initArrays_4511D0");
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        w.players[row] = PlayerState{};
    for (int team = 0; team < 2; ++team)
        for (int j = 0; j < kTeamPlayers; ++j)
            w.teams[team].onPitch[j] = team * kTeamPlayers + j;
}
VD26_TEST_DOUBLE void vd26::sim::Players_init_4BB9E0(World&) { doubles::record("Players_init_4BB9E0"); }
VD26_TEST_DOUBLE void vd26::sim::Team_initPlayers(World& w, int team, int count)
{
    doubles::record("Team_initPlayers", team, count);
    w.teams[team].teamIndex = team;
    w.teams[team].opponent = 1 - team;
    w.teams[team].playersOnPitch = count;
}
VD26_TEST_DOUBLE void vd26::sim::Team_updatePlayers(World& w, int team)
{
    doubles::record("Team_updatePlayers", team);
    if (doubles::script().onPlayerUpdate)
        doubles::script().onPlayerUpdate(w, team);
}
VD26_TEST_DOUBLE void vd26::sim::Team_applyFatigue(World&, int team) { doubles::record("Team_applyFatigue", team); }
VD26_TEST_DOUBLE int vd26::sim::Player_frameMove(World&, int row, int, int, int)
{
    doubles::record("Player_frameMove", row);
    return -1;
}
VD26_TEST_DOUBLE void vd26::sim::Players_buildSpeedTables(World&) { doubles::record("Players_buildSpeedTables"); }
// Two draws per record, as the real form offsets take.
VD26_TEST_DOUBLE void vd26::sim::PlayerAttr_resetTeam(World& w, int team)
{
    doubles::record("PlayerAttr_resetTeam", team);
    for (int i = 0; i < 2 * kSquadPerTeam; ++i)
        (void)Rng_step(w.rng);
}
VD26_TEST_DOUBLE int vd26::sim::PlayerAttr_teamRating(World const&, int team)
{
    doubles::record("PlayerAttr_teamRating", team);
    return doubles::script().teamRating[team];
}
VD26_TEST_DOUBLE void vd26::sim::PlayerAttr_applyHandicap(World&, int team, int addForm, int boost, int stretch)
{
    doubles::record("PlayerAttr_applyHandicap", team, addForm, boost, stretch);
}
VD26_TEST_DOUBLE void vd26::sim::PlayerAttr_newPeriod(World&, int team) { doubles::record("PlayerAttr_newPeriod", team); }
VD26_TEST_DOUBLE void vd26::sim::Tackle_buildMoves(World&) { doubles::record("Tackle_buildMoves"); }
VD26_TEST_DOUBLE void vd26::sim::SkillMoves_build(World&) { doubles::record("SkillMoves_build"); }
VD26_TEST_DOUBLE void vd26::sim::Team_updateTactics(World&, int team) { doubles::record("Team_updateTactics", team); }
VD26_TEST_DOUBLE void vd26::sim::Team_updateSupportTargets(World&, int team)
{
    doubles::record("Team_updateSupportTargets", team);
}
#endif

VD26_TEST_DOUBLE void vd26::sim::Formation_initZoneScales(World&) { doubles::record("Formation_initZoneScales"); }
VD26_TEST_DOUBLE void vd26::sim::Formation_init(World&) { doubles::record("Formation_init"); }
VD26_TEST_DOUBLE void vd26::sim::Formation_resetCaches(World&) { doubles::record("Formation_resetCaches"); }
VD26_TEST_DOUBLE void vd26::sim::Formation_drainQueue(World&) { doubles::record("Formation_drainQueue"); }

VD26_TEST_DOUBLE void vd26::sim::Team_initMatch(World&, int team) { doubles::record("Team_initMatch", team); }
VD26_TEST_DOUBLE void vd26::sim::Team_setControlLevels(World&, int team) { doubles::record("Team_setControlLevels", team); }
VD26_TEST_DOUBLE void vd26::sim::Team_startPeriod(World& w, int team, int direction)
{
    doubles::record("Team_startPeriod", team, direction);
    w.teams[team].direction = direction;
}
VD26_TEST_DOUBLE void vd26::sim::Team_autoMentality(World&, int team) { doubles::record("Team_autoMentality", team); }
VD26_TEST_DOUBLE void vd26::sim::Team_lateGameTactics(World&) { doubles::record("Team_lateGameTactics"); }
VD26_TEST_DOUBLE void vd26::sim::Team_holdPlayers_451C2C(World&, int team, int ticks, int row, int outfieldOnly)
{
    doubles::record("Team_holdPlayers_451C2C", team, ticks, row, outfieldOnly);
}
VD26_TEST_DOUBLE void vd26::sim::Team_setPlayersFlag80(World&, int team, int on) { doubles::record("Team_setPlayersFlag80", team, on); }
#ifndef VD26_MATCH_CONTROL_OWN_ONLY
VD26_TEST_DOUBLE void vd26::sim::Team_onPhaseChange(World&, int team) { doubles::record("Team_onPhaseChange", team); }
VD26_TEST_DOUBLE void vd26::sim::Team_setPlayersState(World&, int team, int state, int exceptState, int exceptSlot)
{
    doubles::record("Team_setPlayersState", team, state, exceptState, exceptSlot);
}
VD26_TEST_DOUBLE void vd26::sim::Team_resetAnimFlag1(World&, int team, int keeperSeq, int outfieldSeq)
{
    doubles::record("Team_resetAnimFlag1", team, keeperSeq, outfieldSeq);
}
#endif
VD26_TEST_DOUBLE void vd26::sim::Team_aiSubstitutions_453E58(World&) { doubles::record("Team_aiSubstitutions_453E58"); }

#ifndef VD26_MATCH_CONTROL_OWN_ONLY
VD26_TEST_DOUBLE void vd26::sim::Rules_checkBallOut(World&) { doubles::record("Rules_checkBallOut"); }
VD26_TEST_DOUBLE void vd26::sim::Referee_onPhase_470C80(World&, int phase) { doubles::record("Referee_onPhase_470C80", phase); }
#endif

#ifndef VD26_MATCH_CONTROL_OWN_ONLY
VD26_TEST_DOUBLE void vd26::sim::Match_dispatchEvent(World& w, int code, int team)
{
    doubles::record("Match_dispatchEvent", code, team);
    doubles::playEvent(w, code, team);
}
#endif
VD26_TEST_DOUBLE void vd26::sim::Match_onEvent(World& w, int code, int team)
{
    doubles::record("Match_onEvent", code, team);
    doubles::playEvent(w, code, team);
}
VD26_TEST_DOUBLE void vd26::sim::Match_onTrainingEvent(World& w, int code, int team)
{
    doubles::record("Match_onTrainingEvent", code, team);
    doubles::playEvent(w, code, team);
}
VD26_TEST_DOUBLE void vd26::sim::Match_selectEventDispatcher(World& w, int periodKind)
{
    doubles::record("Match_selectEventDispatcher", periodKind);
    int handler = 0;
    if (w.options.mode == 1)
        handler = 1;
    else if (w.options.presentationMode == 1)
        handler = 3;
    else if (periodKind == kPeriodShootout)
        handler = 2;
    w.match.dispatcher = handler;
    w.match.rulesMode = handler;
}
VD26_TEST_DOUBLE void vd26::sim::MatchSeq_run(World&, int kind) { doubles::record("MatchSeq_run", kind); }

VD26_TEST_DOUBLE int vd26::sim::teamActionPending(World const&, int team)
{
    doubles::record("teamActionPending", team);
    return 0;
}
