#pragma once
// Everything a match needs from the data tree before a simulation or a scene
// can be built. The simulation's World and the scene keep pointers into this
// record, so it outlives both; init runs once, before anything is lent out.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/live/team_pair.hpp"
#include "presentation/match/game_data.hpp"
#include "sim/data/data.hpp"
#include "sim/world/world.hpp"

namespace vd26::app {

struct MatchBoot {
    std::unique_ptr<presentation::GameData> gameData;
    sim::MatchData matchData;
    sim::Options options;
    int32_t homeTeam = kDefaultHomeTeam;
    int32_t awayTeam = kDefaultAwayTeam;
    std::array<std::string, 2> teamAbbrev;
    std::array<std::string, 2> teamName;

    // True when the match can be played. A false result has written its one
    // "skip: " line to standard error; loader exceptions pass through.
    bool init(const std::filesystem::path& tree);

    TeamPair teams() const { return {homeTeam, awayTeam}; }
};

// Why the tree cannot play the pair ("team 40 is past the database's 40
// teams"); empty when it can, and when the database cannot be read at all,
// which init reports whichever teams play.
std::string teamPairRefusal(const std::filesystem::path& tree, TeamPair teams);

// init with the chosen teams. A pair the tree cannot play is said on standard
// error and the default pair plays instead: a choice never costs the player
// the match.
bool bootTeams(MatchBoot& boot, const std::filesystem::path& tree, TeamPair teams);

// The files a match cannot start without, in the order they are checked.
extern const std::array<const char*, 13> kMatchBootFiles;

} // namespace vd26::app
