// The dive delay: its factor by goalkeeper level, the cap from the woodwork
// or out contact ahead, and the one draw it makes only for a delay above 0.
#include <cstring>

#include <gtest/gtest.h>

#include "sim/ball/ball_fixture.hpp"
#include "sim/keeper/keeper_plan.hpp"
#include "sim/world/rng.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;

constexpr int kKeeper = 11;

TEST(DiveDelay, FactorByLevelAndOpponents)
{
    struct Case {
        int level, humans;
        int32_t factor;
    };
    for (const Case& c : {Case{0, 0, 65536}, Case{0, 1, 98304}, Case{2, 0, 45875}, Case{2, 1, 39321},
                          Case{1, 0, 52428}, Case{1, 2, 52428}, Case{3, 0, 52428}}) {
        SCOPED_TRACE(c.level * 10 + c.humans);
        auto w = makeBallWorld();
        w->teams[1].keeperLevel = c.level;
        w->teams[0].humanControllers = c.humans;
        w->teams[1].humanControllers = 0;
        EXPECT_EQ(keeper::diveDelayFactor(*w, 1), c.factor);
    }
}

// A world whose keeper reads shots at `reading`, the ball `ahead` ticks
// from the woodwork (-1: no woodwork or out contact ahead).
std::unique_ptr<World> delayWorld(int reading, int ahead)
{
    auto w = makeBallWorld();
    w->teams[1].keeperLevel = 0; // factor 1.0
    w->attrs[w->players[kKeeper].attrIndex].attrBytes[53 - kAttrFirst] = static_cast<uint8_t>(reading);
    w->players[kKeeper].ballDist = 400;
    Ball_kick(*w, 0, 0, 6 * kFx, 0, 180);
    w->ball.stampOut = -1;
    w->ball.stampWoodwork = ahead < 0 ? -1 : static_cast<int16_t>(w->ball.pathAge + ahead);
    return w;
}

bool sameRng(Rng const& a, Rng const& b) { return std::memcmp(&a, &b, sizeof(Rng)) == 0; }

// The delay's products are kept in 32 bits: (n << 16) x f wraps to the low
// 16 bits of n x f shifted up, so the delay comes out 0 or -1 whatever the
// keeper's reading, level or distance, and no draw is made.
TEST(DiveDelay, ThirtyTwoBitDelayNeverDraws)
{
    for (int level : {0, 1, 2})
        for (int reading : {0, 5, 19, 20, 40})
            for (int ahead : {-1, 3, 12, 40})
                for (int dist : {0, 80, 400, 3000}) {
                    SCOPED_TRACE(::testing::Message() << level << " " << reading << " " << ahead << " " << dist);
                    auto w = delayWorld(reading, ahead);
                    w->teams[1].keeperLevel = level;
                    w->players[kKeeper].ballDist = dist;
                    w->ball.spin = dist * 7 - 900;
                    const Rng before = w->rng;
                    EXPECT_EQ(keeper::diveDelayDraw(*w, kKeeper), 0);
                    EXPECT_TRUE(sameRng(w->rng, before));
                }
}

} // namespace
