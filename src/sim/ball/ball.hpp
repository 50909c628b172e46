#pragma once
// This folder: the ball (state, forecast, possession), its trajectory
// and goal-frame collisions, the flight model and the launchers.
//
// The ball: placement, per-frame update, possession and forecast queries.
// The ball integrates its path eagerly into a 180-entry ring; readers address
// entries by stamp (the entry of stamp k holds the ball after k + 1 ticks of
// the path) or by ticks ahead of the ring head.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void Ball_init(World& w);
void Ball_setSurface(World& w, int kind);
void Ball_update(World& w);
void Ball_resetForPeriod(World& w);
// ticks -1 integrates 60 entries, any other negative value the whole ring.
void Ball_kick(World& w, int vx, int vy, int vz, int spin, int ticks);
// pos is 16.16 when fixedPoint, integer otherwise.
void Ball_placeAt(World& w, Vec3 const& pos, bool fixedPoint, int keepDribble);
void Ball_consumeTrajectory(World& w, int n);
void Ball_setDribblePosition(World& w, Vec3 const& p);
void Ball_takePossession(World& w, int row, int flag);
void Ball_releaseFromPossessor(World& w, int row);
// Carries the held ball to an integer point on its holder.
void Ball_setDribblePosition(World& w, Vec3 const& p);

// Forecast queries. The ring slot n ticks ahead, -1 when not integrated.
int Ball_ringIndex(World const& w, int n);
// The entry of a stamp: false for stamp -1 or one already consumed.
bool Ball_forecast(World const& w, int stamp, Vec3* pos, int* ahead, unsigned* flags);
bool Ball_forecastInt(World const& w, int stamp, Vec3* pos, int* ahead, unsigned* flags);
// Marker 0 net, 1 woodwork, 2 goal area.
bool Ball_markerInForecast(World const& w, int marker);
// n ticks ahead; 2 when predicted, 0 when not. With mayExtend the forecast
// is integrated further, which may step the generator: hence World&.
int Ball_predictPos(World& w, int n, bool mayExtend, Vec3* out);
int Ball_predictVel(World& w, int n, bool mayExtend, Vec3* out);
int Ball_predictVy(World& w, int n, bool mayExtend, int* apex);
// The same without the end-of-path clamp.
int Ball_predictPosRaw(World& w, int n, bool mayExtend, Vec3* out);
int Ball_predictVelRaw(World& w, int n, bool mayExtend, Vec3* out);
int Ball_predictVyRaw(World& w, int n, bool mayExtend, int* apex);
// First stamp of the list greater than t, -1 when none.
int Ball_firstStampAfter(short const* stamps, int count, int t);

// Trajectory: integrates min(n, free slots) more entries (n compared
// unsigned, so a negative n fills the ring).
void Ball_integrateTrajectory(World& w, int n);
// The net-back plane bounds, from the pitch's goal geometry.
void Ball_buildNetBounds(World& w);

} // namespace vd26::sim
