#pragma once
// Formations: zones, slot positions and their caches.
#include "sim/records_common.hpp"

namespace vd26::sim {

struct World;

// Zone pair of a 16.16 point; zone may be null.
void Formation_ballZone(World& w, Vec3 const& point, int* zone, bool hysteresis);

// Zone scales from the pitch just built; match set-up only.
void Formation_initZoneScales(World& w);
void Formation_init(World& w);
// All four slot caches back to their reset state; every period start.
void Formation_resetCaches(World& w);
// Works off the queued slot updates; once before every simulation frame.
void Formation_drainQueue(World& w);
// Reshapes the team's formation for the players it has on the pitch.
void Formation_adaptToPlayers(World& w, int team);

} // namespace vd26::sim
