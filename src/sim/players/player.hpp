#pragma once
// This folder: player operations, the state driver, motion, attributes
// and speeds, team queries and control hand-over, spatial helpers.
//
// Player rows: set-up, the per-frame driver, states, attributes and speeds.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;
struct PlayerAttr;

void Players_initArrays_4511D0(World& w);
void Players_init_4BB9E0(World& w);
void Team_initPlayers(World& w, int team, int playerCount);
void Team_buildMatchPlayerAttrs(World& w, int team, int flag);
void Team_updatePlayers(World& w, int team);
void Team_applyFatigue(World& w, int team);

void Player_reset(World& w, int row, Vec3 const* position, int routine, bool faceBall);
void Player_setState(World& w, int row, int state, int arg1, int arg2, bool force, bool runNow);
void Player_dropBallAndReset(World& w, int row);
// Moves one player one frame; returns the row blocking his interception
// path, -1 none.
int Player_frameMove(World& w, int row, int look, int autoCap, int interceptMode);
void Player_moveToward_4BE804(World& w, int row, Vec3 const& target);
void Player_lineUp_4BCDE0(World& w, int row);
void Player_clearArrivalCb(World& w, int row);
void Player_requestSprint(World& w, int row);
void Player_updateSpeedCap(World& w, int row);
// Sprint timer and load upkeep of one attribute record; true while the
// sprint may go on.
bool PlayerAttr_tickTimers(World& w, PlayerAttr& rec, int rate);
void Keeper_dropPossession_4BF788(World& w, int row);
void Player_injure(World& w, int row);
// A goalkeeper who lost or let go of the ball plays on as his team's keeper.
void Player_onBallLost(World& w, int row);
// Returns the roster size when the squad index is not below it.
int Player_bindSquadMember(World& w, int team, int listPos, int squadIndex);
void Player_setSpeedScale(World& w, int row);
void Player_initMoveParams(World& w, int row);
bool Player_isKeeperInOwnBox(World const& w, int row);

void Players_buildSpeedTables(World& w);
void PlayerAttr_resetTeam(World& w, int team);
int PlayerAttr_teamRating(World const& w, int team);
void PlayerAttr_applyHandicap(World& w, int team, int addForm, int boost, int stretch);
void PlayerAttr_newPeriod(World& w, int team);
void PlayerAttr_raiseSpecial_478CBC(World& w, int team, int delta);
// One fatigue step of one record; true when pace or stamina dropped.
bool PlayerAttr_fatigueTick(World& w, PlayerAttr& rec, int levelFlag);
// Byte id (40..64) of the row's attribute record, unsigned.
int Player_attr(World const& w, int row, int id);
int Player_dbByte(World const& w, int team, int squadIndex, int value);

// The speed tables, 20 entries indexed by a rating (16.16).
extern const int32_t kRunSpeed[20];
extern const int32_t kKeeperSpeed[20];
extern const int32_t kSprintBonus[20];
extern const int32_t kAccel[20];

} // namespace vd26::sim
