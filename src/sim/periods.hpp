#pragma once
// Periods, the match clock and period outcomes.
namespace vd26::sim {

struct World;

// Clears the phase state for a new period or a kick-off restart.
void Match_resetPhase(World& w);
// Game seconds of a moment of the current period (used to time goals).
int MatchClock_toGameSeconds(World& w, int seconds);
// Sets the outcome at the end of a period.
void Match_decidePeriodOutcome(World& w);
// Ends the match at once for a golden goal or a decided shoot-out; `team`
// wins when no score target decides. Queues the period-end sequence.
void Match_endPeriodSuddenDeath(World& w, int team);
// The walk-over check before the first kick-off; 1 when it ended the match.
int Match_checkAbandon(World& w);

} // namespace vd26::sim
