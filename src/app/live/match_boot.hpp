#pragma once
// Everything a match needs from the data tree before a simulation or a scene
// can be built. The simulation's World and the scene keep pointers into this
// record, so it outlives both; init runs once, before anything is lent out.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "presentation/match/game_data.hpp"
#include "sim/data/data.hpp"
#include "sim/world/world.hpp"

namespace vd26::app {

struct MatchBoot {
    std::unique_ptr<presentation::GameData> gameData;
    sim::MatchData matchData;
    sim::Options options;
    int32_t homeTeam = 0;
    int32_t awayTeam = 26;
    std::array<std::string, 2> teamAbbrev;
    std::array<std::string, 2> teamName;

    // True when the match can be played. A false result has written its one
    // "skip: " line to standard error; loader exceptions pass through.
    bool init(const std::filesystem::path& tree);
};

// The files a match cannot start without, in the order they are checked.
extern const std::array<const char*, 13> kMatchBootFiles;

} // namespace vd26::app
