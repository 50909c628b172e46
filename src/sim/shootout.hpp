#pragma once
// The penalty shoot-out and the goalkeeper release before a restart.
namespace vd26::sim {

struct World;

// Event handler while a shoot-out period runs.
void Match_onShootoutEvent(World& w, int code, int team);
// A goalkeeper holding the ball drops it before a restart.
void keeperRelease(World& w, int team);
// Non-zero while the team has an action under way that holds a period end back.
int teamActionPending(World const& w, int team);

} // namespace vd26::sim
