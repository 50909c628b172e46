// The ball's integration step: ground, drag, gravity and curl, the goal
// frame, the nets, the walls and the boards, checked on the forecast ring.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/ball/ball.hpp"
#include "sim/ball/ball_fixture.hpp"
#include "sim/world/rng.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;

constexpr int32_t kG = 0x2F5C;

int32_t airStep(int32_t v)
{
    return v - mul16(v, 0xEB);
}

// Steps of the generator between two states (at most `limit`).
int stepsBetween(Rng from, Rng const& to, int limit = 2000)
{
    for (int n = 0; n <= limit; ++n) {
        if (from.r0 == to.r0 && from.r1 == to.r1 && from.r2 == to.r2 && from.r3 == to.r3 && from.r4 == to.r4 &&
            from.r5 == to.r5)
            return n;
        Rng_step(from);
    }
    return -1;
}

TEST(BallTrajectory, DroppedBallBouncesAtTheSurfaceRestitutionAndComesToRest)
{
    auto w = makeBallWorld();
    Ball_placeAt(*w, Vec3{40, 20, -30}, false, 0);
    Ball_integrateTrajectory(*w, 180);
    const auto e = pathEntries(*w);
    ASSERT_EQ(e.size(), 180u);

    // The vertical motion as the rules give it: drag and gravity in the air,
    // vy x 0.62 reflected at a bounce while that exceeds 0.75.
    int32_t y = 20 * kFx;
    int32_t v = 0;
    int firstBounce = -1;
    int rebounds = 0;
    int restedAt = -1;
    for (int k = 0; k < 180; ++k) {
        y += v;
        bool bounced = false;
        if (y < 0) {
            bounced = true;
            y = 0;
            const int32_t kept = mul16(v, 40632);
            v = kept < -0xBFFF ? -kept : 0;
            rebounds += v > 0;
            if (firstBounce < 0)
                firstBounce = k;
        }
        if (y == 0 && v == 0) {
            if (restedAt < 0 && !bounced)
                restedAt = k;
        } else {
            v = airStep(v) - kG;
        }
        SCOPED_TRACE(k);
        ASSERT_EQ(e[k].y, y);
        EXPECT_EQ(e[k].x, 40 * kFx);
        EXPECT_EQ((e[k].flags & 0x40) != 0, bounced);
    }
    EXPECT_GE(rebounds, 2);
    ASSERT_GE(restedAt, 0);
    EXPECT_EQ(w->ball.stampFirstBounce, firstBounce);
    EXPECT_EQ(w->ball.firstBounceStamp, firstBounce);
    EXPECT_EQ(w->ball.landingPoint, (Vec3{40, 0, -30}));
    EXPECT_EQ(w->ball.stampRest, 179) << "rewritten on every resting tick";
    EXPECT_EQ(w->ball.flightFlags & 0x1, 0x1);
    EXPECT_EQ(e[restedAt].flags & 0x4000000u, 0u);
}

TEST(BallTrajectory, RollingBallLosesTwoPercentATickAndStopsUnderATenth)
{
    auto w = makeBallWorld();
    Ball_kick(*w, kFx, 0, 0, 0, 180);
    const auto e = pathEntries(*w);
    int32_t x = 0;
    int32_t v = kFx;
    int stopped = -1;
    for (int k = 0; k < 180; ++k) {
        x += v;
        SCOPED_TRACE(k);
        ASSERT_EQ(e[k].x, x);
        EXPECT_EQ(e[k].y, 0);
        EXPECT_EQ((e[k].flags & 0x4000000) != 0, v != 0);
        if (v != 0) {
            v = mul16(v, 64225);
            if (v < 0x1999) {
                EXPECT_GE(static_cast<int64_t>(v) * v, 0x28F0000 - 0x20000) << "stops only under 0.1";
                v = 0;
                stopped = k;
            }
        }
    }
    ASSERT_GT(stopped, 0);
    EXPECT_EQ(w->ball.stampRolling, 0);
    EXPECT_EQ(w->ball.stampVxStop, stopped);
    EXPECT_EQ(w->ball.stampRest, 179);
}

TEST(BallTrajectory, FlightFollowsDragGravityAndCurl)
{
    struct Case {
        const char* what;
        int32_t spin;
        uint16_t rules;
        int32_t k;
    };
    const Case cases[] = {
        {"no spin", 0, 3, 10000},
        {"curl", 3000, 3, 10000},
        {"strong curl", 200, 3 | 0x400, 320000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeBallWorld(c.rules);
        const Rng before = w->rng;
        Ball_kick(*w, 2 * kFx, 3 * kFx, kFx, c.spin, 180);
        const auto e = pathEntries(*w);
        Rng draws = before;
        Vec3 p{};
        Vec3 v{2 * kFx, 3 * kFx, kFx};
        int32_t s = c.spin;
        for (int k = 0; k < 180 && (e[k].flags & 0x40) == 0; ++k) {
            p = {p.x + v.x, p.y + v.y, p.z + v.z};
            SCOPED_TRACE(k);
            ASSERT_EQ(e[k].x, p.x);
            ASSERT_EQ(e[k].y, p.y);
            ASSERT_EQ(e[k].z, p.z);
            v = {airStep(v.x), airStep(v.y), airStep(v.z)};
            if (s != 0) {
                v.x += mul16(mul16(v.z, s), c.k);
                v.z -= mul16(mul16(v.x, s), c.k);
                if ((c.rules & 0x400) != 0 && (Rng_step(draws) & 0xF) == 0)
                    s = -s;
                s = mul16(s, 0xF9DB);
            }
            v.y -= kG;
        }
    }
}

TEST(BallTrajectory, StrongCurlDrawsAtIntegrationNeverAtConsumption)
{
    auto w = makeBallWorld(3 | 0x400);
    Ball_placeAt(*w, Vec3{0, 4000, 0}, false, 0); // high enough to stay in the air
    const Rng before = w->rng;
    Ball_kick(*w, kFx, 0, kFx, 5000, 180);
    EXPECT_EQ(w->ball.ringAhead, 180);
    EXPECT_EQ(stepsBetween(before, w->rng), 180) << "one draw per integrated in-air tick with spin";

    const Rng kicked = w->rng;
    Ball_consumeTrajectory(*w, 30);
    EXPECT_EQ(stepsBetween(kicked, w->rng), 0);

    // The next frame tops the forecast up by 8 x 2 entries: those draw.
    w->timing.ticksThisFrame = 2;
    Ball_update(*w);
    EXPECT_EQ(stepsBetween(kicked, w->rng), 16);
    EXPECT_EQ(w->ball.pathSteps, 196);
}

TEST(BallTrajectory, ShotIntoTheNetIsCapturedByTheBack)
{
    for (int end : {1, -1}) {
        SCOPED_TRACE(end);
        auto w = makeBallWorld();
        Ball_placeAt(*w, Vec3{20, 0, end * (kHL - 60)}, false, 0);
        w->ball.lastKicker = end > 0 ? 9 : 20; // each shoots at the goal it attacks
        Ball_kick(*w, 0, 3 * kFx / 2, end * 8 * kFx, 0, 180);
        const auto e = pathEntries(*w);
        int contact = -1;
        int back = -1;
        for (int k = 0; k < 180; ++k) {
            if (contact < 0 && (e[k].flags & 0x20) != 0)
                contact = k;
            if (back < 0 && (e[k].flags & 0x1080000) == 0x1080000)
                back = k;
        }
        ASSERT_GT(contact, 0);
        EXPECT_EQ(e[contact].flags & 0x30, 0x30u);
        EXPECT_GT(std::abs(e[contact].z), (kHL + 5) * kFx);
        EXPECT_LE(std::abs(e[contact - 1].z), (kHL + 5) * kFx);
        EXPECT_EQ(w->ball.stampNet, contact);
        EXPECT_TRUE(Ball_markerInForecast(*w, 0));
        EXPECT_EQ(w->ball.ballFlags & 0x4, 0x4u) << "a goal at the end the kicker does not defend";
        ASSERT_GT(back, contact);
        // Held by the back until the ball drops in front of it, then let go
        // inside the goal: the back's code stays for the 60 ticks of leaving.
        for (int k = back; k < 180; ++k) {
            SCOPED_TRACE(k);
            if (k < back + 3) {
                EXPECT_EQ(e[k].flags & 0x1080000, 0x1080000u);
            }
            if (k < back + 60) {
                EXPECT_EQ(e[k].flags & 0xFF0000, 0x80000u);
            }
            EXPECT_GT(std::abs(e[k].z), kHL * kFx);
            EXPECT_LT(std::abs(e[k].x), 226 * kFx);
        }
    }
}

TEST(BallTrajectory, PostSendsTheBallBackAtHalfSpeed)
{
    auto w = makeBallWorld();
    Ball_placeAt(*w, Vec3{231, 0, kHL - 60}, false, 0);
    w->ball.lastKicker = 9;
    Ball_kick(*w, 0, 0, 6 * kFx, 0, 180);
    const auto e = pathEntries(*w);
    int hit = -1;
    for (int k = 0; k < 180 && hit < 0; ++k)
        if (e[k].flags & 0x1000)
            hit = k;
    ASSERT_GT(hit, 1);
    EXPECT_EQ(w->ball.stampWoodwork, hit);
    EXPECT_TRUE(Ball_markerInForecast(*w, 1));
    EXPECT_EQ(e[hit].z, e[hit - 1].z) << "put back to where the tick began";
    const int32_t before = e[hit - 1].z - e[hit - 2].z;
    const int32_t after = e[hit + 1].z - e[hit].z;
    EXPECT_LT(after, 0);
    EXPECT_NEAR(-after, before / 2, before / 20);
    EXPECT_TRUE(w->events.empty()) << "a forecast tells nothing";

    // The event comes when the ball gets there, once.
    Ball_consumeTrajectory(*w, hit);
    EXPECT_TRUE(w->events.empty());
    Ball_consumeTrajectory(*w, 180 - hit);
    ASSERT_EQ(w->events.size(), 1u);
    EXPECT_EQ(w->events[0].kind, 13);
    EXPECT_EQ(w->events[0].team, 0);
    EXPECT_EQ(w->events[0].player, 9);
}

// A ball meets a post only moving toward its axis, where the step passes
// within 8 of it: once off the post it is not pulled back to it, and a ball
// whose line of motion would graze the post farther on is not stopped short.
TEST(BallTrajectory, PostIsMetOnceAndLeft)
{
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 velocity;
        int contacts;
    };
    constexpr int32_t kPostZ = kHL - 3;
    for (const Case& c : {
             Case{"head on", Vec3{231, 0, kHL - 60}, Vec3{0, 0, 6 * kFx}, 1},
             Case{"glancing", Vec3{225, 0, kHL - 60}, Vec3{kFx / 8, 0, 5 * kFx}, 1},
             Case{"across the line", Vec3{120, 0, kPostZ}, Vec3{4 * kFx, 0, 0}, 1},
             Case{"leaving from beside it", Vec3{241, 0, kPostZ}, Vec3{3 * kFx, 0, -kFx}, 0},
             Case{"leaving from in front", Vec3{231, 0, kPostZ - 9}, Vec3{kFx / 4, 0, -2 * kFx}, 0},
         }) {
        SCOPED_TRACE(c.what);
        auto w = makeBallWorld();
        Ball_placeAt(*w, c.from, false, 0);
        Ball_kick(*w, c.velocity.x, c.velocity.y, c.velocity.z, 0, 180);
        const auto e = pathEntries(*w);
        int contacts = 0;
        int last = -1;
        for (size_t k = 0; k < e.size(); ++k)
            if (e[k].flags & 0x1000) {
                ++contacts;
                last = static_cast<int>(k);
            }
        EXPECT_EQ(contacts, c.contacts);
        if (last < 0)
            continue;
        // Off the post the ball gets farther from its axis every tick.
        auto gap = [&](size_t k) {
            const int64_t dx = e[k].x / kFx - 231;
            const int64_t dz = e[k].z / kFx - kPostZ;
            return dx * dx + dz * dz;
        };
        for (size_t k = static_cast<size_t>(last) + 2; k < std::min<size_t>(e.size(), last + 20u); ++k)
            EXPECT_GE(gap(k), gap(k - 1)) << k;
    }
}

TEST(BallTrajectory, CrossbarAndOverTheBar)
{
    auto w = makeBallWorld();
    Ball_placeAt(*w, Vec3{0, 150, kHL - 60}, false, 0);
    w->ball.lastKicker = 9;
    Ball_kick(*w, 0, kG * 3, 6 * kFx, 0, 180);
    EXPECT_NE(w->ball.stampWoodwork, -1);
    EXPECT_TRUE(w->events.empty());
    Ball_consumeTrajectory(*w, 180);
    ASSERT_EQ(w->events.size(), 1u);
    EXPECT_EQ(w->events[0].kind, 14);

    auto over = makeBallWorld();
    Ball_placeAt(*over, Vec3{0, 200, kHL - 60}, false, 0);
    Ball_kick(*over, 0, kFx, 6 * kFx, 0, 180);
    EXPECT_EQ(over->ball.stampWoodwork, -1);
    EXPECT_EQ(over->ball.stampNet, -1);
    EXPECT_NE(over->ball.stampOut, -1);
    Ball_consumeTrajectory(*over, 180);
    EXPECT_TRUE(over->events.empty());
}

// A ball dropped on to the top of the bar bounces there until it would lie
// on it; then it rolls off on its own side and falls, and the bar is told
// once, when the ball reaches it.
TEST(BallTrajectory, ABallLyingOnTheBarRollsOffItsOwnSide)
{
    for (const int behind : {4, -4}) {
        SCOPED_TRACE(behind);
        auto w = makeBallWorld();
        Ball_placeAt(*w, Vec3{-70, 170, kHL - 3 + behind}, false, 0);
        w->ball.lastKicker = 9;
        Ball_kick(*w, 0, -kFx / 2, 0, 0, 180);
        const auto e = pathEntries(*w);
        ASSERT_NE(w->ball.stampWoodwork, -1);
        EXPECT_TRUE(w->events.empty());
        // Off the bar: on to the net's roof behind it, down to the pitch in
        // front of it.
        const auto& last = e.back();
        EXPECT_GT(std::abs(last.z - (kHL - 3) * kFx), 12 * kFx);
        EXPECT_LT(last.y, 140 * kFx);
        EXPECT_EQ(last.z > (kHL - 3) * kFx, behind > 0) << "on the side it lay";
        Ball_consumeTrajectory(*w, 180);
        ASSERT_EQ(w->events.size(), 1u);
        EXPECT_EQ(w->events[0].kind, kEventCrossbar);
    }
}

TEST(BallTrajectory, BoardsReflectOnlyLowBallsMovingAcrossBothAxes)
{
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 velocity;
        bool reflected;
    };
    const Case cases[] = {
        {"end board", {800, 0, kHL + 300}, {kFx, 0, 12 * kFx}, true},
        {"side board, z unchanged", {2300, 0, 0}, {12 * kFx, 0, 0}, false},
        {"over the board", {800, 150, kHL + 300}, {kFx, 5 * kFx, 12 * kFx}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeBallWorld();
        Ball_placeAt(*w, c.from, false, 0);
        Ball_kick(*w, c.velocity.x, c.velocity.y, c.velocity.z, 0, 180);
        const auto e = pathEntries(*w);
        EXPECT_EQ(w->ball.stampBoards != -1, c.reflected);
        EXPECT_NE(w->ball.stampOut, -1);
        if (c.reflected) {
            const int s = w->ball.stampBoards;
            EXPECT_GT(e[s - 1].z, 3200 * kFx);
            EXPECT_LT(e[s].z, 3232 * kFx);
            EXPECT_LT(e[s + 1].z, e[s].z) << "comes back off the board";
        }
    }
}

TEST(BallTrajectory, WalledModeReboundsOffTheTouchLine)
{
    auto w = makeBallWorld(3 | 0x100);
    Ball_placeAt(*w, Vec3{kHW - 30, 0, 0}, false, 0);
    Ball_kick(*w, 8 * kFx, 0, kFx, 0, 180);
    const auto e = pathEntries(*w);
    int hit = -1;
    for (int k = 0; k < 180 && hit < 0; ++k)
        if (e[k].flags & 0x8000)
            hit = k;
    ASSERT_GT(hit, 0);
    EXPECT_LE(e[hit].x, (kHW - 6) * kFx);
    EXPECT_LT(e[hit + 1].x, e[hit].x);
    EXPECT_EQ(w->ball.stampOut, -1) << "the wall keeps it in";
}

TEST(BallTrajectory, NetBoundsFromTheBackSlope)
{
    auto w = makeBallWorld();
    const int32_t* nb = w->ball.netBackBounds;
    // The back leans from 152 behind the line on the ground to 76 at the
    // bar: the inside plane lies a ball radius in front of it.
    EXPECT_GT(nb[0], (kHL + 76) * kFx);
    EXPECT_LT(nb[2], (kHL + 76) * kFx);
    EXPECT_EQ(nb[0] - (kHL + 76) * kFx, (kHL + 76) * kFx - nb[2]);
    EXPECT_EQ(nb[3] - (kHL + 152) * kFx, (kHL + 152) * kFx - nb[1]);
    EXPECT_GT(nb[3] - nb[1], 2 * nb[0] - 2 * (kHL + 76) * kFx) << "the run exceeds the rise on a slope under 45 degrees";

    w->pitch.netDepthTop = w->pitch.netDepth; // a vertical back
    Ball_buildNetBounds(*w);
    EXPECT_NEAR(nb[0] - (kHL + 152) * kFx, 5 * kFx, 16);
    EXPECT_NEAR(nb[3] - (kHL + 152) * kFx, 5 * kFx, 16);
}

// A ball the back of the net held and has just let go of (it lies in front
// of the back again) is still damped by the net and pulled toward where it
// went in on that tick; from the next tick it flies free while the net's
// code stays for the 60 ticks of leaving.
TEST(BallTrajectory, ABallLeavingTheNetStillGetsTheHeldStepOnThatTick)
{
    struct After {
        int32_t netMode, netTimer;
        Vec3 vel;
    };
    auto step = [](int32_t netMode) {
        auto w = makeBallWorld();
        BallState& b = w->ball;
        b.netMode = netMode;
        b.netTimer = 30;
        b.netRegion = 4; // the back
        b.netEntry = {0, 20 * kFx, (kHL + 5) * kFx};
        b.netAnchor = {0, 20 * kFx, (kHL + 100) * kFx}; // behind where it lies
        b.flightPos = {0, 20 * kFx, (kHL + 20) * kFx};
        b.flightVel = {2 * kFx, 0, kFx / 2};
        Ball_integrateTrajectory(*w, 1);
        return After{b.netMode, b.netTimer, b.flightVel};
    };
    const After free = step(0);
    const After leaving = step(2);
    const After left = step(1);
    EXPECT_EQ(leaving.netMode, 1) << "no longer held";
    EXPECT_EQ(leaving.netTimer, 60);
    // Damped by a quarter, and the tick's move across is pulled back a
    // little toward the anchor.
    EXPECT_LT(leaving.vel.x, free.vel.x * 3 / 4);
    EXPECT_GT(leaving.vel.x, free.vel.x * 2 / 3);
    EXPECT_GT(leaving.vel.z, free.vel.z) << "pulled toward the anchor behind it";
    EXPECT_EQ(left.netTimer, 29);
    EXPECT_EQ(left.vel, free.vel) << "a ball already let go flies free";
}

TEST(BallTrajectory, IntegrationStopsAtTheFreeSlotsAndQueuesAtTheirLimits)
{
    auto w = makeBallWorld();
    Ball_kick(*w, 0, 4 * kFx, 0, 0, 100);
    EXPECT_EQ(w->ball.ringAhead, 100);
    Ball_integrateTrajectory(*w, 500);
    EXPECT_EQ(w->ball.ringAhead, 180);
    EXPECT_EQ(w->ball.ringFree, 0);
    Ball_integrateTrajectory(*w, -1);
    EXPECT_EQ(w->ball.pathSteps, 180);
    EXPECT_LE(w->ball.bounceCount, 12);
    EXPECT_LE(w->ball.apexCount, 12);
    EXPECT_LE(w->ball.cross85Count, 8);
}

} // namespace
