#pragma once
// This folder: kick planning and execution, kick types and aiming,
// receiver choice and tackle moves.
//
// Kick planning and execution.
namespace vd26::sim {

struct World;

// Cancels an armed kick of the row.
void Kick_clearPending(World& w, int row);
// The ball-contact hook of the animation advance, for the current row.
int Player_onAnimContact(World& w);

} // namespace vd26::sim
