#pragma once
// Formation zones and the per-team slot caches.
namespace vd26::sim {

struct World;

// Zone scales from the pitch just built; match set-up only.
void Formation_initZoneScales(World& w);
void Formation_init(World& w);
// All four slot caches back to their reset state; every period start.
void Formation_resetCaches(World& w);
// Works off the queued slot updates; once before every simulation frame.
void Formation_drainQueue(World& w);

} // namespace vd26::sim
