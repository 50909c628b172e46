#include "formats/fcdb_names.hpp"

#include <cstring>

#include "core/format_error.hpp"
#include "formats/dbi.hpp"

namespace vd26::formats {

namespace {

std::vector<std::string> stringTable(std::span<const uint8_t> data, uint32_t offset)
{
    const DbiTable table = dbi::readTable(data, offset);
    if (table.recordSize != 0)
        throw FormatError("DBI string table must be variable-size");
    std::vector<std::string> out;
    out.reserve(table.entries.size());
    for (uint64_t at : table.entries)
        out.push_back(dbi::cstr(data, at, data.size()));
    return out;
}

} // namespace

FcdbNames FcdbNames::parse(std::span<const uint8_t> data)
{
    if (data.size() < 4)
        throw FormatError("DBI too short");
    FcdbNames names;
    names.kind.assign(data.begin(), data.begin() + 4);
    if (names.kind != "STR0" && names.kind != "STR1")
        throw FormatError("not a STR0/STR1 DBI");
    dbi::checkHeader(data, names.kind.c_str());
    const uint32_t first = dbi::u32At(data, 8);
    const uint32_t second = dbi::u32At(data, 12);

    if (names.kind == "STR1") {
        // The second table of a player-name file is never read.
        names.playerNames = stringTable(data, first);
        return names;
    }

    names.strings = stringTable(data, first);
    // Team-name records may be fixed or variable size; the full name runs to
    // its NUL even when that lies in the next record.
    const DbiTable table = dbi::readTable(data, second);
    names.teamNames.reserve(table.entries.size());
    for (uint64_t at : table.entries)
        names.teamNames.push_back({dbi::cstr(data, at, 6), dbi::cstr(data, at + 6, 11),
                                   dbi::cstr(data, at + 17, data.size())});
    return names;
}

} // namespace vd26::formats
