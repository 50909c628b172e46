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
