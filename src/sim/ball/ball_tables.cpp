#include "sim/ball/ball_tables.hpp"

namespace vd26::sim::balltab {

const std::array<int32_t, 10> kRollFriction = {64225, 64225, 64225, 64225, 64225,
                                               64225, 64225, 62914, 62259, 63569};
const std::array<int32_t, 10> kBounceRetain = {47841, 47841, 47841, 47841, 47841,
                                               47185, 52428, 45875, 58982, 49152};
const std::array<int32_t, 10> kRestitution = {40632, 40632, 40632, 40632, 40632,
                                              39321, 42598, 32768, 16384, 36044};

} // namespace vd26::sim::balltab
