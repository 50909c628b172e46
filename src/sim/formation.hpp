#pragma once
// Formations: zones and team shapes.
#include "sim/records_common.hpp"

namespace vd26::sim {

struct World;

// Zone of a point in 16.16; writes the zone pair when `zonePair` is given.
void Formation_ballZone(World& w, Vec3 const& point, int* zonePair, bool hysteresis);
void Formation_adaptToPlayers(World& w, int team);

} // namespace vd26::sim
