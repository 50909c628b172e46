// Small words of match control shared by the time loop, the periods, the
// event handlers and the sequences. Kept apart from the sequences so that a
// unit using them does not pull the whole sequence engine into its program.
#include "sim/match/sequences.hpp"
#include "sim/team/team_phase.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::detail {

void phaseChangeTeams(World& w)
{
    for (int team = 0; team < 2; ++team) {
        if (w.teams[team].playersOnPitch > 0)
            Team_onPhaseChange(w, team);
    }
}

void stopRunningSequence(World& w)
{
    MatchState& m = w.match;
    m.seqRead = 1;
    m.sequence = kSeqNone;
    m.sequenceStep = 0;
    m.seqWords[1] = 1;
    m.seqWords[2] = 1;
    m.sequenceTicks = 0;
}

void resetPeriodClock(World& w)
{
    MatchState& m = w.match;
    m.periodSeconds = 0;
    m.addedSeconds = 0;
    m.clockSubTicks = 0;
    m.keeperHoldOff = 0;
    m.blockUntil = 0;
    w.timing.fatigueTimer = 0;
}

} // namespace vd26::sim::detail
