#pragma once
// Match events: the one entry point through which stoppages and restarts
// reach match control.
namespace vd26::sim {

struct World;

void Match_dispatchEvent(World& w, int code, int team);

} // namespace vd26::sim
