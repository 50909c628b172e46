#pragma once
// Phase changes: re-arranging a team for a new phase of play.
namespace vd26::sim {

struct World;

void Team_onPhaseChange(World& w, int team);

} // namespace vd26::sim
