#pragma once
// Read-only match inputs: the two team sheets and the formation tables.
//
// Minimal declaration for the team and formation code; the match-data
// loaders complete it. The database records come from the team-database
// reader; until it is in the build, stand-ins with the fields read here keep
// the simulation compiling.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#if __has_include("formats/fcdb.hpp")
#include "formats/fcdb.hpp"
#else
namespace vd26::formats {

struct FcdbTeam {
    uint16_t id = 0;
    std::vector<uint16_t> roster; // player ids, not indices
    uint8_t styleCode = 0;
};

struct FcdbPlayer {
    uint16_t id = 0;
    uint8_t rating = 0;
    uint8_t position = 0; // formation slot numbering, 0 = goalkeeper
};

} // namespace vd26::formats
#endif

namespace vd26::sim {

struct TeamSheet {
    formats::FcdbTeam team;
    std::vector<formats::FcdbPlayer> players; // roster order
};

struct MatchData {
    TeamSheet sheets[2];
    std::string header;
    std::string prefix = "G98";
    std::array<uint8_t, 68> ko{};    // 17 slots x two x/z pairs of i8
    std::array<uint8_t, 20332> pl{}; // 17 slots x 299 zones x 4 i8
    std::array<uint8_t, 136> pk{};   // 17 slots x two x/z pairs of i16le
    std::array<uint8_t, 20332> fk{}; // 17 slots x 299 zones x 2 sides x 2 i8
    std::array<uint8_t, 100> at{};   // 25 i32le participation weights
    std::array<uint8_t, 20> df{};    // 5 i32le mentality weights
    bool hasAtDf = false;
};

} // namespace vd26::sim
