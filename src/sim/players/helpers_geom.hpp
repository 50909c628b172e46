#pragma once
// The small integer geometry every spatial helper, tackle and kick shares:
// the vector angle through the octant table, sine and cosine of a 10-bit
// angle, the octagonal distance and the rounded 16.16 product. Everything
// is exact integer arithmetic; the roundings are part of the replay.
#include <cstdint>
#include <cstdlib>

#include "sim/world/fixmath.hpp"
#include "sim/world/records_common.hpp"

namespace vd26::sim::geom {

// 10-bit angle of (dx, dz): 0 along +z, 256 along +x, signed -511..512;
// the zero vector gives 128, the exact diagonals 128, 384, -128 and -384.
inline int vecAngle(int64_t dx, int64_t dz)
{
    const uint64_t a = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const uint64_t b = static_cast<uint64_t>(dz < 0 ? -dz : dz);
    if (a == b) {
        if (a == 0)
            return 128;
        if (dz >= 0)
            return dx >= 0 ? 128 : -128;
        return dx >= 0 ? 384 : -384;
    }
    const uint64_t lo = a < b ? a : b;
    const uint64_t hi = a < b ? b : a;
    const uint32_t r = static_cast<uint32_t>((lo << 32) / hi);
    const int l = detail::kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
    if (dz >= 0 && dx >= 0)
        return b >= a ? l : 256 - l;
    if (dz < 0 && dx >= 0)
        return b >= a ? 512 - l : 256 + l;
    if (dz >= 0)
        return b >= a ? -l : l - 256;
    return b >= a ? l - 512 : -256 - l;
}

// 16.16 sine of a 10-bit angle (any integer; taken mod 1024).
inline int sin10(int angle)
{
    const int i = angle & 0xFF;
    const int s = detail::kSinQuarter[i];
    const int c = detail::kSinQuarter[256 - i];
    switch ((angle >> 8) & 3) {
    case 0: return s;
    case 1: return c;
    case 2: return -s;
    default: return -c;
    }
}

inline int cos10(int angle)
{
    return sin10(static_cast<int>(static_cast<unsigned>(angle) + 256u));
}

// Angle taken into -511..512.
inline int signed10(int angle)
{
    return Math_signedAngle(angle);
}

// Circular difference folded into 0..512.
inline int fold(int a, int b)
{
    const int d = (a - b) & 0x3FF;
    return d > 512 ? 1024 - d : d;
}

// (v * s + 0x8000) >> 16 with an arithmetic shift.
inline int32_t mulRound(int64_t v, int64_t s)
{
    return static_cast<int32_t>((v * s + 0x8000) >> 16);
}

// |dx| + |dz| - min / 2, halving by integer division of the magnitude.
inline int32_t octLen(int64_t dx, int64_t dz)
{
    const int64_t a = dx < 0 ? -dx : dx;
    const int64_t b = dz < 0 ? -dz : dz;
    return static_cast<int32_t>(a + b - (a < b ? a : b) / 2);
}

inline int32_t octDist(Vec3 const& p, Vec3 const& q)
{
    return octLen(int64_t{q.x} - p.x, int64_t{q.z} - p.z);
}

// The point d units from p in direction a (y = 0).
inline Vec3 along(Vec3 const& p, int d, int a)
{
    return {p.x + mulRound(d, sin10(a)), 0, p.z + mulRound(d, cos10(a))};
}

inline int sgnAbs(int v)
{
    return v < 0 ? -v : v;
}

} // namespace vd26::sim::geom
