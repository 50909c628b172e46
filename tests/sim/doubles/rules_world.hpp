#pragma once
// A World laid out for the restart rules: a size-2 pitch, eleven players a
// side in list order (rows 0-10 and 11-21), each in the formation slot of
// his list index (the first of each list the goalkeeper), squad index equal
// to list index, team 0 attacking +z; nobody holds or has touched the ball;
// players stand (and aim) at distinct points of their own half.
#include <memory>

#include "sim/world/world.hpp"

namespace vd26::sim::doubles {

std::unique_ptr<World> makeRestartWorld();

} // namespace vd26::sim::doubles
