#pragma once
// Team AI: the per-frame tick, support runs and possession changes.
namespace vd26::sim {

struct World;

void Team_updateTactics(World& w, int team);
void Team_updateSupportTargets(World& w, int team);
void Team_onPossessionChange(World& w, int team);
// Re-aims a computer team's shot at ball contact.
int TeamAI_replanShot_4DCE94(World& w, int row);

} // namespace vd26::sim

namespace vd26::sim {

// The on-ball states' shared steps.
// Posts an opponent alert of the given kind to the row's opposing key player.
void Action_alertOpponent(World& w, int row, int kind);
// A short slide to the row's own target before a contact in n ticks; 1 when
// it slid.
int Action_turnToOpponentTarget(World& w, int row, int ticks);
// True when the team's receiver is a human and a kick type is queued for
// him; with kick, the row then plays that kick.
bool Action_humanPassReady(World& w, int row, bool kick);

} // namespace vd26::sim
