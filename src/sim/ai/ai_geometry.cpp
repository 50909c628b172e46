#include "sim/ai/ai_geometry.hpp"

#include <algorithm>

#include "sim/world/fixmath.hpp"

namespace vd26::sim::ai {

namespace {

uint32_t magnitude(int v)
{
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// Octant angle (0..128) of the smaller over the larger magnitude.
int octant(uint32_t lo, uint32_t hi)
{
    const uint32_t r = static_cast<uint32_t>((uint64_t{lo} << 32) / hi);
    return detail::kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
}

} // namespace

int vecAngle(int dx, int dz)
{
    const uint32_t ax = magnitude(dx);
    const uint32_t az = magnitude(dz);
    int phi = 128;
    if (ax != az)
        phi = octant(std::min(ax, az), std::max(ax, az));
    int theta;
    if (dx >= 0)
        theta = dz >= 0 ? (az >= ax ? phi : 256 - phi) : (ax >= az ? 256 + phi : 512 - phi);
    else
        theta = dz < 0 ? (az >= ax ? 512 + phi : 768 - phi) : (ax >= az ? 768 + phi : 1024 - phi);
    return signed10(theta);
}

int32_t sin10(int angle)
{
    const int a = angle & 1023;
    const int i = a & 0xFF;
    const int32_t s = detail::kSinQuarter[i];
    const int32_t c = detail::kSinQuarter[256 - i];
    switch (a >> 8) {
    case 0: return s;
    case 1: return c;
    case 2: return -s;
    default: return -c;
    }
}

int32_t cos10(int angle)
{
    return sin10(angle + 256);
}

int signed10(int angle)
{
    const int a = angle & 1023;
    return a > 512 ? a - 1024 : a;
}

int foldedDiff(int a, int b)
{
    const int d = (a - b) & 1023;
    return d > 512 ? 1024 - d : d;
}

Vec3 pointAlong(Vec3 const& p, int d, int angle)
{
    Vec3 out = p;
    out.x = p.x + static_cast<int32_t>((int64_t{d} * sin10(angle) + 0x8000) >> 16);
    out.z = p.z + static_cast<int32_t>((int64_t{d} * cos10(angle) + 0x8000) >> 16);
    return out;
}

int octLen(int dx, int dz)
{
    const uint32_t ax = magnitude(dx);
    const uint32_t az = magnitude(dz);
    return static_cast<int>(ax + az - (std::min(ax, az) >> 1));
}

int octDist(Vec3 const& a, Vec3 const& b)
{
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
