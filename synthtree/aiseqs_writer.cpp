/*
 * Writes the sequence table in one pass: the count and name-table offset, one 20-byte record per
 * sequence, then the clip names as fixed 24-byte entries. Name offsets depend only on the record
 * count, so a record can point at a clip by index before any name is written.
 */
#include "synthtree/aiseqs_writer.hpp"

#include <algorithm>

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

uint32_t aiSeqNameTable(const AiSeqTable& table)
{
    // 8 header bytes plus 20 per record: 2 records put the names at 48.
    return static_cast<uint32_t>(8 + 20 * table.records.size());
}

uint32_t aiSeqClipRef(const AiSeqTable& table, size_t index)
{
    return static_cast<uint32_t>(aiSeqNameTable(table) + 24 * index);
}

std::vector<uint8_t> writeAiSeqs(const AiSeqTable& table)
{
    std::vector<uint8_t> out;
    putLe32(out, static_cast<uint32_t>(table.records.size()));
    putLe32(out, aiSeqNameTable(table));
    for (const AiSeqRecord& r : table.records) {
        putLe16(out, r.wordA);
        putLe16(out, r.wordB);
        putLe16(out, r.fallback);
        putLe16(out, r.wordC);
        // An explicit clipRef wins over clip; otherwise clip 1 among 2 records stores 48 + 24 =
        // 72.
        const uint32_t ref = r.clipRef ? *r.clipRef
                             : r.clip >= 0 ? aiSeqClipRef(table, static_cast<size_t>(r.clip))
                                           : 0;
        putLe32(out, ref);
        putLe16(out, r.markA);
        putLe16(out, r.markB);
        putLe32(out, r.flags);
    }
    for (const std::string& name : table.clipNames) {
        // Longer names are cut to 24 bytes; shorter ones are zero-padded.
        const size_t n = std::min<size_t>(name.size(), 24);
        out.insert(out.end(), name.begin(), name.begin() + static_cast<ptrdiff_t>(n));
        out.resize(out.size() + (24 - n), 0);
    }
    return out;
}

} // namespace vd26::synthtree
