// The hold-off after a player's own touch, during which no body blocks the
// ball. Kept on its own: kick contact calls it without needing the blocks.
#include "sim/keeper/keeper_ai.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

void Keeper_holdOff(World& w, int n)
{
    const uint32_t until = w.timing.tickCount + static_cast<uint32_t>(n);
    if (static_cast<uint32_t>(w.match.keeperHoldOff) < until)
        w.match.keeperHoldOff = static_cast<int32_t>(until);
}

} // namespace vd26::sim
