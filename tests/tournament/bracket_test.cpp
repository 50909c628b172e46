/*
 * Tests for KnockoutBracket. makeTree lays the matches out round by round in one flat array. Each
 * match points to the slot its winner takes in a later match (next, nextSlot), and the semi-finals
 * point to a third-place match (loserTo). setWinner and setLoser move teams along those links, and
 * a refused call leaves the bracket exactly as it was. Finals and third-place results are checked
 * separately: one sets the champion, the other records nothing.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tournament/bracket.hpp"

using namespace vd26::tournament;

namespace {

// Returns n consecutive team ids starting at first; teams(4) gives 100, 101, 102, 103.
std::vector<uint32_t> teams(size_t n, uint32_t first = 100)
{
    std::vector<uint32_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

// One digit per match giving its stage, in array order. "223" means two stage-2 matches followed
// by one stage-3 match. This only reads correctly for stages 0 to 9.
std::string stagesOf(const KnockoutBracket& b)
{
    std::string s;
    for (const auto& m : b.matches)
        s += static_cast<char>('0' + m.stage);
    return s;
}

// Collects each match's loserTo in array order, so a whole bracket's loser links compare in one
// check.
std::vector<int32_t> loserTargets(const KnockoutBracket& b)
{
    std::vector<int32_t> v;
    for (const auto& m : b.matches)
        v.push_back(m.loserTo);
    return v;
}

} // namespace

TEST(Bracket, UnusableEntrantCountsGiveAnEmptyBracket)
{
    // Each of these counts is either under four or not a power of two. For all of them makeTree
    // gives no matches and leaves every index at kNoTeam, with or without a third-place match.
    for (size_t n : {0, 1, 2, 3, 6, 12}) {
        SCOPED_TRACE(n);
        for (bool third : {false, true}) {
            const auto b = KnockoutBracket::makeTree(teams(n), third);
            EXPECT_TRUE(b.matches.empty());
            EXPECT_EQ(b.finalIndex, kNoTeam);
            EXPECT_EQ(b.thirdPlaceIndex, kNoTeam);
            EXPECT_EQ(b.champion, kNoTeam);
        }
    }
}

TEST(Bracket, LayoutByEntrantCount)
{
    struct Case {
        size_t n;
        bool third;
        std::string stages;
        uint32_t finalIndex;
        uint32_t thirdIndex;
    };
    // With a third-place match there are n matches: the final sits at n - 2 and third place at n -
    // 1. Without it there are n - 1 matches and the final is last. Four entrants give only the
    // semi-finals and the final even when third place is asked for.
    const Case cases[] = {
        {4, true, "223", 2, kNoTeam}, // too few rounds for a third-place match
        {4, false, "223", 2, kNoTeam},
        {8, true, "11112234", 6, 7},
        {8, false, "1111223", 6, kNoTeam},
        {16, true, "0000000011112234", 14, 15},
        {32, true, "0000000000000000000000001111223" "4", 30, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const auto b = KnockoutBracket::makeTree(teams(c.n), c.third);
        EXPECT_EQ(stagesOf(b), c.stages);
        EXPECT_EQ(b.finalIndex, c.finalIndex);
        EXPECT_EQ(b.thirdPlaceIndex, c.thirdIndex);
        EXPECT_EQ(b.champion, kNoTeam);
        // First round pairs entrants 2i and 2i + 1; every later slot is open.
        for (size_t i = 0; i < b.matches.size(); ++i) {
            // Only the first n / 2 matches start with entrants; for 8 entrants these are matches 0
            // to 3.
            const bool first = i < c.n / 2;
            EXPECT_EQ(b.matches[i].teamA, first ? 100 + 2 * i : kNoTeam) << i;
            EXPECT_EQ(b.matches[i].teamB, first ? 100 + 2 * i + 1 : kNoTeam) << i;
        }
        // Round r starts at n - n/2^r; match j of it feeds match start(r+1) + j/2, slot j%2.
        size_t start = 0;
        // For 8 entrants: at start 0 with count 4, match 1 feeds 4 + 0 = 4 in slot 1; at start 4
        // with count 2, match 5 feeds 6 in slot 1. The loop stops at count 1, so the final's link
        // is checked separately below.
        for (size_t count = c.n / 2; count > 1; start += count, count /= 2) {
            for (size_t j = 0; j < count; ++j) {
                const auto& m = b.matches[start + j];
                EXPECT_EQ(m.next, static_cast<int32_t>(start + count + j / 2)) << start + j;
                EXPECT_EQ(m.nextSlot, j % 2) << start + j;
            }
        }
        EXPECT_EQ(b.matches[c.finalIndex].next, -1);
        if (c.thirdIndex != kNoTeam) {
            EXPECT_EQ(b.matches[c.thirdIndex].next, -1);
        }
        // Only the semi-finals send their losers on, and only with a third-place match.
        std::vector<int32_t> losers(b.matches.size(), -1);
        // The semi-finals sit just before the final. For 8 entrants with third place these are
        // matches 4 and 5, both sending their losers to 7.
        if (c.thirdIndex != kNoTeam)
            losers[c.finalIndex - 2] = losers[c.finalIndex - 1] = static_cast<int32_t>(c.thirdIndex);
        EXPECT_EQ(loserTargets(b), losers);
    }
}

TEST(Bracket, Vd26IsSixteenOpenEntrantsWithThirdPlace)
{
    // Matches 8 to 11 form one round; match 9 is j = 1 of it, so it feeds 12 + 1 / 2 = 12 in slot
    // 1.
    const auto b = KnockoutBracket::vd26();
    ASSERT_EQ(b.matches.size(), 16u);
    EXPECT_EQ(stagesOf(b), "0000000011112234");
    EXPECT_EQ(b.matches[9].next, 12);
    EXPECT_EQ(b.matches[9].nextSlot, 1u);
    EXPECT_EQ(b.finalIndex, 14u);
    EXPECT_EQ(b.thirdPlaceIndex, 15u);
    for (const auto& m : b.matches)
        EXPECT_TRUE(m.teamA == kNoTeam && m.teamB == kNoTeam);
}

TEST(Bracket, EightEntrantsFeedTheSemiFinals)
{
    const auto b = KnockoutBracket::makeTree(teams(8), true);
    EXPECT_EQ(b.matches[0].next, 4);
    EXPECT_EQ(b.matches[0].nextSlot, 0u);
    EXPECT_EQ(b.matches[1].next, 4);
    EXPECT_EQ(b.matches[1].nextSlot, 1u);
    EXPECT_EQ(b.matches[4].loserTo, 7);
    EXPECT_EQ(b.matches[5].loserTo, 7);
}

TEST(Bracket, SetWinnerRefusesWhatIsNotInTheMatch)
{
    // kNoTeam as the fourth entrant leaves match 1's teamB open from the start.
    auto b = KnockoutBracket::makeTree({1, 2, 3, kNoTeam, 5, 6, 7, 8}, true);
    // The copy lets the check below confirm that none of the five refusals changed anything.
    const auto before = b;
    EXPECT_FALSE(b.setWinner(1, 3));   // one slot still open
    EXPECT_FALSE(b.setWinner(0, 3));   // not in the match
    EXPECT_FALSE(b.setWinner(4, 1));   // both slots open
    EXPECT_FALSE(b.setWinner(8, 1));   // no such match
    EXPECT_FALSE(b.setWinner(0, kNoTeam));
    EXPECT_EQ(b, before);

    // Match 0 is j = 0 of the first round, so its winner takes teamA of match 4.
    EXPECT_TRUE(b.setWinner(0, 2));
    EXPECT_EQ(b.matches[4].teamA, 2u);
    EXPECT_TRUE(b.setWinner(0, 1)); // a later report overwrites the slot
    EXPECT_EQ(b.matches[4].teamA, 1u);
    EXPECT_TRUE(b.setWinner(2, 6));
    EXPECT_EQ(b.matches[5].teamA, 6u);
}

TEST(Bracket, FinalSetsChampionThirdPlaceRecordsNothing)
{
    // Teams 1 to 8, so match m starts as 1 + 2m against 2 + 2m, and 1 + 2m is its teamA.
    auto b = KnockoutBracket::makeTree(teams(8, 1), true);
    for (uint32_t m = 0; m < 4; ++m)
        ASSERT_TRUE(b.setWinner(m, 1 + 2 * m));
    ASSERT_TRUE(b.setWinner(4, 1));
    ASSERT_TRUE(b.setLoser(4, 3));
    ASSERT_TRUE(b.setWinner(5, 7));
    ASSERT_TRUE(b.setLoser(5, 5));
    EXPECT_EQ(b.matches[7].teamA, 3u); // first loser reported plays as teamA
    EXPECT_EQ(b.matches[7].teamB, 5u);

    // Winning the third-place match changes no field, the champion included.
    const auto beforeThird = b;
    EXPECT_TRUE(b.setWinner(7, 5));
    EXPECT_EQ(b, beforeThird);
    EXPECT_TRUE(b.setWinner(6, 7));
    EXPECT_EQ(b.champion, 7u);
}

TEST(Bracket, SetLoserNeedsALoserMatchAndRoom)
{
    // 16 entrants: quarter-finals are 8 to 11, semi-finals 12 and 13, the final 14 and third place
    // 15.
    auto b = KnockoutBracket::makeTree(teams(16, 1), true);
    const auto before = b;
    EXPECT_FALSE(b.setLoser(8, 1));  // quarter-final slots open
    EXPECT_FALSE(b.setLoser(0, 1));  // round of 16: no loser match
    EXPECT_FALSE(b.setLoser(16, 1)); // no such match
    EXPECT_EQ(b, before);

    for (uint32_t m = 0; m < 8; ++m)
        ASSERT_TRUE(b.setWinner(m, 1 + 2 * m));
    // Match 8 now holds 1 and 5 and both are set, but a quarter-final has no loserTo, so the call
    // is still refused.
    EXPECT_FALSE(b.setLoser(8, 3)); // a filled quarter-final still has no loser match
    for (uint32_t m = 8; m < 12; ++m)
        ASSERT_TRUE(b.setWinner(m, b.matches[m].teamA));
    EXPECT_FALSE(b.setLoser(12, 99)); // not in the semi-final
    EXPECT_TRUE(b.setLoser(13, b.matches[13].teamB));
    // Match 13's loser was reported first, so it takes teamA of match 15, as the next check shows.
    EXPECT_TRUE(b.setLoser(12, b.matches[12].teamB));
    EXPECT_EQ(b.matches[15].teamA, b.matches[13].teamB);
    EXPECT_EQ(b.matches[15].teamB, b.matches[12].teamB);
    const auto full = b;
    EXPECT_FALSE(b.setLoser(12, b.matches[12].teamA)); // third call: no room
    EXPECT_EQ(b, full);
}

TEST(Bracket, EditedLinksOutsideTheBracketAreRefused)
{
    // next = 100 and loserTo = 8 both point past the eight matches, so both reports below are
    // refused and leave the bracket unchanged.
    auto b = KnockoutBracket::makeTree(teams(8, 1), true);
    b.matches[0].next = 100;
    b.matches[4].teamA = 1;
    b.matches[4].teamB = 3;
    b.matches[4].loserTo = 8;
    const auto edited = b;
    EXPECT_FALSE(b.setWinner(0, 1));
    EXPECT_FALSE(b.setLoser(4, 3));
    EXPECT_EQ(b, edited);
}
