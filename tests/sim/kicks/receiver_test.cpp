// Pass receiver choice, the shooting zone and the kick request.
#include <gtest/gtest.h>

#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_fixture.hpp"

using namespace vd26::sim;

namespace {

constexpr Vec3 kFrom{0, 0, 0};

TEST(Receiver, DistanceWindowIsInclusive)
{
    struct Case { int z; int kind; int expected; };
    // Kind 0 takes 96..2400, kind 1 480..4800 (outside the pitch here).
    const Case cases[] = {{96, 0, 2}, {95, 0, -1}, {2400, 0, 2}, {2401, 0, -1}, {480, 1, 2}, {479, 1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        kicktest::KickWorld k;
        k.at(1, 0, 0);
        k.at(2, 0, c.z);
        EXPECT_EQ(Player_selectReceiver(k.w, kFrom, 1, 0, 0, c.kind, 0), c.expected);
    }
}

TEST(Receiver, ScoresAndTies)
{
    kicktest::KickWorld k;
    World& w = k.w;
    k.at(1, 0, 0);
    k.at(3, 100, 512);
    k.at(2, -100, 512);
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 0, 0), 2) << "equal scores: the first in the list";

    // The goalkeeper: only for kind 0, and scored half as much again.
    k.at(2, 0, 612);
    k.at(3, 0, -2000);
    k.at(0, 0, 600);
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 0, 0), 2);
    w.players[2].pos.z = 700;
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 0, 0), 0);
    k.at(2, 0, 2560);
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 1, 0), 2) << "never the goalkeeper for kind 1";

    // A runner of an overlap gets twice the angle and a score of 0.
    k.at(0, 0, -2400);
    k.at(2, 0, 600);
    PlayerState& runner = k.at(5, 500, 300); // about 300 off the direction
    runner.flags |= 0x200000;
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 0, 0), 2);
    w.teams[0].activeTactic = 2;
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 0, 0), 5);

    // Kind 6 wants four times the extra value.
    w.teams[0].activeTactic = 0;
    k.at(2, 0, 800);
    k.at(4, 0, 2000);
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 6, 500), 4);
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 6, 200), 2);

    for (int kind : {-1, 7, 100})
        EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, kind, 0), -1) << kind;
    w.teams[0].playersOnPitch = 0;
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 0, 0, 0), -1);
}

TEST(Receiver, HumanKindFourAimsFromTheStick)
{
    kicktest::KickWorld k;
    World& w = k.w;
    PlayerState& passer = k.at(1, 0, 0);
    passer.controller = 1;
    w.controllers[0].dirX = 1;
    w.controllers[0].dirZ = 0;
    // Aim point (640, Z) with Z = half length - 720: right of the run.
    k.at(2, 640, 1824);
    k.at(3, -640, 1824);
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 512, 4, 0), 2);
    w.controllers[0].dirX = -1;
    EXPECT_EQ(Player_selectReceiver(w, kFrom, 1, 0, 512, 4, 0), 3);
}

TEST(Receiver, ShootingZone)
{
    kicktest::KickWorld k;
    World& w = k.w;
    // Team 0 attacks +z; the box line is 1680, eased by half of |x|.
    k.at(9, 0, 1700);
    EXPECT_TRUE(Player_inShootingZone(w, 9));
    k.at(9, 0, 1680);
    EXPECT_FALSE(Player_inShootingZone(w, 9));
    k.at(9, 600, 1381);
    EXPECT_TRUE(Player_inShootingZone(w, 9));
    k.at(9, -600, 1380);
    EXPECT_FALSE(Player_inShootingZone(w, 9));
    k.at(9, 0, -2000);
    EXPECT_FALSE(Player_inShootingZone(w, 9)) << "his own half";
    k.at(9, 0, 2000);
    w.teams[0].receiver = 4;
    EXPECT_FALSE(Player_inShootingZone(w, 9));
    w.teams[0].receiver = -1;
    w.players[9].controller = 2;
    EXPECT_FALSE(Player_inShootingZone(w, 9));
    w.controllers[1].flags = 0x8;
    EXPECT_TRUE(Player_inShootingZone(w, 9));
    w.match.phase = kPhaseFreeKick;
    EXPECT_FALSE(Player_inShootingZone(w, 9));
}

TEST(Receiver, KickRequest)
{
    kicktest::KickWorld k;
    World& w = k.w;
    PlayerState& p = k.at(6, 0, 0);
    p.dribbleWord = 0x12340000;
    p.ballDist = 160;
    Player_requestKick(w, 6, 5);
    EXPECT_EQ(p.dribbleWord, 0x12340000) << "160 units or nearer: nothing";
    p.ballDist = 161;
    Player_requestKick(w, 6, 5);
    EXPECT_EQ(p.dribbleWord, 0x12340005);
    w.ball.possessor = 7;
    p.dribbleWord = 0;
    Player_requestKick(w, 6, 5);
    EXPECT_EQ(p.dribbleWord, 0) << "somebody else has the ball";
    w.ball.possessor = 6;
    p.flags |= 0x200; // free to act again, whatever the state taken above allows
    Player_requestKick(w, 6, 0);
    EXPECT_NE(p.kick.kickFlags & kKickPending, 0) << "the holder plans the kick";
    w.match.phase = kPhaseCorner;
    p.kick.kickFlags = 0;
    Player_requestKick(w, 6, 0);
    EXPECT_EQ(p.kick.kickFlags, 0);
}

} // namespace
