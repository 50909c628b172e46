/*
 * Swaps the player's slot key for his home slot, runs the formation routine on a copy of his
 * position, then restores the key so the player's state is left unchanged.
 */
#include "sim/ai/ai_positions.hpp"

#include "sim/team/formation.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::ai {

Vec3 homeSlotPosition(World& w, int row, bool attack)
{
    PlayerState& p = w.players[row];
    const int key = p.slotKey;
    p.slotKey = p.homeSlot;
    Vec3 out = p.pos;
    Formation_attackParticipation(w, p.positionRoutine, row, out, -1, attack);
    p.slotKey = key;
    return out;
}

} // namespace vd26::sim::ai
