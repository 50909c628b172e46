/*
 * Tests parsing of the pair-record file. The file holds a little-endian 16-bit team count n, n
 * team ids of 2 bytes each, then one 3-byte record for each pair of list indices i < j, so its
 * size is 2 + 2n + 3n(n-1)/2. parseZvdroRes must refuse short or inconsistent input without
 * touching its output. findPair must locate records by list index, limited by both the parsed
 * count and the record list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/zvdro_writer.hpp"
#include "tournament/zvdro.hpp"

using namespace vd26::tournament;
using vd26::synthtree::treeZvdroTeams;
using vd26::synthtree::writeZvdroRes;

namespace {

// Consecutive ids from first: ids(4) is 100, 101, 102, 103.
std::vector<uint16_t> ids(size_t n, uint16_t first = 100)
{
    std::vector<uint16_t> v;
    for (size_t i = 0; i < n; ++i)
        v.push_back(static_cast<uint16_t>(first + i));
    return v;
}

// A value the parser must not touch on failure.
ZvdroRes sentinel()
{
    return {7, {1, 2, 3}, {{9, 9, 9}}};
}

} // namespace

TEST(Zvdro, SizesFollowTheTeamCount)
{
    const auto full = writeZvdroRes(treeZvdroTeams());
    // For 40 teams: 2 + 80 + 3 × 780 = 2422 bytes, with 40 × 39 / 2 = 780 records.
    ASSERT_EQ(full.size(), 2422u);
    EXPECT_EQ(zvdroFileSize(40), 2422u);
    ZvdroRes res;
    ASSERT_TRUE(parseZvdroRes(full, res));
    EXPECT_EQ(res.teamCount, 40);
    EXPECT_EQ(res.teamIds, treeZvdroTeams());
    EXPECT_EQ(res.pairs.size(), 780u);

    // Bytes after the last record are ignored.
    auto longer = full;
    longer.insert(longer.end(), {1, 2, 3, 4});
    ZvdroRes again;
    ASSERT_TRUE(parseZvdroRes(longer, again));
    EXPECT_EQ(again, res);

    // For two teams: 2 + 4 + one 3-byte record = 9 bytes.
    EXPECT_EQ(writeZvdroRes(ids(2)).size(), 9u);
    ASSERT_TRUE(parseZvdroRes(writeZvdroRes(ids(2)), res));
    EXPECT_EQ(res.teamCount, 2);
    EXPECT_EQ(res.pairs, (std::vector<ResPairRec>{{1, 1, 2}}));
}

TEST(Zvdro, RejectsShortOrInconsistentFiles)
{
    const auto full = writeZvdroRes(treeZvdroTeams());
    const auto two = writeZvdroRes(ids(2));
    std::vector<uint8_t> hugeCount = {0x06, 0xD1}; // n = 53510
    // The 32-bit wrap of 2 + 2n + 3n(n-1)/2 for n = 53510 is 39,611 bytes: a
    // file of that length must still be far too short.
    EXPECT_EQ(zvdroFileSize(53510) % (uint64_t{1} << 32), 39611u);
    // Padding to the wrapped length would pass a size check done in 32 bits; the parser must still
    // refuse the file.
    hugeCount.resize(39611, 0xAB);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Counts 0 and 1 are refused even when bytes follow; the cut cases fall one byte short of what
    // the count needs.
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {2}},
        {"count 0", {0, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"count 1", {1, 0, 5, 0, 1, 2, 3}},
        {"one byte short", std::vector<uint8_t>(full.begin(), full.end() - 1)},
        {"n = 2 in 8 bytes", std::vector<uint8_t>(two.begin(), two.end() - 1)},
        {"size wrapping 32 bits", hugeCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZvdroRes res = sentinel();
        EXPECT_FALSE(parseZvdroRes(c.bytes, res));
        EXPECT_EQ(res, sentinel());
    }
}

TEST(Zvdro, PairByteOffsets)
{
    struct Case {
        uint16_t n, i, j;
        uint64_t offset;
    };
    // Record k sits at 2 + 2n + 3k: for n = 40, pair (0, 1) is record 0 at 82, pair (0, 39) is
    // record 38 at 196, and pair (1, 2) is record 39 at 199. Equal, out-of-range or reversed
    // indices give kNoOffset.
    const Case cases[] = {
        {40, 0, 1, 82},   {40, 0, 39, 196},      {40, 1, 2, 199},
        {40, 38, 39, 2419}, {40, 5, 5, kNoOffset}, {40, 3, 40, kNoOffset},
        {40, 2, 1, kNoOffset}, {2, 0, 1, 6},
        // Past the 32-bit range: record i(2n - i - 3)/2 + j - 1 in 64 bits.
        {65535, 65533, 65534, 2 + 2 * 65535ull + 3 * (65535ull * 65534 / 2 - 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZvdroRes::pairByteOffset(c.n, c.i, c.j), c.offset) << c.n << " " << c.i << " " << c.j;

    // Every record of the parsed file sits at its offset.
    const auto bytes = writeZvdroRes(ids(13));
    ZvdroRes res;
    ASSERT_TRUE(parseZvdroRes(bytes, res));
    size_t k = 0;
    // Records run with i ascending and j from i + 1, which is the order k counts them.
    for (uint16_t i = 0; i < 13; ++i) {
        for (uint16_t j = i + 1; j < 13; ++j, ++k) {
            const uint64_t at = ZvdroRes::pairByteOffset(13, i, j);
            EXPECT_EQ(res.pairs[k], (ResPairRec{bytes[at], bytes[at + 1], bytes[at + 2]}));
        }
    }
    EXPECT_EQ(k + 0, res.pairs.size());
}

TEST(Zvdro, FindPairIsOrientedByTheAskingOrder)
{
    ZvdroRes res;
    ASSERT_TRUE(parseZvdroRes(writeZvdroRes(treeZvdroTeams()), res));
    ResPairRec ab, ba;
    ASSERT_TRUE(res.findPair(6, 15, ab)); // list indices 0 and 9
    ASSERT_TRUE(res.findPair(15, 6, ba));
    EXPECT_EQ(ab, (ResPairRec{1, 9, 10}));
    // Asking in reverse order swaps the first and last bytes and keeps the middle one.
    EXPECT_EQ(ba, (ResPairRec{10, 9, 1}));

    const ResPairRec untouched{42, 43, 44};
    // A team paired with itself, an unknown id on either side, or two ids absent from the list all
    // fail and leave out unchanged.
    for (auto [a, b] : {std::pair{6, 6}, {6, 99}, {99, 6}, {0, 1}}) {
        ResPairRec out = untouched;
        EXPECT_FALSE(res.findPair(static_cast<uint16_t>(a), static_cast<uint16_t>(b), out)) << a << " " << b;
        EXPECT_EQ(out, untouched);
    }
}

TEST(Zvdro, FindPairTakesTheLastOccurrence)
{
    // Team 50 at list indices 0 and 3: its pair with 60 (index 1) is record (1, 3).
    const std::vector<uint16_t> list = {50, 60, 70, 50};
    ZvdroRes res;
    ASSERT_TRUE(parseZvdroRes(writeZvdroRes(list), res));
    ResPairRec out;
    ASSERT_TRUE(res.findPair(50, 60, out));
    EXPECT_EQ(out, (ResPairRec{4, 1 ^ 3, 2})); // record {2, 2, 4} turned round
    ResPairRec self;
    EXPECT_FALSE(res.findPair(50, 50, self));
}

TEST(Zvdro, EditedValuesAreNotReadPastTheirRecords)
{
    ZvdroRes res;
    ASSERT_TRUE(parseZvdroRes(writeZvdroRes(ids(4)), res));
    // With four teams, record 5 is pair (2, 3); after the resize only records 0 and 1 remain.
    res.pairs.resize(2);
    ResPairRec out{};
    EXPECT_FALSE(res.findPair(102, 103, out)); // record 5 is gone
    EXPECT_TRUE(res.findPair(100, 102, out));  // record 1 is still there
    // Lowering teamCount also limits the lookup, even though teamIds still holds four ids.
    res.teamCount = 2;
    EXPECT_FALSE(res.findPair(100, 102, out)); // index 2 beyond the count
}

TEST(Zvdro, TheTreeHoldsFortyTeams)
{
    // Looks up the file in the shared asset tree without regard to letter case.
    const auto path = vd26::findCaseInsensitive(vd26::fixtures::sharedTree(), "FE/TEAMHIST.ENG/ZVDRO.RES");
    ASSERT_FALSE(path.empty());
    const auto bytes = vd26::readFile(path);
    EXPECT_EQ(bytes.size(), 2422u);
    ZvdroRes res;
    ASSERT_TRUE(parseZvdroRes(bytes, res));
    EXPECT_EQ(res.teamIds.front(), 6);
    EXPECT_EQ(res.teamIds.back(), 45);
}
