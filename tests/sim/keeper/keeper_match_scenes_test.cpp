// The goalkeeper in a whole match on the synthetic tree: shots, a cross and
// a penalty kicked at the goal team 1 defends, with the real keeper, players
// and match control answering.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "sim/doubles/headless_keeper.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/match/fouls.hpp"
#include "sim/match/match_events.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::headless;

constexpr int32_t kFx = 65536;

bool isDive(int state) { return state >= 0x20C && state <= 0x22F; }

bool passesThrough(KeeperShotResult const& r, int state)
{
    return std::find(r.states.begin(), r.states.end(), state) != r.states.end();
}

std::string statesOf(KeeperShotResult const& r)
{
    std::string out;
    for (int s : r.states)
        out += " " + std::to_string(s);
    return out;
}

class KeeperMatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(makeKeeperScene(scene, 11898, why)) << why;
        ASSERT_GE(scene.keeper(), 0);
    }

    World& w() { return scene.world(); }

    KeeperScene scene;
};

TEST_F(KeeperMatch, ShotsAtTheCornersAndTheMiddleEndInASaveACatchOrAGoal)
{
    struct Shot {
        int x, y;
    };
    const Shot shots[] = {{-180, 20}, {180, 20}, {0, 60}, {-180, 120}, {180, 120}};
    for (int speed : {10, 16, 24})
        for (const Shot& s : shots) {
            SCOPED_TRACE(testing::Message() << "x " << s.x << " y " << s.y << " speed " << speed);
            const KeeperShotResult r = shootAtKeeper(scene, s.x, s.y, speed);
            ASSERT_FALSE(r.states.empty()) << "the shot was kicked";
            EXPECT_GE(r.net, 0) << "aimed inside the frame";
            EXPECT_TRUE(r.saved || r.caught || r.goal) << describeShot(r);
            if (s.x == 0) {
                // At his body he is in the ball's way at every speed.
                EXPECT_TRUE(r.saved || r.caught) << describeShot(r);
                EXPECT_FALSE(r.goal);
                EXPECT_GE(r.touchAge, 0);
            }
        }
}

TEST_F(KeeperMatch, AShotAtHisBodyIsHeld)
{
    const KeeperShotResult r = shootAtKeeper(scene, 0, 60, 16);
    EXPECT_TRUE(r.caught) << describeShot(r);
    EXPECT_FALSE(r.goal);
    EXPECT_TRUE(passesThrough(r, 0x201)) << "ball in his hands:" << statesOf(r);
}

TEST_F(KeeperMatch, AShotWideOfThePostRaisesNothing)
{
    const KeeperShotResult r = shootAtKeeper(scene, 420, 40, 16);
    EXPECT_EQ(r.net, -1);
    EXPECT_EQ(r.touchAge, -1);
    EXPECT_FALSE(r.saved || r.caught || r.goal) << describeShot(r);
    EXPECT_FALSE(std::any_of(r.states.begin(), r.states.end(), isDive)) << statesOf(r);
}

TEST_F(KeeperMatch, ACrossIsClaimedHeldAndDistributed)
{
    // From the right wing, dropping in front of him, with an attacker far
    // enough off to leave the ball to him but near enough to contest it. An
    // ordinary forward 450 across reaches the drop first, and the keeper
    // rightly leaves it to him; 550 across it is the keeper's ball.
    ASSERT_TRUE(kickAtKeeper(scene, Vec3{700, 0, 60}, Vec3{-12 * kFx, 6 * kFx, 0}));
    const int dir = scene.goalSign();
    w().players[10].pos = Vec3{-550, 0, dir * (w().pitch.halfLength - 350)};
    const int keeper = scene.keeper();
    const KeeperShotResult r = followShot(scene, 120);
    EXPECT_TRUE(passesThrough(r, 0x207)) << "the claim:" << statesOf(r);
    EXPECT_TRUE(passesThrough(r, 0x201)) << "held:" << statesOf(r);
    EXPECT_TRUE(r.caught);
    EXPECT_FALSE(r.goal);
    ASSERT_EQ(w().ball.possessor, keeper);

    // He plays it on: a throw or a kick, and the ball leaves his hands.
    const int path = w().ball.pathCounter;
    bool released = false;
    for (int t = 0; t < 1200 && !released; ++t) {
        ASSERT_TRUE(scene.runner->tick());
        released = w().ball.possessor != keeper && w().ball.pathCounter != path && w().ball.lastKicker == keeper;
    }
    EXPECT_TRUE(released) << "state " << w().players[static_cast<size_t>(keeper)].stateId;
}

TEST_F(KeeperMatch, AtAPenaltyTheComputerKeeperDivesAfterTheKick)
{
    ASSERT_TRUE(toOpenPlay(*scene.runner));
    World& world = w();
    MatchState& m = world.match;
    world.options.strictness = 1;
    const int dir = scene.goalSign();
    m.foulOffender = 14;
    m.foulVictim = 9;
    m.foulKind = kFoulPlain;
    m.foulPlace = Vec3{0, 0, dir * (world.pitch.halfLength - 300)};
    m.foulInBox = 1;
    Match_dispatchEvent(world, kMatchEventFoul, 1);

    const int keeper = scene.keeper();
    const PlayerState& k = world.players[static_cast<size_t>(keeper)];
    bool awaited = false; // on his line for the kick
    int kickedAt = -1;
    int diveAt = -1;
    for (int t = 0; t < 1000 && diveAt < 0; ++t) {
        ASSERT_TRUE(scene.runner->tick());
        if (m.phase == kPhasePenalty) {
            awaited |= k.stateId == 0x203;
            EXPECT_FALSE(isDive(k.stateId)) << "no dive before the kick, tick " << t;
        }
        if (kickedAt < 0 && awaited && m.phase == kPhaseOpenPlay)
            kickedAt = t;
        if (kickedAt >= 0 && isDive(k.stateId))
            diveAt = t;
    }
    EXPECT_TRUE(awaited);
    ASSERT_GE(kickedAt, 0) << "the taker kicked";
    ASSERT_GE(diveAt, 0) << "state " << k.stateId;
    EXPECT_LE(diveAt - kickedAt, 2);
}

} // namespace
