#include "sim/ai/team_ai.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/ai_fixture.hpp"
#include "sim/world/rng.hpp"

namespace vd26::sim {
namespace {

using namespace ai;
using doubles::seamArgsOf;
using testing::AiWorld;

struct TeamAi : ::testing::Test, AiWorld {};

using testing::drawsBetween;

TEST_F(TeamAi, TeamWithoutPlayersDoesNothingNotEvenCountdowns)
{
    TeamState& t = w.teams[0];
    t.playersOnPitch = 0;
    oneTouchPlayer(t) = 3;
    oneTouchTicks(t) = 10;
    actionTicks(t) = 10;
    w.timing.ticksThisFrame = 4;
    Team_updateTactics(w, 0);
    EXPECT_EQ(oneTouchTicks(t), 10);
    EXPECT_EQ(actionTicks(t), 10);
    EXPECT_EQ(lastDefender(t), -1);
}

TEST_F(TeamAi, CountdownsAgeEveryFrameAndTheOneTouchPlayerExpires)
{
    TeamState& t = w.teams[0];
    w.timing.teamOrder = 1; // not team 0's AI tick
    w.timing.ticksThisFrame = 3;
    oneTouchPlayer(t) = 4;
    oneTouchTicks(t) = 5;
    actionTicks(t) = 2;
    w.players[4].holdTicks = 7;
    w.players[4].seqCount = 0x1234FFFE;
    Team_updateTactics(w, 0);
    EXPECT_EQ(oneTouchTicks(t), 2);
    EXPECT_EQ(oneTouchPlayer(t), 4);
    EXPECT_EQ(actionTicks(t), 0);
    EXPECT_EQ(w.players[4].holdTicks, 4);
    EXPECT_EQ(w.players[4].stateTimer, 3);
    EXPECT_EQ(static_cast<uint32_t>(w.players[4].seqCount), 0x12340001u); // low half wraps alone
    Team_updateTactics(w, 0);
    EXPECT_EQ(oneTouchTicks(t), 0);
    EXPECT_EQ(oneTouchPlayer(t), -1);
    EXPECT_EQ(lastDefender(t), -1); // no AI tick ran
}

TEST_F(TeamAi, KeyPlayersOnTheAiTick)
{
    ballAt(0, 0);
    place(5, 10, -200); // nearest the ball
    place(1, -400, -2400); // deepest outfield player
    place(10, 200, 1500);  // most advanced
    ballAt(0, 0);
    w.timing.teamOrder = 0;
    Team_updateTactics(w, 0);
    TeamState& t = w.teams[0];
    EXPECT_EQ(lastDefender(t), 1);
    EXPECT_EQ(mostAdvanced(t), 10);
    EXPECT_EQ(ballNearest(t), 5);
    EXPECT_EQ(ballNearestFree(t), 5);
    EXPECT_EQ(ballChaser(t), 5);
    EXPECT_EQ(keyPlayer(t), 5); // loose ball: the chaser
}

TEST_F(TeamAi, ChaserHysteresis)
{
    struct Case {
        const char* what;
        int gap; // from the current chaser to the new nearest player
        int chaser;
    };
    const Case cases[] = {
        {"within 128 of the chaser: kept", 128, 6},
        {"129 away: replaced", 129, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld a;
        a.place(6, 0, -300);
        a.place(5, 0, -300 + c.gap); // nearer the ball
        a.ballAt(0, 0);
        ballChaser(a.w.teams[0]) = 6;
        a.w.timing.teamOrder = 0;
        Team_updateTactics(a.w, 0);
        EXPECT_EQ(ballChaser(a.w.teams[0]), c.chaser);
    }
}

TEST_F(TeamAi, ChaserFallsBackToTheNearestFreeWhenNobodyIsFree)
{
    // Every outfield player is in a fall state: only the goalkeeper is free.
    for (int row = 1; row < kTeamPlayers; ++row)
        w.players[row].stateId = 0x081;
    ballAt(0, -2000);
    w.timing.teamOrder = 0;
    Team_updateTactics(w, 0);
    EXPECT_EQ(ballNearestFree(w.teams[0]), 0);
    EXPECT_EQ(ballChaser(w.teams[0]), 0);
}

TEST_F(TeamAi, GoalSidePickTakesAnyoneWithin96AndTheAngleRuleBeyond)
{
    struct Case {
        const char* what;
        int dist;
        int found;
    };
    // The ball straight up the pitch from team 0's goal; the player stands
    // beside it, 90 degrees off the goal-to-ball direction.
    const Case cases[] = {{"96 away, any angle", 96, 3}, {"97 away, wrong angle", 97, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld a;
        for (int row = 1; row < kTeamPlayers; ++row)
            a.w.players[row].flags |= row == 3 ? 0 : 0x1; // only player 3 searched
        a.place(3, c.dist, 0);
        a.ballAt(0, 0);
        EXPECT_EQ(Team_aheadOfBallPick(a.w, 0, 0), c.found);
    }
    // Behind the ball on the goal-to-ball line: taken at any distance.
    AiWorld a;
    a.place(3, 0, -900);
    a.ballAt(0, 0);
    EXPECT_EQ(Team_aheadOfBallPick(a.w, 0, 0), 3);
}

TEST_F(TeamAi, HoldOfAFreeToActPlayerTicksOutEveryFrame)
{
    w.timing.teamOrder = 1;
    w.players[4].flags |= 0x200;
    w.players[4].holdTicks = 0;
    ballAt(0, 0);
    // Nobody holds the ball, he is not the chaser: back to 0x004 each frame.
    for (int frame = 0; frame < 3; ++frame) {
        w.players[4].stateId = 0x002;
        Team_updateTactics(w, 0);
        EXPECT_EQ(state(4), 0x004);
        EXPECT_EQ(w.players[4].holdTicks, 0);
    }
}

TEST_F(TeamAi, GoalkeeperWithTheBallBecomesKeyPlayerWhenHisHoldEnds)
{
    w.timing.teamOrder = 1;
    w.players[0].flags |= 0x200;
    w.ball.possessor = 0;
    w.players[0].stateId = 0x200;
    Team_updateTactics(w, 0);
    EXPECT_EQ(keyPlayer(w.teams[0]), 0);
    EXPECT_EQ(state(0), 0x200);
}

// ---- support runs -------------------------------------------------------------

TEST_F(TeamAi, BisectorOnlyForTheTeamAttackingPlusZ)
{
    struct Case {
        const char* what;
        int team;
        int draws;
    };
    // Two opponents ahead, one each side, wide apart. The crowding check
    // then finds the runner himself (flag 0x200 does not hide him) and draws
    // once more: the coin is the difference.
    const Case cases[] = {{"ownEnd 0: bisector", 0, 1}, {"ownEnd 1: coin", 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld a;
        const int sign = c.team == 0 ? 1 : -1;
        const int row = c.team * kTeamPlayers + 5;
        const int opp = (1 - c.team) * kTeamPlayers;
        a.place(row, 0, 0);
        a.place(opp + 3, -300, sign * 300);
        a.place(opp + 4, 300, sign * 300);
        a.w.players[row].facing = c.team == 0 ? 0 : 512;
        const int A = c.team == 0 ? opp + 3 : opp + 4;
        const int B = c.team == 0 ? opp + 4 : opp + 3;
        const Rng before = a.w.rng;
        Vec3 out{};
        Player_chooseRunTarget(a.w, row, A, B, 200, out);
        EXPECT_EQ(drawsBetween(before, a.w.rng), c.draws);
    }
}

TEST_F(TeamAi, ReferencePlayerGetsALengthZeroRun)
{
    place(5, 100, 0);
    ballAt(100, 0);
    w.ball.possessor = 5;
    w.teams[0].teamFlags |= kInPossession;
    w.timing.teamOrder = 0;
    w.match.phase = kPhaseThrowIn; // whole team takes part
    Team_updateSupportTargets(w, 0);
    EXPECT_EQ(w.players[5].supportPoint, (Vec3{100, 0, 0}));
    EXPECT_EQ(supportToggle(w.teams[0]), 1);
}

TEST_F(TeamAi, SupportPointsStayInsideTheBands)
{
    const int W = w.pitch.halfWidth;
    const int L = w.pitch.halfLength;
    for (int team = 0; team < 2; ++team) {
        for (int x = -W; x <= W; x += W / 4) {
            for (int z = -L; z <= L; z += L / 5) {
                AiWorld a;
                const int row = team * kTeamPlayers + 7;
                a.place(row, x, z);
                a.w.players[row].facing = 300;
                for (int c : {0, 150, 480}) {
                    Vec3 out{};
                    Player_chooseRunTarget(a.w, row, -1, -1, c, out);
                    SCOPED_TRACE(::testing::Message() << team << " " << x << "," << z << " c " << c);
                    EXPECT_GE(out.x, 576 - W);
                    EXPECT_LE(out.x, W - 576);
                    EXPECT_GE(out.z, 288 - L);
                    EXPECT_LE(out.z, L - 288);
                }
            }
        }
    }
}

TEST_F(TeamAi, SupportPassOnlyOnTheAiTickOfTheTeamInPossession)
{
    place(5, 0, 0);
    ballAt(0, 0);
    w.ball.possessor = 5;
    w.players[7].supportPoint = {1, 2, 3};
    w.timing.teamOrder = 0;
    Team_updateSupportTargets(w, 0); // not in possession
    w.teams[0].teamFlags |= kInPossession;
    w.timing.teamOrder = 1;
    Team_updateSupportTargets(w, 0); // not its tick
    EXPECT_EQ(w.players[7].supportPoint, (Vec3{1, 2, 3}));
    // In open play with the ball behind the defensive-third line, players
    // still inside their own third stand where they are.
    w.timing.teamOrder = 0;
    place(2, -600, -2200);
    ballAt(0, -1200);
    Team_updateSupportTargets(w, 0);
    EXPECT_EQ(w.players[2].supportPoint, w.players[2].pos);
}

} // namespace
} // namespace vd26::sim
