#pragma once
// Flight model: the tables the ball builds at set-up.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void Flight_selectSet(World& w, int set);
void Ball_buildLobTable(World& w);

// The seven ball launchers a kick chooses from.
void Ball_kickLob(World& w, int row, OctDist const& d);
void Ball_kickWithVelocity(World& w, int row, Vec3 const& velocity, int spin, int kickClass, int extra);
void Ball_kickGroundPass(World& w, int row, Vec3 const& target, int ticks, int kickClass);
void Ball_kickTimed(World& w, int row, Vec3 const& target, int ticks, int spin, int kickClass);
void Ball_kickLofted(World& w, int row, Vec3 const& target, int spin, int early, int apexHeight, int kickClass);
void Ball_kickDriven(World& w, int row, Vec3 const& target, int speed, int spin, int kickClass);
void Ball_kickToTarget(World& w, int row, OctDist const& d, int targetHeight, int apexHeight, int spin, int kickClass);

} // namespace vd26::sim
