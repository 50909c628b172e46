#include "sim/ai/team_marking.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/ai_fixture.hpp"
#include "sim/ai/team_ai.hpp"

namespace vd26::sim {
namespace {

using namespace ai;
using doubles::seamArgsOf;
using testing::AiWorld;

struct Marking : ::testing::Test, AiWorld {
    // Team 0 defends; team 1's player 16 holds the ball at (0, z).
    void holderAt(int z, int possessionTicks)
    {
        place(16, 0, z);
        ballAt(0, z);
        w.ball.possessor = 16;
        w.timing.possessionTicks = possessionTicks;
    }
};

TEST_F(Marking, TackleOdds)
{
    struct Case {
        const char* what;
        int level;
        int possession;
        int defenderGap; // distance of the defender from the ball
        int odds;
    };
    const Case cases[] = {
        {"20 from the ball: 200 at any level", 0, 100, 20, 200},
        {"20 from the ball, level 2", 2, 100, 20, 200},
        {"held 10 ticks at level 0: wait 45", 0, 10, 20, 0},
        {"held 19 ticks at level 1: wait 20", 1, 19, 20, 0},
        {"level 2 never waits", 2, 0, 20, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld a;
        a.place(16, 0, 0);
        a.place(4, 0, -c.defenderGap);
        a.ballAt(0, 0);
        a.w.players[16].ballDist = 0;
        a.w.ball.possessor = 16;
        a.w.timing.possessionTicks = c.possession;
        a.w.teams[0].aiLevel = c.level;
        EXPECT_EQ(Mark_tackleOdds(a.w, 4, 16, c.defenderGap), c.odds);
    }
}

TEST_F(Marking, TackleRollNeverAtLevelZeroAlwaysAtLevelTwo)
{
    for (int level : {0, 2}) {
        w.teams[0].aiLevel = level;
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(Mark_rollTackle(w, 4), level == 2);
    }
}

TEST_F(Marking, LineDepthShrinksWithPossessionTime)
{
    holderAt(1000, 0); // in his own half (team 1 defends +z)
    EXPECT_EQ(lineDepth(w, 0, 16), 448);
    w.timing.possessionTicks = 1280; // 640 less: the floor
    EXPECT_EQ(lineDepth(w, 0, 16), 64);
    w.timing.possessionTicks = 256;
    EXPECT_EQ(lineDepth(w, 1, 16), 320 - 128);
    holderAt(-2300, 0); // in team 0's penalty area
    EXPECT_EQ(lineDepth(w, 0, 16), 64);
    holderAt(-800, 0); // team 0's half, outside the box
    EXPECT_EQ(lineDepth(w, 2, 16), 240);
    EXPECT_EQ(lineDepth(w, 1, 16), std::max(320 / 2 - (800 >> 3), 64));
}

TEST_F(Marking, ZoneValueByZoneAndMentality)
{
    struct Case {
        int team;
        int z;
        int mentality;
        int value;
    };
    const int sixth = w.pitch.length / 6;
    const Case cases[] = {
        {0, -sixth - 1, 2, 3}, {0, -1, 2, 3}, {0, 0, 2, 2}, {0, sixth, 2, 0},
        {1, sixth + 1, 1, 1},  {1, 0, 1, 2},  {1, -1, 1, 2}, {1, -sixth, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.team << " " << c.z);
        const int row = c.team * kTeamPlayers + 3;
        place(row, 0, c.z);
        EXPECT_EQ(Mark_zoneValue(w, row, c.mentality), c.value);
    }
}

TEST_F(Marking, BeatenMarkerKeepsThePairWhenFewDefendersAreFree)
{
    // Team 0 defends -z; its marker 4 stands upfield of the opponent 17.
    place(4, 200, -400);
    place(17, 400, -1000);
    ballAt(0, 0);
    w.players[4].ballDist = 0; // no "close enough" shortcut of the move request
    Team_mark(w, 4, 17);
    freeDefenderCount(w.teams[0]) = 2;
    w.players[4].activeRole = 3;
    w.players[4].stateId = 0x281;
    State281(w, 4);
    EXPECT_EQ(w.players[4].markTarget, 18);
    EXPECT_TRUE(sprinted(4));
    const int goal = -w.pitch.halfLength;
    EXPECT_EQ(target(4), (Vec3{200, 0, (goal - 1000) / 2}));

    // With more free defenders he gives the opponent up.
    freeDefenderCount(w.teams[0]) = 3;
    State281(w, 4);
    EXPECT_EQ(w.players[4].markTarget, 0);
    EXPECT_EQ(w.players[17].markedBy, 0);
    EXPECT_EQ(state(4), 0x000);
}

TEST_F(Marking, MarkerStaysGoalSideAtTheZoneDistance)
{
    place(4, 0, -2000);
    place(17, 0, -1000);
    ballAt(0, 0);
    w.players[4].ballDist = 0;
    Team_mark(w, 4, 17);
    w.teams[0].mentality = 0;
    State281(w, 4);
    // Own third at mentality 0: zone 0; he stands 544 from his goal-line
    // centre, so 32 goal-side of his man.
    EXPECT_EQ(target(4), (Vec3{0, 0, -1000 - 32}));
}

TEST_F(Marking, PressOutsideOpenPlayOrByAnUnlistedPlayerDrops)
{
    w.match.phase = kPhaseThrowIn;
    keyPlayer(w.teams[0]) = 4;
    w.players[4].stateId = w.players[5].stateId = 0x280;
    State280(w, 4);
    w.match.phase = kPhaseOpenPlay;
    State280(w, 5); // not key, chaser or goal-side pick
    EXPECT_EQ(state(4), 0x000);
    EXPECT_EQ(state(5), 0x000);
}

} // namespace
} // namespace vd26::sim
