#pragma once
// The team database COMMON/FCDB.DBI: leagues, teams and players. Two team
// record layouts exist, 68 bytes (this game) and 80 bytes (the next-year
// title); both decode, and a caller states which one it accepts.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/dbi.hpp"

namespace vd26::formats {

enum class FcdbSchema : uint32_t {
    Layout68 = 0, // "Vendaro" in messages
    Layout80 = 1, // "ZARN 99" in messages
};

struct FcdbLeague {
    uint16_t value0 = 0;
    uint16_t value12 = 0;
    uint8_t flag24 = 0;
    uint8_t flag25 = 0;
    std::vector<uint16_t> teamIds;

    bool operator==(const FcdbLeague&) const = default;
};

// Kit colour indices 0..22; anything larger draws as no colour.
struct FcdbKit1998 {
    uint8_t value42 = 0;
    uint8_t colour1 = 0;
    uint8_t colour2 = 0;
    uint8_t colour3 = 0;

    bool operator==(const FcdbKit1998&) const = default;
};

struct FcdbTeam {
    uint16_t id = 0;
    uint32_t ext11 = 0;
    uint8_t ext158 = 0;
    uint8_t shared180 = 0;
    uint16_t ext203 = 0;
    std::vector<uint16_t> roster; // player ids, not indices
    std::array<uint8_t, 80> raw{};
    uint32_t value11 = 0;
    uint8_t value28 = 0;
    uint8_t styleCode = 0;
    uint8_t value141 = 0;
    uint8_t rosterCount = 0;
    FcdbKit1998 kit;
    std::array<uint8_t, 16> values{};

    bool operator==(const FcdbTeam&) const = default;
};

struct FcdbPlayer {
    uint16_t id = 0;
    uint16_t value14 = 0;
    uint8_t rating = 0;
    uint16_t value32 = 0;
    uint8_t ext143 = 0;
    uint8_t ext138 = 0;
    uint8_t shirtNumber = 0;
    std::array<uint8_t, 17> attributes{}; // 0..15 each, in attribute-name order
    std::array<uint8_t, 20> raw{};
    uint8_t position = 0; // formation slot numbering, 0 = goalkeeper
    uint8_t hair = 0;
    uint8_t lookB = 0;
    uint8_t lookA = 0;
    uint8_t face = 0;
    uint8_t facialHair = 0;
    uint8_t value24 = 0;
    uint32_t value32Wide = 0;

    bool operator==(const FcdbPlayer&) const = default;
};

// Table order everywhere: a team's place in `teams` is its team index (the
// name files are indexed by it), while rosters and leagues hold ids.
struct FcdbDatabase {
    std::vector<FcdbLeague> leagues;
    std::vector<FcdbTeam> teams;
    std::vector<FcdbPlayer> players;
    FcdbSchema schema = FcdbSchema::Layout68;

    // Throws FormatError on malformed content or when the file's team layout
    // is not `expected`.
    static FcdbDatabase parse(std::span<const uint8_t> data, FcdbSchema expected);
};

} // namespace vd26::formats
