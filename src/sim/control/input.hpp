#pragma once
// This folder: human controllers, gestures and human actions.
//
// Human controllers and human set pieces.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;
struct GestureSnapshot;

void Input_initControllers(World& w);
void Input_updateControllers(World& w);
// Binds controller c (0..3) to team 0 or 1 (any other value leaves it
// unattached) with the given control scheme, which also becomes its button
// layout.
void Input_assignController(World& w, int controller, int team, int scheme);

// Clears the edge words of controller c (nothing for c < 0).
void Input_clearEdges(World& w, int c);

// Controllers and gestures.
void Input_bindGestureTables(World& w, int c, int context, int layout);
void Input_setGestureContext(World& w, int c, int context);
// The 12-byte snapshot a gesture source names: controller x 16 + k for slot
// k (0..7), controller x 16 + 8 + n for queued snapshot n; null for a
// negative or unknown source.
GestureSnapshot* Input_snap(World& w, int source);
uint32_t Input_readPadBits(uint32_t word);
int Input_dirToVector(uint32_t word, int* x, int* z);
int Input_buttonGesture(World& w, int c, int ticks, uint32_t held, int* source);
void Input_queueAction(World& w, int c, int action, int source);
void Input_giveControlToNth(World& w, int n, int player);
void Input_processController(World& w, int c, int ticks);
void Input_dispatchAction(World& w, int c, int action, int source);

// Human actions and contexts.
void Input_selectContext(World& w, int player, int ticks, uint32_t held);
void Input_runAction(World& w, int player, int action, int source);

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
