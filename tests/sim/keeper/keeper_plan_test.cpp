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

// The delay reads the ball's spin and distance and the keeper's reading of
// shots, scales by the factor and is capped by the woodwork or out contact
// ahead; only a delay above 0 draws, once, below it.
TEST(DiveDelay, DrawsBelowTheCappedDelay)
{
    struct Case {
        const char* what;
        int level, reading, dist, spin, ahead;
        int delay; // after the cap
    };
    const Case cases[] = {
        {"a poor reader, nothing ahead", 0, 5, 400, 0, -1, 7},
        {"the woodwork 12 ticks ahead", 0, 5, 400, 0, 12, 4},
        {"the woodwork 8 ticks ahead", 0, 5, 400, 0, 8, 0},
        {"reading 21 cancels the distance", 0, 21, 400, 0, -1, 0},
        {"a good reader never waits", 0, 40, 400, 0, -1, 0},
        {"level 2 scales 2 down to 1", 2, 19, 400, 0, -1, 1},
        {"level 1 scales 3 down to 2", 1, 18, 400, 0, -1, 2},
        {"a curling shot from far", 0, 20, 3000, 65536, -1, 7},
        {"spin against the shot", 0, 20, 400, -65536, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = delayWorld(c.reading, c.ahead);
        w->teams[1].keeperLevel = c.level;
        w->players[kKeeper].ballDist = c.dist;
        w->ball.spin = c.spin;
        Rng expected = w->rng;
        const int want = c.delay > 0 ? static_cast<int>(Rng_step(expected) % static_cast<uint32_t>(c.delay)) : 0;
        const int h = keeper::diveDelayDraw(*w, kKeeper);
        EXPECT_EQ(h, want);
        EXPECT_TRUE(sameRng(w->rng, expected)) << (c.delay > 0 ? "one draw" : "no draw");
    }
}

} // namespace
