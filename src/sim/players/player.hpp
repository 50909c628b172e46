#pragma once
// This folder: player operations, the state driver, motion, attributes
// and speeds, team queries and control hand-over, spatial helpers.
//
// Player rows: set-up, the per-frame driver, states, attributes and speeds.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void Players_initArrays_4511D0(World& w);
void Players_init_4BB9E0(World& w);
void Team_initPlayers(World& w, int team, int playerCount);
void Team_buildMatchPlayerAttrs(World& w, int team, int flag);
void Team_updatePlayers(World& w, int team);
void Team_applyFatigue(World& w, int team);

void Player_reset(World& w, int row, Vec3 const* position, int routine, bool faceBall);
void Player_setState(World& w, int row, int state, int arg1, int arg2, bool force, bool runNow);
void Player_frameMove(World& w, int row, int a, int b, int interceptMode);
void Player_moveToward_4BE804(World& w, int row, Vec3 const& target);
// Leaves the current behaviour: releases the ball, back to state 0x000.
void Player_dropBallAndReset(World& w, int row);
void Player_requestSprint(World& w, int row);
void Player_refreshSpeedCap(World& w, int row);
void Player_lineUp_4BCDE0(World& w, int row);
void Player_clearArrivalCb(World& w, int row);
void Player_injure(World& w, int row);
// Returns the roster size when the squad index is not below it.
int Player_bindSquadMember(World& w, int team, int listPos, int squadIndex);
void Player_setSpeedScale(World& w, int row);

void Players_buildSpeedTables(World& w);
void PlayerAttr_resetTeam(World& w, int team);
int PlayerAttr_teamRating(World const& w, int team);
void PlayerAttr_applyHandicap(World& w, int team, int addForm, int boost, int stretch);
void PlayerAttr_newPeriod(World& w, int team);
void PlayerAttr_raiseSpecial_478CBC(World& w, int team, int delta);
// Byte id (40..64) of the row's attribute record, unsigned.
int Player_attr(World const& w, int row, int id);
int Player_dbByte(World const& w, int team, int squadIndex, int value);

} // namespace vd26::sim
