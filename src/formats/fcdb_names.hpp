#pragma once
// The name files that go with the team database: "STR0" holds the team names
// (COMMON/FCDB_ENG.DBI, record i naming team index i), "STR1" the player names
// (COMMON/FCDBP<lang>.DBI, string i naming player index i). Text stays in the
// game's single-byte code page.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vd26::formats {

struct FcdbTeamName {
    std::string abbreviation; // at most 6 bytes
    std::string shortName;    // at most 11 bytes
    std::string name;

    bool operator==(const FcdbTeamName&) const = default;
};

struct FcdbNames {
    std::string kind;                     // "STR0" or "STR1"
    std::vector<std::string> strings;     // STR0 table 1
    std::vector<FcdbTeamName> teamNames;  // STR0 table 2
    std::vector<std::string> playerNames; // STR1 table 1

    // Throws FormatError.
    static FcdbNames parse(std::span<const uint8_t> data);
};

} // namespace vd26::formats
