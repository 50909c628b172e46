// The parry of a save: the ball is pushed off the keeper's reach at a quarter
// of its speed, its new speed held between the move's limits.
#include <cstdint>

#include "sim/ball/flight.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_data.hpp"
#include "sim/players/motion.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace keeper;

namespace {

struct ParryShape {
    int ex = 0, ez = 0, ey = 0; // reach across, along and up
    int lo = 5, hi = 10;        // speed limits, whole units a tick
};

ParryShape shapeOf(World const& w, int row)
{
    const int s = w.players[static_cast<size_t>(row)].stateId;
    ParryShape p;
    auto i8 = [&](int at) { return static_cast<int>(static_cast<int8_t>(tabU8(w, at))); };
    auto fill = [&](int extents, int up, int lo, int hi) {
        p.ex = i8(extents);
        p.ez = i8(extents + 1);
        p.ey = i8(up);
        p.lo = tabU8(w, lo);
        p.hi = tabU8(w, hi);
    };
    if (s >= kFirstDive && s <= kLastDive) {
        const int r = diveRecord(s);
        const bool clipA = w.shared.keeperShared[row / kTeamPlayers].saveClip == tabI32(w, r + dive::clipA);
        fill(r + (clipA ? dive::extentA : dive::extentB), r + dive::extentB + 2, r + dive::parryMin, r + dive::parryMax);
    } else if (s >= kFirstShot && s < kFirstShot + kShotCount) {
        const int r = shotRecord(s);
        fill(r + shot::extent, r + shot::extent + 2, r + shot::parryMin, r + shot::parryMax);
    } else if (s == kLowSaveState) {
        fill(kLowOffset + low::extent, kLowOffset + low::extent + 2, kLowOffset + low::parryMin,
             kLowOffset + low::parryMax);
    }
    return p;
}

// Every component x 65536 / (M x 65536 / target), the products in 64 bits.
// A quotient of 0 (a ball without speed among them) leaves the velocity as
// it is rather than dividing by it.
void scaleTo(Vec3& v, int32_t length, int32_t target)
{
    if (target == 0)
        return;
    const int64_t q = (int64_t{length} * 65536) / target;
    if (q == 0)
        return;
    v.x = static_cast<int32_t>((int64_t{v.x} * 65536) / q);
    v.y = static_cast<int32_t>((int64_t{v.y} * 65536) / q);
    v.z = static_cast<int32_t>((int64_t{v.z} * 65536) / q);
}

} // namespace

void Keeper_parryBall(World& w, int row)
{
    if (row < 0 || row >= kRefereeRow)
        return;
    const ParryShape p = shapeOf(w, row);
    const int reach = Math_isqrt(static_cast<uint32_t>(p.ex * p.ex + p.ez * p.ez));
    const int a = atan2i(p.ex, p.ez) + w.players[static_cast<size_t>(row)].animYaw;
    int32_t sa = 0;
    int32_t ca = 0;
    sinCos10(a, sa, ca);
    const int32_t X = reach * sa;
    const int32_t Z = reach * ca;
    const Vec3& bv = w.ball.velocity;
    Vec3 v{(bv.x >> 2) + X + (X >> 1), (bv.y >> 2) + p.ey * 0x18000, (bv.z >> 2) + Z + (Z >> 1)};
    const int32_t m = Math_vecLength3(v);
    const int32_t lo = p.lo << 16;
    const int32_t hi = p.hi << 16;
    if (m > hi)
        scaleTo(v, m, hi);
    else if (m < lo)
        scaleTo(v, m, lo);
    Ball_kickWithVelocity(w, row, v, 0, 0, 1);
    w.events.push_back(
        SimEvent{w.timing.tickCount, kEventSave, static_cast<uint8_t>(row / kTeamPlayers), static_cast<uint8_t>(row), 0, 0, 0});
}

} // namespace vd26::sim
