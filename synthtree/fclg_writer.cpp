/*
 * Builds the bytes of STR0 and STR1 DBI name files and FCLG string tables from plain strings and
 * team-name records. Each string goes out C-style, its bytes then a NUL, through cString;
 * writeStr0 and writeStr1 hand those records to DbiWriter as table slots, while writeFclg joins
 * them straight after its own NUL-terminated tag.
 */
#include "synthtree/fclg_writer.hpp"

#include <algorithm>

#include "synthtree/fcdb_writer.hpp"

namespace vd26::synthtree {

namespace {

std::vector<uint8_t> cString(const std::string& s)
{
    std::vector<uint8_t> out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

Records cStrings(const std::vector<std::string>& strings)
{
    Records out;
    for (const auto& s : strings)
        out.push_back(cString(s));
    return out;
}

} // namespace

std::vector<uint8_t> teamNameRecord(const formats::FcdbTeamName& name)
{
    std::vector<uint8_t> rec(17, 0);
    // A shorter abbreviation leaves the zeros of rec as padding, so "ABC" fills bytes 0..2 and
    // bytes 3..5 stay NUL.
    std::copy_n(name.abbreviation.begin(), std::min<size_t>(name.abbreviation.size(), 6), rec.begin());
    std::copy_n(name.shortName.begin(), std::min<size_t>(name.shortName.size(), 11), rec.begin() + 6);
    const auto full = cString(name.name);
    rec.insert(rec.end(), full.begin(), full.end());
    return rec;
}

std::vector<uint8_t> writeStr0(const std::vector<std::string>& strings,
                               const std::vector<formats::FcdbTeamName>& teams, uint32_t recordSize)
{
    Records records;
    for (const auto& t : teams)
        records.push_back(teamNameRecord(t));
    DbiWriter w("STR0");
    w.variableTable(0, cStrings(strings));
    // Zero selects variable-size records; otherwise each team record (17 bytes plus the full name
    // and its NUL) is padded or cut to recordSize, so a size of 17 or less drops the full name
    // entirely.
    if (recordSize != 0)
        w.fixedTable(1, recordSize, records);
    else
        w.variableTable(1, records);
    return w.bytes();
}

std::vector<uint8_t> writeStr1(const std::vector<std::string>& playerNames)
{
    DbiWriter w("STR1");
    w.variableTable(0, cStrings(playerNames));
    return w.bytes();
}

std::vector<uint8_t> writeFclg(const std::vector<std::string>& texts, bool trailer)
{
    // The tag carries its own NUL, so the first text starts at byte 5.
    std::vector<uint8_t> out = cString("FCLG");
    for (const auto& t : texts) {
        const auto s = cString(t);
        out.insert(out.end(), s.begin(), s.end());
    }
    if (trailer)
        out.insert(out.end(), {0x00, 0x63, 0x52, 0x43, 0x12, 0x34, 0x56, 0x78});
    return out;
}

} // namespace vd26::synthtree
