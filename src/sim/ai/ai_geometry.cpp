/*
 * Integer angle and distance helpers for the AI. Most of them forward to the fixed-point routines
 * in fixmath and motion. unitOf is the only one with its own logic: it reduces (dx, dz) to its
 * first octant, reads an angle from kAtanOctant, takes both components from kSinQuarter and then
 * restores the signs.
 */
#include "sim/ai/ai_geometry.hpp"

#include <algorithm>

#include "sim/players/motion.hpp"
#include "sim/world/fixmath.hpp"

namespace vd26::sim::ai {

namespace {

uint32_t magnitude(int v)
{
    // Negates in unsigned arithmetic, so INT_MIN gives 2^31 instead of overflowing.
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// Octant angle (0..128) of the smaller over the larger magnitude.
int octant(uint32_t lo, uint32_t hi)
{
    // lo / hi as a 0.32 fraction. Callers ensure lo < hi, so hi is never zero. The index is the
    // top 8 bits plus the next bit as rounding, giving 0..256.
    const uint32_t r = static_cast<uint32_t>((uint64_t{lo} << 32) / hi);
    return detail::kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
}

} // namespace

int vecAngle(int dx, int dz)
{
    return atan2i(dx, dz);
}

int32_t sin10(int angle)
{
    int32_t sn;
    int32_t cs;
    sinCos10(angle, sn, cs);
    return sn;
}

int32_t cos10(int angle)
{
    // Cosine is the sine a quarter turn (256 of 1024) ahead.
    return sin10(angle + 256);
}

int signed10(int angle)
{
    return Math_signedAngle(angle);
}

int foldedDiff(int a, int b)
{
    return angleGap(a, b);
}

Vec3 pointAlong(Vec3 const& p, int d, int angle)
{
    Vec3 out = p;
    // Each 16.16 product is rounded to nearest before the shift.
    out.x = p.x + static_cast<int32_t>((int64_t{d} * sin10(angle) + 0x8000) >> 16);
    out.z = p.z + static_cast<int32_t>((int64_t{d} * cos10(angle) + 0x8000) >> 16);
    return out;
}

int octLen(int dx, int dz)
{
    return octDistance(dx, dz);
}

int octDist(Vec3 const& a, Vec3 const& b)
{
    // The subtraction is done in uint32 so that wrap-around stays defined.
    return octLen(static_cast<int>(static_cast<uint32_t>(b.x) - static_cast<uint32_t>(a.x)),
                  static_cast<int>(static_cast<uint32_t>(b.z) - static_cast<uint32_t>(a.z)));
}

void unitOf(int dx, int dz, int32_t& s, int32_t& c)
{
    const uint32_t ax = magnitude(dx);
    const uint32_t az = magnitude(dz);
    int32_t sx;
    int32_t cz;
    if (ax == az) {
        sx = cz = 46340; // the zero vector counts as the diagonal too
    } else {
        // The larger component takes the sine of the complement angle (256 - phi), the smaller one
        // the sine of phi.
        const int phi = octant(std::min(ax, az), std::max(ax, az));
        const int32_t small = detail::kSinQuarter[phi];
        const int32_t large = detail::kSinQuarter[256 - phi];
        sx = ax > az ? large : small;
        cz = ax > az ? small : large;
    }
    s = dx < 0 ? -sx : sx;
    c = dz < 0 ? -cz : cz;
}

} // namespace vd26::sim::ai
