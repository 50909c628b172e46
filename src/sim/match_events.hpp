#pragma once
// Match event dispatch: the one entry point for stoppages and restarts.
namespace vd26::sim {

struct World;

void Match_dispatchEvent(World& w, int code, int team);

} // namespace vd26::sim
