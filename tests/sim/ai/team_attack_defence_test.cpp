#include <algorithm>
#include <numeric>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/ai_fixture.hpp"
#include "sim/ai/team_ai.hpp"

namespace vd26::sim {
namespace {

using namespace ai;
using doubles::seamArgsOf;
using ::testing::ElementsAre;
using testing::AiWorld;

struct TeamBrain : ::testing::Test, AiWorld {};

// ---- Shell sort -----------------------------------------------------------------

TEST(SortShellDesc, SortsEveryPermutationDescendingAndCarriesItsValues)
{
    for (int n = 0; n <= 8; ++n) {
        // Values with repeats, so equal keys are part of every permutation.
        std::vector<int> values(n);
        for (int i = 0; i < n; ++i)
            values[i] = (i * 7) % 5 - 2;
        std::sort(values.begin(), values.end());
        do {
            std::vector<int> v = values;
            std::vector<int> c(n);
            std::iota(c.begin(), c.end(), 0);
            Sort_shellDesc(n, v.data(), c.data());
            ASSERT_TRUE(std::is_sorted(v.rbegin(), v.rend())) << "n " << n;
            std::vector<int> seen = c;
            std::sort(seen.begin(), seen.end());
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(seen[i], i); // a permutation of the carried values
                ASSERT_EQ(v[i], values[c[i]]);
            }
        } while (std::next_permutation(values.begin(), values.end()));
    }
}

TEST(SortShellDesc, EqualValuesMoveAsTheGapsTakeThemNotStably)
{
    struct Case {
        const char* what;
        std::vector<int> v;
        std::vector<int> carried; // original positions after the sort
    };
    const Case cases[] = {
        // Gap 4 first moves the last 2 to the front past the other 2s.
        {"n 5", {1, 2, 2, 3, 2}, {3, 4, 1, 2, 0}},
        // Gap 4 swaps positions 1 and 5; gap 1 keeps the rest in place.
        {"n 6", {5, 1, 1, 1, 1, 2}, {0, 5, 2, 3, 4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> v = c.v;
        std::vector<int> carried(v.size());
        std::iota(carried.begin(), carried.end(), 0);
        Sort_shellDesc(static_cast<int>(v.size()), v.data(), carried.data());
        EXPECT_EQ(carried, c.carried);
        std::vector<int> stable(v.size());
        std::iota(stable.begin(), stable.end(), 0);
        std::stable_sort(stable.begin(), stable.end(), [&](int a, int b) { return c.v[a] > c.v[b]; });
        EXPECT_NE(carried, stable);
    }
}

// ---- marking pairs ----------------------------------------------------------------

TEST_F(TeamBrain, MarkAndUnmark)
{
    Team_mark(w, 3, 15);
    EXPECT_EQ(w.players[3].markTarget, 16);
    EXPECT_EQ(w.players[3].markTimer, 120);
    EXPECT_EQ(w.players[15].markedBy, 4);
    EXPECT_EQ(w.teams[0].markingPairs, 1);
    Team_mark(w, -1, 15); // nobody: nothing
    EXPECT_EQ(w.teams[0].markingPairs, 1);

    // The count taken down is the marked player's team's, pair or no pair.
    w.teams[1].markingPairs = 1;
    Team_unmark(w, 15);
    EXPECT_EQ(w.players[3].markTarget, 0);
    EXPECT_EQ(w.players[15].markedBy, 0);
    EXPECT_EQ(w.players[15].markTimer, 0);
    EXPECT_EQ(w.teams[1].markingPairs, 0);
    EXPECT_EQ(w.teams[0].markingPairs, 1);
    w.teams[1].markingPairs = 2;
    Team_unmark(w, 16);
    EXPECT_EQ(w.teams[1].markingPairs, 1);
    Team_unmark(w, 16);
    Team_unmark(w, 16);
    EXPECT_EQ(w.teams[1].markingPairs, 0); // floored at 0
}

TEST_F(TeamBrain, PossessionChangeDissolvesPairsAndKeepsTimers)
{
    Team_mark(w, 3, 15);
    Team_mark(w, 4, 16);
    Team_onPossessionChange(w, 0);
    EXPECT_EQ(w.players[3].markTarget, 0);
    EXPECT_EQ(w.players[16].markedBy, 0);
    EXPECT_EQ(w.players[3].markTimer, 120);
    EXPECT_EQ(w.teams[0].markingPairs, 0);
}

// ---- possession ---------------------------------------------------------------------

TEST_F(TeamBrain, PossessionDecision)
{
    struct Case {
        const char* what;
        int holder;          // -1 loose
        Vec3 ball;
        Vec3 landing;
        int result;
        uint32_t flags;      // team 0's flags 0x300 afterwards
    };
    const int L = w.pitch.halfLength;
    const Case cases[] = {
        {"ball played back past a quarter length", -1, {0, 0, 0}, {0, 0, -L / 2 - 2}, 0, kBallGoesBack},
        {"ball played back a quarter length exactly", -1, {0, 0, 0}, {0, 0, -L / 2}, 1, 0},
        {"own AI holder", 5, {0, 0, 0}, {0, 0, 0}, 1, 0},
        {"opponent AI holder", 16, {0, 0, 0}, {0, 0, 0}, 0, 0},
        {"loose, lands in the attacking third nearer us", -1, {0, 0, 1000}, {0, 0, 1000}, 1, 0},
        {"loose wide in the attacking third", -1, {1500, 0, 1500}, {1500, 0, 1500}, 1, kAttackingSituation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld a;
        a.place(5, 0, 200);
        a.place(16, 0, 400);
        a.ballAt(c.ball.x, c.ball.z);
        a.w.ball.landingPoint = c.landing;
        a.w.ball.possessor = c.holder;
        ballChaser(a.w.teams[0]) = keyPlayer(a.w.teams[0]) = 5;
        ballChaser(a.w.teams[1]) = keyPlayer(a.w.teams[1]) = 16;
        EXPECT_EQ(Team_decidePossession(a.w, 0), c.result);
        EXPECT_EQ(a.w.teams[0].teamFlags & 0x300, c.flags);
    }
}

TEST_F(TeamBrain, NoChaserMeansNoPossession)
{
    w.ball.possessor = 5;
    ballChaser(w.teams[0]) = 5;
    EXPECT_EQ(Team_decidePossession(w, 0), 0); // the opponents have no chaser
}

TEST_F(TeamBrain, BeatsDefender)
{
    place(9, 0, 1500);
    ballAt(0, 1500);
    w.ball.possessor = 9;
    for (int row = 11; row < 22; ++row)
        place(row, 0, -500 + 10 * row); // every outfield opponent behind him
    place(11, 0, 2544);               // the goalkeeper on his line does not count
    int vec[3] = {7, 0, 0};
    EXPECT_TRUE(Team_beatsDefender_4DBA34(w, 9, vec));
    EXPECT_EQ(vec[0], 7);
    EXPECT_EQ(vec[2], 2544 - 1500);
    place(15, 0, 1600);
    EXPECT_FALSE(Team_beatsDefender_4DBA34(w, 9, nullptr));
    place(9, 0, -10); // own half
    EXPECT_FALSE(Team_beatsDefender_4DBA34(w, 9, nullptr));
}

// ---- man-marking ---------------------------------------------------------------------

TEST_F(TeamBrain, AiLevelZeroDissolvesEveryPairAndMakesNone)
{
    w.teams[0].aiLevel = 0;
    Team_mark(w, 3, 15);
    place(17, 100, -1800); // a deep opponent nobody marks
    ballAt(0, 0);
    Team_defendAi_4D39E4(w, 0);
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        EXPECT_EQ(w.players[row].markTarget, 0);
        EXPECT_EQ(w.players[row].markedBy, 0);
    }
}

TEST_F(TeamBrain, DeepOpponentGetsAGoalSideMarker)
{
    TeamState& t = w.teams[0];
    t.aiLevel = 1;
    t.mentality = 2;
    ballAt(0, 0);
    place(17, 100, -1800); // deep in team 0's half
    place(4, 150, -2100);  // goal-side of the ball and nearest him
    place(3, 100, -1500);  // nearer, but on the ball side... still goal-side
    place(3, 1000, 300);   // upfield of the ball: not goal-side
    ballAt(0, 0);
    Team_defendAi_4D39E4(w, 0);
    EXPECT_EQ(w.players[17].markedBy, 4 + 1);
    EXPECT_EQ(w.players[4].markTarget, 17 + 1);
    for (int row = 0; row < kTeamPlayers; ++row)
        EXPECT_EQ(w.players[row].flags & 0x2, 0);
}

// ---- human tactics -------------------------------------------------------------------

TEST_F(TeamBrain, OffsideTrapEndsAfter360TicksWithTheRunFlagsCleared)
{
    Team_armOffsideTrap(w, 0);
    ASSERT_EQ(w.teams[0].activeTactic, 1);
    w.players[6].flags |= 0x200000;
    w.timing.ticksThisFrame = 361;
    Team_ai_4DA3C4(w, 0);
    EXPECT_EQ(w.teams[0].activeTactic, 0);
    EXPECT_EQ(w.players[6].flags & 0x200000, 0);
}

TEST_F(TeamBrain, PressSendsTheTwoNearestEligiblePlayersFromDifferentSides)
{
    ballAt(0, 0);
    w.ball.possessor = 16;
    keyPlayer(w.teams[1]) = 16;
    place(16, 0, 0);
    for (int row : {6, 7, 8})
        w.players[row].flags |= 0x200, w.players[row].activeRole = 3;
    place(6, -100, -100);
    place(7, -120, -110); // same side as 6: skipped
    place(8, 150, -100);
    Team_startPress(w, 0);
    EXPECT_EQ(w.teams[0].activeTactic, 4);
    EXPECT_EQ(pressTarget(w.teams[0]), 16);
    EXPECT_EQ(state(6), 0x383);
    EXPECT_EQ(state(7), 0x004);
    EXPECT_EQ(state(8), 0x383);
    EXPECT_EQ(w.players[6].flags & 0x200000, 0x200000);
    EXPECT_EQ(w.players[7].flags & 0x200000, 0);
    EXPECT_EQ(pressersSent(w.teams[0]), 2);
}

// ---- base state after a hold ------------------------------------------------------------

TEST_F(TeamBrain, BaseStateAfterAHold)
{
    struct Case {
        const char* what;
        int holder;
        int phase;
        int row;
        int stateBefore;
        int stateAfter; // -1: no change
    };
    const Case cases[] = {
        {"loose, the chaser chases", -1, kPhaseOpenPlay, 5, 0x004, 0x309},
        {"loose, the chaser already receiving stops", -1, kPhaseOpenPlay, 5, 0x303, 0x004},
        {"loose, anyone else positions", -1, kPhaseOpenPlay, 6, 0x002, 0x004},
        {"loose at a restart, AI positions", -1, kPhaseThrowIn, 6, 0x002, 0x004},
        {"own ball, the receiver runs", 7, kPhaseOpenPlay, 8, 0x004, 0x30B},
        {"own ball at kick-off, the receiver positions", 7, kPhaseKickOff, 8, 0x002, 0x004},
        {"their ball, the goal-side pick presses", 16, kPhaseOpenPlay, 4, 0x004, 0x280},
        {"their ball, another presser far behind drops off", 16, kPhaseOpenPlay, 3, 0x280, 0x001},
        {"their ball, anyone else keeps his state", 16, kPhaseOpenPlay, 6, 0x002, -1},
        {"their ball at a restart", 16, kPhaseThrowIn, 6, 0x002, -1},
        {"no state set when it is already the one", -1, kPhaseOpenPlay, 6, 0x004, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld a;
        a.place(4, 0, -300);
        a.place(3, 0, -1000);
        a.ballAt(0, 0);
        a.w.match.phase = c.phase;
        a.w.ball.possessor = c.holder;
        ballChaser(a.w.teams[0]) = 5;
        goalSidePlayer(a.w.teams[0]) = 4;
        a.w.teams[0].designatedReceiver = 8;
        a.w.players[c.row].stateId = c.stateBefore;
        a.w.players[c.row].stateTimer = 77; // a new state restarts it
        Player_resetIdle_4BD308(a.w, c.row);
        if (c.stateAfter < 0) {
            EXPECT_EQ(a.state(c.row), c.stateBefore);
            EXPECT_EQ(a.w.players[c.row].stateTimer, 77);
        } else {
            EXPECT_EQ(a.state(c.row), c.stateAfter);
        }
    }
}

TEST_F(TeamBrain, BaseStateOfTheHolderMakesHimKeyPlayer)
{
    w.ball.possessor = 7;
    w.players[7].stateId = 0x308;
    Player_resetIdle_4BD308(w, 7);
    EXPECT_EQ(keyPlayer(w.teams[0]), 7);
    EXPECT_EQ(state(7), 0x308);
}

TEST_F(TeamBrain, CountsAroundTheBall)
{
    ballAt(0, 0);
    for (int row = 1; row < kTeamPlayers; ++row)
        place(row, 0, row <= 4 ? -500 : 500);
    place(5, 0, 20); // within 48 ahead: counted both behind and ahead
    for (int row = 1; row < kTeamPlayers; ++row)
        w.players[row].activeRole = 3;
    w.players[2].activeRole = w.players[3].activeRole = w.players[9].activeRole = 2;
    w.players[3].markTarget = 15 + 1; // marking: not free
    Team_attackAi_4D35AC(w, 0);
    EXPECT_EQ(behindBallCount(w.teams[0]), 5);
    EXPECT_EQ(aheadOfBallCount(w.teams[0]), 6);
    EXPECT_EQ(freeDefenderCount(w.teams[0]), 1); // player 2; 9 is ahead of the ball
}

} // namespace
} // namespace vd26::sim

namespace vd26::sim {
namespace {

// Push-up: human back-unit players far from their attacking positions are
// flagged while the quota lasts, and the others are re-seated along the row
// of the line table for the quota left.
TEST(PushUp, LineRowsHandOutAtMostTheQuotaAndNothingOutsideTheTable)
{
    struct Case {
        const char* what;
        int sweepers;
        int defenders;
        std::vector<int> homeSlots; // of keys 2..6 afterwards
    };
    const Case cases[] = {
        // Quota 3 less one pusher: row 2 - 1 = {3, 5} for keys 3 and 4 only.
        {"quota 2 left", 0, 3, {2, 3, 5, 5, 6}},
        // Quota 7 less one: 6 rows do not exist; nobody is re-seated.
        {"quota 6 left: outside the table", 3, 4, {2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld a;
        TeamState& t = a.w.teams[0];
        t.descriptors[0].sweepers = static_cast<uint8_t>(c.sweepers);
        t.descriptors[0].defenders = static_cast<uint8_t>(c.defenders);
        for (int row = 1; row <= 5; ++row) {
            a.seat(row, row + 1); // keys 2..6
            a.w.players[row].slotRole = 2;
        }
        // Player 1 (key 2) is human and far upfield: he pushes up.
        a.w.players[1].controller = 1;
        a.place(1, 0, 2400);
        Team_attackAi_4D2F24(a.w, 0);
        EXPECT_EQ(a.w.players[1].flags & 0x800, 0x800);
        EXPECT_EQ(backQuota(t), c.sweepers + c.defenders - 1);
        std::vector<int> slots;
        for (int row = 1; row <= 5; ++row)
            slots.push_back(a.w.players[row].homeSlot);
        EXPECT_EQ(slots, c.homeSlots);
    }
}

} // namespace
} // namespace vd26::sim

namespace vd26::sim {
namespace {

TEST(TeamWords, TheRefereesRowCountsAsNobody)
{
    AiWorld a;
    a.w.ball.possessor = 5;
    ballChaser(a.w.teams[0]) = 5;
    ballChaser(a.w.teams[1]) = kRefereeRow;
    EXPECT_EQ(Team_decidePossession(a.w, 0), 0);
    // A goal-side word naming the referee presses nobody.
    AiWorld b;
    b.place(16, 0, 0);
    b.ballAt(0, 0);
    b.w.ball.possessor = 16;
    goalSidePlayer(b.w.teams[0]) = kRefereeRow;
    b.w.players[4].stateId = 0x280;
    b.w.players[4].ballDist = 5000;
    Player_resetIdle_4BD308(b.w, 4);
    EXPECT_EQ(b.state(4), 0x280); // no goal-side pick to compare with: he stays
}

} // namespace
} // namespace vd26::sim
