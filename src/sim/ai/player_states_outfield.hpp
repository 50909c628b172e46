#pragma once
// Off-ball movement: the base states 0x000 and 0x001 and the operations that
// place players without the ball.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void Player_humanMoveTarget(World& w, int row, Vec3& out);
void Player_supportTarget(World& w, int row, Vec3& out);
void Player_adjustRunTarget(World& w, int row, Vec3 const& in, Vec3& out);
bool Player_avoidPlayer(World& w, int row, int other, Vec3 const& in, Vec3& out);
void Player_offBallRun(World& w, int row);
// Moves the player toward the target while bringing him back onside: from
// his onside-adjusted spot when he is onside, else along the line.
void Player_walkBackOnside(World& w, int row, Vec3 const& target);

void State000(World& w, int row);
void State001(World& w, int row);

} // namespace vd26::sim
