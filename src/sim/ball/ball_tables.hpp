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

// The flight model's transcendental values (2504 bytes): int 0 unused, then
// floor(65536 e^(d 32^L / 65536)) at 1 + 31 L + (d - 1) for levels 0..2 with
// digits 1..31 and level 3 with digits 1..20; then the Lambert W branches at
// -j / 1024e for j = 513..1024: ceil(65536 (1 + W0)) and ceil(65536 W-1 + B(j)),
// B(j) = 176947 up to j = 768 and 129761 above.
struct FlightData {
    int32_t exp[114];
    uint16_t w0[512];
    uint16_t wm1[512];
};
static_assert(sizeof(FlightData) == 2504);
extern const FlightData kFlightData;

// Rolling with friction f, per flight set 0..4, stored column by column:
// {512 ln f, 1/(1 - f), 4 (1 - f), 1/ln f} in 16.16.
extern const std::array<std::array<int32_t, 5>, 4> kFlightSets;

// Fastest kick in units per tick by the kicker's kick-power attribute.
extern const std::array<int32_t, 20> kMaxKickSpeed;

} // namespace vd26::sim::balltab
