#pragma once
// Formations: slot descriptors, caches and ball zones.
#include <cstdint>

#include "sim/records_common.hpp"

namespace vd26::sim {

struct World;

void Formation_selectTeamFormation(World& w, int team, int formation);
// `lineRecord` holds the seven line bytes (keepers .. attack shape).
void Formation_applyDescriptor(World& w, int team, uint8_t const* lineRecord);
// `point` is 16.16; `zonePair` may be null.
void Formation_ballZone(World& w, Vec3 const& point, int* zonePair, bool hysteresis);

} // namespace vd26::sim
