// Vector angles, turn classes, targets, arrival and speed prediction.
#include "sim/players/motion.hpp"

#include <climits>

#include <gtest/gtest.h>

#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

using namespace vd26::sim;

namespace {

// Every test in this file drives player row 3, either in the walker world or in a bare World.
constexpr int kRow = 3;

// A walker at the centre spot facing +z, moving in locomotion mode.
std::unique_ptr<World> walkerWorld(int32_t speed)
{
    auto w = std::make_unique<World>();
    w->pitch = Pitch::make(2);
    w->ball.pos = {0, 0, -900};
    w->timing.ticksThisFrame = 2;
    // Motion_init runs first, so the speeds, accelerations and flags set after it are the values
    // the tests start from.
    Motion_init(*w, kRow, Vec3{0, 0, 0});
    PlayerState& p = w->players[kRow];
    // 6 << 16 is 6.0 units a tick in 16.16 fixed point. Run, sprint and cap are all equal, so
    // whichever limit the update picks, the walker tops out at the same speed.
    p.runSpeed = p.sprintSpeed = p.speedCap = 6 << 16;
    // 13107 is 0.2 in 16.16 (13107 / 65536 ≈ 0.2). The same value is used for speeding up and
    // slowing down.
    p.accelRun = p.accelSprint = p.decel = 13107;
    p.animFlags = 0x9;
    p.velocity.speed = speed;
    return w;
}

} // namespace

// Angles use 1024 units for a full turn: 0 is +z, 256 is +x, and 512 is straight down -z. The left
// half is negative. A zero vector gives 128, the same as the (5, 5) diagonal.
TEST(VectorAngle, SignsDiagonalsAndAxes)
{
    // The octant table entry is used rather than a literal so the mirrored cases check symmetry.
    // For example, swapping the components of 1:2 gives 256 - l, and negating dx flips the sign.
    const int l = detail::kAtanOctant[128]; // the octant angle of 1:2
    struct Case {
        int dx, dz, angle;
    };
    // The INT_MIN rows have components whose negation overflows 32 bits. They still land on the
    // negative x axis (-256) and the lower-left diagonal (-384).
    const Case cases[] = {
        {0, 0, 128},      {5, 5, 128},       {5, -5, 384},       {-5, 5, -128},      {-5, -5, -384},
        {0, 9, 0},        {9, 0, 256},       {0, -7, 512},       {-9, 0, -256},      {1, 2, l},
        {2, 1, 256 - l},  {1, -2, 512 - l},  {2, -1, 256 + l},   {-1, 2, -l},        {-2, 1, l - 256},
        {-1, -2, l - 512}, {-2, -1, -256 - l}, {INT_MIN, 0, -256}, {INT_MIN, INT_MIN, -384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dz);
        EXPECT_EQ(atan2i(c.dx, c.dz), c.angle);
    }
}

TEST(VectorAngle, OctagonalDistanceHalvesTheSmallerComponent)
{
    // The expected values fit the larger component plus half the smaller, rounded up. For (-10, 3)
    // that is 10 + 2 = 12, and for (7, -7) it is 7 + 4 = 11.
    EXPECT_EQ(octDistance(0, 0), 0);
    EXPECT_EQ(octDistance(-10, 3), 12);
    EXPECT_EQ(octDistance(7, -7), 11);
}

TEST(Motion, TurnClassHysteresis)
{
    struct Case {
        int turn, current, next;
    };
    // Leaving a class needs a smaller turn than entering it. From class 0, the turn moves up at
    // 172 and 456. From class 1, it falls to 0 only below 115. From class 2, it holds down to 399,
    // falls to 1 at 398, and falls to 0 at 114.
    const Case cases[] = {{171, 0, 0}, {172, 0, 1}, {455, 0, 1}, {456, 0, 2}, {114, 1, 0},
                          {115, 1, 1}, {455, 1, 1}, {398, 2, 1}, {399, 2, 2}, {114, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.turn << " from " << c.current);
        EXPECT_EQ(Motion_turnClassFor(c.turn, c.current), c.next);
    }
}

TEST(Motion, FacingTheBallWithin85)
{
    World w;
    PlayerState& p = w.players[kRow];
    struct Case {
        int facing, ball;
        bool facingBall;
    };
    // The difference wraps on the 1024 turn. Facing 500 with the ball at -500 is 1000 apart, which
    // is 24 the short way round, so the player faces the ball. Half a turn (512 vs 0) does not
    // count.
    const Case cases[] = {{0, 85, true}, {0, 86, false}, {0, -85, true}, {500, -500, true}, {512, 0, false}};
    for (const Case& c : cases) {
        p.facing = c.facing;
        p.ballAngle = c.ball;
        EXPECT_EQ(Motion_facingBall(w, kRow), c.facingBall) << c.facing << " " << c.ball;
    }
}

// Only an exact heading settles, with ±512 treated as one heading. Even one unit off, whether 100
// vs 101 or -511 vs 512 across the wrap, is not settled.
TEST(Motion, TurnSettlesOnTheSameAngle)
{
    World w;
    PlayerState& p = w.players[kRow];
    struct Case {
        int facing, wanted;
        bool settled;
    };
    // The vector rule gives -512 just left of straight down -z; that is
    // the same heading as 512.
    const Case cases[] = {{0, 0, true}, {-512, 512, true}, {512, -512, true}, {-511, 512, false}, {100, 101, false}};
    for (const Case& c : cases) {
        p.facing = c.facing;
        p.wantedHeading = c.wanted;
        EXPECT_EQ(Motion_turnSettled(w, kRow), c.settled) << c.facing << " " << c.wanted;
    }
}

TEST(Motion, UnchangedTargetIsIgnoredUnlessForced)
{
    auto w = walkerWorld(0);
    PlayerState& p = w->players[kRow];
    // From the centre spot, (100, 200) has octagonal distance 200 + 100 / 2 = 250.
    Motion_setTarget(*w, kRow, Vec3{100, 0, 200});
    EXPECT_EQ(p.targetDist, 250);
    p.targetDist = -1; // to see whether the target is taken again
    Motion_setTarget(*w, kRow, Vec3{100, 0, 200});
    // A target that differs only in height counts as unchanged. Its y is not copied, so target.y
    // stays 0.
    Motion_setTarget(*w, kRow, Vec3{100, 40, 200}); // height alone
    EXPECT_EQ(p.targetDist, -1);
    EXPECT_EQ(p.target.y, 0);
    // Flag 0x8 forces the same target to be taken again, and taking it clears the flag.
    p.motionFlags |= 0x8;
    Motion_setTarget(*w, kRow, Vec3{100, 0, 200});
    EXPECT_EQ(p.targetDist, 250);
    EXPECT_EQ(p.motionFlags & 0x8, 0);
    // An alternative target within 8 units reports arrival at once.
    EXPECT_FALSE(Motion_setTargetAlt(*w, kRow, Vec3{50, 0, 50}));
    // (50, 50) is 75 away by the octagonal measure, so setTargetAlt returns false and switches
    // targetKind to 1. While that kind is set, targetVec reports the alternative. (5, 1) measures
    // 5 + 1 = 6, inside 8, so it returns true.
    EXPECT_EQ(p.targetKind, 1);
    EXPECT_EQ(Motion_targetVec(*w, kRow), (Vec3{50, 0, 50}));
    EXPECT_TRUE(Motion_setTargetAlt(*w, kRow, Vec3{5, 0, 1}));
}

TEST(Motion, PassingThePrimaryTargetPlacesAndStops)
{
    auto w = walkerWorld(5 << 16);
    // At 5.0 a tick for 2 ticks the walker would cover 10 units, overshooting the target at 6. He
    // is placed on it exactly: the whole-unit and 16.16 positions match, and speed and targetDist
    // are zeroed.
    Motion_setTarget(*w, kRow, Vec3{0, 0, 6});
    Motion_update(*w, kRow, 2);
    const PlayerState& p = w->players[kRow];
    EXPECT_EQ(p.pos, (Vec3{0, 0, 6}));
    EXPECT_EQ(p.posZ16, 6 << 16);
    EXPECT_EQ(p.velocity.speed, 0);
    EXPECT_EQ(p.targetDist, 0);
}

TEST(Motion, PassingTheAlternativeTargetSnapsAndKeepsSpeed)
{
    auto w = walkerWorld(5 << 16);
    Motion_setTarget(*w, kRow, Vec3{0, 0, 1000});
    // The alternative target lies on the way to the primary one at 1000. Passing it sets bit 0x4
    // of moveResult, drops targetKind back to 0 and clears motionFlags bit 0x1. Speed is not
    // reset, and targetVec returns to the primary.
    Motion_setTargetAlt(*w, kRow, Vec3{0, 0, 6});
    Motion_update(*w, kRow, 2);
    const PlayerState& p = w->players[kRow];
    EXPECT_EQ(p.pos, (Vec3{0, 0, 6}));
    EXPECT_GT(p.velocity.speed, 0);
    EXPECT_EQ(p.moveResult & 0x4, 0x4);
    EXPECT_EQ(p.targetKind, 0);
    EXPECT_EQ(p.motionFlags & 0x1, 0);
    EXPECT_EQ(Motion_targetVec(*w, kRow), (Vec3{0, 0, 1000}));
}

TEST(Motion, WalkerAcceleratesTowardAFarTarget)
{
    auto w = walkerWorld(0);
    Motion_setTarget(*w, kRow, Vec3{0, 0, 2000});
    // Ten updates of 2 ticks give 20 ticks. 20 × 13107 = 262140, which is still below the 6 << 16
    // = 393216 cap, so no clamp shows in the result.
    for (int i = 0; i < 10; ++i)
        Motion_update(*w, kRow, 2);
    const PlayerState& p = w->players[kRow];
    EXPECT_EQ(p.velocity.speed, 20 * 13107) << "0.2 a tick for 20 ticks";
    EXPECT_EQ(p.pos.x, 0);
    EXPECT_GT(p.pos.z, 0);
    // Heading 0 is +z, straight at the target, so x never moves. The integer z must always be the
    // 16.16 copy shifted down.
    EXPECT_EQ(p.heading, 0);
    EXPECT_EQ(p.pos.z, p.posZ16 >> 16);
}

TEST(Motion, PredictedDistance)
{
    auto w = walkerWorld(0xFFFF);
    PlayerState& p = w->players[kRow];
    p.runSpeed = 0xFFFF;
    // 0xFFFF is one short of 1.0 (65536), so the player counts as standing. At 2.0 a tick for 30
    // ticks he covers 60 units, and with 0 ticks he covers none.
    EXPECT_EQ(Motion_predictDistance(*w, kRow, INT_MAX, 0, 30, false, false), 0) << "below 1.0 a tick counts as standing";
    p.velocity.speed = p.runSpeed = 2 << 16;
    EXPECT_EQ(Motion_predictDistance(*w, kRow, INT_MAX, 0, 30, false, false), 60);
    EXPECT_EQ(Motion_predictDistance(*w, kRow, INT_MAX, 0, 0, false, false), 0);
}

TEST(Motion, RootMotionWithoutTicksGivesNoSpeed)
{
    auto w = walkerWorld(0);
    PlayerState& p = w->players[kRow];
    // Moving the 16.16 position by hand stands in for root motion from the animation. With 0
    // ticks, the position is still taken (z becomes 10) but no speed is derived. A further 10
    // units over 2 ticks gives 5.0 a tick.
    p.posZ16 += 10 << 16; // the clip moved him
    Motion_applyTurnAndRootPos(*w, kRow, 0, false);
    EXPECT_EQ(p.velocity.speed, 0);
    EXPECT_EQ(p.pos.z, 10);
    p.posZ16 += 10 << 16;
    Motion_applyTurnAndRootPos(*w, kRow, 2, false);
    EXPECT_EQ(p.velocity.speed, 5 << 16);
}

TEST(Motion, FarTargetsWrapInsteadOfOverflowing)
{
    World w;
    // In 32-bit wraparound, INT_MAX - INT_MIN is -1 and INT_MIN - INT_MAX is 1. These are the
    // deltas expected below.
    w.players[kRow].pos = {INT_MIN, 0, INT_MAX};
    Motion_setTarget(w, kRow, Vec3{INT_MAX, 0, INT_MIN});
    EXPECT_EQ(w.players[kRow].targetDX, -1);
    EXPECT_EQ(w.players[kRow].targetDZ, 1);
}

TEST(Motion, FacingAPoint)
{
    World w;
    w.players[kRow].pos = {10, 0, 10};
    w.players[kRow].wantedHeading = 77;
    // Facing the player's own position returns 0 and keeps the old wantedHeading of 77. A point
    // straight down -z gives 512, which is also stored.
    EXPECT_EQ(Motion_facePoint(w, kRow, Vec3{10, 0, 10}), 0);
    EXPECT_EQ(w.players[kRow].wantedHeading, 77) << "a zero vector leaves it";
    EXPECT_EQ(Motion_facePoint(w, kRow, Vec3{10, 0, -5}), 512);
    EXPECT_EQ(w.players[kRow].wantedHeading, 512);
}
