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

} // namespace vd26::sim
