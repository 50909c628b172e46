#pragma once
// Head-to-head resource writer: the count, the ids, then one three-byte record
// for every pair of list indices i < j in row order.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vd26::synthtree {

class TreeBuilder;

using ZvdroRecordFn = std::function<std::array<uint8_t, 3>(size_t i, size_t j)>;

// A record that tells its pair and its orientation apart: {i + 1, i ^ j, j + 1}
// (truncated to bytes).
std::array<uint8_t, 3> zvdroPatternRecord(size_t i, size_t j);

std::vector<uint8_t> writeZvdroRes(std::span<const uint16_t> ids,
                                   const ZvdroRecordFn& record = zvdroPatternRecord);

inline constexpr const char* kTreeZvdroRes = "FE/TEAMHIST.ENG/ZVDRO.RES";

// The tree's 40 head-to-head teams: ids 6 to 45, all at most 255, so the first
// 32 fill the competition's slots in order (35 and 36 in slots 29 and 30).
// They are the ids of the tree's database, so every pool entry has a team.
std::vector<uint16_t> treeZvdroTeams();

// Writes the head-to-head resource of `ids` in place of the tree's own.
void addHistory(TreeBuilder& tree, std::span<const uint16_t> ids);

} // namespace vd26::synthtree
