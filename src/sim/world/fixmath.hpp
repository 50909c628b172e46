#pragma once

// The simulation's integer geometry. Every result here feeds the
// deterministic match, so each rounding step is part of the contract: no
// floating point, products in 64 bits where they can leave 32, shifts of
// negative values arithmetic.
//
// Units: 16.16 fixed point uses 65536 for 1.0; a 10-bit angle has 1024 steps
// a turn (0 along +z, 256 along +x), a 16-bit angle 65536.

#include <array>
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

namespace detail {
// sin(i * 90 degrees / 256) in 16.16; cosines read entry 256 - i.
extern const std::array<int32_t, 257> kSinQuarter;
// Octant angle of the ratio k / 256, in 10-bit units (0..128).
extern const std::array<uint8_t, 257> kAtanOctant;
} // namespace detail

namespace balltab {
// Octant angle of the ratio k / 256, in 16-bit units (0..8192).
extern const std::array<int32_t, 257> kAtan16;
// min(255, floor(16 * sqrt(i + 1))).
extern const std::array<uint8_t, 256> kIsqrt;
// Square root of a 16.16 value, one line per highest set bit k:
// kSqrtBase[k] + ((v * kSqrtSlope[k]) >> 16).
extern const std::array<int32_t, 33> kSqrtBase;
extern const std::array<int32_t, 33> kSqrtSlope;
} // namespace balltab

// Arcsine of i / 512 in 10-bit units for i = 0..511 (0..246); entry 512 is 0.
// The goalkeeper tables serve the same bytes by address.
extern const std::array<uint8_t, 513> kAsin;

// Largest component magnitude whose square, summed three times, still fits
// the 32-bit argument of Math_sqrtFx (about 103.8 units in 16.16).
inline constexpr int32_t kLengthLimit = 6800607;

// A 10-bit angle as a signed angle, -511..512: straight along -z reads
// 512. The AI, the animation and the player helpers share this one.
inline int Math_signedAngle(int angle)
{
    const int a = angle & 1023;
    return a > 512 ? a - 1024 : a;
}

// Euclidean length of a ground-plane vector; magnitudes below 65536.
int Math_length(int dx, int dz);
// Offset from `from` to `to` on the ground plane and its Math_length.
OctDist Math_vecTo(const Vec3& from, const Vec3& to);
// Square root of a 16.16 value as 16.16 (a piecewise-linear fit).
int Math_sqrtFx(uint32_t v);
// Exact floor(sqrt(v)).
int Math_isqrt(uint32_t v);
// 16-bit angle of the vector whose b-component lies along 0 and whose
// a-component lies along 0x4000.
int Math_atan2_16(int a, int b);
int Math_sin16(int angle16);
int Math_cos16(int angle16);
// Both at once; the cosine may differ from Math_cos16 by one unit.
void Math_sinCos16(int angle16, int* sin, int* cos);
// Arcsine and arccosine of a 16.16 value as 10-bit angles.
int Math_asin1024(int s);
int Math_acos1024(int s);
// Arcsine of a / b (b > 0) as a 10-bit angle.
int Math_asinRatio(int a, int b);
// out = {length, x, z, angle10}: the ground-plane vector of that length and
// heading.
void Math_polarRecord(int length, int angle10, int out[4]);
// Length of a 16.16 vector.
int Math_vecLength3(const Vec3& v);
// in / |in| in 16.16.
void Math_normalize3(const Vec3& in, Vec3& out);
// Where line 1 (point P, unit direction U) passes within r of line 2 (point
// Q, unit direction V), all 16.16. Returns 0 when it stays farther away;
// otherwise 1 with t1 and t2 the parameters along line 1 where it enters and
// leaves the cylinder of radius r round line 2, and `point` the unit vector
// from the axis of line 2 to the entry point. The normal takes the entry point
// to lie on the +V side of Q, as it does for a capsule measured from its first
// joint.
int Math_closestApproach(const Vec3& P, const Vec3& U, const Vec3& Q, const Vec3& V, int r, int* t1,
                         int* t2, Vec3* point);

} // namespace vd26::sim
