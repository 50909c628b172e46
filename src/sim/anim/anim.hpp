#pragma once
// This folder: the animation engine (clip pool, clip starts, advance,
// callbacks, locomotion, queries and the skeleton pose).
//
// Animation engine: the clip pool of the World and clip starts on players.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;
struct AnimClip;

// Clears the pool and links every slot into the free list.
void Anim_initTables_4CC6B0(World& w);
// The same reset, keeping the pool's per-frame step word and current player.
void Anim_resetEngine_45F648(World& w);
// Advances the pool clock by dt (16.16 ticks).
void Players_animate(World& w, int dt);

int Anim_resolveId(World const& w, int seq);
int Anim_play(World& w, int player, int seq, int chained, unsigned value, int yaw);
// The entry used by every player state.
int Anim_start(World& w, int player, int seq, int value, int yaw);
int Anim_trySkill(World& w, int player, int skill, int yaw);
// Puts the player into his standing clip; returns his body yaw.
int Anim_init(World& w, int player, bool reset);
bool Anim_setDrift(World& w, int player, int dx, int dz, int ticks);

// The per-frame step of one player (called by the motion update).
void Anim_moveStep(World& w, int player);
// Height of the body root at the last evaluation, 16.16.
int Anim_rootHeight(World& w, int player);
// The dribbled ball's point on the player, 16.16.
Vec3 Anim_ballBonePos(World& w, int player);
void Motion_updateHeadAim(World& w, int player, int placeInstance, int followHeading);

// Root (or contact) point of a clip at a time in 1/256 tick, in 16.16.
Vec3 clipPoint(AnimClip const& clip, int time, bool contact, bool mirror);

// The locomotion sequence for the player's speed and turn; also sets his
// gait (skillDir) and the play speed he asks for (animSpeedRequest).
int Anim_selectLocomotion(World& w, int player);
// One player's animation step of the frame: locomotion re-choice, drift,
// the advance of his clips (with their callbacks) and root-driven position.
void Anim_moveStep(World& w, int player);

// Time codes of the clip queries: a time >= 0 is in ticks.
inline constexpr int kAnimAtMark0 = -100;
inline constexpr int kAnimAtContact = -99; // mark 1 - 2
inline constexpr int kAnimAtMark2 = -98;   // mark 2, else mark 0
inline constexpr int kAnimAtEnd = -97;     // the last frame

// Despite the name: true when the sequence can be played (no fallback).
bool Anim_clipUnavailable(World const& w, int seq);
// Ticks from t0 to t1 with the ground move of the root (kind 0) or contact
// point (kind 1) between them; -1 without clip or with a bad time.
int Anim_contactInfo(World const& w, int seq, int t0, int kind0, int t1, int kind1, int* dist, int* yaw);
int Anim_boneHeightAt(World const& w, int seq, int t);
int Anim_clipFrames(World const& w, int seq);
int Anim_markFrame0(World const& w, int seq);
int Anim_markFrame1(World const& w, int seq);
// The clip's yaw at t plus the sequence's offset; 1024 when there is none.
int Anim_yawAt(World const& w, int seq, int t);

// Queries on the player's playing instance.
int Anim_frame(World const& w, int player);
int Anim_lengthFrames(World const& w, int player);
int Anim_currentMark2(World const& w, int player);
// The contact point in pitch units (height above 8 units, else 0).
Vec3 Anim_contactPos(World& w, int player);
// The contact point as stored, 16.16.
Vec3 Anim_ballBonePos(World& w, int player);
// Height of the clip root, 16.16.
int Anim_rootHeight(World& w, int player);

struct AnimEndPos {
    int32_t x = 0;
    int32_t z = 0;
};
// Where the player will stand when his clip ends, drift included.
AnimEndPos Anim_predictEndPos(World& w, int player);

inline constexpr int kBodyPoints = 16;
// The posed body as 16 points (16.16 world coordinates); the standing figure
// when no pose can be computed.
void Anim_evalSkeleton(World const& w, int player, Vec3 out[kBodyPoints]);

// How far the clip's reaching limb stands from the root at the clip's contact
// frame (mark 2, else mark 0), in the clip's own frame and mirrored by the
// sequence: across (a), up (b) and along (c), in whole pitch units cut toward
// zero and held to -128..127. The limb is the hand that reaches farthest, or
// with kPoseExtentFoot the foot. All three are 0 when the clip, its mark or
// the rig to pose it is missing.
inline constexpr int kPoseExtentHand = 0;
inline constexpr int kPoseExtentFoot = 1;
void Anim_poseExtent(World const& w, int seq, int flag, int8_t* a, int8_t* b, int8_t* c);

// Turns the head toward the wanted direction, within the turn step of the
// frame; places the instance at the player when asked or motion-driven.
void Motion_updateHeadAim(World& w, int player, int placeInstance, int followHeading);

} // namespace vd26::sim
