#pragma once
// What the kick files share: the row's kick block and the cancel of a kick.
#include <algorithm>

#include "sim/kicks/kick.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::kickdetail {

// The kicker word as a row the kick may act for: the row itself when the
// word names nobody.
inline int kickerOf(World const& w, int row)
{
    const int k = w.players[row].kick.kicker;
    return words::validPlayer(k) ? k : row;
}

// Drops the pending and armed bits and the ball's pending kicker.
inline void cancel(World& w, int row, int k)
{
    if (w.ball.pendingKicker == k)
        w.ball.pendingKicker = -1;
    w.players[row].kick.kickFlags &= ~(kKickArmed | kKickPending);
}

inline bool humanControlled(World const& w, int row)
{
    return w.players[row].controller != 0;
}

inline ControllerState const& controllerOf(World const& w, int row)
{
    return w.controllers[static_cast<size_t>((w.players[row].controller - 1) & (kControllerCount - 1))];
}

// The curve given to the launcher, with its side's sign. A ball beyond a
// line makes the room term negative; the side's sign goes on its magnitude.
inline int launchCurve(World& w, KickBlock const& k)
{
    int c = k.kickCurve;
    if (c == 0 && (k.kickClass == 1 || k.kickClass == 3)) {
        const uint32_t r = Rng_step(w.rng);
        const int room = std::min(w.pitch.halfWidth - geom::sgnAbs(w.ball.pos.x),
                                  w.pitch.halfLength - geom::sgnAbs(w.ball.pos.z));
        c = std::min(static_cast<int>(r & 15) * 500 + 1500, 25 * room);
    }
    if (c == 0)
        return 0;
    const int m = geom::sgnAbs(c);
    return (k.kickFlags & kKickLeft) != 0 ? -m : m;
}

} // namespace vd26::sim::kickdetail
