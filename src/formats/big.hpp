#pragma once
// BIG archives: a directory of named members followed by their bytes. The
// archive is parsed from a buffer the caller holds whole; members are handed
// out as views of that buffer and never copied.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::formats {

struct BigEntry {
    std::string name;        // as stored: any case, '/' or '\' as separators
    uint32_t offset = 0;     // from the start of the span given to parse (prefix included)
    uint32_t size = 0;
    bool truncated = false;  // a lenient parse clipped it to the data
};

struct BigArchive {
    uint32_t declaredSize = 0;  // header fields, kept as read
    uint32_t headerSize = 0;
    std::vector<BigEntry> entries;  // file order, duplicates kept

    // "BIGF" or "BIG4" at byte 0 of at least 16 bytes; the 48-byte prefixed
    // form is recognised only by parse.
    static bool isBig(std::span<const uint8_t> data);

    // Throws FormatError. A lenient parse keeps what it can read of a damaged
    // directory and clips members that run past the data.
    static BigArchive parse(std::span<const uint8_t> data, bool lenient = false);

    // First entry whose name matches ignoring A-Z case, with '/' and '\' equal;
    // null when there is none.
    const BigEntry* find(std::string_view name) const;

    // The entry's bytes as a view of the span that was parsed.
    static std::span<const uint8_t> payload(std::span<const uint8_t> data, const BigEntry& entry);
};

} // namespace vd26::formats
