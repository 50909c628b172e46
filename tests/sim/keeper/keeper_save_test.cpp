// Body blocks of outfield players and the goalkeeper's skeleton reaction on
// the real ball: which touches happen, the draws they make, where the ball
// goes and when a save is counted.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ball/ball_fixture.hpp"
#include "sim/ball/flight.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_data.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;

TEST(KeeperHoldOff, RaisesTheDeadlineOnly)
{
    auto w = makeBallWorld();
    w->timing.tickCount = 100;
    w->match.keeperHoldOff = 0;
    Keeper_holdOff(*w, 10);
    EXPECT_EQ(w->match.keeperHoldOff, 110);
    w->match.keeperHoldOff = 200;
    Keeper_holdOff(*w, 10);
    EXPECT_EQ(w->match.keeperHoldOff, 200);
    w->match.keeperHoldOff = -1; // compared without sign: the latest deadline
    Keeper_holdOff(*w, 10);
    EXPECT_EQ(w->match.keeperHoldOff, -1);
}

constexpr int kRow = 5;

// The ball at `height` right at the player, moving toward him.
std::unique_ptr<World> blockWorld(int height, Vec3 velocity = {-3 * kFx, 0, 0}, uint32_t seed = 11898)
{
    auto w = makeBallWorld();
    Rng_seed(w->rng, seed);
    Ball_placeAt(*w, Vec3{100, height, 0}, false, 0);
    w->ball.velocity = velocity;
    const int32_t ax = std::abs(velocity.x);
    const int32_t az = std::abs(velocity.z);
    w->ball.groundSpeed = ax + az - std::min(ax, az) / 2;
    w->ball.lastKicker = 15;
    w->match.keeperHoldOff = 0;
    words::claimWord(*w) = -1;
    PlayerState& p = w->players[kRow];
    p.pos = Vec3{90, 0, 0};
    p.ballDist = 10;
    p.prevBallDist = 30;
    p.stateId = 0x080;
    return w;
}

int drawsBetween(Rng before, Rng const& after)
{
    for (int n = 0; n < 10; ++n) {
        if (std::memcmp(&before, &after, sizeof(Rng)) == 0)
            return n;
        Rng_step(before);
    }
    return -1;
}

TEST(BodyBlock, DrawsByHeight)
{
    struct Case {
        int height, draws;
    };
    for (const Case& c : {Case{86, 3}, Case{100, 3}, Case{85, 4}, Case{84, 5}, Case{0, 5}}) {
        SCOPED_TRACE(c.height);
        auto w = blockWorld(c.height);
        const Rng before = w->rng;
        ASSERT_EQ(Player_blockBall(*w, kRow, 0), 1);
        EXPECT_EQ(drawsBetween(before, w->rng), c.draws);
    }
}

TEST(BodyBlock, ZeroSpreadSkipsTheSpreadDraws)
{
    // A seed whose first draw is a multiple of 85: no spread, so A, D, E.
    uint32_t seed = 0;
    for (uint32_t s = 1; s < 100000; ++s) {
        Rng r;
        Rng_seed(r, s);
        if (Rng_step(r) % 85 == 0) {
            seed = s;
            break;
        }
    }
    ASSERT_NE(seed, 0u);
    auto w = blockWorld(85, {-3 * kFx, 0, 0}, seed);
    const Rng before = w->rng;
    ASSERT_EQ(Player_blockBall(*w, kRow, 0), 1);
    EXPECT_EQ(drawsBetween(before, w->rng), 3);
    EXPECT_EQ(w->ball.launchVel.y, 0) << "no spread: no lift";
}

TEST(BodyBlock, ReboundsBackTheWayItCame)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        auto w = blockWorld(10, {-3 * kFx, 0, 0}, seed);
        ASSERT_EQ(Player_blockBall(*w, kRow, 0), 1);
        EXPECT_GE(w->ball.launchVel.x, 0);
        EXPECT_EQ(w->ball.lastPossessor, kRow);
        EXPECT_EQ(w->ball.possessor, -1);
    }
}

TEST(BodyBlock, ClearsTheClaimTheReceiversAndTheBallOutWords)
{
    auto w = blockWorld(10);
    words::claimWord(*w) = 14;
    w->teams[0].designatedReceiver = 7;
    w->teams[1].designatedReceiver = 18;
    words::ballOutPlayer(*w, 0) = 3;
    words::ballOutPlayer(*w, 1) = 4;
    ASSERT_EQ(Player_blockBall(*w, kRow, 0), 1);
    EXPECT_EQ(words::claimWord(*w), -1);
    EXPECT_EQ(w->teams[0].designatedReceiver, -1);
    EXPECT_EQ(w->teams[1].designatedReceiver, -1);
    EXPECT_EQ(words::ballOutPlayer(*w, 0), -1);
    EXPECT_EQ(words::ballOutPlayer(*w, 1), -1);
}

// The players' frame update: a block in open play also forgets the match's
// pending receiver, whichever team named him; a ball out of reach leaves it.
TEST(BodyBlock, InTheFrameUpdateForgetsThePendingReceiver)
{
    for (const bool inReach : {true, false}) {
        SCOPED_TRACE(inReach);
        auto w = blockWorld(10);
        if (!inReach)
            Ball_placeAt(*w, Vec3{100, 10, 900}, false, 0);
        const Vec3 at{90, 0, 0};
        Motion_warpTo(*w, kRow, &at, nullptr); // the frame moves him from his fixed-point place
        w->players[kRow].ballDist = 30;
        w->timing.ticksThisFrame = 2;
        w->match.pendingReceiver = 18;
        w->teams[1].designatedReceiver = 18;
        Team_updatePlayers(*w, 0);
        EXPECT_EQ(w->match.pendingReceiver, inReach ? -1 : 18);
        EXPECT_EQ(w->teams[1].designatedReceiver, inReach ? -1 : 18);
    }
}

TEST(BodyBlock, WhoDoesNotBlock)
{
    struct Case {
        const char* what;
        void (*set)(World&);
    };
    const Case cases[] = {
        {"ball at 229", [](World& w) { Ball_placeAt(w, Vec3{100, 229, 0}, false, 0); }},
        {"above the waist", [](World& w) { Ball_placeAt(w, Vec3{100, 115, 0}, false, 0); }},
        {"on the ground, ball at 29",
         [](World& w) {
             Ball_placeAt(w, Vec3{100, 29, 0}, false, 0);
             w.players[kRow].flags |= 0x1;
         }},
        {"his own kick", [](World& w) { w.ball.lastKicker = kRow; }},
        {"the team's receiver", [](World& w) { w.teams[0].designatedReceiver = kRow; }},
        {"a team-mate claims it", [](World& w) { words::claimWord(w) = 2; }},
        {"hold-off", [](World& w) { w.match.keeperHoldOff = static_cast<int32_t>(w.timing.tickCount + 1); }},
        {"ball going away", [](World& w) { w.players[kRow].prevBallDist = 5; }},
        {"ball at rest", [](World& w) { w.ball.velocity = Vec3{}; }},
        {"claiming a cross", [](World& w) { w.players[kRow].stateId = 0x207; }},
        {"held", [](World& w) { w.ball.possessor = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = blockWorld(10);
        c.set(*w);
        const int y = w->ball.pos.y;
        const Rng before = w->rng;
        EXPECT_EQ(Player_blockBall(*w, kRow, 0), 0);
        EXPECT_EQ(drawsBetween(before, w->rng), 0);
        EXPECT_EQ(w->ball.pos.y, y);
    }
    auto w = blockWorld(28);
    w->players[kRow].flags |= 0x1;
    EXPECT_EQ(Player_blockBall(*w, kRow, 0), 1) << "a player on the ground still blocks at 28";
}

// A shot at a goalkeeper standing on his line, kicked by the test.
struct Shot {
    std::unique_ptr<World> w = makeBallWorld();
    static constexpr int kKeeper = 11; // team 1 defends +z
    int kicker = 9;

    Shot(int x, int y, int speed)
    {
        PlayerState& k = w->players[kKeeper];
        k.pos = Vec3{0, 0, kHL - 20};
        k.stateId = 0x200;
        w->match.keeperHoldOff = 0;
        words::claimWord(*w) = -1;
        Ball_placeAt(*w, Vec3{x, y, kHL - 250}, false, 0);
        w->ball.lastKicker = kicker;
        Ball_kickWithVelocity(*w, kicker, Vec3{0, kFx, speed * kFx}, 0, 1, 0);
        Ball_integrateTrajectory(*w, 120);
        w->ball.lastPossessor = kicker;
    }
    // Consumes ticks until the ball is beyond the line or comes back.
    void play()
    {
        for (int t = 0; t < 120 && w->ball.pos.z < kHL + 40; ++t) {
            ++w->timing.tickCount;
            Ball_consumeTrajectory(*w, 1);
            if (w->ball.ringAhead < 8)
                Ball_integrateTrajectory(*w, 8);
        }
    }
    int saveEvents() const
    {
        int n = 0;
        for (const SimEvent& e : w->events)
            n += e.kind == kEventSave;
        return n;
    }
};

TEST(KeeperReaction, ShotAtHisBodyIsSavedOnce)
{
    Shot s(0, 40, 16);
    ASSERT_NE(s.w->ball.stampNet, -1) << "the forecast goes in";
    s.play();
    EXPECT_EQ(s.saveEvents(), 1);
    EXPECT_EQ(s.w->match.teamStats[1].saves, 1);
    EXPECT_EQ(s.w->match.teamStats[0].shotsOnTarget, 1);
    EXPECT_EQ(s.w->ball.lastPossessor, Shot::kKeeper);
    EXPECT_LT(s.w->ball.pos.z, kHL) << "the ball came back off him";
    const SimEvent& e = s.w->events.back();
    EXPECT_EQ(e.team, 1);
    EXPECT_EQ(e.player, Shot::kKeeper);
}

TEST(KeeperReaction, BallPassingWideRaisesNothing)
{
    Shot s(400, 40, 16);
    s.play();
    EXPECT_EQ(s.saveEvents(), 0);
    EXPECT_EQ(s.w->match.teamStats[1].saves, 0);
}

TEST(KeeperReaction, OwnTeamsBallIsDeflectedButNotASave)
{
    Shot s(0, 40, 16);
    s.w->ball.lastKicker = 13;
    s.w->ball.lastPossessor = 13;
    s.play();
    EXPECT_EQ(s.saveEvents(), 0);
    EXPECT_EQ(s.w->ball.lastPossessor, Shot::kKeeper);
}

TEST(KeeperReaction, HandledPathAndShootoutCountNothing)
{
    Shot planned(0, 40, 16);
    KeeperShared& ks = planned.w->shared.keeperShared[1];
    ks.planKickId = planned.w->ball.pathCounter;
    ks.planActive = 1;
    planned.play();
    EXPECT_EQ(planned.saveEvents(), 0) << "a planned save takes this path";

    Shot shootout(0, 40, 16);
    shootout.w->match.periodKind = kPeriodShootout;
    shootout.play();
    EXPECT_EQ(shootout.saveEvents(), 0);
    EXPECT_EQ(shootout.w->ball.lastPossessor, Shot::kKeeper) << "deflected all the same";
}

} // namespace

namespace {

// The parry of a save: a quarter of the ball's speed (the moves' reach is
// zero), held between the limits of the move being played.
TEST(KeeperParry, QuarterSpeedHeldBetweenTheMovesLimits)
{
    struct Case {
        int state, speed;
        int32_t out; // 16.16 speed of the parried ball
    };
    for (const Case& c : {Case{0x209, 32, 8 * kFx}, Case{0x209, 60, 10 * kFx}, Case{0x209, 8, 5 * kFx},
                          Case{0x20B, 24, 10 * kFx}, Case{0x20B, 60, 15 * kFx}, Case{0x20B, 100, 20 * kFx},
                          Case{0x215, 60, 10 * kFx}, Case{0x204, 12, 5 * kFx}, Case{0x200, 80, 10 * kFx}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.state << std::dec << " " << c.speed);
        auto w = makeBallWorld();
        w->players[11].stateId = c.state;
        Ball_placeAt(*w, Vec3{0, 40, kHL - 30}, false, 0);
        w->ball.velocity = Vec3{0, 0, c.speed * kFx};
        const size_t before = w->events.size();
        Keeper_parryBall(*w, 11);
        EXPECT_NEAR(Math_vecLength3(w->ball.launchVel), c.out, 0x2000) << "within 1/8 unit";
        EXPECT_EQ(w->ball.launchVel.x, 0);
        ASSERT_EQ(w->events.size(), before + 1);
        EXPECT_EQ(w->events.back().kind, kEventSave);
        EXPECT_EQ(w->events.back().player, 11);
    }
}

// With the reach of the move (the keeper's hand at the contact, across,
// ahead and up of his body), the parry pushes the ball along that reach:
// a keeper on his line facing the field sends a shot, straight or along the
// goal line from either side, back into the field and clear of the net,
// whichever side his hand reaches to.
TEST(KeeperParry, ReachSendsTheBallAwayFromTheGoalMouth)
{
    struct Case {
        const char* what;
        int across;    // the hand across his body (the clip's x)
        Vec3 velocity; // 16.16 a tick
    };
    for (const Case& c : {Case{"straight at him, reaching left", -50, Vec3{0, 0, 14 * kFx}},
                          Case{"straight at him, reaching right", 50, Vec3{0, 0, 14 * kFx}},
                          Case{"along the line from the right", -50, Vec3{-12 * kFx, 0, 4 * kFx}},
                          Case{"along the line from the left", 50, Vec3{12 * kFx, 0, 4 * kFx}},
                          Case{"a fierce one across", 50, Vec3{30 * kFx, 0, 10 * kFx}}}) {
        SCOPED_TRACE(c.what);
        auto w = makeBallWorld();
        uint8_t* t = w->keeperMoves.bytes;
        const int r = keeper::shotRecord(0x209);
        keeper::put8(t, r + keeper::shot::extent, c.across);
        keeper::put8(t, r + keeper::shot::extent + 1, 40); // ahead of him
        keeper::put8(t, r + keeper::shot::extent + 2, 10); // up
        PlayerState& k = w->players[11];
        k.stateId = 0x209;
        k.animYaw = 512; // facing the field from the goal at +z
        Ball_placeAt(*w, Vec3{60, 40, kHL - 12}, false, 0);
        w->ball.velocity = c.velocity;
        Keeper_parryBall(*w, 11);
        EXPECT_LT(w->ball.launchVel.z, 0) << "back into the field";
        EXPECT_EQ(w->ball.stampNet, -1) << "the path never reaches the net";
    }
}

TEST(KeeperParry, BallWithoutSpeedIsLeftUnscaled)
{
    auto w = makeBallWorld();
    w->players[11].stateId = 0x20B;
    Ball_placeAt(*w, Vec3{0, 40, kHL - 30}, false, 0);
    w->ball.velocity = Vec3{};
    Keeper_parryBall(*w, 11);
    EXPECT_EQ(w->ball.launchVel, Vec3{}) << "no division by a zero quotient";
}

} // namespace
