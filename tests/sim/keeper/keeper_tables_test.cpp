// The goalkeeper move table: its static contents, the fields a reset computes
// from the animations, the byte-addressed reads and the angle helper.
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/world/fixmath.hpp"
#include "keeper_fixture.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::keeper;
using namespace vd26::sim::testing;

// The expected image covers the 188 table bytes from offset 2484 to 2671, zero except for the ten
// words written below, and is compared byte by byte through Keeper_d8 keyed from kTabABase.
TEST(KeeperTables, StaticTailAfterReset)
{
    KeeperAnim a;
    auto w = keeperWorld(*a.data);
    std::vector<uint8_t> expected(188, 0);
    // word writes v little-endian, lowest byte first; 768 (0x300) becomes the bytes 00 03 00 00.
    auto word = [&](int at, int32_t v) {
        for (int k = 0; k < 4; ++k)
            expected[static_cast<size_t>(at - kTailOffset + k)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
    };
    word(2516, 768);
    // These nine words occupy offsets 2520 to 2555, so every byte from 2556 up to 2671 is expected
    // to stay zero.
    const int32_t tail[9] = {0, 0, 0, 65000, 60000, 48, 64, 32, 32};
    for (int k = 0; k < 9; ++k)
        word(2520 + 4 * k, tail[k]);
    // The last byte checked is 2671; ByteAndWordReadsByKey shows that 2672 already reads 0.
    for (int k = 0; k < 188; ++k)
        EXPECT_EQ(Keeper_d8(*w, kTabABase + 2484 + static_cast<unsigned>(k)), expected[static_cast<size_t>(k)])
            << "byte " << 2484 + k;
}

// One expected dive record per state id, its fields matched against the diveI32 and diveByte reads
// below.
struct DiveRow {
    int state, clipA, clipB, heldA, heldB, freeA, freeB, kind, spare, standing, noHands, next;
};

// With the animations of a freshly constructed KeeperAnim, each clip id read back equals the
// table's static id, and -1 means no follow-up move.
TEST(KeeperTables, StaticDiveFieldsResolveToThemselvesWhenPlayable)
{
    KeeperAnim a;
    auto w = keeperWorld(*a.data);
    const DiveRow rows[] = {
        {0x20C, 179, 180, 140, 140, 26, 26, 2, 2, 0, 0, 0x20D},
        {0x20D, 213, 214, -1, -1, -1, -1, 4, 2, 0, 0, 0x20E},
        {0x210, 197, 198, 138, 139, 136, 137, 2, 2, 0, 0, 0x211},
        {0x214, 188, 189, -1, -1, -1, -1, 3, 1, 0, 0, 0x215},
        {0x217, 182, 182, -1, -1, -1, -1, 2, 1, 1, 0, 0x218},
        {0x22B, 5, 5, -1, -1, -1, -1, 5, 1, 0, 1, 0x22C},
        {0x22D, 434, 435, -1, -1, -1, -1, 6, 1, 0, 1, 0x22E},
        {0x22F, 35, 35, -1, -1, -1, -1, 4, 1, 0, 1, 0x209},
    };
    for (const DiveRow& r : rows) {
        // The trace shows the state in decimal, so 0x20C appears as 524.
        SCOPED_TRACE(r.state);
        EXPECT_EQ(diveI32(*w, r.state, dive::clipA), r.clipA);
        EXPECT_EQ(diveI32(*w, r.state, dive::clipB), r.clipB);
        EXPECT_EQ(diveI32(*w, r.state, dive::nextHeldA), r.heldA);
        EXPECT_EQ(diveI32(*w, r.state, dive::nextHeldB), r.heldB);
        EXPECT_EQ(diveI32(*w, r.state, dive::nextFreeA), r.freeA);
        EXPECT_EQ(diveI32(*w, r.state, dive::nextFreeB), r.freeB);
        EXPECT_EQ(diveByte(*w, r.state, dive::kind), r.kind);
        EXPECT_EQ(diveByte(*w, r.state, dive::spare48), r.spare);
        // Every dive row shares the parry window 5 to 10, and the 16-bit field at offset 18 is
        // zero.
        EXPECT_EQ(diveByte(*w, r.state, dive::parryMin), 5);
        EXPECT_EQ(diveByte(*w, r.state, dive::parryMax), 10);
        EXPECT_EQ(diveI32(*w, r.state, dive::standing), r.standing);
        EXPECT_EQ(diveI32(*w, r.state, dive::noHands), r.noHands);
        EXPECT_EQ(diveI32(*w, r.state, dive::nextState), r.next);
        EXPECT_EQ(diveI16(*w, r.state, 18), 0);
    }
}

TEST(KeeperTables, ShotLowAndRushRecords)
{
    KeeperAnim a;
    // The contact ticks stored in the table come out at twice save's fourth argument: 3 gives 6, 5
    // gives 10, and 6 gives 12.
    a.save(177, 40, 60, 3);
    a.save(208, 120, 10, 5);
    a.save(175, 200, 0, 6);
    a.save(176, 100, 0, 6);
    auto w = keeperWorld(*a.data);
    struct Shot {
        int state, clip, parryMin, parryMax, checkOpponent, parry, aimAtGoal, next;
    };
    // Only the parry window, the three flags and the follow-up state differ between the three shot
    // records; minDepth 16, maxDepth 1600 and spare21 1 are the same in each.
    for (const Shot& s : {Shot{0x209, 182, 5, 10, 0, 0, 0, 0x20A}, Shot{0x20A, 177, 5, 10, 1, 0, 0, 0x20B},
                          Shot{0x20B, 174, 10, 20, 0, 1, 1, 0x204}}) {
        SCOPED_TRACE(s.state);
        // shotRecord turns a state id into that record's offset in the table read by tabI32,
        // tabI16 and tabU8.
        const int r = shotRecord(s.state);
        EXPECT_EQ(tabI32(*w, r + shot::clip), s.clip);
        EXPECT_EQ(tabI16(*w, r + shot::minDepth), 16);
        EXPECT_EQ(tabI16(*w, r + shot::maxDepth), 1600);
        EXPECT_EQ(tabU8(*w, r + shot::parryMin), s.parryMin);
        EXPECT_EQ(tabU8(*w, r + shot::parryMax), s.parryMax);
        EXPECT_EQ(tabU8(*w, r + shot::spare21), 1);
        EXPECT_EQ(tabI32(*w, r + shot::checkOpponent), s.checkOpponent);
        EXPECT_EQ(tabI32(*w, r + shot::parry), s.parry);
        EXPECT_EQ(tabI32(*w, r + shot::aimAtGoal), s.aimAtGoal);
        EXPECT_EQ(tabI32(*w, r + shot::nextState), s.next);
    }
    // Clip 177 (state 0x20A) has the only saved shot contact here; its yaw 256 is a quarter turn
    // on the 1024-per-turn scale used by sinCos.
    const int r177 = shotRecord(0x20A);
    EXPECT_EQ(tabI16(*w, r177 + shot::contactTicks), 6);
    EXPECT_EQ(tabI16(*w, r177 + shot::contactDist), 40);
    EXPECT_EQ(tabI16(*w, r177 + shot::contactYaw), 256) << "+x";
    EXPECT_EQ(tabI16(*w, r177 + shot::contactHeight), 60);

    EXPECT_EQ(tabI32(*w, kLowOffset + low::clip), 208);
    EXPECT_EQ(tabI16(*w, kLowOffset + low::contactTicks), 10);
    EXPECT_EQ(tabI16(*w, kLowOffset + low::contactDist), 120);
    EXPECT_EQ(tabI16(*w, kLowOffset + low::contactHeight), 10);
    EXPECT_EQ(tabU8(*w, kLowOffset + low::parryMin), 5);
    EXPECT_EQ(tabU8(*w, kLowOffset + low::parryMax), 10);
    EXPECT_EQ(tabI32(*w, kLowOffset + low::nextState), 0x206);

    // The rush record takes its contact distance from clip A (175, saved at 200), not from clip B
    // (176, saved at 100).
    EXPECT_EQ(tabI32(*w, kRushOffset + rush::clipA), 175);
    EXPECT_EQ(tabI32(*w, kRushOffset + rush::clipB), 176);
    EXPECT_EQ(tabI16(*w, kRushOffset + rush::contactTicks), 12);
    EXPECT_EQ(tabI16(*w, kRushOffset + rush::contactDist), 200) << "clip A's";
    EXPECT_EQ(tabI16(*w, kRushOffset + rush::contactYawB), 256);
    // The four follow-up ids are stored as consecutive 32-bit words starting at nextHeldA.
    const int32_t follow[4] = {138, 139, 136, 137};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(tabI32(*w, kRushOffset + rush::nextHeldA + 4 * k), follow[k]);
    EXPECT_EQ(tabI32(*w, kRushOffset + rush::spare32), 0);
}

// The goal mouth's columns by contact distance, at the boundaries.
TEST(KeeperTables, ColumnsByContactDistance)
{
    struct Case {
        // c5 and c3 are the expected column offsets in the 15-cell and 9-cell grids.
        int dist, c5, c3;
    };
    // Each step change is tested on both sides: c5 falls at 47, 138, 319 and 410, and c3 falls at
    // 77 and 380.
    const Case cases[] = {{0, 2, 1},    {46, 2, 1},   {47, 1, 1},   {76, 1, 1},   {77, 1, 0},
                          {137, 1, 0},  {138, 0, 0},  {318, 0, 0},  {319, -1, 0}, {379, -1, 0},
                          {380, -1, -1}, {409, -1, -1}, {410, -2, -1}, {900, -2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        KeeperAnim a;
        // A contact height of 0 puts the move in band 2, the band hard-coded below.
        a.save(179, c.dist, 0); // 0x20C, clip B 180 differs
        auto w = keeperWorld(*a.data);
        ASSERT_EQ(diveI16(*w, 0x20C, dive::contactDist), c.dist);
        const int band = 2;
        // At a distance of 47 (c5 = 1, c3 = 1) this gives cell15 = 12, its mirror 14, cell9 = 8
        // and its mirror 8.
        EXPECT_EQ(static_cast<int8_t>(diveByte(*w, 0x20C, dive::cell15)), 5 * band + c.c5 + 1);
        EXPECT_EQ(diveByte(*w, 0x20C, dive::cell15Mirror), 5 * band - c.c5 + 5);
        EXPECT_EQ(diveByte(*w, 0x20C, dive::cell9), 3 * band + c.c3 + 1);
        EXPECT_EQ(diveByte(*w, 0x20C, dive::cell9Mirror), 3 * band - c.c3 + 3);
    }
}

TEST(KeeperTables, BandsByContactHeightAndSymmetricMovesInTheMiddle)
{
    struct Case {
        int height, band;
    };
    // Heights below 45 give band 2, heights 45 to 94 give band 1, and heights of 95 or more give
    // band 0.
    for (const Case& c : {Case{0, 2}, Case{44, 2}, Case{45, 1}, Case{94, 1}, Case{95, 0}, Case{400, 0}}) {
        SCOPED_TRACE(c.height);
        KeeperAnim a;
        // Because clip A equals clip B, both cells and their mirrors sit on the middle cell
        // whatever the distance, e.g. a height of 50 gives cell9 5 and cell15 8.
        a.save(182, 300, c.height); // 0x217: clip A = clip B
        auto w = keeperWorld(*a.data);
        EXPECT_EQ(diveI16(*w, 0x217, dive::contactHeight), c.height);
        EXPECT_EQ(diveByte(*w, 0x217, dive::cell9), 3 * c.band + 2);
        EXPECT_EQ(diveByte(*w, 0x217, dive::cell9Mirror), 3 * c.band + 2);
        EXPECT_EQ(diveByte(*w, 0x217, dive::cell15), 5 * c.band + 3);
        EXPECT_EQ(diveByte(*w, 0x217, dive::cell15Mirror), 5 * c.band + 3);
    }
}

TEST(KeeperTables, ContactFieldsOfBothClips)
{
    KeeperAnim a;
    a.save(197, 150, 70, 3);
    // Clip B copies the save clip but negates frame field 6 in every frame, which turns the
    // contact yaw from 256 into -256 while distance, height and ticks stay the same.
    a.play(198, a.addClip([] {
        ClipSpec c = saveClip(150, 70, 3);
        for (auto& f : c.frames)
            f[6] = static_cast<int16_t>(-f[6]); // toward -x
        return c;
    }()));
    auto w = keeperWorld(*a.data);
    EXPECT_EQ(diveI16(*w, 0x210, dive::contactTicks), 6);
    EXPECT_EQ(diveI16(*w, 0x210, dive::contactDist), 150);
    EXPECT_EQ(diveI16(*w, 0x210, dive::contactYawA), 256);
    EXPECT_EQ(diveI16(*w, 0x210, dive::contactYawB), -256);
    EXPECT_EQ(diveI16(*w, 0x210, dive::contactHeight), 70);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(diveByte(*w, 0x210, dive::extentA + k), 0) << "the pose-extent query reports zeros";
}

// When clip 179 and clip 140 resolve to fallback 26, the record stores 26 and takes its distance
// and height from clip 26's contact.
TEST(KeeperTables, MissingClipStoresTheFallbackAndItsContact)
{
    KeeperAnim a;
    a.save(26, 90, 30); // the fallback's clip
    a.seq(179) = AnimSeq{};
    a.seq(179).fallback = 26;
    a.seq(140) = AnimSeq{};
    a.seq(140).fallback = 26;
    auto w = keeperWorld(*a.data);
    EXPECT_EQ(diveI32(*w, 0x20C, dive::clipA), 26);
    EXPECT_EQ(diveI16(*w, 0x20C, dive::contactDist), 90);
    EXPECT_EQ(diveI16(*w, 0x20C, dive::contactHeight), 30);
    EXPECT_EQ(diveI32(*w, 0x20C, dive::nextHeldA), 26);
    EXPECT_EQ(diveI32(*w, 0x20C, dive::nextHeldB), 26);
    // 0x20F has its own static reference to 140, so it resolves to 26 on its own.
    EXPECT_EQ(diveI32(*w, 0x20F, dive::nextHeldA), 26) << "each record resolves its own static ids";
    EXPECT_EQ(diveI32(*w, 0x20D, dive::nextHeldA), -1) << "none stays none";
}

// Every KeeperShared entry is made dirty first, so the reset must write each field rather than
// leave it as it was.
TEST(KeeperTables, ResetLeavesEveryPlanInvalidAndNoAimCell)
{
    KeeperAnim a;
    auto w = keeperWorld(*a.data);
    for (KeeperShared& k : w->shared.keeperShared) {
        k.catchCache[0] = 77;
        k.aimCell = 4;
        k.ballPutDown = 1;
        k.diveWaiting = 1;
        k.lowInvalid = k.shotInvalid = k.shotCrossInvalid = k.crossInvalid = 0;
    }
    PlayerAI_reset_4BEC34(*w);
    for (const KeeperShared& k : w->shared.keeperShared) {
        KeeperShared expected;
        expected.aimCell = -1;
        expected.lowInvalid = expected.shotInvalid = expected.shotCrossInvalid = expected.crossInvalid = 1;
        // memcmp compares each entry's raw bytes with a default KeeperShared in which only aimCell
        // is -1 and the four invalid flags are 1.
        EXPECT_EQ(std::memcmp(&k, &expected, sizeof k), 0);
    }
}

// Two Worlds in one process on different animations each keep the fields of
// their own last reset.
TEST(KeeperTables, EachWorldKeepsItsOwnTable)
{
    // Only wa is reset a second time; wb must still hold the table from its own construction.
    KeeperAnim da;
    da.save(179, 30, 20);
    KeeperAnim db;
    db.save(179, 350, 120);
    auto wa = keeperWorld(*da.data);
    auto wb = keeperWorld(*db.data);
    PlayerAI_reset_4BEC34(*wa);
    EXPECT_EQ(diveI16(*wa, 0x20C, dive::contactDist), 30);
    EXPECT_EQ(diveI16(*wb, 0x20C, dive::contactDist), 350);
    // For wa, distance 30 and height 20 give band 2 and c3 1, so the cell is 8; for wb, distance
    // 350 and height 120 give band 0 and c3 0, so the cell is 1.
    EXPECT_EQ(diveByte(*wa, 0x20C, dive::cell9), 3 * 2 + 1 + 1);
    EXPECT_EQ(diveByte(*wb, 0x20C, dive::cell9), 3 * 0 + 0 + 1) << "top band, the far column";
    EXPECT_EQ(diveI16(*wb, 0x20C, dive::contactHeight), 120);
}

// Keeper_d8 and Keeper_d32 read by key, kAsinBase plus an index or kTabABase plus an offset; keys
// outside these, 0 and all ones among them, read 0.
TEST(KeeperTables, ByteAndWordReadsByKey)
{
    KeeperAnim a;
    auto w = keeperWorld(*a.data);
    for (unsigned i = 0; i < 512; ++i)
        ASSERT_EQ(Keeper_d8(*w, kAsinBase + i), kAsin[i]);
    EXPECT_EQ(Keeper_d8(*w, kAsinBase + 512), 0);
    EXPECT_EQ(Keeper_d8(*w, kAsinBase + 513), 0);
    EXPECT_EQ(Keeper_d8(*w, kTabABase - 1), 0);
    EXPECT_EQ(Keeper_d8(*w, 0), 0);
    EXPECT_EQ(Keeper_d8(*w, 0xFFFFFFFFu), 0);
    // 2670 and 2671 are the table's last two bytes.
    w->keeperMoves.bytes[2670] = 0x12;
    w->keeperMoves.bytes[2671] = 0x34;
    EXPECT_EQ(Keeper_d8(*w, kTabABase + 2671), 0x34);
    EXPECT_EQ(Keeper_d8(*w, kTabABase + 2672), 0);
    // 0x12 | 0x34 << 8 = 0x3412, and the two upper bytes lie past the end.
    EXPECT_EQ(Keeper_d32(*w, kTabABase + 2670), 0x3412u) << "bytes past the end read 0";
    EXPECT_EQ(Keeper_d32(*w, kTabABase + 2516), 768u);
    EXPECT_EQ(Keeper_d32(*w, kAsinBase + 510), uint32_t{kAsin[511]} << 8 | kAsin[510])
        << "the arcsine's last entry is 0, the byte after it outside";
    EXPECT_EQ(Keeper_d32(*w, kTabBBase), 0u);
}

TEST(KeeperTables, SinCosByQuadrant)
{
    // The quarter table gives the sine at 40 and, at 256 - 40 = 216, the cosine at 40; each
    // further quarter turn swaps them and flips signs.
    const int32_t s = detail::kSinQuarter[40];
    const int32_t c = detail::kSinQuarter[216];
    struct Case {
        int angle;
        int32_t sin, cos;
    };
    // The angle wraps every 1024, so -984 gives the same result as 40, and 65536 stands for 1.0.
    for (const Case& k : {Case{40, s, c}, Case{256 + 40, c, -s}, Case{512 + 40, -s, -c}, Case{768 + 40, -c, s},
                          Case{-1024 + 40, s, c}, Case{0, 0, 65536}, Case{256, 65536, 0}}) {
        SCOPED_TRACE(k.angle);
        const SinCos r = sinCos(k.angle);
        EXPECT_EQ(r.sin, k.sin);
        EXPECT_EQ(r.cos, k.cos);
    }
}

} // namespace
