#pragma once
// Ball out, restarts, the referee and pitch tests.
namespace vd26::sim {

struct World;

// Computes and stores the restart spot for a restart kind (phase numbering).
void Match_lineUpRestart(World& w, int kind);
// Sets the referee's motion target for a phase of play.
void Referee_onPhase_470C80(World& w, int phase);

} // namespace vd26::sim
