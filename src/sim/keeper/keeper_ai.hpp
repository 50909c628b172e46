#pragma once
// This folder: the goalkeeper (move tables, positioning, planning, saves
// and claims).
//
// Goalkeeper planning and the byte-addressed goalkeeper and angle tables.
#include <cstdint>

namespace vd26::sim {

struct World;

// Clears both goalkeeper blocks and rebuilds the World's own move table
// from its loaded animations.
void PlayerAI_reset_4BEC34(World& w);
// The body block of an outfield player (useSkeleton 0); 1 when the ball
// was deflected.
int Player_blockBall(World& w, int row, int useSkeleton);
// The goalkeeper's reaction to the ball on each consumed tick; it may
// rewrite the flags of the entry at the ring head.
void Keeper_reactToBall(World& w, int keeperRow);
// One byte of the tables by its fixed key (the move table is this World's);
// 0 outside them.
int Keeper_d8(World const& w, unsigned key);
// Four bytes, little-endian, each looked up by itself.
uint32_t Keeper_d32(World const& w, unsigned key);
// A save's parry: the ball leaves his body at a quarter of its speed plus
// the move's reach, held between the move's speed limits; raises the save
// event.
void Keeper_parryBall(World& w, int row);
// Hold-off deadline = max(deadline, tick counter + n).
void Keeper_holdOff(World& w, int n);
// The goalkeeper save clips' end-of-clip choice (a, b as the animation
// engine hands them); *keep gets the callback for the next clip.
int Keeper_nextAnimCb(World& w, int a, int b, unsigned* keep);

} // namespace vd26::sim
