#pragma once
// What the match-control doubles answer where a test needs to choose: the
// foul judgement and the walk-over check. Everything else they derive from
// the World or leave alone.
namespace vd26::sim::doubles {

struct MatchControlAnswers {
    int resolveFoul = 1; // Rules_resolveFoul
    int abandon = 0;     // Match_checkAbandon
};

MatchControlAnswers& matchControlAnswers();

} // namespace vd26::sim::doubles
