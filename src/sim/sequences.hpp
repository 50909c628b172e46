#pragma once
// Match sequences: the queue of staged steps between phases of play.
namespace vd26::sim {

struct World;

void MatchSeq_push(World& w, int kind);
void MatchSeq_clear(World& w);
void MatchSeq_startNext(World& w, int run);

} // namespace vd26::sim
