#pragma once
// Phase changes: the restart roles and line-ups of a team.
namespace vd26::sim {

struct World;

// The team must have at least one player on the pitch.
void Team_onPhaseChange(World& w, int team);
void Team_setPlayersState(World& w, int team, int state, int exceptState, int exceptSlot);
void Team_resetAnimFlag1(World& w, int team, int keeperSequence, int outfieldSequence);

} // namespace vd26::sim
