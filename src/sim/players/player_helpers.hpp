#pragma once
// Team queries, control hand-over, the pair cache and tackle moves.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// 0 when the row holds the ball, 2 when the choice is himself, 1 otherwise.
int Player_switchControl(World& w, int row, int apply);
void Player_transferControl(World& w, int fromRow, int toRow);
void Player_assignControlToReceiver(World& w, int row, int excludedRow);
int Player_inputAimAngle(World const& w, int row);
void Player_skillMoveBall(World& w, int seq, int angle, int row);

int Team_findKeeper(World const& w, int team);
int Team_nearestFree_451F4C(World const& w, Vec3 const& point, int team, int key);
int Team_nearestUncontrolled_4521EC(World const& w, Vec3 const& point, int team, int key);
int Team_nearestPlayer_452018(World const& w, Vec3 const& point, int team, int key, int key2, bool outfieldOnly);
int Team_nearestPlayer_4522A0(World const& w, Vec3 const& point, int team, int keySlot, bool outfieldOnly);
int Team_nearestPlayer_4522B0(World const& w, Vec3 const& point, int team, int key);
int Team_bestFacing_452100(World const& w, int team, int key);
int Team_nearestPlayer_4522D8(World const& w, Vec3 const& point, int team, int key);
int Team_nearestToBall_4522FC(World const& w, int team, int key);

// Octagonal distance and angle between two field players through the pair
// cache (fresh for ten ticks); these write the cache, hence World&.
int Player_cachedDistance(World& w, int row, int other);
int Player_cachedAngle(World& w, int row, int other);
// Entry of the unordered pair (a, b) of field rows, 1..231; 0 for a pair
// that has none (the same row, the referee, nobody).
int Player_pairIndex(int a, int b);

bool Player_isState100Kind0(World const& w, int row);
bool Player_isState100Kind1(World const& w, int row);
bool Player_isState100Kind2(World const& w, int row);
void Tackle_buildMoves(World& w);

} // namespace vd26::sim
