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
// True when the sequence is playable, despite the name.
bool Anim_clipUnavailable(World const& w, int seq);
// Whole ticks from t0 to t1 of the sequence and the move between them; -1 none.
int Anim_contactInfo(World const& w, int seq, int t0, int kind0, int t1, int kind1, int* dist, int* yaw);
int Anim_frame(World const& w, int player);
int Anim_currentMark2(World const& w, int player);
Vec3 Anim_contactPos(World& w, int player);
struct AnimEndPos {
    int x = 0;
    int z = 0;
};
AnimEndPos Anim_predictEndPos(World& w, int player);

// Root (or contact) point of a clip at a time in 1/256 tick, in 16.16.
Vec3 clipPoint(AnimClip const& clip, int time, bool contact, bool mirror);

} // namespace vd26::sim
