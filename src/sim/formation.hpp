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

} // namespace vd26::sim
