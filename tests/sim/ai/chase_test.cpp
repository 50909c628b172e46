// The steering point round players near a runner's path, and the kick-off
// rule that keeps it in his own half.
#include <gtest/gtest.h>

#include "sim/ai/player_states.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/motion.hpp"

using namespace vd26::sim;

namespace {

// Row 7 starts at z -400 with speed 3 << 16 and is the current row, and the ball lands at z -300,
// 100 in front of him, so by default he is close to the ball and moving.
struct Steer : kicktest::KickWorld {
    static constexpr int kRow = 7;

    Steer()
    {
        PlayerState& p = at(kRow, 0, -400);
        p.velocity.speed = 3 << 16;
        w.shared.currentRow = kRow;
        w.ball.landingPoint = {0, 0, -300};
    }

    // Sets the runner's target first because the intercept call reads it. It returns whether the
    // target was steered, writes the steering point into `point` and the player in the way into
    // `blocker`.
    bool steer(Vec3 target, Vec3& point, int& blocker)
    {
        Motion_setTarget(w, kRow, target);
        return Player_interceptTarget_542EA0(w, 0, point, blocker);
    }
};

TEST(InterceptTarget, StandingStillOrFarFromTheBallKeepsTheTarget)
{
    Steer s;
    s.at(15, 0, -300);
    Vec3 point{};
    int blocker = 5;
    // 0xFFFF is one below 1 << 16, the smallest speed that counts as moving here; blocker starts
    // at 5 so the next check proves the call resets it to -1 when it declines.
    s.w.players[Steer::kRow].velocity.speed = 0xFFFF;
    EXPECT_FALSE(s.steer({0, 0, -300}, point, blocker));
    EXPECT_EQ(blocker, -1);
    s.w.players[Steer::kRow].velocity.speed = 3 << 16;
    // From the runner at z -400 the landing point at z 400 is 800 away; the target's z of -300
    // must come back unchanged.
    s.w.ball.landingPoint = {0, 0, 400}; // 800 away
    EXPECT_FALSE(s.steer({0, 0, -300}, point, blocker));
    EXPECT_EQ(point.z, -300);
}

TEST(InterceptTarget, PlayerOnTheTargetMovesItInFrontOfHim)
{
    Steer s;
    s.at(15, 0, -300);
    Vec3 point{};
    int blocker = -1;
    // Row 15 stands at z -300, 10 from the target at -290, so he counts as in the way and is
    // reported as the blocker.
    EXPECT_TRUE(s.steer({0, 0, -290}, point, blocker));
    EXPECT_EQ(blocker, 15);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.z, -338) << "38 from him toward the runner";
}

TEST(InterceptTarget, KickOffKeepsThePointInHisOwnHalf)
{
    struct Case {
        int end;
        int z;
        int wantZ;
        bool steered;
    };
    // For end 0 the runner is at z -300 and the limit is z -32: targets at -31 or beyond are
    // pulled back to -32 and count as steered, while -32 and deeper are left alone. End 1 mirrors
    // this at +32 with the runner at z +300.
    const Case cases[] = {{0, 100, -32, true}, {0, -31, -32, true}, {0, -32, -32, false}, {0, -200, -200, false},
                          {1, -100, 32, true}, {1, 31, 32, true},   {1, 32, 32, false},   {1, 200, 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end << " " << c.z);
        Steer s;
        s.w.match.phase = kPhaseKickOff;
        s.w.teams[0].direction = c.end;
        // Controller 0 is set here for every case.
        s.w.players[Steer::kRow].controller = 0;
        s.w.ball.landingPoint = {0, 0, c.z};
        s.at(Steer::kRow, 0, c.end == 0 ? -300 : 300);
        Vec3 point{};
        int blocker = -1;
        EXPECT_EQ(s.steer({0, 0, c.z}, point, blocker), c.steered);
        EXPECT_EQ(point.z, c.wantZ);
    }
}

} // namespace

#include "sim/ai/onball_fixture.hpp"
#include "sim/ball/ball.hpp"

namespace {

struct Chaser : onballtest::AiWorld {
    static constexpr int kRow = 7;

    Chaser()
    {
        // The runner is at z -800 and the ball is 20 in front at -780, loose, with its stamps
        // cleared and an old path (age 100), so only the state being tested decides the outcome.
        at(kRow, 0, -800);
        Ball_placeAt(w, Vec3{0, 0, -780}, false, 0);
        w.ball.possessor = -1;
        w.ball.descent85Stamp = w.ball.descent142Stamp = w.ball.firstBounceStamp = -1;
        w.ball.pathAge = 100;
        PlayerState& p = w.players[kRow];
        p.stateId = 0x309;
        p.ballDist = p.prevBallDist = 20;
        p.ballAngle = p.facing = 0;
    }
};

TEST(Chase, GoalkeeperPhaseOneAlertDropsAComputerChaser)
{
    Chaser c;
    PlayerState& p = c.w.players[Chaser::kRow];
    // The alert is fresh and the controller is left unset. The expected result is that he leaves
    // the chase (state 0) and the alert is consumed.
    p.alertNew = 1;
    p.alertKind = 3;
    p.alertWord = 0x40000001u;
    State309(c.w, Chaser::kRow);
    EXPECT_EQ(p.stateId, 0);
    EXPECT_EQ(p.alertNew, 0);
}

TEST(Chase, AlertSixSendsTheGoalSideChaserBackToChoose)
{
    Chaser c;
    PlayerState& p = c.w.players[Chaser::kRow];
    p.controller = 1;
    p.subStep = 7;
    p.alertNew = 1;
    p.alertKind = 6;
    p.alertWord = 0x20000002u;
    // At 500 from the ball he cannot take it in this call, so a reset sub-step in state 0x309 can
    // only come from alert 6.
    p.ballDist = p.prevBallDist = 500; // too far to claim
    State309(c.w, Chaser::kRow);
    EXPECT_EQ(p.stateId, 0x309);
    EXPECT_NE(p.subStep, 7);
}

TEST(Chase, FreshFastBallCannotBeClaimed)
{
    // Ages 15 and 16 on either side of the limit, both at ground speed 0x190000: at 15 he must not
    // get the ball, and at 16 he may either take it or leave the chase.
    for (int age : {15, 16}) {
        SCOPED_TRACE(age);
        Chaser c;
        World& w = c.w;
        PlayerState& p = w.players[Chaser::kRow];
        p.subStep = 2;
        w.ball.pathAge = age;
        w.ball.groundSpeed = 0x190000;
        State309(w, Chaser::kRow);
        if (age == 15)
            EXPECT_NE(w.ball.possessor, Chaser::kRow);
        else
            EXPECT_TRUE(p.stateId != 0x309 || w.ball.possessor == Chaser::kRow);
    }
}

TEST(Chase, LowBallWithTheOpponentCloseIsTakenAtOnce)
{
    Chaser c;
    World& w = c.w;
    PlayerState& p = w.players[Chaser::kRow];
    p.subStep = 2;
    // Team 0 defends -z: z below its sixth line, the opposing key player
    // within 96 of the ball but farther than him.
    c.at(Chaser::kRow, 0, -1200);
    Ball_placeAt(w, Vec3{0, 0, -1180}, false, 0);
    w.teams[1].controlledPlayer = 15;
    // The opponent is 90 from the ball, which is inside 96 and farther than the runner's 20.
    // Facing 512 with the ball at angle 0 means he faces away from it.
    PlayerState& o = c.at(15, 60, -1100);
    o.ballDist = 90;
    o.facing = 512;
    o.ballAngle = 0; // facing away from it
    State309(w, Chaser::kRow);
    EXPECT_EQ(w.ball.possessor, Chaser::kRow);
    EXPECT_EQ(p.stateId, 0x300) << "the team AI released it at once";
}

} // namespace
