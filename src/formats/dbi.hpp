#pragma once
// The DBI container shared by the team database and its name files: a 20-byte
// header ("FCDB", "STR0" or "STR1", version 501, three table offsets) and
// tables that are either fixed-size records or a list of record offsets.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/reader.hpp"

namespace vd26::formats {

// One table header as read: where it is, what it declares, and the absolute
// file offset of every record in table order.
struct DbiTable {
    uint64_t offset = 0;
    uint32_t count = 0;
    uint32_t recordSize = 0;
    std::vector<uint64_t> entries;
};

// True for at least 20 bytes with version 501 and the magic "STR0", "STR1" or
// "FCDB". Never throws.
bool isDbi(std::span<const uint8_t> data);

namespace dbi {

// Requires at least 20 bytes starting with `magic` and version 501.
void checkHeader(std::span<const uint8_t> data, const char* magic);

// Reads the table header at `offset` and lists its records, each checked to
// start inside the file.
DbiTable readTable(std::span<const uint8_t> data, uint64_t offset);

// The bytes at `offset` up to the first NUL, looking at no more than
// `maxLength` bytes and never past the end of the file.
std::string cstr(std::span<const uint8_t> data, uint64_t offset, uint64_t maxLength);

// A reader over the whole file positioned at `at`; an offset beyond the end
// fails with the reader's seek error, whatever its width.
Reader readerAt(std::span<const uint8_t> data, uint64_t at);

// The u32 at `at`, through the bounds-checked reader.
uint32_t u32At(std::span<const uint8_t> data, uint64_t at);

} // namespace dbi
} // namespace vd26::formats
