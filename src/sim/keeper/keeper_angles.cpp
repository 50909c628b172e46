// The angle helper of the planning code, on the motion code's quarter-wave
// reading. Apart from the tables so that building a World does not link the
// player code.
#include "sim/keeper/keeper_data.hpp"
#include "sim/players/motion.hpp"

namespace vd26::sim::keeper {

SinCos sinCos(int angle)
{
    SinCos r;
    sinCos10(angle, r.sin, r.cos);
    return r;
}

} // namespace vd26::sim::keeper
