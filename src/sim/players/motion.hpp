#pragma once
// Player motion toward targets.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

Vec3 const& Motion_targetVec(World const& w, int row);
void Motion_setTarget(World& w, int row, Vec3 const& target);
// True when the player is already within 8 units of it.
bool Motion_setTargetAlt(World& w, int row, Vec3 const& target);
// Facing within 85 (of 1024) of the ball angle.
bool Motion_facingBall(World const& w, int row);
bool Motion_turnSettled(World const& w, int row);
// Sets wantedHeading toward the point; returns it (no change for his own spot).
int Motion_facePoint(World& w, int row, Vec3 const& point);
// No turning when faceTo is null.
void Motion_warpTo(World& w, int row, Vec3 const* pos, Vec3 const* faceTo);

} // namespace vd26::sim
