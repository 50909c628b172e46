#pragma once
// What the on-ball states share: the step conventions of their handlers and
// the two ways they take the ball.
#include "sim/world/world.hpp"

namespace vd26::sim::action {

// Next sub-step: the step and its timer start over.
inline void nextStep(PlayerState& p, int step)
{
    p.subStep = step;
    p.stateTimer = 0;
}

// The opposing key player of a row, -1 nobody.
int opposingKey(World const& w, int row);

// True when the row holds the ball at his feet.
bool holdsBall(World const& w, int row);

// Take the ball and add the state's own possession event (a second kind-32
// record beside the one the ball appends); W2 names the new possessor in
// data0, W3 the row.
void takePossession_W2(World& w, int row);
void takeBall_W3(World& w, int row);

// The offside judgement of the kick the row just struck.
void checkOffside(World& w, int row);

// The on-ball decisions' outnumbered flag: one draw, made by the caller's
// rule only when the ball is not in the team's own box.
bool outnumbered(World& w, int team, bool inOppHalf);

// Zones of a point for a team: its defensive and attacking thirds.
bool inOwnThird(World const& w, int team, int z);
bool inAttackingThird(World const& w, int team, int z);
bool inOwnHalf(World const& w, int team, int z);

} // namespace vd26::sim::action
