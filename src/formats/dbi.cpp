/*
 * Checks and reads the DBI container. isDbi is a probe that answers false, while checkHeader
 * throws FormatError for the same failures. readerAt turns a 64-bit offset into a positioned
 * Reader or throws, and u32At, readTable and cstr all read through it. readTable knows two
 * layouts: a nonzero record size means records packed right after the 8-byte table header, and a
 * zero size means a list of u32 offsets counted from the table's start.
 */
#include "formats/dbi.hpp"

#include <algorithm>
#include <cstring>

#include "core/format.hpp"
#include "core/format_error.hpp"

namespace vd26::formats {

namespace {

constexpr uint32_t kDbiVersion = 501;
constexpr size_t kHeaderSize = 20;

// Little-endian; callers have already checked that four bytes are there.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

bool isDbi(std::span<const uint8_t> data)
{
    if (data.size() < kHeaderSize || le32(data.data() + 4) != kDbiVersion)
        return false;
    for (const char* magic : {"STR0", "STR1", "FCDB"})
        if (std::memcmp(data.data(), magic, 4) == 0)
            return true;
    return false;
}

namespace dbi {

Reader readerAt(std::span<const uint8_t> data, uint64_t at)
{
    // Offsets are sums of file fields and may exceed size_t on a narrow
    // target; the check keeps the reported value exact.
    if (at > data.size())
        throw FormatError(format("seek to {} past end ({})", at, data.size()));
    Reader r(data);
    r.seek(static_cast<size_t>(at));
    return r;
}

void checkHeader(std::span<const uint8_t> data, const char* magic)
{
    if (data.size() < kHeaderSize || std::memcmp(data.data(), magic, 4) != 0)
        throw FormatError(format("not a {} DBI", magic));
    if (le32(data.data() + 4) != kDbiVersion)
        throw FormatError(format("{} DBI: unexpected version", magic));
}

uint32_t u32At(std::span<const uint8_t> data, uint64_t at)
{
    Reader r = readerAt(data, at);
    return r.u32le();
}

DbiTable readTable(std::span<const uint8_t> data, uint64_t offset)
{
    Reader r = readerAt(data, offset);
    DbiTable table;
    table.offset = offset;
    table.count = r.u32le();
    table.recordSize = r.u32le();
    // Both header reads succeeded, so the position lies within the data and this is what follows
    // the table header.
    const uint64_t rest = data.size() - r.pos();

    if (table.recordSize != 0) {
        // The product is taken in 64 bits, so even 0xFFFFFFFF × 0xFFFFFFFF cannot wrap. With
        // offset 100 and record size 12, records start at 108, 120 and 132.
        if (uint64_t(table.count) * table.recordSize > rest)
            throw FormatError(format("DBI table @{}: {} x {} records exceed file", offset, table.count,
                                     table.recordSize));
        table.entries.reserve(table.count);
        for (uint64_t i = 0; i < table.count; ++i)
            table.entries.push_back(offset + 8 + i * table.recordSize);
        return table;
    }

    // Each offset takes four bytes, so a count above rest / 4 cannot be read; checking first also
    // bounds the reserve.
    if (rest / 4 < table.count)
        throw FormatError(format("DBI table @{}: count {} implausible", offset, table.count));
    table.entries.reserve(table.count);
    for (uint32_t i = 0; i < table.count; ++i) {
        // Offsets count from the table's start, and only the record's first byte is checked to lie
        // in the file.
        const uint64_t entry = offset + r.u32le();
        if (entry >= data.size())
            throw FormatError(format("DBI table @{}: entry {} out of range", offset, i));
        table.entries.push_back(entry);
    }
    return table;
}

std::string cstr(std::span<const uint8_t> data, uint64_t offset, uint64_t maxLength)
{
    Reader r = readerAt(data, offset);
    // The window stops at the end of the data; with no NUL in it, the whole window is returned.
    const auto window = r.bytes(static_cast<size_t>(std::min<uint64_t>(maxLength, r.remaining())));
    const auto end = std::find(window.begin(), window.end(), uint8_t{0});
    return std::string(window.begin(), end);
}

} // namespace dbi
} // namespace vd26::formats
