#pragma once
// Team AI: the per-frame tick, support runs and possession changes.
namespace vd26::sim {

struct World;

void Team_updateTactics(World& w, int team);
void Team_updateSupportTargets(World& w, int team);
void Team_onPossessionChange(World& w, int team);

} // namespace vd26::sim
