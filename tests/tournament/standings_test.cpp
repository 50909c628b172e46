#include <gtest/gtest.h>

#include <vector>

#include "tournament/standings.hpp"

using namespace vd26::tournament;

namespace {

StandingsRow row(uint16_t team, int32_t key = 0)
{
    StandingsRow r;
    r.team = team;
    r.orderKey = key;
    return r;
}

std::vector<uint16_t> order(const std::vector<StandingsRow>& table)
{
    std::vector<uint16_t> ids;
    for (const auto& r : table)
        ids.push_back(r.team);
    return ids;
}

std::vector<StandingsRow> table(const std::vector<StandingsRow>& rows, const std::vector<MatchResult>& results,
                                const std::vector<TieBreaker>* chain = nullptr,
                                PointsSystem system = PointsSystem::ThreeForWin)
{
    return computeStandings(rows, results, system, chain);
}

const StandingsRow& find(const std::vector<StandingsRow>& t, uint16_t team)
{
    for (const auto& r : t)
        if (r.team == team)
            return r;
    throw std::runtime_error("no row");
}

} // namespace

TEST(Standings, PointsPerSystem)
{
    EXPECT_EQ(winPoints(PointsSystem::ThreeForWin), 3);
    EXPECT_EQ(winPoints(PointsSystem::TwoForWin), 2);
    EXPECT_EQ(winPoints(PointsSystem{7}), 2);
    for (auto s : {PointsSystem::ThreeForWin, PointsSystem::TwoForWin, PointsSystem{200}})
        EXPECT_EQ(drawPoints(s), 1);
    EXPECT_EQ(defaultTieBreakers(),
              (std::vector<TieBreaker>{TieBreaker::OrderKey, TieBreaker::GoalDifference, TieBreaker::GoalsFor,
                                       TieBreaker::HeadToHeadGoals, TieBreaker::Wins, TieBreaker::AwayWins}));
    EXPECT_EQ(&defaultTieBreakers(), &defaultTieBreakers());

    const std::vector<MatchResult> results = {{1, 2, 2, 0}, {3, 4, 1, 1}};
    const std::vector<StandingsRow> rows = {row(1), row(2), row(3), row(4)};
    EXPECT_EQ(find(table(rows, results), 1).points, 3);
    EXPECT_EQ(find(table(rows, results, nullptr, PointsSystem::TwoForWin), 1).points, 2);
    EXPECT_EQ(find(table(rows, results, nullptr, PointsSystem::TwoForWin), 3).points, 1);
}

TEST(Standings, TalliesEachResult)
{
    // 1-1 draw, a home win and an away win.
    const auto t = table({row(1), row(2), row(3), row(4)}, {{1, 2, 1, 1}, {3, 1, 2, 0}, {4, 2, 0, 3}});
    StandingsRow one = row(1);
    one.played = 2, one.drawn = 1, one.lost = 1, one.goalsFor = 1, one.goalsAgainst = 3;
    one.homeGoals = 1, one.goalDiff = -2, one.points = 1;
    StandingsRow two = row(2);
    two.played = 2, two.won = 1, two.drawn = 1, two.goalsFor = 4, two.goalsAgainst = 1;
    two.awayGoals = 4, two.awayWins = 1, two.goalDiff = 3, two.points = 4;
    StandingsRow three = row(3);
    three.played = 1, three.won = 1, three.goalsFor = 2, three.homeGoals = 2, three.goalDiff = 2, three.points = 3;
    StandingsRow four = row(4);
    four.played = 1, four.lost = 1, four.goalsAgainst = 3, four.goalDiff = -3;
    EXPECT_EQ(t, (std::vector<StandingsRow>{two, three, one, four}));
}

TEST(Standings, UnusableResultsChangeNothing)
{
    const std::vector<StandingsRow> rows = {row(1), row(2), row(3)};
    struct Case {
        const char* what;
        MatchResult result;
    };
    const Case cases[] = {
        {"home team without a row", {9, 1, 3, 0}},
        {"away team without a row", {1, 9, 3, 0}},
        {"same team on both sides", {2, 2, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table(rows, {c.result}), table(rows, {}));
        for (const auto& r : table(rows, {c.result}))
            EXPECT_EQ(r.played, 0);
    }
    // Two rows of one team do not make a result against itself count.
    EXPECT_EQ(table({row(5), row(5)}, {{5, 5, 1, 0}}), table({row(5), row(5)}, {}));
}

TEST(Standings, LaterRowOfATeamCollectsItsResults)
{
    const auto t = table({row(7, 0), row(7, 1), row(8, 2)}, {{7, 8, 2, 1}});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].orderKey, 1);
    EXPECT_EQ(t[0].won, 1);
    EXPECT_EQ(t[0].points, 3);
    // The untouched row of the same team stays behind, unchanged.
    EXPECT_EQ(t[1].orderKey, 0);
    EXPECT_EQ(t[1].played, 0);
    // Two rows equal on every criterion keep their input order (stable sort).
    const auto same = table({row(7, 5), row(7, 5)}, {});
    EXPECT_EQ(same[0], row(7, 5));
}

TEST(Standings, DefaultChainOrdersLevelTeamsByOrderKey)
{
    // A beats B 5-0, B beats C, C beats D, D beats A: all on 3 points with
    // different goal differences. The order key comes first in the default
    // chain, so goal difference never gets a say.
    const std::vector<StandingsRow> rows = {row(40, 0), row(30, 1), row(20, 2), row(10, 3)};
    const std::vector<MatchResult> results = {{40, 30, 5, 0}, {30, 20, 1, 0}, {20, 10, 1, 0}, {10, 40, 1, 0}};
    EXPECT_EQ(order(table(rows, results)), (std::vector<uint16_t>{40, 30, 20, 10}));
    const std::vector<TieBreaker> byDifference = {TieBreaker::GoalDifference};
    EXPECT_EQ(order(table(rows, results, &byDifference)), (std::vector<uint16_t>{40, 10, 20, 30}));
}

TEST(Standings, PointsPerGameCountsNoMatchesAsOne)
{
    // All on 4 points: 400 (no matches counted as one), 200 and 133.
    StandingsRow three = row(1);
    three.played = 3, three.won = 1, three.drawn = 1, three.lost = 1;
    StandingsRow two = row(2);
    two.played = 2, two.won = 1, two.drawn = 1;
    StandingsRow none = row(3);
    none.won = 1, none.drawn = 1;
    const std::vector<TieBreaker> ppg = {TieBreaker::PointsPerGame};
    EXPECT_EQ(order(table({three, two, none}, {}, &ppg)), (std::vector<uint16_t>{3, 2, 1}));
    none.played = -2;
    EXPECT_EQ(order(table({three, two, none}, {}, &ppg)), (std::vector<uint16_t>{3, 2, 1}));
}

TEST(Standings, HeadToHeadSpansTheWholeLevelRun)
{
    // A (1), B (3) and C (2) beat each other in a circle and all lose to D (4).
    // Goal difference puts A last; B and C stay level on it. Among all three,
    // B scored 5 and C 1; between B and C alone C would lead, and counting
    // C's five goals against D (more points) would put C first as well.
    const std::vector<StandingsRow> rows = {row(1, 0), row(3, 1), row(2, 2), row(4, 3)};
    const std::vector<MatchResult> results = {
        {3, 1, 5, 4}, {2, 3, 1, 0}, {1, 2, 1, 0}, {4, 1, 2, 0}, {4, 3, 1, 0}, {4, 2, 6, 5},
    };
    const std::vector<TieBreaker> chain = {TieBreaker::GoalDifference, TieBreaker::HeadToHeadGoals};
    const auto t = table(rows, results, &chain);
    ASSERT_EQ(find(t, 3).goalDiff, find(t, 2).goalDiff);
    EXPECT_EQ(order(t), (std::vector<uint16_t>{4, 3, 2, 1}));
}

TEST(Standings, EmptyOrUnknownChainFallsBackToTeamId)
{
    const std::vector<StandingsRow> rows = {row(9, 0), row(3, 1), row(7, 2), row(1, 3)};
    const std::vector<TieBreaker> empty;
    const std::vector<TieBreaker> unknown = {TieBreaker{9}, TieBreaker{200}};
    EXPECT_EQ(order(table(rows, {}, &empty)), (std::vector<uint16_t>{1, 3, 7, 9}));
    EXPECT_EQ(order(table(rows, {}, &unknown)), (std::vector<uint16_t>{1, 3, 7, 9}));
    EXPECT_EQ(order(table(rows, {})), (std::vector<uint16_t>{9, 3, 7, 1}));
    EXPECT_TRUE(table({}, {{1, 2, 0, 0}}).empty());
}

TEST(Standings, ExistingCountersAreAddedTo)
{
    StandingsRow a = row(1);
    a.played = 2, a.won = 2, a.goalsFor = 4, a.lost = 9; // lost left stale on purpose
    StandingsRow b = row(2);
    b.played = 1, b.lost = 7, b.goalsAgainst = 3;
    StandingsRow c = row(3);
    c.drawn = 1, c.lost = 5, c.goalsFor = 2, c.goalDiff = 50, c.points = 50;
    const auto t = table({a, b, c}, {{1, 2, 1, 0}});
    EXPECT_EQ(find(t, 1).played, 3);
    EXPECT_EQ(find(t, 1).won, 3);
    EXPECT_EQ(find(t, 1).lost, 0);  // recomputed: took part
    EXPECT_EQ(find(t, 1).points, 9);
    EXPECT_EQ(find(t, 2).lost, 2);
    EXPECT_EQ(find(t, 2).goalDiff, -4);
    EXPECT_EQ(find(t, 3).lost, 5);  // untouched row keeps its counter
    EXPECT_EQ(find(t, 3).goalDiff, 2); // but difference and points are recomputed
    EXPECT_EQ(find(t, 3).points, 1);
}
