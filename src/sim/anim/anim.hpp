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

} // namespace vd26::sim
