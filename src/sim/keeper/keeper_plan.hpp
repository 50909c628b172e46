#pragma once
// Pieces of the goalkeeper's save planning.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// The save planners the goalkeeper states ask. Each writes its outputs
// only when it answers yes; plans are cached per ball path in the team's
// goalkeeper record.
bool Keeper_catchPlan_4BFD60(World& w, int row, Vec3* ball, int* ticks);
bool Keeper_crossPlan_4BF830(World& w, int row, int* t, Vec3* ball, int* lead, Vec3* stand, int* seq);
// 1 = dive; *state gets the dive state id (0x20C..0x22F) or -1.
int Keeper_divePlan_4C0688(World& w, int row, int* state);
bool Keeper_divePlan20C_4C16D0(World& w, int row, int stateId, Vec3* stand, int* lead, Vec3* ball);
int Keeper_planShot_4C182C(World& w, int row, int stateId, Vec3* stand, int* lead, Vec3* ball);
bool Keeper_lowShot_4C2688(World& w, int row, Vec3* ball, int* ticks);
bool Keeper_rushOut_4C03F4(World& w, int row);
// Where and when the attacker's run enters the box he attacks.
bool Keeper_edgeIntersect_4C2970(World& w, int attacker, int* ticks, Vec3* point);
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
