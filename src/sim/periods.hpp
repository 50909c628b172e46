#pragma once
// Periods, clock and period outcome.
namespace vd26::sim {

struct World;

// Ends the match at once (golden goal, decided shoot-out); `team` is the
// winner when no score target decides.
void Match_endPeriodSuddenDeath(World& w, int team);

} // namespace vd26::sim
