/*
 * Tests FcdbDatabase::parse, which reads a DBI container tagged FCDB whose table 0 holds
 * variable-size league records, table 1 fixed-size team records and table 2 fixed 20-byte player
 * records. Inputs come from the synthetic-tree writers (DbiWriter, writeFcdb, encodeTeam,
 * encodePlayer) or from bytes packed by hand, and each is parsed under the layout the caller
 * names. The team record size in the file, 68 or 80, must agree with that request. The cases pin
 * exact error messages for bad headers and tables, the bit positions of league, team and player
 * fields in both layouts, the derived player rating and writer round trips.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fcdb_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/dbi.hpp"
#include "formats/fcdb.hpp"

using namespace vd26::formats;
using vd26::FormatError;
using vd26::synthtree::DbiWriter;
using vd26::synthtree::encodePlayer;
using vd26::synthtree::encodeTeam;
using vd26::synthtree::putLe32;
using vd26::synthtree::Records;
using vd26::synthtree::writeFcdb;
using vd26::fixtures::throwsFormat;

namespace {

// The two layouts, named by the team record size each expects; CallersGetOnlyTheLayoutTheyAskFor
// shows a file of one size refused under the other.
constexpr auto k68 = FcdbSchema::Layout68;
constexpr auto k80 = FcdbSchema::Layout80;

// Setting every attribute to one value lets a test predict both the packed bytes and, in the
// 68-byte layout, the rating derived from them.
FcdbPlayer playerWith(uint16_t id, uint8_t attribute)
{
    FcdbPlayer p;
    p.id = id;
    p.attributes.fill(attribute);
    return p;
}

// A small valid database: one league, a team of two, two players.
FcdbDatabase smallDatabase(FcdbSchema schema)
{
    FcdbDatabase db;
    db.schema = schema;
    // The league lists team 7, the team built below, whose roster names players 11 and 12 added
    // last, so every id in the file resolves.
    db.leagues.push_back({1, 2, 0, 1, {7}});
    FcdbTeam t;
    t.id = 7;
    t.roster = {11, 12};
    db.teams.push_back(t);
    db.players = {playerWith(11, 3), playerWith(12, 9)};
    return db;
}

// The file of smallDatabase with its team table's record size replaced.
std::vector<uint8_t> withRecords(FcdbSchema schema, const Records& leagues, const Records& teams,
                                 uint32_t teamSize, const Records& players, uint32_t playerSize = 20)
{
    // Table 0 is written variable-size and tables 1 and 2 fixed-size with the given record sizes;
    // the player size defaults to the 20 bytes parse accepts.
    DbiWriter w("FCDB");
    w.variableTable(0, leagues).fixedTable(1, teamSize, teams).fixedTable(2, playerSize, players);
    return w.bytes();
}

} // namespace

TEST(FcdbDatabase, RejectsBadHeaders)
{
    std::vector<uint8_t> nineteen = writeFcdb(smallDatabase(k68));
    // A DBI with no tables is 20 bytes (see the "past end (20)" cases below), so 19 bytes cuts the
    // header itself short.
    nineteen.resize(19);
    std::vector<uint8_t> v500 = DbiWriter("FCDB", 500).bytes();
    std::vector<uint8_t> str0 = DbiWriter("STR0").bytes();
    EXPECT_THAT([&] { FcdbDatabase::parse(nineteen, k68); }, throwsFormat("not a FCDB DBI"));
    // A wrong version gets its own message, while a short file, a foreign magic and empty input
    // all report the same one.
    EXPECT_THAT([&] { FcdbDatabase::parse(v500, k68); }, throwsFormat("FCDB DBI: unexpected version"));
    EXPECT_THAT([&] { FcdbDatabase::parse(str0, k68); }, throwsFormat("not a FCDB DBI"));
    EXPECT_THAT([&] { FcdbDatabase::parse({}, k68); }, throwsFormat("not a FCDB DBI"));
}

TEST(FcdbDatabase, RejectsBadTables)
{
    const auto good = writeFcdb(smallDatabase(k68));
    // A league header word of zero announces no team ids, so this record is complete at four
    // bytes.
    const Records league = {{0, 0, 0, 0}};
    const Records team = {encodeTeam(smallDatabase(k68).teams[0], k68)};
    const Records players = {encodePlayer(playerWith(1, 0), k68)};

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    std::vector<Case> cases;
    {
        DbiWriter w("FCDB");
        // The league table is written as fixed 12-byte records, which parse refuses even though
        // the team and player tables are well formed.
        w.fixedTable(0, 12, {{}, {}}).fixedTable(1, 68, team).fixedTable(2, 20, players);
        cases.push_back({"fixed league table", w.bytes(), "FCDB league table must be variable-size"});
    }
    {
        auto bytes = DbiWriter("FCDB").fixedTable(0, 12, {{}, {}}).bytes();
        // Two 12-byte records need 24 bytes after the table header; dropping the file's last byte
        // leaves one of them short.
        bytes.resize(bytes.size() - 1);
        cases.push_back({"league records beyond the file", bytes, "DBI table @20: 2 x 12 records exceed file"});
    }
    {
        // Count 3 at a table 12 bytes before the end: one offset fits.
        std::vector<uint8_t> bytes = DbiWriter("FCDB").tableOffset(0, 20).bytes();
        putLe32(bytes, 3);
        putLe32(bytes, 0);
        putLe32(bytes, 8);
        cases.push_back({"implausible count", bytes, "DBI table @20: count 3 implausible"});
    }
    {
        auto bytes = DbiWriter("FCDB").variableTable(0, {{0, 0, 0, 0}, {0, 0, 0, 0}}).bytes();
        // Offsets count from the table start at 20 (see VariableTablesMayShareAndReorderRecords),
        // so byte 32 is the low byte of the second offset; entries in the message are numbered
        // from zero.
        bytes[20 + 12] = 200; // second offset far past the end
        cases.push_back({"entry out of range", bytes, "DBI table @20: entry 1 out of range"});
    }
    {
        // Header bytes 00 00 00 08 have 2 in their top six bits; the table header and one offset
        // fill bytes 20 to 32 and the header word ends at 36, the file's end, so the first id
        // cannot be read.
        auto bytes = DbiWriter("FCDB").variableTable(0, {{0, 0, 0, 0x08}}).bytes(); // two ids announced
        cases.push_back({"league ids cut short", bytes, "read of 2 bytes at 36 past end (36)"});
    }
    // Offset 21 lies one byte past a 20-byte file that has no table data.
    cases.push_back({"table offset past end", DbiWriter("FCDB").tableOffset(0, 21).bytes(), "seek to 21 past end (20)"});
    // Offset 16 lands inside the header: the four bytes at 16 still fit, but the next read at 20
    // does not.
    cases.push_back({"table header cut short", DbiWriter("FCDB").tableOffset(0, 16).bytes(),
                     "read of 4 bytes at 20 past end (20)"});
    // The team record size alone picks the layout, so any size other than 68 or 80 is an error.
    cases.push_back({"team record size", withRecords(k68, league, {{}}, 72, players),
                     "FCDB team record size 72 is neither 68 (VD26) nor 80 (ZARN 99)"});
    // Player records must be 20 bytes under either layout; 16 is refused.
    cases.push_back({"player record size", withRecords(k68, league, team, 68, {{}}, 16),
                     "FCDB player record size 16 != 20"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { FcdbDatabase::parse(c.bytes, k68); }, throwsFormat(c.message));
    }
    // The unaltered file parses, so each failure above comes from its own change.
    EXPECT_NO_THROW(FcdbDatabase::parse(good, k68));
}

TEST(FcdbDatabase, CallersGetOnlyTheLayoutTheyAskFor)
{
    // The file's team record size, not the request, decides which layout the message names; a
    // mismatch throws rather than decoding under the wrong layout.
    EXPECT_THAT([&] { FcdbDatabase::parse(writeFcdb(smallDatabase(k68)), k80); }, throwsFormat("FCDB uses the Vendaro layout (team record 68 B), not ZARN 99"));
    EXPECT_THAT([&] { FcdbDatabase::parse(writeFcdb(smallDatabase(k80)), k68); }, throwsFormat("FCDB uses the ZARN 99 layout (team record 80 B), not Vendaro"));
    // Any non-zero request is named as the 80-byte layout.
    EXPECT_THAT([&] { FcdbDatabase::parse(writeFcdb(smallDatabase(k68)), static_cast<FcdbSchema>(7)); }, throwsFormat("FCDB uses the Vendaro layout (team record 68 B), not ZARN 99"));
    // When the request matches the file, the parsed database reports that layout.
    EXPECT_EQ(FcdbDatabase::parse(writeFcdb(smallDatabase(k80)), k80).schema, k80);
}

TEST(FcdbDatabase, LeagueHeaderWord)
{
    const Records team = {encodeTeam(FcdbTeam{}, k68)};
    // Each league record starts with a little-endian 32-bit word: bits 0-11 and 12-23 are two
    // 12-bit values, bits 24 and 25 are flags, and the top six bits count the 16-bit team ids that
    // follow. For example 0x02120ABC splits into 0xABC, 0x120, flag 0 and flag 1 with no ids, and
    // 0x0C000000 gives count 3, read as ids 1, 2 and 3.
    const Records leagues = {
        {0x00, 0x00, 0x00, 0x0C, 1, 0, 2, 0, 3, 0}, // top six bits 3
        {0xFF, 0xFF, 0xFF, 0x03},                   // every field but the count set
        {0xBC, 0x0A, 0x12, 0x02},                   // 0xABC, 0x120, flag25
    };
    // One default team gives the file a 68-byte team table to match k68; there are no players.
    const auto db = FcdbDatabase::parse(withRecords(k68, leagues, team, 68, {}), k68);
    ASSERT_EQ(db.leagues.size(), 3u);
    EXPECT_EQ(db.leagues[0], (FcdbLeague{0, 0, 0, 0, {1, 2, 3}}));
    EXPECT_EQ(db.leagues[1], (FcdbLeague{0xFFF, 0xFFF, 1, 1, {}}));
    EXPECT_EQ(db.leagues[2], (FcdbLeague{0xABC, 0x120, 0, 1, {}}));
}

TEST(FcdbDatabase, TeamRecordsByLayout)
{
    // Hand-packed 68-byte team: fields that straddle byte boundaries.
    std::vector<uint8_t> rec(68, 0);
    // In the 68-byte layout bits 0-10 are the id, bits 11-27 value11 and bits 28-31 value28, so
    // bit 3 of byte 1 sets value11 to 1; shared180 spans the high nibble of byte 22 and the low
    // nibble of byte 23, giving 0xA5 from 0x50 and 0x0A.
    rec[0] = 0xFF;
    rec[1] = 0x07 | 0x08; // id 0x7FF, then bit 11 starts value11
    rec[3] = 0xA0;        // value28 = 0xA
    rec[4] = 0xA3;        // colour1 = 3, colour2 low bits = 5
    rec[21] = 0xFC;       // styleCode 63
    rec[22] = 0x50;
    rec[23] = 0x0A; // shared180 0xA5
    rec[24] = 5;
    rec[28] = 7; // roster slots 5, 0, 7
    rec[64] = 0xEE;
    // Roster slots are 16-bit words from byte 24; this layout drops zero slots, so slots 5, 0, 7
    // read as {5, 7} and rosterCount comes out 2.
    FcdbTeam t = FcdbDatabase::parse(withRecords(k68, {}, {rec}, 68, {}), k68).teams.at(0);
    EXPECT_EQ(t.id, 0x7FF);
    EXPECT_EQ(t.value11, 1u);
    EXPECT_EQ(t.value28, 0xA);
    EXPECT_EQ(t.kit, (FcdbKit1998{0, 3, 5, 0}));
    EXPECT_EQ(t.styleCode, 63);
    EXPECT_EQ(t.shared180, 0xA5);
    EXPECT_EQ(t.roster, (std::vector<uint16_t>{5, 7}));
    EXPECT_EQ(t.rosterCount, 2);
    EXPECT_EQ(t.raw[64], 0xEE); // undecoded bytes stay in the raw copy
    // raw has room for the longer record, and bytes past a 68-byte record stay zero.
    EXPECT_EQ(t.raw[68], 0);
    // Fields only the 80-byte layout carries stay zero here.
    EXPECT_EQ(t.ext11, 0u);

    // 80-byte team: count 26 reads ids up to the record's last byte; zeros stay.
    FcdbTeam wide;
    wide.id = 9;
    wide.ext11 = 0x1FFFF;
    wide.ext158 = 1;
    wide.shared180 = 0x81;
    wide.ext203 = 0x7FF;
    // The 80-byte roster holds up to 26 16-bit ids ending at the record's last byte, 52 bytes from
    // byte 28; every fifth id is zero to show zeros are kept in place rather than dropped.
    for (uint16_t i = 0; i < 26; ++i)
        wide.roster.push_back(i % 5 == 0 ? 0 : uint16_t(100 + i));
    const auto bytes80 = encodeTeam(wide, k80);
    t = FcdbDatabase::parse(withRecords(k80, {}, {bytes80}, 80, {}), k80).teams.at(0);
    EXPECT_EQ(t.roster, wide.roster);
    EXPECT_EQ(t.roster.back(), bytes80[78] | bytes80[79] << 8);
    EXPECT_EQ(t.ext11, 0x1FFFFu);
    EXPECT_EQ(t.ext158, 1);
    EXPECT_EQ(t.shared180, 0x81);
    EXPECT_EQ(t.ext203, 0x7FF);
    // rosterCount and styleCode are read only in the 68-byte layout and stay zero here.
    EXPECT_EQ(t.rosterCount, 0);
    EXPECT_EQ(t.styleCode, 0);

    wide.roster.push_back(1);
    // An encoded count of 27 is refused, and the message names the team id.
    EXPECT_THAT([&] { FcdbDatabase::parse(withRecords(k80, {}, {encodeTeam(wide, k80)}, 80, {}), k80); }, throwsFormat("FCDB team 9 roster count 27 > 26"));
}

TEST(FcdbDatabase, TeamFieldsOfAllOnesReadAtFullWidth)
{
    // Every bit of the packed part set: each field reads as its own maximum,
    // so a field read a bit too narrow or too wide shows.
    std::vector<uint8_t> rec(68, 0);
    std::fill(rec.begin(), rec.begin() + 24, uint8_t{0xFF});
    const FcdbTeam t = FcdbDatabase::parse(withRecords(k68, {}, {rec}, 68, {}), k68).teams.at(0);
    EXPECT_EQ(t.id, 0x7FF);
    EXPECT_EQ(t.value11, 0x1FFFFu);
    EXPECT_EQ(t.value28, 15);
    EXPECT_EQ(t.kit, (FcdbKit1998{63, 31, 31, 31}));
    // Maxima 3, 31 and 63 show the sixteen values are 2, 5 or 6 bits wide, and the kit fields 6
    // bits then three of 5.
    const std::array<uint8_t, 16> widest = {3, 31, 31, 3, 31, 31, 63, 31, 31, 31, 3, 31, 31, 3, 31, 31};
    EXPECT_EQ(t.values, widest);
    EXPECT_EQ(t.value141, 7);
    EXPECT_EQ(t.styleCode, 63);
    EXPECT_EQ(t.shared180, 0xFF);
    // Bytes from 24 on are zero, so no roster slot is set.
    EXPECT_TRUE(t.roster.empty());
    EXPECT_EQ(t.rosterCount, 0);
}

TEST(FcdbDatabase, PlayerRatingFromAttributes)
{
    struct Case {
        std::vector<uint8_t> attributes;
        int rating;
    };
    std::vector<uint8_t> hundred(17, 6);
    hundred[0] = 4; // 16 x 6 + 4
    // The rating follows the sum of the 17 attributes: 17 x 15 = 255 gives 99, a sum of 0 gives 39
    // and a sum of 100 gives 62.
    const Case cases[] = {{std::vector<uint8_t>(17, 15), 99}, {std::vector<uint8_t>(17, 0), 39}, {hundred, 62}};
    for (const auto& c : cases) {
        FcdbPlayer p;
        std::copy(c.attributes.begin(), c.attributes.end(), p.attributes.begin());
        // The attributes are packed as a 68-byte-layout player, where the rating is computed on
        // parse rather than read from the record.
        const auto db = FcdbDatabase::parse(withRecords(k68, {}, {}, 68, {encodePlayer(p, k68)}), k68);
        EXPECT_EQ(db.players.at(0).rating, c.rating);
    }
}

TEST(FcdbDatabase, PlayerRecordsByLayout)
{
    // 68-byte layout: attribute 16 shares byte 16 with the shirt number, which
    // shares byte 17 with the position code.
    std::vector<uint8_t> rec(20, 0);
    rec[0] = 0xFF;
    rec[1] = 0x3F | 0x40; // id 0x3FFF, value14 bit 0
    rec[3] = 0x99;        // value24
    rec[4] = 0x34;
    rec[5] = 0x12;        // value32 0x1234
    // Byte 6 holds lookA in bits 0-1, lookB in bits 2-3 and hair in bits 4-7; byte 7 holds
    // facialHair in bits 0-2 and face in bits 3-7.
    rec[6] = 0b1110'0110; // lookA 2, lookB 1, hair 14
    rec[7] = 0b1011'1101; // facialHair 5, face 23
    // Attribute nibbles run high nibble first, so 0x12 gives attribute 0 = 1 and attribute 1 = 2.
    rec[8] = 0x12;        // attributes 0 and 1
    rec[15] = 0xEF;       // attributes 14 and 15
    // Byte 16's low nibble 5 is attribute 16; its high nibble 0xA gives the shirt number's low
    // four bits and byte 17's low nibble 0xC the high four, so 0xCA = 202, while byte 17's high
    // nibble 3 is the position.
    rec[16] = 0xA5;
    rec[17] = 0x3C;
    FcdbPlayer p = FcdbDatabase::parse(withRecords(k68, {}, {}, 68, {rec}), k68).players.at(0);
    EXPECT_EQ(p.id, 0x3FFF);
    EXPECT_EQ(p.value14, 1);
    EXPECT_EQ(p.value24, 0x99);
    EXPECT_EQ(p.value32, 0x1234);
    // In this layout value32Wide reads the same bytes as value32.
    EXPECT_EQ(p.value32Wide, 0x1234u);
    EXPECT_EQ(p.lookA, 2);
    EXPECT_EQ(p.lookB, 1);
    EXPECT_EQ(p.hair, 14);
    EXPECT_EQ(p.facialHair, 5);
    EXPECT_EQ(p.face, 23);
    EXPECT_EQ(p.attributes[0], 1);
    EXPECT_EQ(p.attributes[1], 2);
    EXPECT_EQ(p.attributes[14], 0xE);
    EXPECT_EQ(p.attributes[15], 0xF);
    EXPECT_EQ(p.attributes[16], 5);
    EXPECT_EQ(p.shirtNumber, 202);
    EXPECT_EQ(p.position, 3);
    EXPECT_EQ(p.raw[17], 0x3C);

    // 80-byte layout: nibbles of the words at 8, 12 and 16 in their own order.
    rec.assign(20, 0);
    rec[3] = 0xFE; // rating 127, value14 bit 10 clear
    // The words at 8 and 12 hold nibbles 0 to 15 in order, so each attribute shows which nibble
    // fed it: attributes 0-12 take nibbles 0, 2-9, 11 and 13-15, attribute 13 comes from byte 16,
    // and attributes 14-16 take nibbles 1, 10 and 12.
    rec[8] = 0x10;
    rec[9] = 0x32;
    rec[10] = 0x54;
    rec[11] = 0x76;
    rec[12] = 0x98;
    rec[13] = 0xBA;
    rec[14] = 0xDC;
    rec[15] = 0xFE;
    rec[16] = 0x07 | 0xB0; // attribute 13 = 7; shirt number bits 0..3 = 0xB
    rec[17] = 0xFF;        // shirt number bits 4..5, ext138, ext143 low bits
    rec[18] = 0x0F;
    p = FcdbDatabase::parse(withRecords(k80, {}, {}, 80, {rec}), k80).players.at(0);
    const uint8_t expected[17] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 0xB, 0xD, 0xE, 0xF, 7, 1, 0xA, 0xC};
    EXPECT_THAT(p.attributes, testing::ElementsAreArray(expected));
    EXPECT_EQ(p.rating, 127);
    // 0xB comes from byte 16's high nibble and bits 4-5 from byte 17's two low bits, giving 0x3B.
    EXPECT_EQ(p.shirtNumber, 0x3B);
    EXPECT_EQ(p.ext138, 0x1F);
    EXPECT_EQ(p.ext143, 0x1F);
    // position stays zero though byte 17's high nibble is set, so this layout does not read it
    // there.
    EXPECT_EQ(p.position, 0);
    EXPECT_EQ(p.face, 0);
}

TEST(FcdbDatabase, WriterRoundTripKeepsTableOrderAndUncheckedIds)
{
    // Each layout gets its own database with only the fields that layout stores set; it is written
    // by writeFcdb and parsed back.
    for (auto schema : {k68, k80}) {
        SCOPED_TRACE(static_cast<int>(schema));
        FcdbDatabase db;
        db.schema = schema;
        // League 0 lists teams out of order and an id 999 that no team has, and parse accepts it.
        db.leagues = {{3, 4, 1, 0, {30, 10, 999}}, {0, 0, 0, 0, {}}};
        for (uint16_t i = 0; i < 3; ++i) {
            FcdbTeam t;
            t.id = static_cast<uint16_t>(30 - 10 * i);
            t.roster = {uint16_t(500 + i), uint16_t(7), uint16_t(500 + i)}; // duplicates and unknown ids pass
            t.shared180 = static_cast<uint8_t>(17 * i);
            if (schema == k68) {
                t.styleCode = static_cast<uint8_t>(5 + i);
                t.kit = {uint8_t(40 + i), uint8_t(22), uint8_t(1), uint8_t(31)};
                for (size_t v = 0; v < 16; ++v)
                    t.values[v] = static_cast<uint8_t>((v + i) % 4);
                t.value11 = 0x10001;
                t.value141 = 5;
                t.rosterCount = 3;
            } else {
                t.ext203 = 1234;
            }
            db.teams.push_back(t);
        }
        for (uint16_t i = 0; i < 40; ++i) {
            FcdbPlayer p;
            // Descending ids show the parsed players keep file order.
            p.id = static_cast<uint16_t>(16000 - i);
            for (size_t a = 0; a < 17; ++a)
                p.attributes[a] = static_cast<uint8_t>((a * 7 + i) % 16);
            p.shirtNumber = static_cast<uint8_t>(i + 1);
            p.value32 = static_cast<uint16_t>(0xF00D + i);
            if (schema == k68) {
                p.position = static_cast<uint8_t>(i % 16);
                p.face = static_cast<uint8_t>(i % 32);
                // In the 68-byte layout value32Wide reads back equal to value32, so the
                // expectation sets it too.
                p.value32Wide = p.value32;
            } else {
                // The 80-byte layout stores the rating, so a set value survives the round trip.
                p.rating = static_cast<uint8_t>(60 + i);
                p.ext138 = static_cast<uint8_t>(i % 32);
            }
            db.players.push_back(p);
        }
        const auto parsed = FcdbDatabase::parse(writeFcdb(db), schema);
        EXPECT_EQ(parsed.leagues, db.leagues);
        ASSERT_EQ(parsed.teams.size(), db.teams.size());
        for (size_t i = 0; i < db.teams.size(); ++i) {
            FcdbTeam expected = db.teams[i];
            const auto bytes = encodeTeam(expected, schema);
            // parse keeps each record's bytes in raw, so the expectation copies the encoded record
            // there before comparing whole structs.
            std::copy(bytes.begin(), bytes.end(), expected.raw.begin());
            EXPECT_EQ(parsed.teams[i], expected);
        }
        ASSERT_EQ(parsed.players.size(), db.players.size());
        for (size_t i = 0; i < db.players.size(); ++i) {
            FcdbPlayer expected = db.players[i];
            const auto bytes = encodePlayer(expected, schema);
            std::copy(bytes.begin(), bytes.end(), expected.raw.begin());
            if (schema == k68)
                expected.rating = parsed.players[i].rating; // computed; checked on its own
            EXPECT_EQ(parsed.players[i], expected);
        }
    }
}

TEST(FcdbDatabase, VariableTablesMayShareAndReorderRecords)
{
    // League offsets listed out of order, two of them naming the same record.
    std::vector<uint8_t> bytes = DbiWriter("FCDB").tableOffset(0, 20).tableOffset(1, 50).tableOffset(2, 58).bytes();
    // Table 0 at 20: count 3, a zero word, then offsets 26, 20 and 20, counted from the table
    // start, which point at bytes 46, 40 and 40.
    for (uint32_t v : {3u, 0u, 26u, 20u, 20u})
        putLe32(bytes, v);
    bytes.insert(bytes.end(), {0, 0, 0, 0x04, 0x2A, 0}); // @40: one id, 42
    bytes.insert(bytes.end(), {0, 0, 0, 0});             // @46: empty
    // Tables 1 and 2 at 50 and 58: a count of zero with record sizes 68 and 20, so k68 matches and
    // neither table has records.
    for (uint32_t v : {0u, 68u, 0u, 20u})
        putLe32(bytes, v);
    const auto db = FcdbDatabase::parse(bytes, k68);
    ASSERT_EQ(db.leagues.size(), 3u);
    EXPECT_TRUE(db.leagues[0].teamIds.empty());
    EXPECT_EQ(db.leagues[1].teamIds, std::vector<uint16_t>{42});
    // Two offsets naming one record yield equal leagues.
    EXPECT_EQ(db.leagues[2], db.leagues[1]);
    EXPECT_TRUE(db.teams.empty());
    EXPECT_TRUE(db.players.empty());
}

TEST(Dbi, IsDbiChecksMagicVersionAndSize)
{
    // Magics STR1, STR0 and FCDB pass at the writer's default version; STR2, version 502 and a
    // ten-byte or empty buffer fail.
    EXPECT_TRUE(isDbi(DbiWriter("STR1").bytes()));
    EXPECT_TRUE(isDbi(DbiWriter("STR0").bytes()));
    EXPECT_TRUE(isDbi(DbiWriter("FCDB").bytes()));
    EXPECT_FALSE(isDbi(DbiWriter("STR2").bytes()));
    EXPECT_FALSE(isDbi(DbiWriter("STR1", 502).bytes()));
    auto ten = DbiWriter("STR1").bytes();
    ten.resize(10);
    EXPECT_FALSE(isDbi(ten));
    EXPECT_FALSE(isDbi({}));
}

TEST(SyntheticTree, HoldsALeagueOfFullRosters)
{
    const auto path = vd26::findCaseInsensitive(vd26::fixtures::sharedTree(), "COMMON/FCDB.DBI");
    ASSERT_FALSE(path.empty());
    const auto db = FcdbDatabase::parse(vd26::readFile(path), k68);
    EXPECT_GE(db.teams.size(), 32u);
    EXPECT_GE(db.leagues.size(), 3u);
    size_t inLeagues = 0;
    for (const auto& l : db.leagues)
        inLeagues += l.teamIds.size();
    // The team ids summed over all leagues equal the team count.
    EXPECT_EQ(inLeagues, db.teams.size());

    for (const auto& team : db.teams) {
        SCOPED_TRACE(team.id);
        EXPECT_EQ(team.roster.size(), 20u);
        std::vector<int> codes;
        for (uint16_t id : team.roster) {
            const auto it = std::find_if(db.players.begin(), db.players.end(), [&](auto& p) { return p.id == id; });
            ASSERT_NE(it, db.players.end());
            codes.push_back(it->position);
            // 39 is the rating of all-zero attributes in PlayerRatingFromAttributes, so no player
            // may rate below it.
            EXPECT_GE(it->rating, 39);
        }
        EXPECT_EQ(codes.front(), 0); // the first squad member keeps goal
        for (int code = 0; code < 16; ++code) // the 4-bit field holds no 16
            EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << "position " << code;
    }
}
