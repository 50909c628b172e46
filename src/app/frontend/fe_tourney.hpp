#pragma once
// The front end's own 32-team tournament: groups drawn from the pool, played
// with seeded results, and the knockout bracket advanced to the end.
#include <array>
#include <cstdint>
#include <vector>

#include "tournament/bracket.hpp"
#include "tournament/standings.hpp"

namespace vd26::app {

struct TourneyModel {
    std::array<uint16_t, 32> teams{}; // group g holds slots 4g..4g+3
    std::array<std::vector<tournament::StandingsRow>, 8> standings;
    tournament::KnockoutBracket bracket;
    std::array<uint32_t, 16> entrants{};
    std::array<uint32_t, 16> koWinners{};
    std::array<uint32_t, 16> koLosers{};
    int32_t userGroup = 0;
};

} // namespace vd26::app
