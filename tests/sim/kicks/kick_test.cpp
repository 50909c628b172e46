// Kick planning and execution: the turn and clip choice with its draws,
// arming and cancelling, execution with its event, and the contact hook.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "sim/anim/anim.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_detail.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_words.hpp"

using namespace vd26::sim;

namespace {

// The kick events among the World's events (taking and releasing the ball
// add possession events of their own).
std::vector<SimEvent> kickEvents(World const& w)
{
    // Only events whose kind lies in the inclusive kick range are kept, in their original order.
    std::vector<SimEvent> out;
    for (SimEvent const& e : w.events)
        if (e.kind >= kEventKickFirst && e.kind <= kEventKickLast)
            out.push_back(e);
    return out;
}

// Adds one helper, plan, on top of the shared fixture: row 3 kicks, and the aim offset and the
// target point carry the same x and z.
struct KickWorld : kicktest::KickWorld {
    // A kick by row 3 from the ball at his feet, with aim (x, z).
    int plan(int x, int z, int kickClass, int animKind, int launch = 6)
    {
        int aim[4] = {0, x, z, 0};
        const Vec3 target{x, 0, z};
        return Kick_plan(w, 3, aim, launch, 1, &target, 300, 0, 0, kickClass, animKind, 0, 3);
    }
};

TEST(KickPlan, TurnSidesAndClasses)
{
    KickWorld k;
    PlayerState& p = k.at(3, 0, 0);
    p.facing = 0;
    // Facing 0 with the aim along +z is a turn of exactly 0. It gives foot class 0, the left flag,
    // a pending plan with no follow-up, row 3 as kicker, and clip 270.
    EXPECT_EQ(k.plan(0, 100, 1, 1), 1);
    EXPECT_EQ(p.kick.kickFoot, 0);
    EXPECT_NE(p.kick.kickFlags & kKickLeft, 0) << "a turn of exactly 0 counts as left";
    EXPECT_NE(p.kick.kickFlags & kKickPending, 0);
    EXPECT_EQ(p.kick.followUpType, -1);
    EXPECT_EQ(p.kick.kicker, 3);
    EXPECT_EQ(p.kick.kickSeq, Anim_resolveId(k.w, 270)) << "half 0, class 0, left";

    // Aiming straight behind is a turn of 512, class 3, without the left reflection, and it picks
    // clip 287.
    k.plan(0, -100, 1, 1);
    EXPECT_EQ(p.kick.kickFoot, 3) << "512 is class 3";
    EXPECT_EQ(p.kick.kickFlags & kKickLeft, 0) << "and not reflected";
    EXPECT_EQ(p.kick.kickSeq, Anim_resolveId(k.w, 287));

    struct Case { int angle; int u; bool left; };
    // The bands the rows pin down are 0–84 for class 0, 85–198 for class 1, 199–383 for class 2,
    // and 384 on for class 3. A negative turn sets the left flag, as 0 does; a positive one does
    // not.
    for (Case c : {Case{84, 0, false}, {85, 1, false}, {198, 1, false}, {199, 2, false}, {383, 2, false},
                   {384, 3, false}, {-84, 0, true}, {-200, 2, true}}) {
        SCOPED_TRACE(c.angle);
        int rec[4];
        // Math_polarRecord places a point 1000 away at the given angle in rec[1] (x) and rec[2]
        // (z).
        Math_polarRecord(1000, c.angle, rec);
        k.plan(rec[1], rec[2], 1, 1);
        EXPECT_EQ(p.kick.kickFoot, c.u);
        EXPECT_EQ((p.kick.kickFlags & kKickLeft) != 0, c.left);
    }
    EXPECT_EQ(p.kick.kickAim.length, Math_length(p.kick.kickAim.x, p.kick.kickAim.z));
}

TEST(KickPlan, KindFourDrawsOnlyStraightAhead)
{
    KickWorld k;
    PlayerState& p = k.at(3, 0, 0);
    p.facing = 100;
    // seekDraw steps the generator until its next draw has low bits 3. Straight ahead at length
    // 1000, kind 4 takes exactly that one draw and picks clip 293.
    k.seekDraw([](uint32_t r) { return (r & 3) == 3; });
    Rng before = k.w.rng;
    int rec[4];
    Math_polarRecord(1000, 100, rec);
    k.plan(rec[1], rec[2], 1, 4);
    EXPECT_EQ(k.stepsSince(before), 1);
    EXPECT_EQ(p.kick.kickSeq, Anim_resolveId(k.w, 293));
    EXPECT_EQ(p.kick.kickHeading, 100) << "along his facing";

    // A turn of 100 from his facing takes no draw, and the class it stores is 2.
    Math_polarRecord(1000, 200, rec); // turn class 1: no draw
    before = k.w.rng;
    k.plan(rec[1], rec[2], 1, 4);
    EXPECT_EQ(k.stepsSince(before), 0);
    EXPECT_EQ(p.kick.kickFoot, 2);

    // A length of 700 along his facing also takes no draw.
    Math_polarRecord(700, 100, rec); // short: no draw
    before = k.w.rng;
    k.plan(rec[1], rec[2], 1, 4);
    EXPECT_EQ(k.stepsSince(before), 0);
}

TEST(KickPlan, KindSevenDrawsForTheOneTouchPlayer)
{
    struct Case { int angle; bool oneTouch; int skillDir; int draws; };
    // From the table: one draw at a turn of 300 to begin with, one more for the one-touch player,
    // and one more for skillDir 2. At turns of 0 and 100 only the one-touch player draws, once. A
    // turn of 500 with both takes 2.
    const Case cases[] = {
        {300, true, 2, 3}, {300, false, 2, 2}, {300, true, 0, 2}, {300, false, 0, 1},
        {0, true, 2, 1}, {100, true, 2, 1}, {0, false, 2, 0}, {500, true, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        KickWorld k;
        PlayerState& p = k.at(3, 0, 0);
        p.skillDir = static_cast<uint8_t>(c.skillDir);
        words::oneTouchPlayer(k.w, 0) = c.oneTouch ? 3 : -1;
        k.seekDraw([](uint32_t r) { return (r & 3) != 0; }); // the plain clip is not chosen
        int rec[4];
        Math_polarRecord(1000, c.angle, rec);
        const Rng before = k.w.rng;
        k.plan(rec[1], rec[2], 1, 7);
        EXPECT_EQ(k.stepsSince(before), c.draws);
    }
}

TEST(KickPlan, NoClipKindArmsAtOnce)
{
    KickWorld k;
    PlayerState& p = k.at(3, 0, 0);
    // Kind 16 has no clip, so it arms at once. Of the earlier flags only 0x10 survives, next to
    // armed and pending.
    p.kick.kickFlags = 0x1 | 0x10;
    k.plan(100, 0, 1, 16);
    EXPECT_EQ(p.kick.kickFlags, kKickArmed | kKickPending | 0x10);
    EXPECT_EQ(p.kick.kickSeq, kKickNoClip);
    EXPECT_EQ(p.kick.contactTick, -1);
    EXPECT_EQ(p.kick.kickHeading, 256);
    // setAnimParams refuses while a plan is armed and accepts once clearPending has dropped both
    // flags.
    EXPECT_EQ(Kick_setAnimParams(k.w, 3, 40, 5, 6, 7), 0) << "refused while armed";
    EXPECT_EQ(Kick_clearPending(k.w, 3), 3);
    EXPECT_EQ(p.kick.kickFlags & (kKickArmed | kKickPending), 0);
    EXPECT_EQ(Kick_setAnimParams(k.w, 3, 40, 5, 6, 7), 1);
    EXPECT_EQ(p.kick.kickSeq, 40);
    // Kick_arm sets the armed flag without the kicked one.
    Kick_arm(k.w, 3);
    EXPECT_EQ(p.kick.kickFlags & (kKickArmed | kKickKicked), kKickArmed);
}

TEST(KickPlan, PlanToPointUsesTheKickerWordAndLaunchSix)
{
    KickWorld k;
    PlayerState& p = k.at(3, 0, 0);
    p.kick.kicker = 3;
    const int aim[4] = {0, 30, 40, 0};
    const Vec3 point{500, 9, 600};
    // The point's height of 9 is replaced by the height argument 85, and the aim's length is 50,
    // from (30, 40).
    Kick_planToPoint(k.w, 3, aim, &point, 250, 85, 0, 2, 16, 0, 3);
    EXPECT_EQ(p.kick.launchKind, 6);
    EXPECT_EQ(p.kick.targetIsPoint, 1);
    EXPECT_EQ(p.kick.kickTarget, (Vec3{500, 85, 600}));
    EXPECT_EQ(p.kick.kickAim.length, 50);
    EXPECT_EQ(p.kick.kickParam, 0);
    // Without a point the aim's own x and z become the target, and the kick is no longer marked as
    // one to a point.
    Kick_planToPoint(k.w, 3, aim, nullptr, 250, 12, 0, 2, 16, 0, 3);
    EXPECT_EQ(p.kick.targetIsPoint, 0);
    EXPECT_EQ(p.kick.kickTarget, (Vec3{30, 12, 40}));
}

TEST(KickExecute, EventKindByClass)
{
    // The event kind expected for each kick class from 0 to 14, indexed by class.
    const uint8_t kinds[] = {4, 4, 4, 5, 6, 4, 4, 4, 4, 7, 7, 9, 10, 4, 4};
    for (int cls = 0; cls < 15; ++cls) {
        SCOPED_TRACE(cls);
        KickWorld k;
        k.w.teams[0].humanControllers = 1;
        k.w.timing.tickCount = 77;
        k.at(3, 0, 0);
        k.plan(0, 500, cls, 16, 2);
        ASSERT_EQ(Kick_execute(k.w, 3), 1);
        const auto kicks = kickEvents(k.w);
        ASSERT_EQ(kicks.size(), 1u);
        SimEvent const& e = kicks.back();
        // The kick event is also the World's last event, so no possession event comes after it.
        EXPECT_EQ(k.w.events.back(), e);
        EXPECT_EQ(e.kind, kinds[cls]);
        EXPECT_EQ(e.tick, 77u);
        EXPECT_EQ(e.team, 0);
        EXPECT_EQ(e.player, 3);
        EXPECT_EQ(e.data0, cls);
        EXPECT_EQ(e.data1, 2);
    }
}

TEST(KickExecute, EndsThePlanAndPassesTheReceiverOn)
{
    KickWorld k;
    World& w = k.w;
    PlayerState& p = k.at(3, 0, 0);
    w.teams[0].designatedReceiver = 7;
    k.placeBall(10, 0, 20);
    int aim[4] = {0, 0, 500, 0};
    // The target is an offset from the ball at (10, 0, 20): 500 along z ends at (10, 0, 520).
    Kick_plan(w, 3, aim, 2, 0, nullptr, 300, 0, 0, 2, 16, 0, 3);
    w.teams[0].designatedReceiver = -1;
    w.ball.pendingKicker = 3;
    w.match.phaseBlock[0] = 3;
    // One word for the match: the opponents' pending receiver gives way.
    words::pendingReceiver(w) = 17;
    ASSERT_EQ(Kick_execute(w, 3), 1);
    EXPECT_EQ(w.ball.pendingKicker, -1);
    EXPECT_EQ(p.kick.kickFlags, kKickKicked);
    EXPECT_EQ(p.kick.kickTarget, (Vec3{10, 0, 520})) << "an offset target becomes a point";
    EXPECT_EQ(w.teams[0].designatedReceiver, 7);
    EXPECT_EQ(words::pendingReceiver(w), 7);
    EXPECT_EQ(w.teams[0].passTarget, -1);
    EXPECT_EQ(w.teams[1].passTarget, -1);
    EXPECT_EQ(words::kickCountdown(w), 20) << "the watched kicker";
    // A second execute finds the plan already struck and returns 0.
    EXPECT_EQ(Kick_execute(w, 3), 0) << "once";
}

TEST(KickExecute, CancelsWithoutTheBall)
{
    KickWorld k;
    World& w = k.w;
    PlayerState& p = k.at(3, 0, 0);
    k.plan(0, 500, 2, 16);
    // Another row holding the ball cancels the kick: flags and pendingKicker are cleared and no
    // event is added.
    w.ball.possessor = 8;
    w.ball.pendingKicker = 3;
    EXPECT_EQ(Kick_execute(w, 3), 0);
    EXPECT_EQ(p.kick.kickFlags & (kKickArmed | kKickPending), 0);
    EXPECT_EQ(w.ball.pendingKicker, -1);
    EXPECT_TRUE(w.events.empty());

    k.plan(0, 500, 2, 16);
    w.ball.possessor = -1;
    // An offside stoppage also cancels without an event.
    w.match.phase = kPhaseOffsideStoppage;
    EXPECT_EQ(Kick_execute(w, 3), 0);
    EXPECT_TRUE(w.events.empty());
}

TEST(KickExecute, RandomCurveKeepsItsSideNearTheLine)
{
    KickWorld k;
    World& w = k.w;
    KickBlock b{};
    b.kickClass = 1;
    // Sixteen rounds check that the side stays the same: 10 inside the touch line the curve is
    // ±250 by the left flag, and 4 beyond it, ±100.
    for (int i = 0; i < 16; ++i) {
        k.placeBall(w.pitch.halfWidth - 10, 0, 0);
        b.kickFlags = (i & 1) != 0 ? kKickLeft : 0;
        const int c = kickdetail::launchCurve(w, b);
        EXPECT_EQ(c, (i & 1) != 0 ? -250 : 250);
        // Beyond the touch line the room is negative: the side still decides.
        k.placeBall(w.pitch.halfWidth + 4, 0, 0);
        EXPECT_EQ(kickdetail::launchCurve(w, b), (i & 1) != 0 ? -100 : 100);
    }
    k.placeBall(0, 0, 0);
    b.kickClass = 2;
    Rng before = w.rng;
    // Class 2 takes no draw and gives 0 until a stored curve is set; a curve of -700 with no left
    // flag comes out as 700.
    EXPECT_EQ(kickdetail::launchCurve(w, b), 0);
    EXPECT_EQ(k.stepsSince(before), 0) << "no draw outside classes 1 and 3";
    b.kickCurve = -700;
    b.kickFlags = 0;
    EXPECT_EQ(kickdetail::launchCurve(w, b), 700);
}

TEST(KickContact, HookForTheCurrentRow)
{
    KickWorld k;
    World& w = k.w;
    w.shared.currentRow = kRefereeRow;
    // The referee row and a current row of -1 both return 0 without doing anything.
    EXPECT_EQ(Player_onAnimContact(w), 0);
    w.shared.currentRow = -1;
    EXPECT_EQ(Player_onAnimContact(w), 0);

    w.shared.currentRow = 3;
    k.at(3, 0, 0);
    EXPECT_EQ(Player_onAnimContact(w), 0) << "nothing armed";
    k.plan(0, 500, 15, 16);
    w.ball.pendingKicker = 3;
    // Class 15 cancels the armed plan without striking or adding an event.
    EXPECT_EQ(Player_onAnimContact(w), 0) << "a class of 15 is only cancelled";
    EXPECT_EQ(w.players[3].kick.kickFlags & (kKickArmed | kKickPending), 0);
    EXPECT_TRUE(w.events.empty());

    k.plan(0, 500, 2, 16);
    words::oneTouchPlayer(w, 0) = 3;
    w.teams[0].designatedReceiver = 6;
    w.ball.possessor = 3; // he kicks the ball he holds
    // Holding the ball, he strikes it: one kick event, the one-touch word is cleared, and the
    // match word takes the designated receiver 6.
    EXPECT_EQ(Player_onAnimContact(w), 1);
    EXPECT_EQ(kickEvents(w).size(), 1u);
    EXPECT_EQ(words::oneTouchPlayer(w, 0), -1);
    EXPECT_EQ(words::pendingReceiver(w), 6);

    k.plan(0, 500, 2, 16);
    w.ball.possessor = 14;
    words::pendingReceiver(w) = 3;
    // Another row holds the ball, so the kick is not struck, yet the hook returns 1 and clears his
    // match word.
    EXPECT_EQ(Player_onAnimContact(w), 1) << "armed but not kicked";
    EXPECT_EQ(words::pendingReceiver(w), -1);
}

} // namespace

namespace {

// Kicks with a clip test the foot (his own spot without a playing clip).
TEST(KickExecute, ContactTest)
{
    struct Case {
        const char* what;
        Vec3 ball;
        int kickClass, ballDist, prevBallDist;
        bool kicked;
    };
    // Reach is 38 along the ground and 38 in height. A class-4 shot at a ball moving away
    // (ballDist 30 after 20) needs it within 16, while one at a ball coming in reaches it at 30.
    const Case cases[] = {
        {"38 away", {38, 0, 0}, 2, 0, 0, true},
        {"39 away", {39, 0, 0}, 2, 0, 0, false},
        {"38 high", {0, 38, 0}, 2, 0, 0, true},
        {"39 high", {0, 39, 0}, 2, 0, 0, false},
        {"a shot at a ball moving away", {20, 0, 0}, 4, 30, 20, false},
        {"a shot at a ball moving away, 16 off", {16, 0, 0}, 4, 30, 20, true},
        {"a shot at a ball coming in", {30, 0, 0}, 4, 30, 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KickWorld k;
        World& w = k.w;
        w.teams[0].humanControllers = 1;
        PlayerState& p = k.at(3, 0, 0);
        p.ballDist = c.ballDist;
        p.prevBallDist = c.prevBallDist;
        k.plan(0, 500, c.kickClass, 0);
        p.kick.kickFlags |= kKickArmed;
        w.ball.pos = c.ball;
        EXPECT_EQ(Kick_execute(w, 3), c.kicked ? 1 : 0);
        EXPECT_EQ(kickEvents(w).size(), c.kicked ? 1u : 0u);
        // Struck or not, every case ends with both the armed and the pending flag cleared.
        EXPECT_EQ(p.kick.kickFlags & (kKickArmed | kKickPending), 0);
    }
}

} // namespace
