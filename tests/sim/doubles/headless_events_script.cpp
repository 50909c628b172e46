/*
 * Plays a scripted match through a first half and a golden-goal period. Each period has a kick-off
 * and four stoppages dispatched directly after set numbers of frames, and every restart sequence
 * is waited out before play resumes. The result is the event description followed by a final state
 * hash.
 */
#include "sim/doubles/headless_scripts.hpp"

#include "core/format.hpp"
#include "sim/world/hash.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match_scenario.hpp"
#include "sim/world/rng.hpp"
#include "sim/match/sequences.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::headless {

namespace {

struct Stoppage {
    int openPlayFrames; // frames of play before it
    int code;
    int team;
    // The same row fills the scorer, the foul offender and, by offset, the victim.
    int row; // scorer, offender or -1
};

} // namespace

std::vector<std::string> playEventsScript()
{
    using testing::Stage;
    auto w = testing::makeMatchWorld();
    Rng_seed(w->rng, 11898);
    w->match.totalSeconds = 1; // the walk-over check has nothing to say
    Stage stage(*w);

    // Runs frames until no sequence is active or the restart sequence reaches step 5. Open play is
    // then dispatched unless status bit 0x20 is set.
    const auto takeRestart = [&] {
        while (w->match.sequence != kSeqNone &&
               !(w->match.sequence == kSeqRestart && w->match.sequenceStep == 5))
            stage.frame();
        if ((w->match.status & 0x20) == 0)
            Match_dispatchEvent(*w, kMatchEventOpenPlay, w->match.restartTeam);
    };
    // Each entry gives the frames of play before it, the event code, the team and the row.
    const Stoppage halves[2][4] = {
        {{300, kMatchEventGoal, 0, 9}, {120, kMatchEventThrowIn, 1, -1},
         {45, kMatchEventFoul, 0, 16}, {600, kMatchEventCorner, 1, -1}},
        {{90, kMatchEventOffside, 0, 19}, {30, kMatchEventNearMissGoalKick, 0, -1},
         {75, kMatchEventFoul, 1, 3}, {200, kMatchEventGoal, 1, 20}}, // golden goal
    };
    for (int period = 0; period < 2; ++period) {
        w->match.periodIndex = period;
        w->match.periodKind = period == 0 ? kPeriodFirstHalf : kPeriodGoldenGoal;
        // Only bit 0x10 of the old status survives, and bits 0x1 and 0x2 are set.
        w->match.status = (w->match.status & 0x10) | 0x3;
        w->match.pendingRestart = kPhaseKickOff;
        Match_selectEventDispatcher(*w, w->match.periodKind);
        // The kicking-off team is the period index: team 0 first, then team 1.
        Match_dispatchEvent(*w, kMatchEventKickOff, period);
        takeRestart();
        for (const Stoppage& s : halves[period]) {
            for (int i = 0; i < s.openPlayFrames; ++i)
                stage.frame();
            // Every field is set whatever the event is. The victim is row + 11 mod 22, so row 16
            // gives 5 and row 3 gives 14. The place for row 16 is (640, 0, 420); for -1 it is
            // (-40, 0, 930).
            w->match.scorer = s.row;
            w->match.ownGoalPlayer = -1;
            w->match.foulOffender = s.row;
            w->match.foulVictim = s.row >= 0 ? (s.row + 11) % 22 : -1;
            w->match.foulKind = 5;
            w->match.foulCard = 1;
            w->match.foulPlace = Vec3{s.row * 40, 0, 900 - s.row * 30};
            Match_dispatchEvent(*w, s.code, s.team);
            takeRestart();
        }
        // Only the first period gets a period-end dispatch; the second ends with its last
        // stoppage, the team-1 goal.
        if (period == 0) {
            w->match.outcome = kOutcomeNextPeriod;
            w->match.endSignal = 1;
            w->match.winner = 2;
            Match_dispatchEvent(*w, kMatchEventPeriodEnd, 0);
            // The period-end sequence finishes before the next kick-off is dispatched.
            stage.untilIdle();
        }
    }
    std::vector<std::string> lines = testing::describeEvents(*w);
    lines.push_back(vd26::format("hash {:016x}", stateHash(*w)));
    return lines;
}

} // namespace vd26::sim::headless
