#pragma once
// Re-arranging a team whenever the phase of play changes: formation targets,
// the restart's player states, the players with a special job (kick-off pair,
// set-piece takers, goalkeeper roles, shoot-out kicker) and the defensive
// wall; and the team-wide operations used around restarts.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// The team must have at least one player on the pitch.
void Team_onPhaseChange(World& w, int team);

// Nearest on-pitch player by current motion target; skips flags 0x1 and 0x2
// and the player whose position slot is excludedSlot. distance (may be null)
// gets the best distance, kNoDistance when none.
int Team_nearestTargetToPoint(World const& w, Vec3 const& point, int team, int excludedSlot, int* distance);
// As above but skips only flag 0x2 and the excluded slot.
int Team_nearestTargetToPointAll(World const& w, Vec3 const& point, int team, int excludedSlot);

// Every on-pitch player not in exceptState and not in exceptSlot: cancel an
// armed kick, then set the state.
void Team_setPlayersState(World& w, int team, int state, int exceptState, int exceptSlot);
// As above, but players reacting (states 0x80..0x85) or in a tackle keep
// their state.
void Team_setPlayersStateFiltered(World& w, int team, int state, int exceptSlot);

// Every on-pitch player starts the goalkeeper or the outfield sequence; a
// player flagged 0x1 (on the ground) gets up instead.
void Team_resetAnimFlag1(World& w, int team, int keeperSequence, int outfieldSequence);
// Wall players stand again and leave the wall.
void Team_resetAnimFlag4(World& w, int team);

// The on-pitch player named by a takers entry; -1 when absent from a full
// team, else the last player of the list (-1 for an empty list).
int Team_playerForSlotTag(World const& w, int team, int takerEntry);

// The defending team's wall at a free kick.
void Team_lineUpWall(World& w, int team);

// Hands each human controller to the outfield team-mate nearest the ball.
void Input_controlNearestToBall(World& w);

} // namespace vd26::sim
