// The front end's competition: the group draw of the draw screen and the
// tournament played once from the pool, checked against values worked out
// by hand from the fixture list and the seeded results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "app/frontend/fe_tourney.hpp"

namespace {

using namespace vd26::app;
using vd26::tournament::kNoTeam;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Returns n ids counting up from 0, so a pool of 40 holds 0..39 and every expected team number
// below is also that team's slot; n = 0 gives an empty pool.
std::vector<uint16_t> poolOf(size_t n)
{
    std::vector<uint16_t> ids(n);
    std::iota(ids.begin(), ids.end(), uint16_t{0}); // id = slot, so teams read as slots
    return ids;
}

// Each order is fixed for its pool size and counter, so the draw screen deals the same groups
// whenever it is given the same counter.
TEST(GroupDrawOrder, DealsTheSameGroupsForACounterOnEveryRun)
{
    struct Case {
        size_t pool;
        int counter;
        std::vector<int> order;
    };
    // A pool under 32 gives an order as long as the pool, and counters 0 and 1 give different
    // orders for 32.
    const Case cases[] = {
        {32, 0, {15, 28, 12, 19, 25, 16, 20, 10, 9, 3, 18, 30, 11, 7, 26, 21,
                 24, 6,  0,  29, 14, 13, 1,  22, 27, 4, 5,  31, 2,  23, 17, 8}},
        {32, 1, {2, 9, 11, 14, 30, 10, 7, 17, 18, 22, 28, 15, 23, 16, 5,  27,
                 29, 20, 6, 31, 26, 0, 19, 3, 21, 8, 13, 1, 24, 25, 4, 12}},
        // More than 32 in the pool: only the first 32 are dealt, as for 32.
        {40, 0, {15, 28, 12, 19, 25, 16, 20, 10, 9, 3, 18, 30, 11, 7, 26, 21,
                 24, 6,  0,  29, 14, 13, 1,  22, 27, 4, 5,  31, 2,  23, 17, 8}},
        {5, 0, {4, 2, 3, 1, 0}},
        {3, 0, {0, 2, 1}},
        {2, 0, {0, 1}},
        {1, 0, {0}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        // The trace names the failing case, since all cases share one EXPECT inside the loop.
        SCOPED_TRACE(testing::Message() << "pool " << c.pool << " counter " << c.counter);
        EXPECT_THAT(groupDrawOrder(c.pool, c.counter), ElementsAreArray(c.order));
    }
}

// Checks every counter from 0 to 99 on a full pool of 32.
TEST(GroupDrawOrder, EveryCounterGivesAPermutation)
{
    for (int counter = 0; counter <= 99; ++counter) {
        std::vector<int> z = groupDrawOrder(32, counter);
        // Sorting drops the order, so any repeated or missing slot shows up as a mismatch against
        // 0..31.
        std::sort(z.begin(), z.end());
        std::vector<int> all(32);
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(z, all) << "counter " << counter;
    }
}

class TourneyModelTest : public testing::Test {
protected:
    // Each test gets a fresh model from a 40-team pool with -1 as the picked team, the case the
    // last test calls "none picked".
    std::unique_ptr<TourneyModel> model = buildTourneyModel(poolOf(40), -1);
};

TEST_F(TourneyModelTest, GroupMatchesScoreFromTheSeededSourceInListOrder)
{
    ASSERT_TRUE(model);
    const auto& first = model->run.fixtures().front();
    EXPECT_EQ(first.group, 7);
    EXPECT_EQ(first.home.index, 29);
    EXPECT_EQ(first.away.index, 30);
    const auto& result = model->run.groupResults(7).front();
    EXPECT_EQ(result.homeTeam, 29);
    EXPECT_EQ(result.awayTeam, 30);
    EXPECT_EQ(result.homeGoals, 1);
    EXPECT_EQ(result.awayGoals, 3);
    // Eight groups of four play each pairing once, 4 × 3 / 2 = 6 matches a group.
    for (size_t g = 0; g < 8; ++g)
        EXPECT_EQ(model->run.groupResults(g).size(), 6u) << "group " << g;
}

TEST_F(TourneyModelTest, GroupTablesRankByPointsThenTheOrderKey)
{
    ASSERT_TRUE(model);
    // Expected group winner and runner-up for groups A to H, given as slots because ids equal
    // slots.
    const std::array<std::pair<int, int>, 8> topTwo = {{{2, 0}, {4, 5}, {8, 11}, {14, 15}, {17, 18}, {22, 23},
                                                        {25, 27}, {29, 30}}};
    for (size_t g = 0; g < 8; ++g) {
        SCOPED_TRACE(testing::Message() << "group " << g);
        const auto& rows = model->standings(g);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].team, topTwo[g].first);
        EXPECT_EQ(rows[1].team, topTwo[g].second);
    }
    // Group C: slot 11 has the better goal difference, but level on points the
    // place in the group decides first.
    const auto& c = model->standings(2);
    // Group C's top two are level on points, yet the leader has a goal difference of 1 against the
    // runner-up's 2, so goal difference does not break this tie.
    EXPECT_EQ(c[0].points, c[1].points);
    EXPECT_EQ(c[0].goalDiff, 1);
    EXPECT_EQ(c[1].goalDiff, 2);
}

TEST_F(TourneyModelTest, KnockoutIsPlayedToTheEnd)
{
    ASSERT_TRUE(model);
    const auto& w = model->koWinners();
    // Checks the first eight knockout winners in bracket order.
    EXPECT_THAT(std::vector<uint32_t>(w.begin(), w.begin() + 8), ElementsAre(15, 4, 22, 25, 5, 11, 17, 27));
    // No winner slot may hold kNoTeam, so every bracket match was decided.
    EXPECT_TRUE(std::none_of(w.begin(), w.end(), [](uint32_t t) { return t == kNoTeam; }));
    const auto& bracket = model->bracket();
    ASSERT_EQ(bracket.matches.size(), 16u);
    // Match 14 holds the two finalists, and its winner, w[14], is the champion.
    EXPECT_EQ(bracket.matches[14].teamA, 22u);
    EXPECT_EQ(bracket.matches[14].teamB, 27u);
    EXPECT_EQ(bracket.champion, 22u);
    EXPECT_EQ(w[14], 22u);
    // The third-place match is played by the semi-final losers.
    const auto& l = model->koLosers();
    const auto& third = bracket.matches[bracket.thirdPlaceIndex];
    // The order of the two teams is not fixed, so the pair is compared unordered against the
    // losers at 12 and 13.
    EXPECT_THAT((std::array{third.teamA, third.teamB}), testing::UnorderedElementsAre(l[12], l[13]));
    EXPECT_EQ(w[15], 5u);
    // Sixteen entrants, the top two of each of the eight groups.
    EXPECT_EQ(model->entrants().size(), 16u);
}

// Two builds from the same pool must agree on bracket, winners, losers and every group table.
TEST(TourneyModel, IsTheSameOnEveryBuild)
{
    const auto a = buildTourneyModel(poolOf(32), -1);
    const auto b = buildTourneyModel(poolOf(32), -1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->bracket(), b->bracket());
    EXPECT_EQ(a->koWinners(), b->koWinners());
    EXPECT_EQ(a->koLosers(), b->koLosers());
    for (size_t g = 0; g < 8; ++g)
        EXPECT_EQ(a->standings(g), b->standings(g));
}

TEST(TourneyModel, NeedsThirtyTwoTeams)
{
    // Fewer than 32 teams, including none, gives a null model rather than a partial one.
    EXPECT_EQ(buildTourneyModel(poolOf(31), -1), nullptr);
    EXPECT_EQ(buildTourneyModel({}, -1), nullptr);
}

TEST(TourneyModel, UserGroupFollowsThePickedTeamsLowSixteenBits)
{
    struct Case {
        const char* what;
        int picked;
        int group;
    };
    const Case cases[] = {
        {"none picked", -1, 0},
        {"slot 29", 29, 7},
        {"slot 4", 4, 1},
        {"in the pool but not among the 32", 35, 0},
        {"compared in 16 bits", 65536 + 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh 40-team model with its own picked value.
        const auto m = buildTourneyModel(poolOf(40), c.picked);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->userGroup, c.group);
    }
    // A team in two slots: the last slot names the group.
    std::vector<uint16_t> twice = poolOf(32);
    // Id 3 now sits at slot 3 and slot 30; slot 30 is in group 7, so the expected 7 shows the
    // later slot wins.
    twice[30] = 3;
    EXPECT_EQ(buildTourneyModel(twice, 3)->userGroup, 7);
}

} // namespace
