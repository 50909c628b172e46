#pragma once
// This folder: the player state table, off-ball and team AI, on-ball
// states and decisions, restart roles.
//
// The per-player state machine: the registry that maps a state id
// (group << 7 | index) to its handler and flag byte, the handlers
// themselves, and the states match control calls into.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

using StateHandler = void (*)(World& w, int row);

// Handler of a state id; null for ids outside the registry (negative ids,
// ids above 1023 and indices past their group's count).
StateHandler Player_stateHandler(int id);
// Flag byte of a state id (bit 0: the player may be interrupted); 0 for ids
// outside the registry.
int Player_stateFlags(int id);
// Current animation sequence id of the row, -1 when none.
int Player_animId(World const& w, int row);

void SkillMoves_build(World& w);
void Keeper_release_4BF29C(World& w, int row);
// The next clip of a clip script when a clip ends or loops (for the current
// row); *keep receives the chooser's word for the next clip.
int Player_animChooser(World& w, int row, int callback, int a, int b, unsigned* keep);

// The handlers, one per distinct behaviour (some serve several ids).
void State000(World& w, int row);
void State001(World& w, int row);
void State002(World& w, int row);
void State003(World& w, int row);
void State004(World& w, int row);
void State080(World& w, int row);
void State081(World& w, int row);
void State082(World& w, int row);
void State083(World& w, int row);
void State084(World& w, int row);
void State085(World& w, int row);
void State086(World& w, int row);
void State100(World& w, int row);
void State180(World& w, int row);
void State181(World& w, int row);
void State182(World& w, int row);
void State183(World& w, int row);
void State185(World& w, int row);
void State186(World& w, int row);
void State187(World& w, int row);
void State188(World& w, int row);
void State18A(World& w, int row);
void State18C(World& w, int row);
void State18D(World& w, int row);
void State200(World& w, int row);
void State201(World& w, int row);
void State202(World& w, int row);
void State203(World& w, int row);
void State204(World& w, int row);
void State205(World& w, int row);
void State206(World& w, int row);
void State207(World& w, int row);
void State208(World& w, int row);
void State209(World& w, int row);
void State20C(World& w, int row);
void State280(World& w, int row);
void State281(World& w, int row);
void State300(World& w, int row);
void State301(World& w, int row);
void State302(World& w, int row);
void State303(World& w, int row);
void State304(World& w, int row);
void State305(World& w, int row);
void State306(World& w, int row);
void State307(World& w, int row);
void State308(World& w, int row);
void State309(World& w, int row);
void State30A(World& w, int row);
void State30B(World& w, int row);
void State30C(World& w, int row);
void State30D(World& w, int row);
void State30E(World& w, int row);
void State380(World& w, int row);
void State381(World& w, int row);
void State382(World& w, int row);
void State383(World& w, int row);

// The steering point of the current player for this tick round the players
// near his path (the loose-ball chase code owns it).
bool Player_interceptTarget_542EA0(World& w, int row, Vec3& point, int& blocker);

// Where a human-controlled player's stick sends him (the off-ball movement
// code owns it).
void Player_humanMoveTarget(World& w, int row, Vec3& out);
// Keeps an attacking run target onside (the off-ball movement code owns it).
void Player_adjustRunTarget(World& w, int row, Vec3 const& in, Vec3& out);

} // namespace vd26::sim
