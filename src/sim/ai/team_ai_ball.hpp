#pragma once
// Team AI on the ball: pass and shot evaluation, on-ball decisions and the
// on-ball action choice.
namespace vd26::sim {

struct World;

// Re-aims a computer team's shot at ball contact.
int TeamAI_replanShot_4DCE94(World& w, int row);

// The overlap and wide-run tactics a human team switches on by its buttons
// (the team runs), and the penalty taker's skipped run-up.
void Team_startOverlap_4DA758(World& w, int team);
void Team_startWideRun_4DADE8(World& w, int team);
void Penalty_skipRunUp_536D74(World& w, int row);

} // namespace vd26::sim
