#pragma once
// The head-to-head resource: a list of team ids and a three-byte record for
// every unordered pair of them.
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::tournament {

struct ResPairRec {
    uint8_t firstCount = 0;  // belongs to the team listed first
    uint8_t sharedCount = 0; // belongs to the pair
    uint8_t secondCount = 0; // belongs to the team listed later

    bool operator==(const ResPairRec&) const = default;
};

inline constexpr uint64_t kNoOffset = ~uint64_t{0};

struct ZvdroRes {
    uint16_t teamCount = 0;
    std::vector<uint16_t> teamIds;
    std::vector<ResPairRec> pairs; // (0,1), (0,2) .. (0,n-1), (1,2) .. (n-2,n-1)

    // The record of teams a and b oriented so firstCount belongs to a. False,
    // leaving out alone, when either id is missing or both are the same; an id
    // listed twice is taken at its last place.
    bool findPair(uint16_t a, uint16_t b, ResPairRec& out) const;

    // Byte offset of the record of list indices i < j in a file of n teams;
    // kNoOffset unless i < j < n.
    static uint64_t pairByteOffset(uint16_t n, uint16_t i, uint16_t j);

    bool operator==(const ZvdroRes&) const = default;
};

// Smallest file that holds n teams, header and every pair record included.
uint64_t zvdroFileSize(uint16_t n);

// False, leaving out alone, for fewer than 2 teams or a file too short for its
// count; bytes after the last record are ignored.
bool parseZvdroRes(std::span<const uint8_t> data, ZvdroRes& out);

} // namespace vd26::tournament
