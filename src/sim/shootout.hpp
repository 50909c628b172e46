#pragma once
// The penalty shoot-out.
namespace vd26::sim {

struct World;

// Non-zero while the team has an action under way that holds a period end back.
int teamActionPending(World const& w, int team);

} // namespace vd26::sim
