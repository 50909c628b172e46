/*
 * Parses a table of 72-byte records. Each record is a kind byte that must be 1, a 67-byte
 * NUL-padded name and a 32-bit little-endian value at offset 68. value() finds a name by linear
 * search over the entries.
 */
#include "formats/femsg.hpp"

#include <algorithm>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/layout.hpp"

namespace vd26::formats {

namespace {

constexpr size_t kRecordSize = 72;
constexpr size_t kNameSize = 67;
constexpr size_t kTrailerSize = 8;

// The file may end in an 8-byte trailer that opens with NUL "cRC".
bool hasTrailer(std::span<const unsigned char> data)
{
    static constexpr unsigned char kMagic[4] = {0x00, 0x63, 0x52, 0x43};
    return data.size() >= kTrailerSize &&
           std::equal(std::begin(kMagic), std::end(kMagic), data.end() - kTrailerSize);
}

} // namespace

FemsgTable FemsgTable::parse(std::span<const unsigned char> data)
{
    // The trailer is removed before the size check. A 152-byte file with a trailer leaves 144
    // bytes, which is two records.
    const size_t length = hasTrailer(data) ? data.size() - kTrailerSize : data.size();
    if (length == 0 || length % kRecordSize != 0)
        throw FormatError(vd26::format("FEMSG: size {} is not a multiple of {}", length, kRecordSize));

    Reader r(data.first(length));
    FemsgTable table;
    table.entries.reserve(length / kRecordSize);
    for (size_t o = 0; o < length; o += kRecordSize) {
        r.seek(o);
        if (r.u8() != 1)
            throw FormatError(vd26::format("FEMSG: record @{} has kind != 1", o));
        const auto field = r.bytes(kNameSize);
        const auto nul = std::find(field.begin(), field.end(), 0);
        // If a name field holds no NUL, the name takes all 67 bytes.
        if (nul == field.begin())
            throw FormatError(vd26::format("FEMSG: record @{} has an empty name", o));
        std::string name(field.begin(), nul);
        // The value follows the name field directly, at offset 68.
        table.entries.push_back({std::move(name), r.u32le()});
    }
    return table;
}

std::optional<unsigned int> FemsgTable::value(std::string_view name) const
{
    // The search stops at the first match, so when a name repeats, its later entries are never
    // returned.
    for (const auto& e : entries)
        if (iequals(e.name, name))
            return e.value;
    return std::nullopt;
}

} // namespace vd26::formats
