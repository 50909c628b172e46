#pragma once
// What the kick files share: the row's kick block and the cancel of a kick.
#include "sim/kicks/kick.hpp"
#include "sim/players/helpers_words.hpp"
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

} // namespace vd26::sim::kickdetail
