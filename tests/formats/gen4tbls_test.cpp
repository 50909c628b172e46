/*
 * Tests that Gen4Tables::parse and Gen4FmtTable read formation tables from archives built by the
 * synthtree writer. The helpers fill each table with bytes that depend on table and position, and
 * gen4Members turns the tables into named members. Tests rename, drop or resize those members
 * before gen4Archive packs them, then expectSame compares the parsed result field by field. The
 * last test reads the shared synthetic tree and checks where its formation tables place players.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/gen4_writer.hpp"
#include "formats/gen4tbls.hpp"

using namespace vd26::formats;
using vd26::FormatError;
using vd26::synthtree::Gen4Member;
using vd26::synthtree::gen4Archive;
using vd26::synthtree::gen4Members;
using vd26::fixtures::throwsFormat;

namespace {

// Byte i of a table holds i * 7 + 3, so every position is distinguishable.
std::vector<uint8_t> patterned(size_t n)
{
    // Bytes wrap modulo 256, so for example i = 40 gives 283, stored as 27.
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(i * 7 + 3);
    return out;
}

// Tables whose every byte depends on its table and place.
Gen4Tables patternedTables(const std::string& prefix)
{
    Gen4Tables t;
    t.prefix = prefix;
    t.header = prefix + " header";
    t.header.push_back('\0');
    t.header += "after NUL";
    // Different seeds make G98 and G99 tables differ, so a comparison can tell which set parse
    // read.
    uint8_t seed = prefix == "G98" ? 1 : 101;
    for (std::span<uint8_t> table : {std::span<uint8_t>(t.ko), std::span<uint8_t>(t.pl), std::span<uint8_t>(t.pk),
                        std::span<uint8_t>(t.fk), std::span<uint8_t>(t.at), std::span<uint8_t>(t.df)}) {
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<uint8_t>(seed + i * 13 + i / 251);
        // Each following table starts 37 higher, wrapping modulo 256, so no two tables share
        // contents.
        seed = static_cast<uint8_t>(seed + 37);
    }
    // The AT and DF tables were filled above, so the expected result claims them; gen4Members
    // includes their .FMT members.
    t.hasAtDf = true;
    return t;
}

// Returns the first member whose name matches exactly, or nullptr; callers dereference it at once,
// so the name must exist.
Gen4Member* member(std::vector<Gen4Member>& members, const std::string& name)
{
    for (auto& m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

void drop(std::vector<Gen4Member>& members, const std::string& name)
{
    // Removes every member with this exact, case-sensitive name.
    std::erase_if(members, [&](const Gen4Member& m) { return m.name == name; });
}

void expectSame(const Gen4Tables& a, const Gen4Tables& b)
{
    EXPECT_EQ(a.header, b.header);
    EXPECT_EQ(a.prefix, b.prefix);
    // The four required tables are compared with container ==; a failure does not say which table
    // differed.
    EXPECT_TRUE(a.ko == b.ko && a.pl == b.pl && a.pk == b.pk && a.fk == b.fk);
    EXPECT_TRUE(a.at == b.at && a.df == b.df);
    EXPECT_EQ(a.hasAtDf, b.hasAtDf);
}

} // namespace

TEST(Gen4Tables, ReadsEveryTablePackedOrNot)
{
    const Gen4Tables t = patternedTables("G98");
    // Packed and plain archives must parse to identical tables.
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed);
        expectSame(Gen4Tables::parse(gen4Archive(gen4Members(t), packed)), t);
    }
}

TEST(Gen4Tables, PrefixFollowsTheHeaderMember)
{
    // Both headers: the G98 tables are read and the G99 ones ignored.
    auto both = gen4Members(patternedTables("G98"));
    // The G99 members follow the G98 ones in the archive, and the result must equal the G98
    // tables.
    for (auto& m : gen4Members(patternedTables("G99")))
        both.push_back(m);
    expectSame(Gen4Tables::parse(gen4Archive(both)), patternedTables("G98"));

    // G99 only, with the kick-off table under its .FMM name.
    auto g99 = gen4Members(patternedTables("G99"));
    // The G99 parse must still accept its kick-off table under the .FMM suffix.
    member(g99, "G99KO.FMT")->name = "G99KO.FMM";
    expectSame(Gen4Tables::parse(gen4Archive(g99)), patternedTables("G99"));

    // Names match in any case.
    auto lower = gen4Members(patternedTables("G98"));
    for (auto& m : lower)
        for (char& c : m.name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    expectSame(Gen4Tables::parse(gen4Archive(lower)), patternedTables("G98"));
}

TEST(Gen4Tables, OptionalTablesNeedTheirFmtNames)
{
    Gen4Tables t = patternedTables("G98");
    auto members = gen4Members(t);
    // With both optional members gone, parse must report hasAtDf false and leave at and df
    // value-initialised.
    drop(members, "G98AT.FMT");
    drop(members, "G98DF.FMT");
    auto parsed = Gen4Tables::parse(gen4Archive(members));
    EXPECT_FALSE(parsed.hasAtDf);
    EXPECT_EQ(parsed.at, decltype(parsed.at){});
    EXPECT_EQ(parsed.df, decltype(parsed.df){});
    EXPECT_EQ(parsed.pl, t.pl);

    // Under .FMM names only they are not announced, so not read.
    members = gen4Members(t);
    member(members, "G98AT.FMT")->name = "G98AT.FMM";
    member(members, "G98DF.FMT")->name = "G98DF.FMM";
    parsed = Gen4Tables::parse(gen4Archive(members));
    EXPECT_FALSE(parsed.hasAtDf);
    EXPECT_EQ(parsed.at, decltype(parsed.at){});

    // Announced by one .FMT name, the other may be an .FMM.
    members = gen4Members(t);
    // One .FMT name for the pair is enough for both tables to be read in full.
    member(members, "G98AT.FMT")->name = "G98AT.FMM";
    expectSame(Gen4Tables::parse(gen4Archive(members)), t);
}

TEST(Gen4Tables, RejectsMissingAndMisSizedMembers)
{
    const Gen4Tables t = patternedTables("G98");
    struct Case {
        const char* what;
        std::function<void(std::vector<Gen4Member>&)> edit;
        std::string message;
    };
    // Each case edits its own fresh copy of the members, so the cases cannot affect one another.
    const Case cases[] = {
        {"no header", [](auto& m) { drop(m, "G98HD"); }, "GEN4TBLS: member G98HD / G99HD missing"},
        {"no FK", [](auto& m) { drop(m, "G98FK.FMT"); }, "GEN4TBLS: member G98FK.FMT missing"},
        {"no KO after a G99 header", [](auto& m) { member(m, "G98HD")->name = "G99HD"; },
         "GEN4TBLS: member G99KO.FMT missing"},
        {"only DF", [](auto& m) { drop(m, "G98AT.FMT"); }, "GEN4TBLS: member G98AT.FMT missing"},
        {"PL one byte short", [](auto& m) { member(m, "G98PL.FMT")->bytes.pop_back(); },
         "GEN4TBLS: G98PL.FMT is 20331 bytes, expected 20332"},
        {"KO one byte long", [](auto& m) { member(m, "G98KO.FMT")->bytes.push_back(0); },
         "GEN4TBLS: G98KO.FMT is 69 bytes, expected 68"},
        {"size names the stored member", [](auto& m) {
             // The error must quote the name as stored, in lower case with .fmm, not the name
             // parse looked up.
             member(m, "G98DF.FMT")->name = "g98df.fmm";
             member(m, "g98df.fmm")->bytes.resize(24);
         },
         "GEN4TBLS: g98df.fmm is 24 bytes, expected 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto members = gen4Members(t);
        c.edit(members);
        EXPECT_THAT([&] { Gen4Tables::parse(gen4Archive(members)); }, throwsFormat(c.message));
    }

    // The archive and packing readers' errors pass through.
    const std::vector<uint8_t> notBig(40, 'x');
    // Forty 'x' bytes are not a BIGF archive, and the archive reader's error must reach the caller
    // unchanged.
    EXPECT_THAT([&] { Gen4Tables::parse(notBig); }, throwsFormat("not a BIGF archive"));
    // This input is read as RefPack data and ends too early; the RefPack error message must also
    // pass through unchanged.
    const std::vector<uint8_t> badPack = {0x10, 0xFB, 0, 0, 9, 0xE0};
    EXPECT_THAT([&] { Gen4Tables::parse(badPack); }, throwsFormat("RefPack: truncated input"));
}

TEST(Gen4FmtTable, ColumnsOfSignedBytesOrBigEndianWords)
{
    struct Case {
        size_t size;
        bool wide;
        uint64_t rows;
    };
    // Rows are (size / 17) bytes per column, halved when wide; among these cases only 256 bytes
    // per column (4352) reads as wide words, while 255 and 257 stay narrow.
    const Case cases[] = {{68, false, 4}, {4352, true, 128}, {4369, false, 257}, {4335, false, 255}, {17, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto bytes = patterned(c.size);
        const auto t = Gen4FmtTable::parse(bytes, "G98KO.FMT");
        EXPECT_EQ(t.name, "G98KO.FMT");
        EXPECT_EQ(t.columns, 17u);
        EXPECT_EQ(t.wide, c.wide);
        EXPECT_EQ(t.rows, c.rows);
        ASSERT_EQ(t.values.size(), 17 * c.rows);
        const size_t columnBytes = c.size / 17;
        for (uint64_t col : {uint64_t(0), uint64_t(9), uint64_t(16)}) {
            for (uint64_t row : {uint64_t(0), c.rows - 1}) {
                // Columns are stored one after another, each columnBytes long; for example size
                // 4352, column 9, row 127 starts at 9 × 256 + 254 = 2558.
                const size_t at = static_cast<size_t>(col * columnBytes + (c.wide ? 2 * row : row));
                // Wide cells are two big-endian bytes; narrow cells are signed bytes sign-extended
                // to 16 bits.
                const uint16_t expected = c.wide ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1])
                                                 : static_cast<uint16_t>(static_cast<int8_t>(bytes[at]));
                // Parsed values are column-major: column col, row r sits at col × rows + r.
                EXPECT_EQ(t.values[col * c.rows + row], expected) << "column " << col << " row " << row;
            }
        }
    }
    // Signed bytes widen: 0xFF reads as 0xFFFF, 0x7F as 0x007F.
    std::vector<uint8_t> signs(17, 0x7F);
    signs[3] = 0xFF;
    // 0x80 is −128 as a signed byte, so it widens to 0xFF80.
    signs[4] = 0x80;
    const auto t = Gen4FmtTable::parse(signs, "s");
    EXPECT_EQ(t.values[3], 0xFFFF);
    EXPECT_EQ(t.values[4], 0xFF80);
    EXPECT_EQ(t.values[5], 0x007F);
}

TEST(Gen4FmtTable, RejectsSizesNotDividedBySeventeen)
{
    // Zero bytes fails the same way, and so do 18 and 16; 4353 is one byte past the valid 4352.
    for (size_t n : {size_t(0), size_t(18), size_t(16), size_t(4353)}) {
        const std::vector<uint8_t> bytes(n, 1);
        EXPECT_THAT([&] { Gen4FmtTable::parse(bytes, "G98PL.FMT"); },
                    throwsFormat("G98 fmt table 'G98PL.FMT' size " + std::to_string(n) + " is not a multiple of 17"));
    }
}

TEST(Gen4FmtTable, MemberNamesAndAttributeNames)
{
    EXPECT_TRUE(Gen4FmtTable::isFmtMember("G98KO.FMT"));
    EXPECT_TRUE(Gen4FmtTable::isFmtMember("G98HEAD.FMT"));
    // Each rejected name differs from "G98KO.FMT" in one place: prefix, suffix, letter case,
    // length, or being empty.
    for (const char* name : {"G99KO.FMT", "G98KO.FMM", "g98ko.fmt", "G98X.FMT", "G98KO.FMTX", ""})
        EXPECT_FALSE(Gen4FmtTable::isFmtMember(name)) << name;

    // One name per column, in order, for all 17 columns.
    const auto names = Gen4FmtTable::attributeNames();
    std::string joined;
    for (const char* n : names)
        joined += std::string(n) + ",";
    EXPECT_EQ(joined, "Aggression,Acceleration,Attack Bias,Agility,Ball Control,Awareness,Fitness,Creativity,"
                      "Passing,Heading,Reaction,Pass Bias,Shot Power,Shot Bias,Speed,Shot Accuracy,Tackle,");
}

TEST(SyntheticTree, FormationTablesPutPlayersInPlace)
{
    // Reads the GEN4TBLS.VIV archive from the shared synthetic tree on disk, matching its path
    // without regard to case.
    const auto path = vd26::findCaseInsensitive(vd26::fixtures::sharedTree(), "COMMON/GEN4TBLS.VIV");
    ASSERT_FALSE(path.empty());
    const auto t = Gen4Tables::parse(vd26::readFile(path));
    EXPECT_EQ(t.prefix, "G98");
    EXPECT_TRUE(t.hasAtDf);

    // kRole puts the 17 slots into five groups (0, 1, 2–6, 7–11, 12–16); kMirror reverses the
    // order of the slots inside each group.
    constexpr int kRole[17] = {0, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    constexpr int kMirror[17] = {0, 1, 6, 5, 4, 3, 2, 11, 10, 9, 8, 7, 16, 15, 14, 13, 12};
    auto i8 = [](auto& table, size_t at) { return static_cast<int>(static_cast<int8_t>(table[at])); };
    // Each slot spans 299 zones of 4 bytes, which is the 1196-byte stride; each zone holds two
    // signed (x, z) points.
    for (int zone = 0; zone < 299; ++zone) {
        for (int point = 0; point < 2; ++point) { // in possession, then without the ball
            int deepestOfRole[5], shallowestOfRole[5];
            std::fill(std::begin(deepestOfRole), std::end(deepestOfRole), 127);
            std::fill(std::begin(shallowestOfRole), std::end(shallowestOfRole), -128);
            for (int s = 0; s < 17; ++s) {
                // For example, slot 2, zone 10, point 1 is at 2 × 1196 + 40 + 2 = 2434.
                const size_t at = static_cast<size_t>(s * 1196 + zone * 4 + 2 * point);
                const int x = i8(t.pl, at), z = i8(t.pl, at + 1);
                ASSERT_LE(std::abs(x), vd26::synthtree::kGen4HalfWidth) << s << " " << zone;
                ASSERT_LE(std::abs(z), vd26::synthtree::kGen4HalfLength) << s << " " << zone;
                deepestOfRole[kRole[s]] = std::min(deepestOfRole[kRole[s]], z);
                shallowestOfRole[kRole[s]] = std::max(shallowestOfRole[kRole[s]], z);
                if (zone % 13 == 6) { // ball on the long axis: mirror slots mirror
                    ASSERT_EQ(x, -i8(t.pl, static_cast<size_t>(kMirror[s] * 1196 + zone * 4 + 2 * point)));
                }
            }
            // In every zone and point, each group's furthest-forward z must lie strictly behind
            // the nearest z of the next group, so the groups are layered without overlap.
            for (int role = 1; role < 5; ++role)
                ASSERT_LT(shallowestOfRole[role - 1], deepestOfRole[role]) << "zone " << zone << " role " << role;
        }
    }
    for (int s = 0; s < 17; ++s) {
        // The kick-off table uses the same (x, z) byte pairs at 4 bytes per slot; bytes 1 and 3
        // are the z of its two points.
        EXPECT_LT(i8(t.ko, 4 * s + 1), 0) << s; // both sides kick off from their own half
        EXPECT_LE(i8(t.ko, 4 * s + 3), -15) << s;
    }
    // Defenders at a restart keep clear of the ball (seen from their own end).
    for (int zone = 0; zone < 299; ++zone) {
        // Zone coordinates are negated so the ball is seen from the defending side's own end.
        const int bx = -vd26::synthtree::gen4ZoneX(zone), bz = -vd26::synthtree::gen4ZoneZ(zone);
        // Slot 0 is not checked.
        for (int s = 1; s < 17; ++s) {
            // The +2 selects the second point of each zone.
            const size_t at = static_cast<size_t>(s * 1196 + zone * 4 + 2);
            const int dx = i8(t.fk, at) - bx, dz = i8(t.fk, at + 1) - bz;
            // A defender passes if it is at least 15 away on either axis, or if it stands at z −80
            // or deeper.
            ASSERT_TRUE(std::abs(dx) >= 15 || std::abs(dz) >= 15 || i8(t.fk, at + 1) <= -80)
                << "slot " << s << " zone " << zone;
        }
    }
}
