#pragma once
// The synthetic tree's league: generated teams, players and names only.
#include <string>
#include <vector>

#include "formats/fcdb.hpp"
#include "formats/fcdb_names.hpp"

namespace vd26::synthtree {

struct SyntheticLeague {
    formats::FcdbDatabase db;                   // 68-byte layout
    std::vector<std::string> leagueNames;       // table 1 of the team-name file
    std::vector<formats::FcdbTeamName> teamNames; // by team index
    std::vector<std::string> playerNames;       // by player index, Windows-1252
};

// Five leagues of eight teams, each with a roster of twenty whose first
// eleven fill the team's formation and which holds every position code the
// record can store (0..15).
const SyntheticLeague& syntheticLeague();


} // namespace vd26::synthtree
