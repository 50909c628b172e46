#pragma once
// Ball out, restarts, referee and pitch tests.
#include "sim/records_common.hpp"

namespace vd26::sim {

struct World;

// Nearest available player of the team to the point; `distance` may be null.
int Team_nearestPlayer_4523E4(World const& w, Vec3 const& point, int team, int excludedSlot, int* distance);

} // namespace vd26::sim
