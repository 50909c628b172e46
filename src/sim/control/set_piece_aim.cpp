// Moving the human set-piece aim point, every simulation step. Apart from
// the rest of the set piece so that the frame-order tests keep their own.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/restart_words.hpp"
#include "sim/control/input.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace restart;

void SetPiece_updateAim(World& w)
{
    const int c = aimingController(w) - 1;
    if (c < 0 || c >= kControllerCount || aimSide(w) != 1)
        return;
    const uint32_t b = w.controllers[static_cast<size_t>(c)].buttons;
    if ((b & 0xFu) == 0)
        return;
    const Pitch& pitch = w.pitch;
    const Vec3 old = aimPoint(w);
    Vec3 v = old;
    const int a = 16 * w.timing.ticksThisFrame;
    if ((b & 0x1u) != 0)
        v.x += a;
    else if ((b & 0x2u) != 0)
        v.x -= a;
    if ((b & 0x8u) != 0)
        v.z += a;
    else if ((b & 0x4u) != 0)
        v.z -= a;
    v.y = 0;
    v.x = std::clamp(v.x, 32 - pitch.halfWidth, pitch.halfWidth - 32);
    v.z = std::clamp(v.z, 32 - pitch.halfLength, pitch.halfLength - 32);
    if (w.match.phase == kPhaseGoalKick) {
        const bool ballSide = (v.z <= 0) == (w.ball.pos.z <= 0);
        const int inner = pitch.halfLength - pitch.boxDepth;
        if (ballSide && std::abs(v.x) < pitch.boxHalfWidth && std::abs(v.z) > inner) {
            v.z = old.z;
            if (std::abs(old.z) > inner)
                v.x = old.x;
        }
    }
    setAimPoint(w, v);
}

} // namespace vd26::sim
