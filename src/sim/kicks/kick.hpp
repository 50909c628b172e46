#pragma once
// This folder: kick planning and execution, kick types and aiming,
// receiver choice and tackle moves.
//
// Kick planning and execution.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// kickFlags bits.
inline constexpr int kKickBeforeMark = 0x1;
inline constexpr int kKickLeft = 0x2;
inline constexpr int kKickArmed = 0x4;
inline constexpr int kKickPending = 0x8;
inline constexpr int kKickKicked = 0x10;

// kickSeq of a kick without its own clip.
inline constexpr int kKickNoClip = 16;
inline constexpr int kNoDeferredAim = -99999;

// Cancels an armed kick of the row; returns the row's kicker word.
int Kick_clearPending(World& w, int row);

// Plans a kick: aim is a KickVec {length, x, z, heading} whose length is
// rewritten; target may be null. Marks it pending; returns 1.
int Kick_plan(World& w, int row, int* aim, int launchKind, int targetIsPoint, Vec3 const* target, int power,
              int param, int curve, int kickClass, int animKind, int flag, int extra);
// The planners' common entry: launch kind 6 to a point, or to an offset from
// the ball when point is null.
void Kick_planToPoint(World& w, int row, int const* aim, Vec3 const* point, int power, int height, int curve,
                      int kickClass, int animKind, int flag, int extra);
// Starts the kick clip once per plan.
void Kick_arm(World& w, int row);
// 0, storing nothing, while the kick is armed.
int Kick_setAnimParams(World& w, int row, int seq, int contactTick, int contactDist, int heading);
// 1 when the ball was kicked.
int Kick_execute(World& w, int row);
// The ball-contact hook of the animation advance, for the current row.
int Player_onAnimContact(World& w);

// Kick types and aiming.
void Player_executeKick(World& w, int row, int kickType, int arg);
void Player_executeKickDeferred(World& w, int row, int kickType, int arg);
int Kick_aimTo(World& w, int kicker, KickVec* out, int aimKind, int leadKind, int ignored, int receiver);
void Kick_aimSetPiece(World& w, int kicker, KickVec* out, int* power, int* height, int mode, int scale);

// Pass receiver choice.
int Player_selectReceiver(World& w, Vec3 const& from, int passer, int team, int direction, int kind, int extra);
bool Player_inShootingZone(World const& w, int player);
void Player_requestKick(World& w, int player, int kickType);
// The per-step pick of the team-mate a human holder would pass to now:
// writes the picked-receiver and picking-player words; -1 none.
int pickOffBall(World& w, int player, Vec3 const& from, int kind);

} // namespace vd26::sim
