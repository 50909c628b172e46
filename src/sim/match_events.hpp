#pragma once
// Match event dispatch: the one entry point for stoppages and restarts; and
// the sequences that stage every stoppage.
namespace vd26::sim {

struct World;

void Match_dispatchEvent(World& w, int code, int team);
// The normal and the practice handler, for callers that bypass the router.
void Match_onEvent(World& w, int code, int team);
void Match_onTrainingEvent(World& w, int code, int team);
// Chooses the handler and the referee's place for a period of that kind.
void Match_selectEventDispatcher(World& w, int periodKind);
// Runs the current step of the running sequence `kind`.
void MatchSeq_run(World& w, int kind);

} // namespace vd26::sim
