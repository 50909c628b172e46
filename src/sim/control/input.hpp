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

} // namespace vd26::sim
