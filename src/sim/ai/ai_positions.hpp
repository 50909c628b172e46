#pragma once
// Formation positions as the AI asks for them.
#include "sim/world/records_common.hpp"

namespace vd26::sim {
struct World;
}

namespace vd26::sim::ai {

// The player's formation position (attack or defence) evaluated with his
// home slot standing in for his current slot key, which is put back after.
Vec3 homeSlotPosition(World& w, int row, bool attack);

} // namespace vd26::sim::ai
