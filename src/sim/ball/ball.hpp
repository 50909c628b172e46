#pragma once
// This folder: the ball (state, forecast, possession), its trajectory
// and goal-frame collisions, the flight model and the launchers.
//
// The ball: placement, per-frame update, possession and forecast queries.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void Ball_init(World& w);
void Ball_setSurface(World& w, int kind);
void Ball_update(World& w);
void Ball_resetForPeriod(World& w);
void Ball_kick(World& w, int vx, int vy, int vz, int spin, int ticks);
// pos is 16.16 when fixedPoint, integer otherwise.
void Ball_placeAt(World& w, Vec3 const& pos, bool fixedPoint, int keepDribble);
void Ball_takePossession(World& w, int row, int flag);
void Ball_releaseFromPossessor(World& w, int row);
// Launch kind 2: rolls the ball to the target in that many ticks.
void Ball_kickGroundPass(World& w, int row, Vec3 const& target, int ticks, int kickClass);
// Carries the held ball to an integer point on its holder.
void Ball_setDribblePosition(World& w, Vec3 const& p);
// Marker 0 net, 1 woodwork, 2 goal area.
bool Ball_markerInForecast(World const& w, int marker);
// The dribbled ball follows the holder's foot (integer point).
void Ball_setDribblePosition(World& w, Vec3 const& p);

} // namespace vd26::sim
