#pragma once
// Constant tables of the ball physics.
#include <array>
#include <cstdint>

namespace vd26::sim::balltab {

// Per surface row (surface kind 0..4 + 5 x surface switch 0..1), 16.16:
// horizontal speed kept per rolling tick, horizontal speed kept at a bounce,
// vertical speed kept at a bounce.
extern const std::array<int32_t, 10> kRollFriction;
extern const std::array<int32_t, 10> kBounceRetain;
extern const std::array<int32_t, 10> kRestitution;

} // namespace vd26::sim::balltab
