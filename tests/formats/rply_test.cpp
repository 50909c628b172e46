/*
 * Tests the replay format. A fixed 572-byte header of 32-bit words has the record count as its
 * first word, followed by records that each begin with a big-endian 16-bit length counting its own
 * two bytes. Parsing reads only as many records as the count gives, and stops without error when
 * the data ends on a record boundary. Further tests cover the 2500-byte index of 100 fixed
 * entries, the name check that keeps replay files inside the user folder, the file writers, and
 * the replays in the shared synthetic tree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"
#include "formats/rply.hpp"

using namespace vd26::formats;
using vd26::FormatError;
using vd26::synthtree::putBe16;
using vd26::synthtree::putLe32;
using vd26::fixtures::TempDir;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::fixtures::throwsFormat;

namespace {

// A header with the given count and every other word set to its own index.
std::vector<uint8_t> header(uint32_t count)
{
    // Word i gets the value i in each of its four bytes, so a word read from the wrong index shows
    // up.
    std::vector<uint8_t> out;
    putLe32(out, count);
    for (uint32_t i = 1; i < kRplyHeaderWords; ++i)
        putLe32(out, i * 0x01010101u);
    return out;
}

RplyFile sampleReplay()
{
    RplyFile file;
    // Header words other than the count get distinct values, so the round trip can tell them
    // apart.
    for (uint32_t i = 1; i < kRplyHeaderWords; ++i)
        file.headerWords[i] = 0xA5000000u + i;
    for (int tick = 0; tick < 3; ++tick) {
        // Three records with 428-byte payloads, each pattern shifted by its tick, followed by one
        // empty record.
        std::vector<uint8_t> payload(428);
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(i * 7 + tick);
        file.records.push_back(makeRplyRecord(payload));
    }
    file.records.push_back(makeRplyRecord({}));
    // Word 0 holds the record count and is set to match the four records.
    file.headerWords[0] = static_cast<uint32_t>(file.records.size());
    return file;
}

} // namespace

TEST(Rply, RoundTripsByteForByte)
{
    const RplyFile file = sampleReplay();
    const auto bytes = file.serialize();
    // 572 header bytes, three records of 428 payload bytes plus a 2-byte length, and the empty
    // record's bare 2-byte length.
    EXPECT_EQ(bytes.size(), 572u + 3 * 430 + 2);
    const RplyFile back = RplyFile::parse(bytes);
    EXPECT_EQ(back, file);
    EXPECT_EQ(back.serialize(), bytes);
}

TEST(Rply, RecordsFollowTheCountNotTheData)
{
    // Count 3 with nothing after the header: a replay cut at a record boundary.
    EXPECT_TRUE(RplyFile::parse(header(3)).records.empty());

    // Count 0 ignores whatever follows.
    auto trailing = header(0);
    trailing.resize(trailing.size() + 10, 0xEE);
    const RplyFile none = RplyFile::parse(trailing);
    EXPECT_TRUE(none.records.empty());
    // Header words are still parsed when the count is zero.
    EXPECT_EQ(none.headerWords[5], 5 * 0x01010101u);

    // Bytes after the last counted record are not read, even a broken length.
    auto extra = header(1);
    // A length of 3 covers the two length bytes plus the single payload byte 9.
    putBe16(extra, 3);
    extra.push_back(9);
    extra.push_back(0); // would be "truncated record size" if read
    const RplyFile one = RplyFile::parse(extra);
    ASSERT_EQ(one.records.size(), 1u);
    // Stored records keep their own length prefix.
    EXPECT_EQ(one.records[0], (std::vector<uint8_t>{0, 3, 9}));

    // A length of 2 is an empty record.
    auto empty = header(2);
    putBe16(empty, 2);
    putBe16(empty, 2);
    const RplyFile two = RplyFile::parse(empty);
    ASSERT_EQ(two.records.size(), 2u);
    // rplyRecordSize reads the stored prefix, so an empty record reports 2.
    EXPECT_EQ(rplyRecordSize(two.records[1]), 2);
}

TEST(Rply, RejectsDamagedReplays)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    auto withTail = [](uint32_t count, std::vector<uint8_t> tail) {
        auto b = header(count);
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // Lengths below 2 and lengths that run past the data share "bad record size". Only a length
    // field cut to one byte gives "truncated record size". In the first tail, 0 2 is a valid empty
    // record and the lone 0 sits where the second length is due. 0xFFFF claims 65533 payload bytes
    // with only one present.
    const Case cases[] = {
        {"571 bytes", std::vector<uint8_t>(571), "rply: short header"},
        {"empty", {}, "rply: short header"},
        {"one byte where a length is due", withTail(2, {0, 2, 0}), "rply: truncated record size"},
        {"ends inside a record", withTail(1, {0, 5, 1, 2}), "rply: bad record size"},
        {"length 0", withTail(1, {0, 0}), "rply: bad record size"},
        {"length 1", withTail(1, {0, 1, 7}), "rply: bad record size"},
        {"length 0xFFFF", withTail(1, {0xFF, 0xFF, 1}), "rply: bad record size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { RplyFile::parse(c.bytes); }, throwsFormat(c.message));
    }
}

TEST(Rply, RecordFraming)
{
    EXPECT_EQ(makeRplyRecord({}), (std::vector<uint8_t>{0x00, 0x02}));
    const auto tick = makeRplyRecord(std::vector<uint8_t>(428, 1));
    ASSERT_EQ(tick.size(), 430u);
    EXPECT_EQ(tick[0], 0x01);
    // 428 + 2 = 430 = 0x01AE, written high byte first.
    EXPECT_EQ(tick[1], 0xAE);
    EXPECT_EQ(rplyRecordSize(tick), 430);

    // The largest payload the 16-bit length can carry, and one byte more.
    const auto largest = makeRplyRecord(std::vector<uint8_t>(kRplyMaxPayload));
    EXPECT_EQ(rplyRecordSize(largest), 0xFFFF);
    EXPECT_THAT([] { makeRplyRecord(std::vector<uint8_t>(kRplyMaxPayload + 1)); },
                throwsFormat("rply: record payload of 65534 bytes over 65533"));

    // Fewer than two bytes means there is no length field, so the size reported is 0.
    EXPECT_EQ(rplyRecordSize({}), 0);
    EXPECT_EQ(rplyRecordSize({7}), 0);
}

TEST(RplyIndex, SizeIsExact)
{
    // Any size other than exactly 2500 bytes (100 entries of 25 bytes) is rejected.
    for (size_t size : {0u, 2499u, 2501u}) {
        SCOPED_TRACE(size);
        EXPECT_THAT([&] { parseRplyIndex(std::vector<uint8_t>(size)); }, throwsFormat("rply: index size"));
    }
    const auto entries = parseRplyIndex(std::vector<uint8_t>(2500));
    ASSERT_EQ(entries.size(), 100u);
    // All-zero bytes parse to default entries.
    for (const auto& e : entries)
        EXPECT_EQ(e, RplyIndexEntry{});
}

TEST(RplyIndex, RoundTripsAndCutsNames)
{
    std::vector<RplyIndexEntry> entries(101);
    entries[0] = {0, 1, "rply0001.dat"};
    // Each 25-byte entry holds a little-endian 32-bit word at offset 0, one byte at offset 4 and a
    // 20-byte name field from offset 5. This name is five bytes too long for the field.
    entries[3] = {0xCAFEBABE, 0xFF, "abcdefghijklmnopqrstuvwxy"}; // 25 bytes
    entries[4] = {0, 2, "exactly20bytesname.x"};
    // Index 100 lies past the 100 slots, so this entry is not written.
    entries[100] = {0, 9, "dropped.dat"};

    const auto bytes = serializeRplyIndex(entries);
    ASSERT_EQ(bytes.size(), 2500u);
    EXPECT_EQ(bytes[3 * 25 + 0], 0xBE);
    EXPECT_EQ(bytes[3 * 25 + 4], 0xFF);

    const auto back = parseRplyIndex(bytes);
    ASSERT_EQ(back.size(), 100u);
    EXPECT_EQ(back[0], entries[0]);
    // The name is cut to its first 20 bytes. A name of exactly 20 bytes survives whole, with no
    // terminator needed.
    EXPECT_EQ(back[3], (RplyIndexEntry{0xCAFEBABE, 0xFF, "abcdefghijklmnopqrst"}));
    EXPECT_EQ(back[4], entries[4]);
    EXPECT_EQ(back[99], RplyIndexEntry{});
    EXPECT_EQ(serializeRplyIndex(back), bytes);

    // Fewer than 100 entries: the rest stay zero.
    EXPECT_EQ(serializeRplyIndex(std::span(entries).first(1)), serializeRplyIndex(std::vector{entries[0]}));
    // Missing entries serialize as zero bytes, so one entry gives the same bytes as a one-entry
    // list, and an empty list still yields a full index.
    EXPECT_EQ(parseRplyIndex(serializeRplyIndex({}))[0], RplyIndexEntry{});
}

TEST(RplyIndex, OnlyReplayNamesReachTheUserFolder)
{
    struct Case {
        std::string name;
        bool ok;
    };
    // Accepted names are "rply", exactly four digits and ".dat", and the upper-case form also
    // passes. Other digit counts, other extensions, path separators, parent references and an
    // embedded NUL all fail.
    const Case cases[] = {
        {"rply0000.dat", true}, {"rply9999.dat", true}, {"RPLY0042.DAT", true},
        {"", false}, {"rply42.dat", false}, {"rply00001.dat", false}, {"rplyabcd.dat", false},
        {"../rply0001.dat", false}, {"/etc/passwd", false}, {"rply0001.dat/", false},
        {"rply/../x.dat", false}, {"rply0001.da", false}, {"rply0001.txt", false},
        {std::string("rply0001.dat\0x", 14), false},
    };
    const std::filesystem::path user = "/data/tree/user";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isRplyFileName(c.name), c.ok);
        // rplyFilePath returns nothing for a rejected name, and for an accepted name a path
        // directly inside the user folder.
        const auto path = rplyFilePath(user, c.name);
        EXPECT_EQ(path.has_value(), c.ok);
        if (path) {
            EXPECT_EQ(path->parent_path(), user);
        }
    }
}

TEST(RplyIndex, FilesAreReplacedWhole)
{
    TempDir dir;
    const auto user = dir / "user";
    const RplyFile file = sampleReplay();
    // Writes the replay and reads it back, expecting the same file.
    writeRply(user, "rply0001.dat", file);
    EXPECT_EQ(RplyFile::parse(vd26::readFile(user / "rply0001.dat")), file);

    const std::vector<RplyIndexEntry> entries = {{0, 1, "rply0001.dat"}};
    // Writing the index twice checks that an existing file is replaced. Neither writer may leave a
    // ".tmp" sibling behind.
    writeRplyIndex(user, entries);
    writeRplyIndex(user, entries);
    EXPECT_EQ(parseRplyIndex(vd26::readFile(user / "rplyindx.dat"))[0], entries[0]);
    EXPECT_FALSE(std::filesystem::exists(user / "rplyindx.dat.tmp"));
    EXPECT_FALSE(std::filesystem::exists(user / "rply0001.dat.tmp"));

    // A rejected name throws invalid_argument quoting the name, and no escape.dat appears one
    // level up.
    EXPECT_THAT([&] { writeRply(user, "../escape.dat", file); },
                ThrowsMessage<std::invalid_argument>(StrEq("rply: not a replay file name: \"../escape.dat\"")));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.dat"));
}

TEST(RplyIndex, SyntheticTreeReplaysLoadThroughTheirIndex)
{
    const auto& tree = vd26::fixtures::sharedTree();
    // Folder and file names are looked up case-insensitively, so the tree may spell them in any
    // case.
    const auto user = vd26::findCaseInsensitive(tree, "user");
    ASSERT_FALSE(user.empty());
    const auto indexPath = vd26::findCaseInsensitive(user, std::string(kRplyIndexFileName));
    ASSERT_FALSE(indexPath.empty());
    const auto index = parseRplyIndex(vd26::readFile(indexPath));

    int used = 0;
    for (const auto& entry : index) {
        // Empty names mark unused index slots.
        if (entry.name.empty())
            continue;
        ++used;
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(isRplyFileName(entry.name));
        const auto path = vd26::findCaseInsensitive(user, entry.name);
        ASSERT_FALSE(path.empty());
        const RplyFile replay = RplyFile::parse(vd26::readFile(path));
        // Each replay holds as many records as its header count, and every record is 430 bytes: a
        // 428-byte payload plus its length.
        EXPECT_EQ(replay.records.size(), replay.headerWords[0]);
        for (const auto& record : replay.records)
            EXPECT_EQ(rplyRecordSize(record), 430);
    }
    // The synthetic tree lists exactly two replays in its index.
    EXPECT_EQ(used, 2);
}
