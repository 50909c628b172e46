#pragma once
// This folder: the player state table, off-ball and team AI, on-ball
// states and decisions, restart roles.
//
// The per-player state machine and the states match control calls into.
namespace vd26::sim {

struct World;

void SkillMoves_build(World& w);
void Keeper_release_4BF29C(World& w, int row);
// The pair cache of off-ball movement.
int Player_cachedDistance(World& w, int row, int other);
int Player_cachedAngle(World& w, int row, int other);
// The next clip of a clip script when a clip ends or loops (for the current
// row); *keep receives the chooser's word for the next clip.
int Player_animChooser(World& w, int row, int callback, int a, int b, unsigned* keep);

} // namespace vd26::sim
