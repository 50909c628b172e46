#pragma once
// Team AI: the per-frame tick, support runs and possession changes.
namespace vd26::sim {

struct World;

void Team_updateTactics(World& w, int team);
void Team_updateSupportTargets(World& w, int team);
void Team_onPossessionChange(World& w, int team);
// Re-aims a computer team's shot at ball contact.
int TeamAI_replanShot_4DCE94(World& w, int row);

// The human team's tactics switched on by its buttons, and the penalty
// taker's skipped run-up.
void Team_armOffsideTrap(World& w, int team);
void Team_startPress(World& w, int team);
void Team_startOverlap_4DA758(World& w, int team);
void Team_startWideRun_4DADE8(World& w, int team);
void Penalty_skipRunUp_536D74(World& w, int row);

} // namespace vd26::sim
