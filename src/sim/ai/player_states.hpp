#pragma once
// This folder: the player state table, off-ball and team AI, on-ball
// states and decisions, restart roles.
//
// The per-player state machine and the states match control calls into.
namespace vd26::sim {

struct World;

void SkillMoves_build(World& w);
void Keeper_release_4BF29C(World& w, int row);
// The row's current animation sequence id, -1 none.
int Player_animId(World const& w, int row);

} // namespace vd26::sim
