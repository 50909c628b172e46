/*
 * Tests for generateSchedule and drawBelow. The schedule is kFixtureCount fixtures with no spare
 * capacity. The first 48 are group games, ordered by the seed alone, in which each group's four
 * slots meet once each across three matchdays. The last 16 are knockout fixtures in fixed places,
 * built from group places and earlier results. drawBelow turns a 32-bit output into an index below
 * a bound by multiplying and keeping the high half, drawing again when the low half falls under
 * the bias threshold.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <numeric>
#include <vector>

#include "tournament/schedule.hpp"

using namespace vd26::tournament;

namespace {

// Returns kSlotTotal consecutive team ids starting at first.
std::array<uint16_t, kSlotTotal> slotIds(uint16_t first)
{
    std::array<uint16_t, kSlotTotal> ids{};
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

// The helpers build a side of each kind: slot(i) for a group game, place(group, position) with 1
// for winner and 2 for runner-up, and resultOf(k) for the winner of knockout match k.
FixtureSide slot(int i)
{
    return {SideKind::Slot, i, 0};
}

FixtureSide place(int group, int position)
{
    return {SideKind::GroupPosition, group, position};
}

FixtureSide resultOf(int k)
{
    return {SideKind::KnockoutResult, k, 0};
}

} // namespace

TEST(Schedule, KnockoutFixturesKeepTheirPlaces)
{
    const auto list = generateSchedule(slotIds(0), kDefaultScheduleSeed);
    ASSERT_EQ(list.size(), kFixtureCount);
    // Equal capacity and size show the list is allocated for exactly kFixtureCount fixtures.
    EXPECT_EQ(list.capacity(), kFixtureCount);
    // C1-D2, B1-A2, F1-E2, G1-H2, A1-B2, D1-C2, E1-F2, H1-G2.
    const Fixture expected[16] = {
        {place(2, 1), place(3, 2), -1, -1, 0},   {place(1, 1), place(0, 2), -1, -1, 1},
        {place(5, 1), place(4, 2), -1, -1, 2},   {place(6, 1), place(7, 2), -1, -1, 3},
        {place(0, 1), place(1, 2), -1, -1, 4},   {place(3, 1), place(2, 2), -1, -1, 5},
        {place(4, 1), place(5, 2), -1, -1, 6},   {place(7, 1), place(6, 2), -1, -1, 7},
        {resultOf(0), resultOf(1), -1, -1, 8},   {resultOf(2), resultOf(3), -1, -1, 9},
        {resultOf(4), resultOf(5), -1, -1, 10},  {resultOf(6), resultOf(7), -1, -1, 11},
        {resultOf(8), resultOf(9), -1, -1, 12},  {resultOf(10), resultOf(11), -1, -1, 13},
        {resultOf(12), resultOf(13), -1, -1, 15}, {resultOf(12), resultOf(13), -1, -1, 14},
    };
    // Positions 62 and 63 carry knockout indexes 15 and 14, so the third-place match comes before
    // the final in the list.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(list[48 + i], expected[i]) << "position " << 48 + i;
}

TEST(Schedule, EveryGroupPlaysEachOtherOncePerMatchday)
{
    // Seeds include both ends of the 32-bit range.
    for (uint32_t seed : {0u, 1u, 6221089u, kDefaultScheduleSeed, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        const auto list = generateSchedule(slotIds(0), seed);
        std::map<int, std::vector<const Fixture*>> byGroup;
        for (size_t i = 0; i < kGroupFixtureCount; ++i) {
            const Fixture& f = list[i];
            ASSERT_GE(f.group, 0);
            ASSERT_LT(f.group, 8);
            EXPECT_EQ(f.koIndex, -1);
            EXPECT_EQ(f.home.kind, SideKind::Slot);
            EXPECT_EQ(f.away.kind, SideKind::Slot);
            byGroup[f.group].push_back(&f);
        }
        ASSERT_EQ(byGroup.size(), 8u);
        for (const auto& [g, fixtures] : byGroup) {
            ASSERT_EQ(fixtures.size(), 6u);
            std::map<int, int> games;                  // slot -> games
            std::map<std::pair<int, int>, int> played; // (slot, matchday) -> games
            std::map<std::pair<int, int>, int> pairs;  // unordered pair -> games
            for (const Fixture* f : fixtures) {
                for (int s : {f->home.index, f->away.index}) {
                    // Group g owns slots 4g to 4g + 3.
                    EXPECT_TRUE(s >= 4 * g && s < 4 * g + 4) << "slot " << s << " in group " << g;
                    ++games[s];
                    ++played[{s, f->matchday}];
                }
                ++pairs[{std::min(f->home.index, f->away.index), std::max(f->home.index, f->away.index)}];
            }
            EXPECT_EQ(games.size(), 4u);
            for (const auto& [s, n] : games)
                EXPECT_EQ(n, 3) << s;
            // Six fixtures give 12 appearances. Twelve distinct (slot, matchday) pairs means no
            // slot plays twice on one matchday.
            EXPECT_EQ(played.size(), 12u); // each slot once on each matchday
            // Six distinct unordered pairs is every pairing of four slots, each played once.
            EXPECT_EQ(pairs.size(), 6u);
        }
    }
}

TEST(Schedule, SeedGivesTheSameListWhateverTheTeams)
{
    const auto list = generateSchedule(slotIds(0), kDefaultScheduleSeed);
    // Fixtures name slots, not team ids, so different ids give the same list.
    EXPECT_EQ(generateSchedule(slotIds(500), kDefaultScheduleSeed), list);
    EXPECT_EQ(generateSchedule(slotIds(0), kDefaultScheduleSeed), list);
    EXPECT_NE(generateSchedule(slotIds(0), 6221089), list);

    // The list the front end and the scripted runs rely on.
    EXPECT_EQ(list[0], (Fixture{slot(29), slot(30), 7, 1, -1}));
    EXPECT_EQ(list[1], (Fixture{slot(29), slot(31), 7, 2, -1}));
    EXPECT_EQ(list[2], (Fixture{slot(5), slot(6), 1, 1, -1}));
}

TEST(Schedule, DrawBelowRejectsTheBiasedLowRange)
{
    struct Case {
        const char* what;
        uint32_t bound;
        std::vector<uint32_t> outputs;
        uint32_t index;
        size_t draws;
    };
    // "plain draw": 0x80000001 x 48 = 24 x 2^32 + 48, so the index is 24, and low bits of 48 are
    // at least the threshold 16. "top of range": 0xFFFFFFFF x 48 has high half 47. "bound one":
    // the threshold is 0, so nothing is rejected.
    const Case cases[] = {
        {"plain draw", 48, {0x80000001u}, 24, 1},
        {"top of range", 48, {0xFFFFFFFFu}, 47, 1},
        // 0 x 3 has low bits 0, below the threshold (2^32 - 3) mod 3 = 1.
        {"rejected once", 3, {0, 0x80000000u}, 1, 2},
        {"rejected twice", 3, {0, 0, 0xFFFFFFFFu}, 2, 3},
        // 89478486 x 48 = 2^32 + 32: low bits below the bound, but not below
        // the threshold 2^32 mod 48 = 16, so it is kept.
        {"low but kept", 48, {89478486u}, 1, 1},
        {"low and rejected", 48, {0, 89478486u}, 1, 2},
        {"bound one", 1, {0x12345678u}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t used = 0;
        // The counter records how many outputs drawBelow took; at() throws if it asks for more
        // than the case supplies.
        const uint32_t j = drawBelow([&] { return c.outputs.at(used++); }, c.bound);
        EXPECT_EQ(j, c.index);
        EXPECT_EQ(used, c.draws);
    }
}
