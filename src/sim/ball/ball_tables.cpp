/*
 * Defines the constant ball-physics tables whose layouts ball_tables.hpp describes; all but
 * kMaxKickSpeed hold 16.16 values.
 */
#include "sim/ball/ball_tables.hpp"

namespace vd26::sim::balltab {

// Rows 0 to 6 hold the same factor, so only rows 7 to 9 (switch 1 with kinds 2 to 4) roll
// differently.
const std::array<int32_t, 10> kRollFriction = {64225, 64225, 64225, 64225, 64225,
                                               64225, 64225, 62914, 62259, 63569};
const std::array<int32_t, 10> kBounceRetain = {47841, 47841, 47841, 47841, 47841,
                                               47185, 52428, 45875, 58982, 49152};
const std::array<int32_t, 10> kRestitution = {40632, 40632, 40632, 40632, 40632,
                                              39321, 42598, 32768, 16384, 36044};

// Sets 0 and 1 roll with f = 0.98, then 0.96, 0.95 and 0.97.
const std::array<std::array<int32_t, 5>, 4> kFlightSets = {{
    {-677890, -677890, -1369758, -1721117, -1022041},
    {3276800, 3276800, 1638400, 1310720, 2184533},
    {5242, 5242, 10485, 13107, 7864},
    {-3243921, -3243921, -1605409, -1277671, -2151598},
}};

// Twenty entries, so the attribute index must stay within 0..19; the speed never falls as the
// attribute rises.
const std::array<int32_t, 20> kMaxKickSpeed = {20, 21, 22, 23, 23, 23, 24, 24, 24, 25,
                                               26, 27, 28, 29, 29, 30, 30, 30, 30, 30};

} // namespace vd26::sim::balltab
