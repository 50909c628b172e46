#pragma once
// Team queries, control hand-over and tackle moves.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void Player_switchControl(World& w, int row, int apply);
void Player_transferControl(World& w, int fromRow, int toRow);
int Team_findKeeper(World const& w, int team);
int Team_nearestPlayer_4522A0(World const& w, Vec3 const& point, int team, int keySlot, bool outfieldOnly);
bool Player_isState100Kind0(World const& w, int row);
bool Player_isState100Kind1(World const& w, int row);
bool Player_isState100Kind2(World const& w, int row);
void Tackle_buildMoves(World& w);
// Pair distance (octagonal) and angle from row to other, cached per pair.
int Player_cachedDistance(World& w, int row, int other);
int Player_cachedAngle(World& w, int row, int other);
// Meeting point of a runner from `from` at `speed` (16.16) with a target
// moving at (vx, vz) 16.16 a tick, inside +-xLimit, +-zLimit; ticks, -1 none.
int Player_solveIntercept(World& w, Vec3 const& from, int speed, Vec3 const& target, int vx, int vz, int xLimit,
                          int zLimit, Vec3& out);
int Player_claimRange(World const& w, int row);
int Team_nearestPlayer_4522D8(World const& w, Vec3 const& point, int team, int key);
int Team_nearestToBall_4522FC(World const& w, int team, int key);
// Starts a tackle of kind 0, 1, 2 or 3 (choose); false when none starts.
bool Player_tryTackle(World& w, int row, int kind);

} // namespace vd26::sim
