// The flight tables every set-up builds for the selected surface: how far a
// curling ball gets in n ticks, how far its path turns, and how lobs of a
// dozen launch angles roll out.
#include <algorithm>
#include <cstdint>

#include "sim/ball/ball.hpp"
#include "sim/ball/ball_detail.hpp"
#include "sim/ball/flight.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ballx;

namespace {

constexpr int kTableSize = 320;

// The octant angle (0..128, 10-bit) of min / max, as the vector angle reads it.
int octant(uint32_t mn, uint32_t mx)
{
    const uint32_t r = static_cast<uint32_t>((static_cast<uint64_t>(mn) << 32) / mx);
    return detail::kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
}

// Distance from the start to the integer point (x, z): the larger
// component over the cosine of the octant angle.
int64_t octantDistance(int32_t x, int32_t z)
{
    const uint32_t ax = static_cast<uint32_t>(absv(x));
    const uint32_t az = static_cast<uint32_t>(absv(z));
    const uint32_t mx = std::max(ax, az);
    const uint32_t mn = std::min(ax, az);
    if (mx == 0)
        return 0;
    const int64_t den = mn == mx ? 23170 : detail::kSinQuarter[256 - octant(mn, mx)] >> 1;
    return (static_cast<int64_t>(mx) << 15) / den;
}

// The 16-bit angle of (x, z) (0 along +z, 0x4000 along +x) from kAtan16,
// interpolated on 8 fraction bits; the exact diagonals read fixed values.
int angle16(int32_t x, int32_t z)
{
    if (x == z)
        return x >= 0 ? 12582 : 37748;
    if (static_cast<int64_t>(x) == -static_cast<int64_t>(z))
        return z < 0 ? 27788 : 52954;
    const uint32_t ax = static_cast<uint32_t>(absv(x));
    const uint32_t az = static_cast<uint32_t>(absv(z));
    const uint32_t r = static_cast<uint32_t>((static_cast<uint64_t>(std::min(ax, az)) << 32) / std::max(ax, az));
    const uint32_t j = r >> 24;
    const int frac = static_cast<int>((r >> 16) & 0xFF);
    const auto& A = balltab::kAtan16;
    const int t = A[j] + (((A[j + 1] - A[j]) * frac) >> 8);
    const bool zLarger = az > ax;
    if (x >= 0 && z >= 0)
        return zLarger ? t : 0x4000 - t;
    if (x >= 0)
        return zLarger ? 0x8000 - t : 0x4000 + t;
    if (z >= 0)
        return zLarger ? -t : t - 0x4000;
    return zLarger ? t - 0x8000 : -t - 0x4000;
}

// The lob record of one launch angle: where the lob first rolls, and how
// far it would reach if it rolled at 9.0 units a tick there.
LobRecord lobRecord(World& w, int32_t vy)
{
    BallState& b = w.ball;
    Ball_placeAt(w, Vec3{}, false, 0);
    Ball_kick(w, kOne, vy, 0, 0, kBallRingSize);
    LobRecord rec;
    rec.vy = vy;
    const int s = b.stampRolling;
    if (s < 0 || s + 8 >= kBallRingSize)
        return rec; // never rolls within the forecast
    rec.stamp = s + 7;
    rec.distance = b.ring[s + 7].x;
    const int64_t step = static_cast<int64_t>(b.ring[s + 8].x) - b.ring[s + 7].x;
    if (step > 0)
        rec.reach = static_cast<int32_t>(((static_cast<int64_t>(rec.distance) * 65536 / step) * 9 + 0x8000) >> 16);
    return rec;
}

} // namespace

void Ball_buildFlightTimeTable(World& w, int drag, int spinDecay, int curl)
{
    auto& table = w.ball.flightTimeTable;
    int64_t a = 1000;
    int32_t x = 0, z = 0, vx = kOne, vz = 0;
    table[0] = 0;
    for (int n = 1; n < kTableSize; ++n) {
        x = wrapAdd(x, vx);
        int32_t nvz = vz - mul(vz, drag);
        vx = vx + mul(mul(a, nvz), curl) - mul(vx, drag);
        nvz -= mul(mul(a, vx), curl);
        z = wrapAdd(z, vz);
        vz = nvz;
        const int64_t D = octantDistance(x >> 16, z >> 16);
        table[n] = static_cast<uint16_t>(D == 0 ? 0xFFFF : std::min<int64_t>(0xFFFF, (int64_t{1} << 32) / (D * 65536)));
        a = mul(a, spinDecay);
    }
}

void Ball_buildSpinTable(World& w, int drag, int spinDecay, int curl)
{
    auto& table = w.ball.spinTable;
    int64_t d = -1000;
    int32_t x = 0, z = 0, vx = 4 * kOne, vz = 0;
    table[0] = 0;
    for (int n = 1; n < kTableSize; ++n) {
        x = wrapAdd(x, vx);
        vx -= mul(drag, vx);
        const int32_t nvz = vz - mul(drag, vz) + mul(curl, mul(d, vx));
        vx -= mul(curl, mul(d, nvz));
        const int32_t oldVz = vz;
        vz = nvz;
        z = wrapAdd(z, oldVz);
        // The turn of the path measured from the launch direction (+x),
        // counted the way the solvers take it off their aim: the table then
        // holds the turn per unit of spin as an unsigned halfword.
        const int A = static_cast<int16_t>(static_cast<uint16_t>(0x4000 - angle16(x, z)));
        table[n] = static_cast<uint16_t>(static_cast<uint32_t>(-(static_cast<int64_t>(A) * 65536 / 1000)));
        d = mul(spinDecay, d);
    }
}

void Ball_buildLobTable(World& w)
{
    Ball_buildFlightTimeTable(w, 235, 63963, 10000);
    Ball_buildSpinTable(w, 235, 63963, 10000);
    Ball_buildNetBounds(w);
    static constexpr int32_t kLobVy[12] = {98304, 131072, 140902, 144179, 147456, 163840,
                                           180224, 196608, 212992, 229376, 262144, 294912};
    for (int i = 0; i < 12; ++i)
        w.ball.lobTable[i] = lobRecord(w, kLobVy[i]);
}

} // namespace vd26::sim
