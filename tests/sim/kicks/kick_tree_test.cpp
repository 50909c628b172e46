// A pass and a shot through the real animation on the synthetic tree: the
// holder plans, the kick is armed, frames run to the clip's contact and the
// kick is struck there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/data/data.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_geom.hpp"

using namespace vd26::sim;

namespace {

MatchData const& treeData()
{
    static const MatchData data = [] {
        MatchData d;
        std::string why;
        if (!loadMatchAnimData(d, vd26::fixtures::sharedTree(), &why))
            ADD_FAILURE() << why;
        return d;
    }();
    return data;
}

struct TreeKick : kicktest::KickWorld {
    static constexpr int kKicker = 7;

    TreeKick()
    {
        w.matchData = &treeData();
        Anim_initTables_4CC6B0(w);
        for (int row = 0; row < kRowCount; ++row)
            w.players[row].skillDir = 0;
        // The offside judgement a kick starts has tests of its own.
        w.options.rules &= ~0x2;
        PlayerState& p = at(kKicker, 0, -600);
        p.facing = p.heading = 0;
        Anim_init(w, kKicker, true);
        Ball_init(w); // the surface, the flight tables and the net bounds
    }

    void ballTo(Vec3 const& at, int holder)
    {
        Ball_placeAt(w, at, false, 0);
        w.ball.possessor = holder;
    }

    // Puts the ball where the planned clip's foot meets it.
    void ballAtFoot()
    {
        KickBlock const& k = w.players[kKicker].kick;
        const Vec3 foot = geom::along(w.players[kKicker].pos, k.contactDist, k.contactHeading);
        ballTo(foot, kKicker);
        w.players[kKicker].ballDist = 0;
    }

    // Frames of one tick until the kick is struck or cancelled.
    int runToContact()
    {
        w.shared.currentRow = kKicker;
        for (int t = 0; t < 120; ++t) {
            w.timing.tickCount += 1;
            w.timing.ticksThisFrame = 1;
            Players_animate(w, 1 << 16);
            Anim_moveStep(w, kKicker);
            if ((w.players[kKicker].kick.kickFlags & (kKickArmed | kKickPending)) == 0)
                return t + 1;
        }
        return -1;
    }
};

TEST(KickOnTree, PassIsStruckAtTheContactMark)
{
    TreeKick k;
    World& w = k.w;
    PlayerState& mate = k.at(9, 80, 400);
    mate.heading = 0;
    k.ballTo(Vec3{0, 0, -560}, TreeKick::kKicker);
    Player_executeKick(w, TreeKick::kKicker, 5, 0);
    KickBlock const& kick = w.players[TreeKick::kKicker].kick;
    ASSERT_EQ(w.teams[0].designatedReceiver, 9);
    ASSERT_GE(kick.contactTick, 0) << "the pass clip has a contact";
    k.ballAtFoot();
    w.ball.pendingKicker = TreeKick::kKicker;
    // State 0x300 arms it once he is at the ball; here the test does.
    Kick_arm(w, TreeKick::kKicker);
    const uint32_t armed = w.timing.tickCount;
    const int ticks = k.runToContact();
    ASSERT_GT(ticks, 0);
    EXPECT_NE(kick.kickFlags & kKickKicked, 0) << "struck, not cancelled";
    EXPECT_EQ(w.ball.pendingKicker, -1);
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(w.events[0].kind, 4) << "a pass (class 2)";
    EXPECT_EQ(w.events[0].data0, 2);
    EXPECT_EQ(w.events[0].data1, 6);
    EXPECT_EQ(w.events[0].tick, armed + static_cast<uint32_t>(ticks));
    EXPECT_EQ(w.match.pendingReceiver, 9) << "the receiver the kick is on its way to";
    EXPECT_EQ(w.teams[0].passTarget, -1) << "the team's own word is left to the offside judgement";

    // The launcher fired: the forecast runs through the receiver's led point.
    int nearest = 1 << 30;
    for (int n = 1; n < 180; ++n) {
        Vec3 at;
        if (Ball_predictPos(w, n, true, &at) == 0)
            break;
        nearest = std::min(nearest, geom::octDist(at, kick.kickTarget));
    }
    EXPECT_LT(nearest, 48);
}

} // namespace

namespace {

TEST(KickOnTree, ShotAimsInsideTheMouthAndIsStruck)
{
    TreeKick k;
    World& w = k.w;
    PlayerState& p = k.at(TreeKick::kKicker, 100, 1500);
    p.facing = p.heading = 0;
    w.players[11].pos = {0, 0, 2500}; // their goalkeeper on his line
    k.ballTo(Vec3{100, 0, 1540}, TreeKick::kKicker);
    Player_executeKick(w, TreeKick::kKicker, 2, 0);
    KickBlock const& kick = w.players[TreeKick::kKicker].kick;
    EXPECT_EQ(kick.kickClass, 2);
    EXPECT_EQ(w.teams[0].designatedReceiver, -1);
    EXPECT_LE(geom::sgnAbs(kick.kickTarget.x), w.pitch.goalHalfWidth);
    EXPECT_LT(kick.kickTarget.y, w.pitch.crossbarHeight);
    // The aim runs from the kicker through the mouth: the planned target is
    // the aim's length from him, on the line to the goal.
    ASSERT_GE(kick.contactTick, 0);
    k.ballAtFoot();
    Kick_arm(w, TreeKick::kKicker);
    ASSERT_GT(k.runToContact(), 0);
    EXPECT_NE(kick.kickFlags & kKickKicked, 0);
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(w.events[0].kind, 4);

    // The forecast crosses the goal line inside the mouth.
    bool crossed = false;
    Vec3 prev = w.ball.pos;
    for (int n = 1; n < 180 && !crossed; ++n) {
        Vec3 at;
        if (Ball_predictPos(w, n, true, &at) == 0)
            break;
        if (at.z >= w.pitch.halfLength) {
            crossed = true;
            EXPECT_LT(geom::sgnAbs(at.x), w.pitch.goalHalfWidth);
            EXPECT_LT(at.y, w.pitch.crossbarHeight);
        }
        prev = at;
    }
    EXPECT_TRUE(crossed);
}

} // namespace
