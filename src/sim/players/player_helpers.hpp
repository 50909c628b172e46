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
// Meeting point of a runner from `from` at `speed` (16.16) with a target
// moving at (vx, vz) 16.16 a tick, inside +-xLimit, +-zLimit; ticks, -1 none.
int Player_solveIntercept(World& w, Vec3 const& from, int speed, Vec3 const& target, int vx, int vz, int xLimit,
                          int zLimit, Vec3& out);
int Player_claimRange(World const& w, int row);
// Starts a tackle of kind 0, 1, 2 or 3 (choose); false when none starts.
bool Player_tryTackle(World& w, int row, int kind);
void Player_meetPoint_4BE0FC(World& w, int row, int seq, Vec3 const& ball, int vx, int vz, Vec3 const* faceTo,
                             Vec3& out);
bool Player_stepToward_4BE890(World const& w, int row, Vec3 const& dest, Vec3 const& lookAt, int step, Vec3& out,
                              int* heading);
void Player_predictPos_4BEB5C(World const& w, int row, int ticks, Vec3& out);
bool Player_pointLeftOf_4BE080(World const& w, int row, Vec3 const& point);
bool Player_clearOfRestart_4BD05C(World const& w, Vec3 const& point);
bool Player_ballAtContact_4BEA94(World& w, int row);
void Player_holdOffsideLine_4BCA4C(World& w, int row);
void Player_clearTeamRefs_4BE6D0(World& w, int row);
// Tackle rows.
int Tackle_u8(World const& w, int row, int offset);
int Tackle_anim_4D227C(World const& w, int row, int left);
int Tackle_height_4D22C4(World const& w, int row);
int Tackle_flag_4D22E4(World const& w, int row, int bit);
int Tackle_target_4D21C4(World& w, int tackler, int kind);
int Tackle_kindOf_4D221C(World const& w, int player);
bool Tackle_ownTeamBall_4D2250(World const& w, int player);
void Tackle_ballAfter_4D1C64(World& w, int ticks, Vec3& out);
int Tackle_pickMove_4D1A68(World& w, int tackler, int target, int kind);
bool Player_dodgesTackle_4E03E4(World const& w, int player, int tackler);

} // namespace vd26::sim
