#pragma once
// Phase changes and set-piece line-ups.
namespace vd26::sim {

struct World;

// Re-arranges a team with players on the pitch for the new phase of play.
void Team_onPhaseChange(World& w, int team);
// Sets a state on every on-pitch player but those in the except state or
// slot; callers pass 255, 255.
void Team_setPlayersState(World& w, int team, int state, int exceptState, int exceptSlot);

} // namespace vd26::sim
