// The shooting-chance test of a point on the ball's path, and the volley:
// its clip, its aim at the goal line and the draws they take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "sim/ai/onball_fixture.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/anim/anim.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/motion.hpp"
#include "sim/world/fixmath.hpp"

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

namespace {

constexpr int kShotEvent = kEventKickFirst + 2;

// A computer volleyer of team 0 (attacking +z) facing the goal, the ball
// coming down in front of him.
struct Volley : onballtest::AiWorld {
    static constexpr int kRow = 7;

    Volley()
    {
        PlayerState& p = at(kRow, 0, 1500);
        const Vec3 here = p.pos;
        Motion_warpTo(w, kRow, &here, nullptr);
        p.facing = p.heading = 0;
        p.stateId = 0x301;
        p.subStep = 0;
        p.stateTimer = 0;
        w.ball.possessor = w.ball.lastKicker = -1;
        w.ball.pos = {0, 200, 1400};
        w.ball.nextApexHeight = 0;
    }
};

TEST(VolleyState, TheClipIsOneOfTwoByOneDraw)
{
    for (uint32_t bit : {0u, 1u}) {
        SCOPED_TRACE(bit);
        Volley v;
        World& w = v.w;
        v.seekDraw([&](uint32_t r) { return (r & 1) == bit; });
        const Rng before = w.rng;
        State301(w, Volley::kRow);
        const PlayerState& p = w.players[Volley::kRow];
        EXPECT_EQ(v.stepsSince(before), 1);
        EXPECT_EQ(p.kick.kickSeq, Anim_resolveId(w, 243 + static_cast<int>(bit)));
        EXPECT_EQ(p.subStep, 1);
    }
}

TEST(VolleyState, TheStrikeAimsAtTheGoalLineWithThreeDraws)
{
    struct Case {
        int ballHeight;
        int groundSpeed; // whole units a tick
        int speed;       // the volleyer's, whole units a tick
        int facing;
        bool strikes;
    };
    const Case cases[] = {
        {80, 5, 2, 0, true},    // L = (5 + 4) x (96 - 32) + 64 x 10 = 1216
        {58, 20, 3, 0, true},   // (20 + 6) x 86 + 640 = 2876: at most 1920
        {113, 1, 0, 0, true},   // (1 + 0) x (96 - 65) + 640 = 671
        {80, 5, 2, 300, true},  // the goal far to his left: turned 142 from his facing
        {80, 5, 2, -300, true}, // far to his right
        {57, 5, 2, 0, false},   // too low to volley
        {114, 5, 2, 0, false},  // too high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ballHeight << " facing " << c.facing);
        Volley v;
        World& w = v.w;
        PlayerState& p = w.players[Volley::kRow];
        p.facing = p.heading = c.facing;
        p.subStep = 2;
        p.stateTimer = 10;
        p.kick.contactTick = 0;
        p.velocity.speed = c.speed << 16;
        const Vec3 contact = Anim_contactPos(w, Volley::kRow);
        w.ball.pos = {contact.x, c.ballHeight, contact.z};
        w.ball.groundSpeed = c.groundSpeed << 16;
        Rng peek = w.rng;
        const uint32_t r1 = Rng_step(peek);
        const uint32_t r2 = Rng_step(peek);
        const uint32_t r3 = Rng_step(peek);
        const Rng before = w.rng;
        const size_t events = w.events.size();
        State301(w, Volley::kRow);
        if (!c.strikes) {
            EXPECT_EQ(v.stepsSince(before), 0);
            EXPECT_EQ(p.subStep, 3) << "waits for his clip to end";
            continue;
        }
        // Aimed from the ball at (128 - (r1 & 255), L - 48 (r2 & 3)) on the
        // goal line he attacks, within 142 of his facing.
        const int x = 128 - static_cast<int>(r1 & 255);
        const int z = w.pitch.halfLength - 48 * static_cast<int>(r2 & 3);
        const int toGoal = geom::vecAngle(int64_t{x} - contact.x, int64_t{z} - contact.z);
        const int dir = c.facing == 0 ? toGoal : c.facing > 0 ? c.facing - 142 : c.facing + 142;
        const int speed = std::min(30, c.groundSpeed + 2 * c.speed);
        const int dh = std::abs(c.ballHeight - 48);
        const int length = std::min(speed * (dh < 87 ? 96 - dh : 10) + 64 * 10, 1920);
        int aim[4];
        Math_polarRecord(length, dir, aim);
        EXPECT_EQ(p.kick.kickAim.x, aim[1]);
        EXPECT_EQ(p.kick.kickAim.z, aim[2]);
        EXPECT_EQ(p.kick.kickPower, c.ballHeight + static_cast<int>(r3 & 63));
        EXPECT_EQ(p.kick.kickClass, 4);
        // Struck at once: the possession events, then the shot (class 4).
        bool kicked = false;
        for (size_t i = events; i < w.events.size(); ++i)
            kicked |= w.events[i].kind == kShotEvent && w.events[i].data0 == 4;
        EXPECT_TRUE(kicked);
        EXPECT_EQ(p.stateId, 0x300);
    }
}

} // namespace
