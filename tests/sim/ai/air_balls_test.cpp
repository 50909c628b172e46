// The shooting-chance test of a point on the ball's path.
#include <gtest/gtest.h>

#include "sim/ai/team_ai_ball.hpp"
#include "sim/kicks/kick_fixture.hpp"

using namespace vd26::sim;

namespace {

TEST(CanShootAtGoal, Cases)
{
    struct Case {
        const char* name;
        Vec3 him;
        Vec3 point;
        int ticks;
        int lastKicker;
        bool want;
    };
    // Team 0 attacks +z, the box line short of z 1800.
    const Case cases[] = {
        {"straight run at the goal", {0, 0, 1800}, {50, 0, 2200}, 80, -1, true},
        {"not enough time", {0, 0, 1800}, {50, 0, 2200}, 40, -1, false},
        {"he kicked it last", {0, 0, 1800}, {50, 0, 2200}, 80, 7, false},
        {"point in his own half", {0, 0, -1800}, {50, 0, -2200}, 80, -1, false},
        {"point behind him", {0, 0, 2300}, {50, 0, 2200}, 80, -1, false},
        {"wider than the shot half width", {0, 0, 1800}, {433, 0, 2200}, 400, -1, false},
        {"flat run inside the goal mouth", {-600, 0, 2150}, {100, 0, 2200}, 400, -1, false},
        {"flat run toward the middle", {900, 0, 2150}, {300, 0, 2200}, 400, -1, true},
        {"flat run away from the middle", {100, 0, 2150}, {300, 0, 2200}, 400, -1, false},
        {"short of the box line", {0, 0, 700}, {0, 0, 1000}, 400, -1, false},
        // 7 x 9400 wraps to a negative 16-bit value.
        {"seven t taken as 16 bits", {0, 0, 1800}, {50, 0, 2200}, 9400, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kicktest::KickWorld k;
        World& w = k.w;
        k.at(7, c.him.x, c.him.z);
        w.ball.pos = {0, 100, 0};
        w.ball.lastKicker = c.lastKicker;
        w.ball.descent142Stamp = -1;
        EXPECT_EQ(Action_canShootAtGoal(w, 7, c.point, c.ticks), c.want);
    }
}

TEST(CanShootAtGoal, LowBallIsNoChance)
{
    kicktest::KickWorld k;
    World& w = k.w;
    k.at(7, 0, 1800);
    w.ball.pos = {0, 56, 0};
    w.ball.nextApexHeight = 0;
    w.ball.lastKicker = -1;
    EXPECT_FALSE(Action_canShootAtGoal(w, 7, Vec3{50, 0, 2200}, 80));
}

} // namespace
