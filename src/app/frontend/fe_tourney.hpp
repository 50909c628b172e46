#pragma once
// The competition the front end shows on its group, last-16 and knockout
// screens: the first 32 teams of the pool played through once, with fixed
// seeds so every run on the same data shows the same tournament. Also the
// group draw of the draw screen, recomputed from its counter.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tournament/run.hpp"

namespace vd26::app {

struct TourneyModel {
    explicit TourneyModel(const std::array<uint16_t, tournament::kSlotTotal>& teams) : run(teams) {}

    // Fixtures of the default seed, group results from the front end's seeded
    // source, tables closed, all sixteen knockout matches decided.
    tournament::TournamentRun run;
    int32_t userGroup = 0; // group of the picked team; 0 when none or not among the 32

    const std::array<uint16_t, tournament::kSlotTotal>& teams() const { return run.teams(); }
    const std::vector<tournament::StandingsRow>& standings(size_t group) const { return run.standings(group); }
    const tournament::KnockoutBracket& bracket() const { return run.bracket(); }
    const std::vector<uint32_t>& entrants() const { return run.entrants(); }
    const std::array<uint32_t, tournament::kKnockoutCount>& koWinners() const { return run.koWinners(); }
    const std::array<uint32_t, tournament::kKnockoutCount>& koLosers() const { return run.koLosers(); }
};

// Null when the pool holds fewer than 32 ids. pickedTeam is a team id; its low
// 16 bits are compared with the 32 teams, the last slot that matches naming
// the user's group.
std::unique_ptr<TourneyModel> buildTourneyModel(std::span<const uint16_t> poolIds, int pickedTeam);

// The draw screen's order: a permutation of min(poolSize, 32) pool indices,
// shuffled pairwise from an MT19937 seeded by the counter, each index drawn by
// multiply-and-reject so every library deals the same groups.
std::vector<int> groupDrawOrder(size_t poolSize, int counter);

} // namespace vd26::app
