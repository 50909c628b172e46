#pragma once
// Ball out of play, restarts and the referee.
namespace vd26::sim {

struct World;

void Rules_checkBallOut(World& w);
// Sets the referee's motion target for a phase of play.
void Referee_onPhase_470C80(World& w, int phase);

} // namespace vd26::sim
