#pragma once
// Everything a match needs from the data tree before a simulation or a scene
// can be built. The simulation's World and the scene keep pointers into this
// record, so it outlives both; init runs once, before anything is lent out.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

    // Takes the pair when the tree can play it; otherwise keeps the pair it
    // has and says why ("team 40 is past the database's 40 teams"). Empty
    // too when the database cannot be read at all, which init reports
    // whichever teams play. init goes on with the database and the sheets
    // read here instead of reading them again.
    std::string chooseTeams(const std::filesystem::path& tree, TeamPair teams);

    TeamPair teams() const { return {homeTeam, awayTeam}; }

private:
    struct ChosenSheets {
        TeamPair teams;
        std::array<sim::TeamSheet, 2> sheets;
    };
    std::optional<formats::FcdbDatabase> database_;
    std::optional<ChosenSheets> chosen_;
};

// init with the chosen teams. A pair the tree cannot play is said on standard
// error and the default pair plays instead: a choice never costs the player
// the match.
bool bootTeams(MatchBoot& boot, const std::filesystem::path& tree, TeamPair teams);

// The files a match cannot start without, in the order they are checked.
extern const std::array<const char*, 13> kMatchBootFiles;

} // namespace vd26::app
