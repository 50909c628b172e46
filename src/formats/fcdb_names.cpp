#include "formats/fcdb_names.hpp"

#include <cstring>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "formats/dbi.hpp"

namespace vd26::formats {

namespace {

// Entries may share or overlap their strings, and a name runs to its NUL or
// the end of the file, so the names of a file could hold far more text than
// the file. Real name files hold each name about once (a team's full name may
// run on into the next record); the text of all names together is held to
// four times the file, plus a margin for small files.
class TextBudget {
public:
    explicit TextBudget(size_t fileSize) : left_(4 * uint64_t{fileSize} + 65536) {}

    std::string take(std::span<const uint8_t> data, uint64_t at, uint64_t maxLength)
    {
        std::string s = dbi::cstr(data, at, maxLength);
        if (s.size() > left_)
            throw FormatError(format("DBI names: more text than a {}-byte file can hold (string at {})", data.size(), at));
        left_ -= s.size();
        return s;
    }

private:
    uint64_t left_;
};

std::vector<std::string> stringTable(std::span<const uint8_t> data, uint32_t offset, TextBudget& budget)
{
    const DbiTable table = dbi::readTable(data, offset);
    if (table.recordSize != 0)
        throw FormatError("DBI string table must be variable-size");
    std::vector<std::string> out;
    out.reserve(table.entries.size());
    for (uint64_t at : table.entries)
        out.push_back(budget.take(data, at, data.size()));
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
    TextBudget budget(data.size());

    if (names.kind == "STR1") {
        // The second table of a player-name file is never read.
        names.playerNames = stringTable(data, first, budget);
        return names;
    }

    names.strings = stringTable(data, first, budget);
    // Team-name records may be fixed or variable size; the full name runs to
    // its NUL even when that lies in the next record.
    const DbiTable table = dbi::readTable(data, second);
    names.teamNames.reserve(table.entries.size());
    for (uint64_t at : table.entries)
        names.teamNames.push_back({budget.take(data, at, 6), budget.take(data, at + 6, 11),
                                   budget.take(data, at + 17, data.size())});
    return names;
}

} // namespace vd26::formats
