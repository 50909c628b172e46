#pragma once
// Team AI: the per-frame tick, support runs and possession changes.
namespace vd26::sim {

struct World;

void Team_updateTactics(World& w, int team);
void Team_updateSupportTargets(World& w, int team);
void Team_onPossessionChange(World& w, int team);
// Re-aims a computer team's shot at ball contact.
int TeamAI_replanShot_4DCE94(World& w, int row);
// A computer player who has just won or been given the ball releases it at
// once (a goalkeeper's kick, a throw-in, a first-time ball).
void TeamAI_onBallWon_4DC614(World& w, int row, int kind);
// The marking code's odds of a tackle by row on target at that ball
// distance; 0 or less: no tackle.
int Mark_tackleOdds(World& w, int row, int target, int ballDist);

} // namespace vd26::sim
