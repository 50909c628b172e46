#pragma once
// Formations: zones, slot positions and their caches.
#include "sim/records_common.hpp"

namespace vd26::sim {

struct World;

// Zone pair of a 16.16 point; zone may be null.
void Formation_ballZone(World& w, Vec3 const& point, int* zone, bool hysteresis);

} // namespace vd26::sim
