#pragma once
// Tournament states for the save tests: seeded random ones and a fixed one.
#include <random>

#include "tournament/state.hpp"

namespace vd26::testing_states {

// Every field drawn from the generator; some knockout entries and the
// champion left undecided.
inline app::TournamentState randomState(std::mt19937& gen, size_t results)
{
    app::TournamentState s;
    for (auto& t : s.teams)
        t = static_cast<uint16_t>(gen());
    s.scheduleSeed = static_cast<uint32_t>(gen());
    for (size_t i = 0; i < results; ++i)
        s.groupResults.push_back({static_cast<uint16_t>(gen()), static_cast<uint16_t>(gen()),
                                  static_cast<uint8_t>(gen()), static_cast<uint8_t>(gen())});
    for (size_t k = 0; k < s.koWinners.size(); ++k) {
        const bool played = gen() % 3 != 0;
        s.koWinners[k] = played ? static_cast<uint32_t>(gen()) : tournament::kNoTeam;
        s.koLosers[k] = played ? static_cast<uint32_t>(gen()) : tournament::kNoTeam;
    }
    s.champion = gen() % 2 ? static_cast<uint32_t>(gen()) : tournament::kNoTeam;
    s.userTeam = gen() % 2 ? static_cast<uint32_t>(gen() & 0xFFFF) : tournament::kNoTeam;
    return s;
}

inline app::TournamentState randomState(uint32_t seed, size_t results)
{
    std::mt19937 gen(seed);
    return randomState(gen, results);
}

} // namespace vd26::testing_states
