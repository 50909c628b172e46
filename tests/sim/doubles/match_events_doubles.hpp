#pragma once
// What the foul judgement double answers. The other doubles derive their
// answers from the World as the real operations do, or leave it alone.
namespace vd26::sim::doubles {

struct MatchControlAnswers {
    int resolveFoul = 1; // Rules_resolveFoul
};

MatchControlAnswers& matchControlAnswers();

} // namespace vd26::sim::doubles
