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

// Intercepts, meeting points and spatial helpers.

// Ticks until a runner at from (whole speed of speed, 16.16) meets a target
// moving by (vx, vz) a tick, -1 when he cannot within 179 ticks or before it
// leaves the box |x| <= xLimit, |z| <= zLimit; out is where they meet.
int Player_solveIntercept(World& w, Vec3 const& from, int speed, Vec3 const& target, int vx, int vz, int xLimit,
                          int zLimit, Vec3& out);
// Where the row must stand so that the clip's contact point meets the ball.
void Player_meetPoint_4BE0FC(World& w, int row, int seq, Vec3 const& ball, int vx, int vz, Vec3 const* faceTo,
                             Vec3& out);
void Player_meetPointCore_4BE168(World& w, int row, int dist, int contactYaw, int startYaw, Vec3 const& ball, int vx,
                                 int vz, Vec3 const* faceTo, Vec3& out);
// False, out untouched, when the sequence has no clip.
bool Player_animContactPoint_4BE26C(World const& w, int seq, Vec3 const& from, Vec3 const& to, int offX, int offZ,
                                    Vec3& out);
// True when the step covers more than 98 % of the way.
bool Player_stepToward_4BE890(World const& w, int row, Vec3 const& dest, Vec3 const& lookAt, int step, Vec3& out,
                              int* heading);
void Player_predictPos_4BEB5C(World const& w, int row, int ticks, Vec3& out);
bool Player_pointLeftOf_4BE080(World const& w, int row, Vec3 const& point);
bool Player_clearOfRestart_4BD05C(World const& w, Vec3 const& point);
// Evaluates the contact point: World&.
bool Player_ballAtContact_4BEA94(World& w, int row);
bool Player_canReachCross85(World& w, int row);
bool Player_hasPriorityOver(World const& w, int a, int b);
void Player_dribbleVector(World& w, int row, int length, int heading, int out[4]);
int Player_claimRange(World const& w, int row);
void Player_refreshSpeedCap(World& w, int row);
void Player_holdOffsideLine_4BCA4C(World& w, int row);
void Player_clearTeamRefs_4BE6D0(World& w, int row);
// The loop behind the team searches: the first of the nearest available,
// uncontrolled players whose slotKey differs from key and whom the filter
// (may be null) accepts; -1 none.
using NearestFilter = bool (*)(World const& w, int row);
int nearestTo(World const& w, Vec3 const& point, int team, int key, NearestFilter filter);

} // namespace vd26::sim
