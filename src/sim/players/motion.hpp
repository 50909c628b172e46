#pragma once
// Player motion toward targets.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

Vec3 const& Motion_targetVec(World const& w, int row);
void Motion_setTarget(World& w, int row, Vec3 const& target);
// True when the player is already within 8 units of it.
bool Motion_setTargetAlt(World& w, int row, Vec3 const& target);
// No turning when faceTo is null.
void Motion_warpTo(World& w, int row, Vec3 const* pos, Vec3 const* faceTo);
// Whole units the player covers in ticks toward heading h.
int Motion_predictDistance(World const& w, int row, int limit, int h, int ticks, int sprint, int cap12);

} // namespace vd26::sim
