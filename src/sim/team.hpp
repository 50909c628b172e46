#pragma once
// Team set-up and tactics.
namespace vd26::sim {

struct World;

// Sends every on-pitch player of the team to his formation target for the
// position-routine index.
void Team_lineUp(World& w, int team, int routine);

} // namespace vd26::sim
