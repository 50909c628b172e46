#pragma once
// Formations: zones, slot positions and their caches.
#include <cstdint>

#include "sim/records_common.hpp"

namespace vd26::sim {

struct World;

// Zone pair of a 16.16 point; zone may be null.
void Formation_ballZone(World& w, Vec3 const& point, int* zone, bool hysteresis);
void Formation_selectTeamFormation(World& w, int team, int formation);
// `lineRecord` holds the seven line bytes (keepers .. attack shape).
void Formation_applyDescriptor(World& w, int team, uint8_t const* lineRecord);

// Zone scales from the pitch just built; match set-up only.
void Formation_initZoneScales(World& w);
void Formation_init(World& w);
// All four slot caches back to their reset state; every period start.
void Formation_resetCaches(World& w);
// Works off the queued slot updates; once before every simulation frame.
void Formation_drainQueue(World& w);

} // namespace vd26::sim
