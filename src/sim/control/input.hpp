#pragma once
// This folder: human controllers, gestures and human actions.
//
// Human controllers and human set pieces.
namespace vd26::sim {

struct World;

void Input_initControllers(World& w);
void Input_updateControllers(World& w);
void Input_assignController(World& w, int controller, int team, int player);

// Clears the edge words of controller c (nothing for c < 0).
void Input_clearEdges(World& w, int c);

void SetPiece_updateAim(World& w);
void SetPiece_begin(World& w, int taker, int heading, int word);
void SetPiece_takeAim_44C560(World& w, int taker);
void SetPiece_reset(World& w);
struct KickVec;
// Every tick of a taker: the curve buttons and the walk to the stand point
// (updateHuman), or the power, heading, elevation and run-up (updatePower).
void SetPiece_updateHuman(World& w, int taker);
void SetPiece_updatePower(World& w, int taker);
void SetPiece_cycleMode(World& w, int holder);
// The launch of the set piece: aim, apex height and curve.
void SetPiece_computeKick(World& w, KickVec* out, int* apex, int* curve);
// The plain human set-piece kick.
void Input_action56(World& w, int player);
// Binds controller n (an index, wrapped by the human control) to the row.
void Input_giveControlToNth(World& w, int n, int row);

} // namespace vd26::sim
