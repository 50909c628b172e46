/*
 * Serializes the head-to-head resource: the id count, the ids, then one three-byte record per pair
 * i < j in row order, filled by a pattern unless the caller supplies its own function; addHistory
 * stores it at kTreeZvdroRes.
 */
#include "synthtree/zvdro_writer.hpp"

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

std::array<uint8_t, 3> zvdroPatternRecord(size_t i, size_t j)
{
    return {static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i ^ j), static_cast<uint8_t>(j + 1)};
}

std::vector<uint8_t> writeZvdroRes(std::span<const uint16_t> ids, const ZvdroRecordFn& record)
{
    std::vector<uint8_t> out;
    putLe16(out, static_cast<uint32_t>(ids.size()));
    for (uint16_t id : ids)
        putLe16(out, id);
    // n ids give n(n - 1) / 2 records: the tree's 40 teams give 780 records, 2340 bytes.
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
            for (uint8_t b : record(i, j))
                out.push_back(b);
    return out;
}

std::vector<uint16_t> treeZvdroTeams()
{
    std::vector<uint16_t> ids;
    for (uint16_t id = 6; id <= 45; ++id)
        ids.push_back(id);
    return ids;
}

void addHistory(TreeBuilder& tree, std::span<const uint16_t> ids)
{
    tree.file(kTreeZvdroRes, writeZvdroRes(ids));
}

void addHistory(TreeBuilder& tree)
{
    addHistory(tree, treeZvdroTeams());
}

} // namespace vd26::synthtree
