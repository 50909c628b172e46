// The locomotion choice (gait by speed and turn, with hysteresis) and the
// per-frame animation step of one player.
#include <algorithm>
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"

namespace vd26::sim {

using namespace anim;

namespace {

constexpr int kMaxSpeedClass = kGaitBands - 1;
// The turn remainder that switches to the turn tables, each side.
constexpr int kTurnNegBelow = -28;
constexpr int kTurnPosFrom = 29;
// Play speed 0.7 .. 1.3 of the clip's: the clamp of the speed difference.
constexpr int32_t kSpeedMatch = 78640;
// Root motion over 1.5 units a frame sets the heading from the move.
constexpr int64_t kHeadingFromMove = 98305;

int locomotionMode(int32_t high)
{
    if (!(high & 0x100F))
        return 0;
    if (high & 0x4)
        return 2;
    if (high & 0x1)
        return 4;
    if (high & 0x2)
        return 5;
    if (high & 0x1000)
        return 3;
    return 1;
}

int speedClass(int32_t speed)
{
    int c = static_cast<int32_t>((int64_t{speed} + 0x8000) >> 16);
    if (c == 0)
        c = speed > 19660 ? 1 : 0;
    return std::clamp(c, 0, kMaxSpeedClass);
}

} // namespace

int Anim_selectLocomotion(World& w, int player)
{
    if (!validRow(player))
        return kStandingSeq;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    const MatchData& data = matchData(w);
    const int mode = locomotionMode(p.moveFlagsHigh);
    const int32_t speed = p.velocity.speed;
    const int cls = speedClass(speed);
    int g = 0;
    if (p.turnClass == 1) {
        g = data.gaitTypes[((p.facing - p.heading) & 1023) <= 512 ? 13 : 12][static_cast<size_t>(cls)];
    } else if (p.turnClass == 2) {
        g = data.gaitTypes[11][static_cast<size_t>(cls)];
    } else {
        const int row = p.skillDir >= kNoGait ? 0 : p.skillDir;
        g = data.gaitTypes[static_cast<size_t>(row)][static_cast<size_t>(cls)];
        // The hold word is 16 bits against the 32-bit tick counter, as the
        // game compares them: past tick 65535 the hysteresis never holds.
        if (g == row && p.gaitHoldTick < w.timing.tickCount)
            g = data.gaitTypes[0][static_cast<size_t>(cls)];
    }
    g = std::min(g, kAnimColumns - 1);
    p.skillDir = static_cast<uint8_t>(g);

    int id = 0;
    if (p.turnRemainder < kTurnNegBelow) {
        id = data.locomotionTurnNeg[static_cast<size_t>(mode)][static_cast<size_t>(g)];
        p.animSpeedRequest = 0;
    } else if (p.turnRemainder >= kTurnPosFrom) {
        id = data.locomotionTurnPos[static_cast<size_t>(mode)][static_cast<size_t>(g)];
        p.animSpeedRequest = 0;
    } else {
        const LocomotionEntry& e = data.locomotion[static_cast<size_t>(mode)][static_cast<size_t>(g)];
        id = e.seq;
        const int32_t diff = std::clamp(speed - int32_t{e.speed} * 32, -kSpeedMatch, kSpeedMatch);
        p.animSpeedRequest = (diff >> 2) + 0x10000;
    }
    if (id == kStandingSeq && (p.moveFlagsHigh & 0x100)) {
        id = 7;
        p.animSpeedRequest = 0x10000;
    }
    return id;
}

void Anim_moveStep(World& w, int player)
{
    if (!validRow(player))
        return;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    const uint32_t tick = w.timing.tickCount;
    bool rechoose = false;
    if ((p.moveFlagsHigh & 0x80) && (p.animFlags & kPlayMotionDriven)) {
        p.animFlags |= kPlayRechoose;
        rechoose = (p.animFlags & kPlayChainLoco) != 0;
    } else {
        // 16-bit tick word against the 32-bit counter, as in the game.
        rechoose = (p.animFlags & kPlayChainLoco) && (tick > p.locoCheckTick || (p.animFlags & kPlayRechoose));
    }

    if (rechoose) {
        AnimInstance* i = instanceOf(w, player);
        if (i && (i->flags & kBlendingIn)) {
            p.animFlags |= kPlayRechoose; // postponed until the blend is done
        } else {
            const int choice = Anim_selectLocomotion(w, player);
            if (choice == p.animSeq - 1) {
                if (p.animSpeedRequest != 0) {
                    if (i)
                        i->speed = std::max(0, p.animSpeedRequest);
                    p.animSpeedRequest = 0;
                }
                p.locoCheckTick = static_cast<uint16_t>(tick + 10);
            } else {
                Anim_play(w, player, choice, 0, 0, p.skillDir != 0 ? p.heading : p.facing);
            }
            p.animFlags &= ~kPlayRechoose;
        }
    } else if (AnimInstance* i = instanceOf(w, player); i && p.driftTicks > 0 && p.skillDir == kNoGait) {
        const int n = std::min(w.timing.ticksThisFrame, p.driftTicks);
        evalRoot(w, *i);
        i->origin.x = static_cast<int32_t>(static_cast<uint32_t>(i->origin.x) + static_cast<uint32_t>(n * int64_t{p.driftVel[0]}));
        i->origin.z = static_cast<int32_t>(static_cast<uint32_t>(i->origin.z) + static_cast<uint32_t>(n * int64_t{p.driftVel[2]}));
        p.driftTicks -= n;
    }
    w.anim.currentPlayer = player;
    advanceChain(w, player);

    AnimInstance* i = instanceOf(w, player);
    if (p.skillDir != kNoGait || !i)
        return;
    // Root-driven position: the clip's root carries the player.
    evalRoot(w, *i);
    const int32_t e = i->origin.x;
    const int32_t f = i->origin.z;
    const int yaw = signedAngle(instanceYaw(w, *i));
    const int64_t dx = int64_t{e} - p.posX16;
    const int64_t dz = int64_t{f} - p.posZ16;
    const int64_t ax = std::abs(dx);
    const int64_t az = std::abs(dz);
    p.animHeading = std::max(ax, az) + std::min(ax, az) / 2 >= kHeadingFromMove ? angleOf(dx, dz) : yaw;
    p.headYaw = static_cast<int16_t>(yaw);
    p.posX16 = e;
    p.posY16 = p.animReserved1;
    p.posZ16 = f;
    p.animFacing = yaw;
}

} // namespace vd26::sim
