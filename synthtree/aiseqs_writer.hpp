#pragma once
// Test-side writer of COMMON/AISEQS.TBI, the animation sequence table the game
// only reads: a count and a name-table offset, 20-byte sequence records, then
// 24-byte clip-name entries that the records point at by file offset.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vd26::synthtree {

struct AiSeqRecord {
    uint16_t wordA = 0;
    uint16_t wordB = 0;
    uint16_t fallback = 0;
    uint16_t wordC = 0;
    int32_t clip = -1;                 // index into the name entries; -1 stores reference 0
    std::optional<uint32_t> clipRef;   // a raw reference stored instead of the clip's
    uint16_t markA = 0;
    uint16_t markB = 0;
    uint32_t flags = 0;
};

struct AiSeqTable {
    std::vector<AiSeqRecord> records;
    // Entry names as stored (up to 24 bytes, the rest zero); an empty name
    // writes an all-zero entry, which ends the list for a reader.
    std::vector<std::string> clipNames;
};

// Offset of the first name entry: straight after the records.
uint32_t aiSeqNameTable(const AiSeqTable& table);
// The file offset a record stores to name clip `index`.
uint32_t aiSeqClipRef(const AiSeqTable& table, size_t index);

std::vector<uint8_t> writeAiSeqs(const AiSeqTable& table);

} // namespace vd26::synthtree
