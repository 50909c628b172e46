#pragma once
// Test-side writers of the text tables the game only reads: the STR0 team-name
// and STR1 player-name DBI files, and FCLG language string tables.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/fcdb_names.hpp"

namespace vd26::synthtree {

// One STR0 team-name record: the abbreviation in bytes 0..5 and the second
// name in 6..16 (each NUL-padded, cut to fit, with no NUL when it fills its
// field), then the full name and its NUL from byte 17.
std::vector<uint8_t> teamNameRecord(const formats::FcdbTeamName& name);

// Team names in table 2, fixed-size when `recordSize` is non-zero (records
// padded or cut to it), variable-size otherwise.
std::vector<uint8_t> writeStr0(const std::vector<std::string>& strings,
                               const std::vector<formats::FcdbTeamName>& teams, uint32_t recordSize = 0);
std::vector<uint8_t> writeStr1(const std::vector<std::string>& playerNames);

// "FCLG", NUL, then each text and its NUL; with `trailer` the eight bytes
// 00 'c' 'R' 'C' and four more are appended.
std::vector<uint8_t> writeFclg(const std::vector<std::string>& texts, bool trailer = false);

} // namespace vd26::synthtree
