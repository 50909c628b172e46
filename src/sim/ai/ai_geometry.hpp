#pragma once
// Integer geometry shared by the AI passes: 10-bit vector angles through the
// octant table, folded angle differences, points at a distance along an
// angle, and the octagonal distance.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim::ai {

// Signed 10-bit angle (-511..512, 0 along +z, 256 along +x) of (dx, dz);
// exact diagonals give +-128 / +-384 and the zero vector 128.
int vecAngle(int dx, int dz);
// 16.16 sine and cosine of a 10-bit angle (any value, taken mod 1024).
int32_t sin10(int angle);
int32_t cos10(int angle);
// |a - b| folded into 0..512.
int foldedDiff(int a, int b);
// Sign-extends a 10-bit angle into -511..512.
int signed10(int angle);
// p moved d along angle a, each product rounded (v * d + 0x8000) >> 16.
Vec3 pointAlong(Vec3 const& p, int d, int angle);
// |dx| + |dz| - min / 2 of the ground offset between two points.
int octDist(Vec3 const& a, Vec3 const& b);
int octLen(int dx, int dz);
// Sine and cosine of the direction (dx, dz) through the octant table; the
// exact diagonal takes 46340 for both magnitudes.
void unitOf(int dx, int dz, int32_t& s, int32_t& c);

} // namespace vd26::sim::ai
