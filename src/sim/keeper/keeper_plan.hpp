#pragma once
// Pieces of the goalkeeper's save planning.
#include <cstdint>

namespace vd26::sim {

struct World;

namespace keeper {

// The dive-delay factor (16.16) of a team: by its goalkeeper control level
// and whether the opponents have human controllers.
int32_t diveDelayFactor(World const& w, int team);

// Ticks the keeper's next dive waits: drawn below the delay his reading of
// the ball allows, capped by the nearer woodwork or out contact ahead. One
// draw of the match generator only when that delay is above 0.
int diveDelayDraw(World& w, int keeper);

} // namespace keeper
} // namespace vd26::sim
