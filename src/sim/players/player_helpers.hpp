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

// Hands the controller of the team's human player farthest from row, other
// than excluded, to row.
void Player_assignControlToReceiver(World& w, int row, int excluded);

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
