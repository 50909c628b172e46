// The steering point round players near a runner's path, and the kick-off
// rule that keeps it in his own half.
#include <gtest/gtest.h>

#include "sim/ai/player_states.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/motion.hpp"

using namespace vd26::sim;

namespace {

struct Steer : kicktest::KickWorld {
    static constexpr int kRow = 7;

    Steer()
    {
        PlayerState& p = at(kRow, 0, -400);
        p.velocity.speed = 3 << 16;
        w.shared.currentRow = kRow;
        w.ball.landingPoint = {0, 0, -300};
    }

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
    s.w.players[Steer::kRow].velocity.speed = 0xFFFF;
    EXPECT_FALSE(s.steer({0, 0, -300}, point, blocker));
    EXPECT_EQ(blocker, -1);
    s.w.players[Steer::kRow].velocity.speed = 3 << 16;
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
    const Case cases[] = {{0, 100, -32, true}, {0, -31, -32, true}, {0, -32, -32, false}, {0, -200, -200, false},
                          {1, -100, 32, true}, {1, 31, 32, true},   {1, 32, 32, false},   {1, 200, 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end << " " << c.z);
        Steer s;
        s.w.match.phase = kPhaseKickOff;
        s.w.teams[0].direction = c.end;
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
