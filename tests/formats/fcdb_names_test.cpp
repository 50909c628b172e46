/*
 * Tests FcdbNames on STR0 files, which hold a string table and team-name records, and on STR1
 * files, which hold player names, all built by DbiWriter. The tests cover the fixed byte places of
 * team-name fields, refusals with exact messages, and agreement with the shared synthetic tree's
 * database. They also bound how much text shared or overlapping names may produce. A separate test
 * checks cp1252ToUtf8 byte by byte against the Windows-1252 code page.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/allocations.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fcdb_writer.hpp"
#include "synthtree/fclg_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/cp1252.hpp"
#include "formats/fcdb.hpp"
#include "formats/fcdb_names.hpp"

using namespace vd26::formats;
using vd26::FormatError;
using vd26::synthtree::DbiWriter;
using vd26::synthtree::putLe32;
using vd26::synthtree::writeStr0;
using vd26::synthtree::writeStr1;
using testing::ElementsAre;
using vd26::fixtures::throwsFormat;

namespace {

} // namespace

TEST(FcdbNames, ReadsTeamAndPlayerNames)
{
    const std::vector<FcdbTeamName> teams = {
        {"KRV", "Karvel", "Karvel Athletic"},
        {"", "", ""},
        {"OST\xC9", "\xC9stmark", "Club \xC9stmark Sud"}, // Windows-1252 bytes stay as stored
    };
    auto names = FcdbNames::parse(writeStr0({"first", "", "third"}, teams));
    EXPECT_EQ(names.kind, "STR0");
    EXPECT_THAT(names.strings, ElementsAre("first", "", "third"));
    EXPECT_EQ(names.teamNames, teams);
    EXPECT_TRUE(names.playerNames.empty());

    // Parsing an STR1 file yields only player names; the STR0 fields come back empty.
    names = FcdbNames::parse(writeStr1({"Ado Vell", "M\xE9rin Tosk"}));
    EXPECT_EQ(names.kind, "STR1");
    EXPECT_THAT(names.playerNames, ElementsAre("Ado Vell", "M\xE9rin Tosk"));
    EXPECT_TRUE(names.strings.empty());
    EXPECT_TRUE(names.teamNames.empty());
}

TEST(FcdbNames, TeamNameFieldsHaveFixedPlaces)
{
    // An abbreviation filling its six bytes has no NUL; the second name still
    // starts at byte 6 and is cut at 11.
    auto names = FcdbNames::parse(writeStr0({}, {{"ABCDEF", "Elevenchars", "Full"}}));
    // The abbreviation fills bytes 0-5, and the short name occupies bytes 6-16.
    EXPECT_EQ(names.teamNames.at(0), (FcdbTeamName{"ABCDEF", "Elevenchars", "Full"}));

    // Fixed 24-byte records: a full name longer than the record's 7 bytes runs
    // on into the next record up to its NUL.
    names = FcdbNames::parse(writeStr0({}, {{"A", "B", "Longer name"}, {"C", "D", "E"}}, 24));
    ASSERT_EQ(names.teamNames.size(), 2u);
    EXPECT_EQ(names.teamNames[0].name, std::string("Longer ") + "C");
    EXPECT_EQ(names.teamNames[1], (FcdbTeamName{"C", "D", "E"}));

    // A full name without a NUL is taken up to the end of the file.
    auto bytes = writeStr0({}, {{"X", "Y", "Tail"}});
    // Drops the final NUL, so the full name ends at the end of the file.
    bytes.pop_back();
    EXPECT_EQ(FcdbNames::parse(bytes).teamNames.at(0).name, "Tail");
}

TEST(FcdbNames, Str1NeverReadsItsSecondTable)
{
    auto bytes = writeStr1({"Only"});
    // Bytes 12-13 are part of the second table's offset; an STR1 parse still succeeds.
    bytes[12] = 0xFF;
    bytes[13] = 0xFF; // table 2 far past the end
    EXPECT_THAT(FcdbNames::parse(bytes).playerNames, ElementsAre("Only"));
}

TEST(FcdbNames, RejectsBadFiles)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    std::vector<Case> cases = {
        {"three bytes", {'S', 'T', 'R'}, "DBI too short"},
        {"other magic", DbiWriter("FCDB").bytes(), "not a STR0/STR1 DBI"},
        {"short header", {'S', 'T', 'R', '0', 0, 0, 0, 0, 0, 0}, "not a STR0 DBI"},
        {"version", DbiWriter("STR1", 500).bytes(), "STR1 DBI: unexpected version"},
        {"fixed string table", DbiWriter("STR1").fixedTable(0, 4, {{'a', 0}}).bytes(),
         "DBI string table must be variable-size"},
        {"fixed STR0 string table", DbiWriter("STR0").fixedTable(0, 4, {}).variableTable(1, {}).bytes(),
         "DBI string table must be variable-size"},
        {"string table past end", DbiWriter("STR1").tableOffset(0, 99).bytes(), "seek to 99 past end (20)"},
    };
    {
        // A 4-byte team-name record at the end: its second name lies past it.
        auto bytes = DbiWriter("STR0").variableTable(0, {}).fixedTable(1, 4, {{'A', 0, 0, 0}}).bytes();
        cases.push_back({"record past end", bytes, "seek to 42 past end (40)"});
    }
    {
        auto bytes = DbiWriter("STR0").variableTable(0, {}).tableOffset(1, 28).bytes();
        putLe32(bytes, 2);
        putLe32(bytes, 100);
        // The table at 28 claims 2 records of 100 bytes, 200 bytes in all, more than the file
        // holds.
        cases.push_back({"team table too big", bytes, "DBI table @28: 2 x 100 records exceed file"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { FcdbNames::parse(c.bytes); }, throwsFormat(c.message));
    }
}

TEST(Cp1252, ConvertsToUtf8)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"\x80\x81\xE9", "\xE2\x82\xAC\xEF\xBF\xBD\xC3\xA9"},
        {"abc", "abc"},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\x8D\x8F\x90\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x99\x9F\xA0\xFF", "\xE2\x84\xA2\xC5\xB8\xC2\xA0\xC3\xBF"},
        {"\x83\x8A\x96", "\xC6\x92\xC5\xA0\xE2\x80\x93"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp1252ToUtf8(c.in), c.out);

    // Every byte of 0x80..0x9F against the published code page, the five
    // unassigned ones as U+FFFD.
    const char* const high[32] = {
        "\u20AC", "\uFFFD", "\u201A", "\u0192", "\u201E", "\u2026", "\u2020", "\u2021", //
        "\u02C6", "\u2030", "\u0160", "\u2039", "\u0152", "\uFFFD", "\u017D", "\uFFFD", //
        "\uFFFD", "\u2018", "\u2019", "\u201C", "\u201D", "\u2022", "\u2013", "\u2014", //
        "\u02DC", "\u2122", "\u0161", "\u203A", "\u0153", "\uFFFD", "\u017E", "\u0178"};
    for (int b = 0x80; b <= 0x9F; ++b)
        EXPECT_EQ(cp1252ToUtf8(std::string(1, static_cast<char>(b))), high[b - 0x80]) << std::hex << b;
}

TEST(SyntheticTree, NameTablesMatchTheDatabase)
{
    const auto& root = vd26::fixtures::sharedTree();
    auto load = [&](const char* rel) { return vd26::readFile(vd26::findCaseInsensitive(root, rel)); };
    // Counts must agree: team records with teams, STR0 strings with leagues, and player names with
    // players.
    const auto db = FcdbDatabase::parse(load("COMMON/FCDB.DBI"), FcdbSchema::Layout68);
    const auto teams = FcdbNames::parse(load("COMMON/FCDB_ENG.DBI"));
    const auto players = FcdbNames::parse(load("COMMON/FCDBPENG.DBI"));
    EXPECT_EQ(teams.kind, "STR0");
    EXPECT_EQ(teams.teamNames.size(), db.teams.size());
    EXPECT_EQ(teams.strings.size(), db.leagues.size());
    EXPECT_EQ(players.playerNames.size(), db.players.size());
    for (const auto& t : teams.teamNames) {
        EXPECT_FALSE(t.name.empty());
        // Field widths bound the text: at most 6 bytes of abbreviation and 11 of short name.
        EXPECT_LE(t.abbreviation.size(), 6u);
        EXPECT_LE(t.shortName.size(), 11u);
    }
}

TEST(FcdbNames, SharedAndOverlappingNamesHoldNoMoreTextThanTheFileAllows)
{
    // STR1: 4000 entries all naming one 64 KB string without a NUL.
    std::vector<uint8_t> shared = DbiWriter("STR1").tableOffset(0, 20).bytes();
    // A count of 4000 and a zero, then 4000 offsets that all point past the table at one
    // 65536-byte run with no NUL; copied each time, that would be about 262 MB of text.
    putLe32(shared, 4000);
    putLe32(shared, 0);
    for (int i = 0; i < 4000; ++i)
        putLe32(shared, 8 + 4 * 4000);
    shared.resize(shared.size() + 65536, 'n');
    // STR0: 4000 team records of 18 bytes without a NUL: every full name runs
    // on to the end of the file.
    std::vector<uint8_t> overlapping = DbiWriter("STR0").variableTable(0, {}).tableOffset(1, 28).bytes();
    putLe32(overlapping, 4000);
    putLe32(overlapping, 18);
    overlapping.resize(overlapping.size() + 4000 * 18, 't');

    struct Case { const char* what; std::vector<uint8_t> bytes; };
    const Case cases[] = {{"shared strings", shared}, {"overlapping team names", overlapping}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string prefix =
            "DBI names: more text than a " + std::to_string(c.bytes.size()) + "-byte file can hold (string at ";
        // Resets the tracker so the bound below covers only this parse.
        vd26::fixtures::resetLargestAllocation();
        EXPECT_THAT([&] { FcdbNames::parse(c.bytes); }, ThrowsMessage<FormatError>(testing::StartsWith(prefix)));
        // The largest block is the list of 4000 records, not any text.
        EXPECT_LE(vd26::fixtures::largestAllocation(), 8 * c.bytes.size());
    }
}
