// Pool resets, the pool clock and the standing start of a player. Nothing
// else in the engine calls these, so the frame-order tests of match control
// can stand in for them on their own.
#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"

namespace vd26::sim {

using namespace anim;

void Anim_initTables_4CC6B0(World& w)
{
    w.anim = AnimShared{};
    w.anim.currentPlayer = -1;
    for (int n = 1; n <= kAnimSlots; ++n) {
        AnimInstance& x = w.anim.slots[n - 1];
        x.clip = -1;
        x.older = n < kAnimSlots ? n + 1 : 0;
    }
    w.anim.freeCount = kAnimSlots;
    w.anim.freeHead = 1;
}

void Anim_resetEngine_45F648(World& w)
{
    const int32_t step = w.anim.headTurnStep;
    const int32_t player = w.anim.currentPlayer;
    Anim_initTables_4CC6B0(w);
    w.anim.headTurnStep = step;
    w.anim.currentPlayer = player;
}

void Players_animate(World& w, int dt)
{
    w.anim.clock += dt >> 8;
    w.anim.headTurnStep = (dt >> 16) * 9;
}

int Anim_init(World& w, int player, bool reset)
{
    if (!validRow(player))
        return 0;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    if (reset) {
        // Old slot numbers are void after a pool reset.
        p.animSeq = p.animParam = p.animInstance = 0;
        p.headPitchRest = -14;
    }
    Anim_play(w, player, kStandingSeq, 0, 0, 0);
    p.skillDir = 0;
    p.engineWord = 1;
    p.headPitch = p.headPitchRest;
    p.headPitchWanted = 0;
    p.animCallback = kPlayerCallback;
    AnimInstance* x = instanceOf(w, player);
    const int yaw = x ? instanceYaw(w, *x) : 0;
    p.headYaw = p.headYawWanted = static_cast<int16_t>(yaw);
    return yaw;
}

} // namespace vd26::sim
