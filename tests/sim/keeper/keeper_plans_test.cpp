// The goalkeeper's save planners on the synthetic tree's clips: shots at the
// corners and the middle find a dive with its stand point beside the ball
// line, balls leaving the field find nothing, lofted and loose balls in the
// box are claimed, and each plan is kept for its ball path.
#include <string>

#include <gtest/gtest.h>

#include "sim/anim/anim.hpp"
#include "sim/ball/ball_fixture.hpp"
#include "sim/keeper/keeper_plan.hpp"
#include "sim/keeper/keeper_plan_detail.hpp"
#include "sim/keeper/keeper_states.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/motion.hpp"
#include "sim/world/fixmath.hpp"
#include "keeper_fixture.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::keeper;
using namespace vd26::sim::testing;

// An opponent who could reach a ball played into the box, but is not first
// to it.
void contest(World& w)
{
    // Sets the attacker 500 short of the +z line and 900 to the side of the ball's path. He
    // becomes team 0's controlled player and look() is called for him, so the planners see a
    // contender who does not get there first.
    w.players[kAttacker].pos = Vec3{-900, 0, kHL - 500};
    w.teams[0].controlledPlayer = kAttacker;
    look(w, kAttacker);
}

Vec3 const kLine{0, 0, kHL};

// Holds every output of Keeper_crossPlan in one value so that whole plans can be compared. ok is
// the result, ball and stand are the planned points, seq is the clip, and lead lies the clip's
// contact ticks before t, as the first cross test checks.
struct CrossPlan {
    bool ok = false;
    int t = 0, lead = 0, seq = 0;
    Vec3 ball{}, stand{};
};

// Always plans for kKeeper, and a call on a path it has already planned returns that path's cached
// answer.
CrossPlan crossPlan(World& w)
{
    CrossPlan c;
    c.ok = Keeper_crossPlan_4BF830(w, kKeeper, &c.t, &c.ball, &c.lead, &c.stand, &c.seq);
    return c;
}

// ---- the plane crossing ------------------------------------------------

TEST(ShotCross, AnswersFromTheTickAfterItFindsTheCrossing)
{
    auto w = planWorld();
    // A shot starting 700 in front of the +z line and 30 up, ending on the line at x = -180 with
    // speed 20.
    shoot(*w, Vec3{0, 30, kHL - 700}, Vec3{-180, 0, kHL}, 20);
    Vec3 p;
    int t = 0;
    // The first call on a path computes and caches the crossing but returns false, though p and t
    // are already filled, as the checks below use.
    EXPECT_FALSE(shotCross_4C1490(*w, kKeeper, &p, &t)) << "found this tick";
    const KeeperShared& ks = w->shared.keeperShared[1];
    // The cache is keyed by the ball's path counter, and its entry 5 is set to 1 once a crossing
    // is found.
    EXPECT_EQ(ks.shotCrossCache[0], w->ball.pathCounter);
    EXPECT_EQ(ks.shotCrossCache[5], 1);
    const Vec3 first = p;
    const int firstT = t;
    EXPECT_GT(t, 0);
    // The crossing is sought on the plane through the keeper, so its z lies within 40 of his.
    EXPECT_LT(std::abs(p.z - w->players[kKeeper].pos.z), 40) << "where the path meets his plane";
    // The ticks are those of the point: a save clip timed by them meets the
    // ball there, not a tick's travel beyond it.
    Vec3 at;
    // Predicting the ball t ticks ahead must give exactly p, so t counts to the point and not one
    // tick beyond it.
    ASSERT_NE(Ball_predictPos(*w, t, false, &at), 0);
    EXPECT_EQ(at, p);

    // On the same path, four ticks later, the cached point comes back true with t lowered by four.
    // For example, a first t of 30 becomes 26.
    w->timing.tickCount += 4;
    EXPECT_TRUE(shotCross_4C1490(*w, kKeeper, &p, &t));
    EXPECT_EQ(p, first);
    EXPECT_EQ(t, firstT - 4) << "ticks count down from the cached tick";

    // A new path is planned afresh; in a penalty the answer comes at once.
    shoot(*w, Vec3{0, 30, kHL - 700}, Vec3{180, 0, kHL}, 20);
    // shoot() starts a new path, so the path-keyed cache misses, and a fresh crossing on the +x
    // side is returned false on its first call.
    EXPECT_FALSE(shotCross_4C1490(*w, kKeeper, &p, &t));
    EXPECT_GT(p.x, 0);
    shoot(*w, Vec3{0, 30, kHL - 700}, Vec3{180, 0, kHL}, 20);
    // The path is new again, so only the keeper's state 0x203 can account for the true answer on
    // the first call.
    w->players[kKeeper].stateId = 0x203;
    EXPECT_TRUE(shotCross_4C1490(*w, kKeeper, &p, &t));
}

TEST(ShotCross, ZeroNormalFindsNoCrossing)
{
    auto w = planWorld();
    shoot(*w, Vec3{0, 30, kHL - 700}, Vec3{0, 0, kHL}, 20);
    // With a normal along z in the fixed-point scale, the plane 40 in front of the line is crossed
    // at a positive tick. A zero normal gives -1.
    EXPECT_GT(planeCrossing(*w, Vec3{0, 0, kFx}, Vec3{0, 0, kHL - 40}), 0);
    EXPECT_EQ(planeCrossing(*w, Vec3{}, Vec3{0, 0, kHL - 40}), -1);
    // n starts non-zero so the check proves Math_normalize3 writes its output and does not just
    // leave it.
    Vec3 n{1, 1, 1};
    Math_normalize3(Vec3{}, n);
    EXPECT_EQ(n, Vec3{}) << "the zero vector has no direction";

    // The keeper on either post point: the plane is turned toward the other
    // post and the search ends in a plain answer.
    for (int x : {-260, 260}) {
        SCOPED_TRACE(x);
        auto k = planWorld();
        // The keeper stands exactly on x = ±260 and the shot runs along x/2 = ±130. The call must
        // end, and t, seeded at -5, must never come back lower.
        k->players[kKeeper].pos = Vec3{x, 0, kHL};
        shoot(*k, Vec3{x / 2, 30, kHL - 700}, Vec3{x / 2, 0, kHL}, 20);
        Vec3 p{7, 7, 7};
        int t = -5;
        shotCross_4C1490(*k, kKeeper, &p, &t);
        EXPECT_GE(t, -5);
    }
}

// ---- diving ----------------------------------------------------------------

TEST(DivePlan, ShotsAtTheCornersAndMiddle)
{
    struct Case {
        const char* what;
        // x is where the shot ends on the goal line, vy is the extra upward speed in whole units,
        // and aimCell is -1 for no aim or the cell aimed at.
        int x, vy, aimCell;
    };
    const Case cases[] = {
        {"low left", -180, 0, -1},  {"low right", 180, 0, -1}, {"rising left", -180, 4, -1},
        {"rising right", 180, 4, -1}, {"low middle", 0, 0, -1}, {"chest middle", 0, 4, -1},
        {"aimed middle cell", 0, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = planWorld();
        KeeperShared& ks = w->shared.keeperShared[1];
        ks.aimCell = c.aimCell;
        // The high bits hold 0x12345 and the low byte is zero, so the planner's write to the delay
        // can be told apart from the rest of the word.
        ks.diveDelay = 0x1234500;
        shoot(*w, Vec3{0, 30, kHL - 700}, Vec3{c.x, 0, kHL}, 20, c.vy * kFx);
        Vec3 p;
        int t = 0;
        shotCross_4C1490(*w, kKeeper, &p, &t); // the crossing is found on the first tick
        int state = 0;
        // A plan must return 1 and pick a state in the dive range. The low byte of diveDelay then
        // holds a delay of at most 7 ticks.
        ASSERT_EQ(Keeper_divePlan_4C0688(*w, kKeeper, &state), 1);
        ASSERT_GE(state, kFirstDive);
        ASSERT_LE(state, kLastDive);
        EXPECT_EQ(ks.diveDelay & ~0xFF, 0x1234500) << "only the low byte is the delay";
        EXPECT_LE(ks.diveDelay & 0xFF, 7);
        if (c.x != 0) { // facing down the pitch, the +x post is on his left
            EXPECT_EQ(ks.diveSide, c.x > 0 ? 1 : 0) << "the side he dives to";
        }
        if (c.aimCell == 5) {
            // With cell 5 aimed, the chosen dive's plain 9-cell entry must be 5, or its mirrored
            // entry must be 2 mod 3 (2, 5 or 8).
            EXPECT_TRUE(diveByte(*w, state, dive::cell9Mirror) % 3 == 2 || diveByte(*w, state, dive::cell9) == 5);
        }

        Vec3 stand, ball;
        int lead = -1;
        // The per-dive planner must return the crossing point itself as the ball point. lead is t
        // less the clip's contact ticks, so t = 25 with 9 contact ticks gives lead 16.
        ASSERT_TRUE(Keeper_divePlan20C_4C16D0(*w, kKeeper, state, &stand, &lead, &ball));
        EXPECT_EQ(ball, p);
        EXPECT_GE(lead, 0);
        EXPECT_EQ(lead, t - diveI16(*w, state, dive::contactTicks));
        // The clip's reach from the stand point meets the ball.
        EXPECT_NEAR(Math_vecTo(stand, ball).dist, diveI16(*w, state, dive::contactDist), 4);
        // lineX is the ball line's x at the stand point's depth. The line runs from x = 0 at
        // kHL-700 to c.x at kHL, so with c.x = 180 and stand.z = kHL-350, lineX = 180*350/700 =
        // 90.
        const int lineX = c.x * (stand.z - (kHL - 700)) / 700;
        EXPECT_LE(std::abs(stand.x - lineX), diveI16(*w, state, dive::contactDist) + 8) << "beside the ball line";
    }
}

TEST(DivePlan, TheOtherEndMirrorsIt)
{
    constexpr int kOther = 0; // team 0 defends the goal at -z
    for (int x : {-180, 180}) {
        SCOPED_TRACE(x);
        auto w = planWorld();
        PlayerState& k = w->players[kOther];
        // Mirrors the setup at the other goal: row 0 stands 40 in front of the -z line facing 0,
        // and the shot travels toward -z at speed -20.
        k.pos = Vec3{0, 0, -kHL + 40};
        k.facing = k.heading = 0;
        k.stateId = 0x200;
        shoot(*w, Vec3{0, 30, -kHL + 700}, Vec3{x, 0, -kHL}, -20);
        // The last kicker and possessor are set to row 20, so the shot has a taker when threat is
        // judged.
        w->ball.lastKicker = w->ball.lastPossessor = 20;
        look(*w, kOther);
        // Planning is only meaningful once the ball counts as a threat to this keeper.
        EXPECT_TRUE(threat_4C09A4(*w, kOther));
        Vec3 p;
        int t = 0;
        shotCross_4C1490(*w, kOther, &p, &t);
        int state = 0;
        ASSERT_EQ(Keeper_divePlan_4C0688(*w, kOther, &state), 1);
        EXPECT_EQ(w->shared.keeperShared[0].diveSide, x < 0 ? 1 : 0) << "facing up the pitch, -x is his left";
        Vec3 stand, ball;
        int lead = -1;
        ASSERT_TRUE(Keeper_divePlan20C_4C16D0(*w, kOther, state, &stand, &lead, &ball));
        EXPECT_GE(lead, 0);
        // The stand point falls on the shot's side of the goal and within 100 of the -z line.
        EXPECT_EQ(stand.x < 0, x < 0);
        EXPECT_LT(stand.z, -kHL + 100);
    }
}

TEST(DivePlan, NothingForABallLeavingTheField)
{
    auto w = planWorld();
    // Over the touch line beside his box: nobody need save it.
    shoot(*w, Vec3{1400, 10, kHL - 600}, Vec3{2400, 0, kHL + 100}, 14);
    // The ball counts as going out and as no threat. Every planner checked below, including each
    // shot state, then finds nothing.
    ASSERT_TRUE(goingOut_4C0834(*w, kKeeper));
    EXPECT_FALSE(threat_4C09A4(*w, kKeeper));
    int state = 0;
    EXPECT_EQ(Keeper_divePlan_4C0688(*w, kKeeper, &state), 0);
    // A repeated call on the same path still finds no dive.
    EXPECT_EQ(Keeper_divePlan_4C0688(*w, kKeeper, &state), 0);
    Vec3 ball;
    int ticks = 0;
    EXPECT_FALSE(Keeper_lowShot_4C2688(*w, kKeeper, &ball, &ticks));
    EXPECT_FALSE(Keeper_catchPlan_4BFD60(*w, kKeeper, &ball, &ticks));
    Vec3 stand;
    int lead = 0;
    for (int s = kFirstShot; s < kFirstShot + kShotCount; ++s)
        EXPECT_EQ(Keeper_planShot_4C182C(*w, kKeeper, s, &stand, &lead, &ball), 0);
}

TEST(GoingOut, ByWhereTheBallLeaves)
{
    struct Case {
        const char* what;
        Vec3 from, to;
        int speed, vy;
        // holder and lastHolder go into the ball's possessor and last possessor. Row 14 is a
        // team-mate of the keeper, kAttacker an opponent.
        int holder, lastHolder;
        bool out;
    };
    const Case cases[] = {
        {"over the touch line", {1400, 10, kHL - 600}, {2400, 0, kHL + 100}, 14, 0, -1, kAttacker, true},
        {"into the goal", {0, 10, kHL - 600}, {100, 0, kHL}, 20, 0, -1, kAttacker, false},
        {"a low shot wide of the post", {0, 10, kHL - 600}, {420, 0, kHL}, 20, 0, -1, kAttacker, false},
        {"held", {1400, 10, kHL - 600}, {2400, 0, kHL + 100}, 14, 0, kAttacker, kAttacker, false},
        {"his team-mate's pass", {1400, 10, kHL - 600}, {2400, 0, kHL + 100}, 14, 0, -1, 14, false},
        {"a high ball landing beyond the line", {300, 380, kHL - 250}, {300, 0, kHL}, 16, 0, -1, kAttacker, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = planWorld();
        // vy is 0 in every case here, so the high ball is lofted only by its starting height of
        // 380.
        shoot(*w, c.from, c.to, c.speed, c.vy * kFx);
        w->ball.possessor = c.holder;
        w->ball.lastPossessor = c.lastHolder;
        EXPECT_EQ(goingOut_4C0834(*w, kKeeper), c.out);
    }
}

TEST(Threat, ByWhereTheBallIsGoing)
{
    struct Case {
        const char* what;
        Vec3 from, to;
        int speed;
        bool threat;
    };
    const Case cases[] = {
        {"a shot inside the post", {0, 10, kHL - 250}, {200, 0, kHL}, 16, true},
        {"a shot wide of the post", {0, 10, kHL - 250}, {500, 0, kHL}, 16, false},
        {"a ball played away", {0, 10, kHL - 250}, {0, 0, kHL - 600}, -16, false},
        {"in the other half", {0, 10, -200}, {0, 0, kHL}, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = planWorld();
        // A negative speed sends the ball from the start point away from the target, back up the
        // pitch.
        shoot(*w, c.from, c.to, c.speed);
        EXPECT_EQ(threat_4C09A4(*w, kKeeper), c.threat);
    }
}

TEST(RelevantOpponent, TheKeyPlayerOrTheCloserTeamMateHePassedTo)
{
    struct Case {
        const char* what;
        // key becomes team 0's controlled player and receiver its designated receiver. last is the
        // ball's last possessor, and lastDist is his distance from the ball; row 9 is always 300
        // away.
        int key, last, lastDist, receiver;
        int want;
    };
    const Case cases[] = {
        {"nobody", -1, 8, 50, -1, -1},
        {"the key player", 9, -1, 50, -1, 9},
        {"the team-mate at the ball", 9, 8, 50, -1, 8},
        {"the team-mate too far from it", 9, 8, 80, -1, 9},
        {"the key player is the receiver", 9, 8, 50, 9, 9},
        {"the last holder was ours", 9, 14, 50, -1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = planWorld();
        w->teams[0].controlledPlayer = c.key;
        w->teams[0].designatedReceiver = c.receiver;
        w->ball.lastPossessor = c.last;
        w->players[9].ballDist = 300;
        if (c.last >= 0)
            w->players[c.last].ballDist = c.lastDist;
        EXPECT_EQ(relevantOpponent(*w, kKeeper), c.want);
    }
}

// ---- claims --------------------------------------------------------------------

TEST(CrossPlan, ClaimsALoftedBallDroppingIntoTheBox)
{
    auto w = planWorld();
    contest(*w);
    // A ball from 1000 out and 400 to the side, ending at x = 50 on the line at speed 10 with 6
    // upward, dropping into his box.
    shoot(*w, Vec3{400, 0, kHL - 1000}, Vec3{50, 0, kHL}, 10, 6 * kFx);
    const CrossPlan c = crossPlan(*w);
    ASSERT_TRUE(c.ok);
    EXPECT_TRUE(c.seq == 193 || c.seq == 216);
    EXPECT_GE(c.lead, 0);
    int dist = 0;
    int yaw = 0;
    // Anim_contactInfo gives the clip's contact ticks. dist and yaw are outputs that this test
    // does not check.
    EXPECT_EQ(c.t - c.lead, Anim_contactInfo(*w, c.seq, 0, 0, kAnimAtMark2, 1, &dist, &yaw))
        << "the clip's contact ticks";
    EXPECT_TRUE(Pitch_inPenaltyBox(*w, 1, c.ball));
    const KeeperShared& ks = w->shared.keeperShared[1];
    EXPECT_EQ(ks.crossInvalid, 0);
    // A successful claim clears crossInvalid and keys the cross cache by the ball's path.
    EXPECT_EQ(ks.crossCache[0], w->ball.pathCounter);

    // Uncontested, the same ball is left to the other planners.
    auto u = planWorld();
    shoot(*u, Vec3{400, 0, kHL - 1000}, Vec3{50, 0, kHL}, 10, 6 * kFx);
    EXPECT_FALSE(crossPlan(*u).ok);
    EXPECT_EQ(u->shared.keeperShared[1].crossInvalid, 1);
}

TEST(CrossPlan, CachedPerPathAndThrottledAfterAFailedSave)
{
    auto w = planWorld();
    contest(*w);
    // The same line but flat at speed 14, with the contest still set up.
    shoot(*w, Vec3{400, 0, kHL - 1000}, Vec3{50, 0, kHL}, 14);
    const CrossPlan first = crossPlan(*w);
    ASSERT_TRUE(first.ok);
    KeeperShared& ks = w->shared.keeperShared[1];

    w->timing.tickCount += 3;
    w->players[kKeeper].pos = Vec3{900, 0, kHL - 400}; // a fresh plan would differ
    const CrossPlan again = crossPlan(*w);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.ball, first.ball);
    EXPECT_EQ(again.stand, first.stand);
    // Both t and lead fall by the three ticks passed, although the keeper has moved; a lead of 12
    // becomes 9.
    EXPECT_EQ(again.t, first.t - 3);
    EXPECT_EQ(again.lead, first.lead - 3);

    // The save failed: within 20 ticks of the attempt nothing is tried.
    ks.crossInvalid = 1;
    w->players[kKeeper].pos = Vec3{0, 0, kHL - 40};
    EXPECT_FALSE(crossPlan(*w).ok);
    EXPECT_EQ(ks.crossInvalid, 1) << "the throttle leaves the flag";
    // The clock now stands 20 ticks past the first plan (3 + 17). The planner runs again and
    // clears the flag.
    w->timing.tickCount += 17;
    EXPECT_TRUE(crossPlan(*w).ok);
    EXPECT_EQ(ks.crossInvalid, 0);
}

TEST(CatchPlan, ClaimsALooseBallInTheBoxOncePerPath)
{
    auto w = planWorld();
    // The same flat ball with no opponent set up, so it is loose in the box.
    shoot(*w, Vec3{400, 0, kHL - 1000}, Vec3{50, 0, kHL}, 10);
    Vec3 ball;
    int ticks = 0;
    ASSERT_TRUE(Keeper_catchPlan_4BFD60(*w, kKeeper, &ball, &ticks));
    EXPECT_TRUE(Pitch_inPenaltyBox(*w, 1, ball));
    EXPECT_GT(ticks, 0);
    const KeeperShared& ks = w->shared.keeperShared[1];
    EXPECT_EQ(ks.catchCache[0], w->ball.pathCounter);
    const Vec3 planned = ball;
    const int plannedTicks = ticks;

    // The same path: the cached point, the ticks counting down.
    w->timing.tickCount += 5;
    ASSERT_TRUE(Keeper_catchPlan_4BFD60(*w, kKeeper, &ball, &ticks));
    EXPECT_EQ(ball, planned);
    // Five ticks on, the cached plan returns with its ticks five lower.
    EXPECT_EQ(ticks, plannedTicks - 5);

    // Long past the contact: straight for the ball, 60 ticks out, 1 when on it.
    w->timing.tickCount += static_cast<uint32_t>(plannedTicks + 11);
    ASSERT_TRUE(Keeper_catchPlan_4BFD60(*w, kKeeper, &ball, &ticks));
    EXPECT_EQ(ball, w->ball.pos);
    EXPECT_EQ(ticks, 60);
    // ballDist 9 counts as on the ball, so the ticks drop from 60 to 1.
    w->players[kKeeper].ballDist = 9;
    ASSERT_TRUE(Keeper_catchPlan_4BFD60(*w, kKeeper, &ball, &ticks));
    EXPECT_EQ(ticks, 1);

    // A new path within 20 ticks of the last attempt waits for the throttle.
    auto n = planWorld();
    shoot(*n, Vec3{400, 0, kHL - 1000}, Vec3{50, 0, kHL}, 10);
    ASSERT_TRUE(Keeper_catchPlan_4BFD60(*n, kKeeper, &ball, &ticks));
    const int path = n->ball.pathCounter;
    n->timing.tickCount += 10;
    shoot(*n, Vec3{-400, 0, kHL - 1000}, Vec3{-50, 0, kHL}, 10);
    EXPECT_FALSE(Keeper_catchPlan_4BFD60(*n, kKeeper, &ball, &ticks));
    n->timing.tickCount += 10;
    ASSERT_TRUE(Keeper_catchPlan_4BFD60(*n, kKeeper, &ball, &ticks));
    EXPECT_LT(ball.x, 0) << "planned afresh for the new path";
    EXPECT_NE(n->shared.keeperShared[1].catchCache[0], path);
}

TEST(CatchPlan, LeavesAContestedLowBallAndClearsHisReferences)
{
    auto w = planWorld();
    contest(*w);
    shoot(*w, Vec3{400, 0, kHL - 1000}, Vec3{50, 0, kHL}, 10);
    // Clearing team 1's receiver and pointing aiPlayerE at the keeper lets the test see the
    // planner reset aiPlayerE to -1 when it leaves a contested ball.
    w->teams[1].designatedReceiver = -1;
    w->teams[1].aiPlayerE = kKeeper;
    Vec3 ball;
    int ticks = 0;
    EXPECT_FALSE(Keeper_catchPlan_4BFD60(*w, kKeeper, &ball, &ticks));
    EXPECT_EQ(w->teams[1].aiPlayerE, -1);
    EXPECT_EQ(w->shared.keeperShared[1].catchCache[6], static_cast<int32_t>(w->timing.tickCount))
        << "the attempt is recorded";
}

// ---- the forecast scans ------------------------------------------------------

TEST(HeightNext, StopsAtTheLastIntegratedEntry)
{
    auto w = planWorld();
    shoot(*w, Vec3{0, 0, 0}, Vec3{0, 0, 100}, 3); // rolling: never at 100
    // Scans the forecast for the height 100 in the fixed-point scale.
    HeightScan scan = heightScan(*w, 100 * kFx);
    Vec3 p;
    int t = 0;
    uint32_t flags = 0;
    EXPECT_FALSE(heightNext_544404(*w, scan, &p, &t, &flags));
    // A failed scan has advanced to ringAhead, the last integrated entry, and calling it again
    // stays false.
    EXPECT_EQ(scan.ahead, w->ball.ringAhead);
    EXPECT_FALSE(heightNext_544404(*w, scan, &p, &t, &flags));

    // A lob: up through 60, then down through it.
    shoot(*w, Vec3{0, 0, 0}, Vec3{0, 0, 100}, 3, 6 * kFx);
    scan = heightScan(*w, 60 * kFx);
    // Scanning for 60 on the lob: the first hit has bit 0x200 clear and a later one has it set,
    // each within 6 of 60.
    ASSERT_TRUE(heightNext_544404(*w, scan, &p, &t, &flags));
    EXPECT_EQ(flags & 0x200, 0u) << "rising";
    EXPECT_NEAR(p.y, 60, 6);
    const int up = t;
    ASSERT_TRUE(heightNext_544404(*w, scan, &p, &t, &flags));
    EXPECT_NE(flags & 0x200, 0u) << "falling";
    EXPECT_NEAR(p.y, 60, 6);
    EXPECT_GT(t, up);
    EXPECT_FALSE(heightNext_544404(*w, scan, &p, &t, &flags)) << "rolls after its bounces";
}

TEST(HeightNext, ShotAndLowSavesEndOnAShortForecast)
{
    auto w = planWorld();
    // Rising the whole of the 12 integrated ticks: no falling crossing.
    shoot(*w, Vec3{0, 10, kHL - 600}, Vec3{0, 0, kHL}, 12, 8 * kFx, 12);
    ASSERT_EQ(w->ball.ringAhead, 12);
    Vec3 stand, ball;
    int lead = 0;
    for (int s = kFirstShot; s < kFirstShot + kShotCount; ++s)
        EXPECT_EQ(Keeper_planShot_4C182C(*w, kKeeper, s, &stand, &lead, &ball), 0);
    int ticks = 0;
    // Nothing is found by any shot state's planner or by the low-shot planner.
    EXPECT_FALSE(Keeper_lowShot_4C2688(*w, kKeeper, &ball, &ticks));
}

// ---- shot and low saves --------------------------------------------------

TEST(PlanShot, AShotAtHisChest)
{
    auto w = planWorld();
    // The keeper stands 400 out, well ahead of his line.
    w->players[kKeeper].pos = Vec3{0, 0, kHL - 400};
    // The best reader of shots: the least slack, whatever the path.
    w->attrs[w->players[kKeeper].attrIndex].attrBytes[48 - kAttrFirst] = 20;
    shoot(*w, Vec3{0, 120, kHL - 900}, Vec3{0, 0, kHL}, 14, 1 * kFx);
    Vec3 stand, ball;
    int lead = 0;
    ASSERT_EQ(Keeper_planShot_4C182C(*w, kKeeper, 0x209, &stand, &lead, &ball), 1);
    EXPECT_GE(lead, 0);
    // The ball point sits within 8 of the shot record's contact height.
    EXPECT_NEAR(ball.y, tabI16(*w, shotRecord(0x209) + shot::contactHeight), 8);
    EXPECT_GE(kHL - stand.z, 16);
    const KeeperShared& ks = w->shared.keeperShared[1];
    // Each shot state keeps its own plan row: 0x209 uses row 0 and 0x20A uses row 2. Entry 3 holds
    // the path and entry 9 a found flag.
    EXPECT_EQ(ks.shotPlans[0][3], w->ball.pathCounter);
    EXPECT_EQ(ks.shotPlans[0][9], 1);

    // Cached for the path; a failed save marks every plan stale.
    w->timing.tickCount += 2;
    Vec3 s2, b2;
    int l2 = 0;
    ASSERT_EQ(Keeper_planShot_4C182C(*w, kKeeper, 0x209, &s2, &l2, &b2), 1);
    EXPECT_EQ(s2, stand);
    // Two ticks later the cached plan returns the same stand point with lead two lower.
    EXPECT_EQ(l2, lead - 2);
    w->shared.keeperShared[1].shotInvalid = 1;
    Keeper_planShot_4C182C(*w, kKeeper, 0x20A, &s2, &l2, &b2);
    // Row 2 belongs to 0x20A, not the state just planned, so its entry 8 being 1 shows the mark
    // reaching other plans too.
    EXPECT_EQ(ks.shotPlans[2][8], 1);
}

TEST(PlanShot, SlackByHowWellHeReadsShots)
{
    // Rated 20 he has the least slack on every path; rated 0 his slack grows
    // with the path number modulo 20 and the far end of it costs him the save.
    for (int rating : {20, 0}) {
        for (int path : {100, 107, 119}) {
            SCOPED_TRACE(::testing::Message() << rating << " " << path);
            auto w = planWorld();
            w->players[kKeeper].pos = Vec3{0, 0, kHL - 400};
            w->attrs[w->players[kKeeper].attrIndex].attrBytes[48 - kAttrFirst] = static_cast<uint8_t>(rating);
            shoot(*w, Vec3{0, 120, kHL - 900}, Vec3{0, 0, kHL}, 14, 1 * kFx);
            w->ball.pathCounter = path;
            Vec3 stand, ball;
            int lead = 0;
            const int plan = Keeper_planShot_4C182C(*w, kKeeper, 0x209, &stand, &lead, &ball);
            // Rated 0, path 100 gives 100 % 20 = 0 and passes, while 107 gives 7 and 119 gives 19,
            // both failing. Rated 20 passes all three.
            EXPECT_EQ(plan, rating == 20 || path % 20 < 7 ? 1 : 0);
        }
    }
}

TEST(LowShot, ABallComingDownBetweenHimAndHisLine)
{
    struct Case {
        const char* what;
        int height, vy;
        bool plan;
    };
    const Case cases[] = {
        {"dipping behind him", 90, 2, true},
        {"dipping in front of him", 70, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = planWorld();
        // The keeper stands 300 out. The ball starts 500 out at height 90 or 70 and ends at x =
        // 100 on the line.
        w->players[kKeeper].pos = Vec3{0, 0, kHL - 300};
        shoot(*w, Vec3{100, c.height, kHL - 500}, Vec3{100, 0, kHL}, 14, c.vy * kFx);
        Vec3 ball;
        int ticks = 0;
        ASSERT_EQ(Keeper_lowShot_4C2688(*w, kKeeper, &ball, &ticks), c.plan);
        const KeeperShared& ks = w->shared.keeperShared[1];
        if (c.plan) {
            EXPECT_EQ(ks.lowCache[0], w->ball.pathCounter);
            EXPECT_EQ(ks.lowCache[5], 1);
            EXPECT_NEAR(ball.y, tabI16(*w, kLowOffset + low::contactHeight), 2);
            // The contact point lies beyond him toward his own line.
            EXPECT_GT(ball.z, w->players[kKeeper].pos.z);
            // The same plan from the cache, counting down.
            w->timing.tickCount += 3;
            Vec3 again;
            int t2 = 0;
            ASSERT_TRUE(Keeper_lowShot_4C2688(*w, kKeeper, &again, &t2));
            EXPECT_EQ(again, ball);
            EXPECT_EQ(t2, ticks - 3);
        } else {
            EXPECT_NE(ks.lowCache[0], w->ball.pathCounter) << "a path still in flight may change: no answer kept";
        }
    }
}

// ---- rushing out and the box edge -----------------------------------------

TEST(RushOut, AtAnAttackerThroughOnGoal)
{
    auto w = planWorld();
    w->players[kKeeper].pos = Vec3{0, 0, kHL - 100};
    PlayerState& a = w->players[kAttacker];
    // The attacker is 400 out with the ball 20 in front of him, 300 ahead of the keeper. He is on
    // the ball as its possessor.
    a.pos = Vec3{30, 0, kHL - 400};
    Ball_placeAt(*w, Vec3{30, 0, kHL - 380}, false, 0);
    w->ball.possessor = kAttacker;
    look(*w, kKeeper);
    EXPECT_TRUE(Keeper_rushOut_4C03F4(*w, kKeeper));
    w->teams[1].aiWordF = 1; // he held the ball too long: no hands
    EXPECT_FALSE(Keeper_rushOut_4C03F4(*w, kKeeper));
    w->teams[1].aiWordF = 0;
    a.pos = Vec3{30, 0, -400}; // away from the ball
    EXPECT_FALSE(Keeper_rushOut_4C03F4(*w, kKeeper));

    // His human team-mate sends him whatever the distance.
    Ball_placeAt(*w, Vec3{30, 0, -380}, false, 0);
    w->shared.keeperShared[1].humanRequest = 1;
    EXPECT_TRUE(Keeper_attackLost_4C2D80(*w, kKeeper));
    EXPECT_TRUE(Keeper_rushOut_4C03F4(*w, kKeeper));
    w->ball.possessor = 14; // his own side has it
    EXPECT_FALSE(Keeper_attackLost_4C2D80(*w, kKeeper));
}

TEST(EdgeIntersect, WhereARunEntersTheBox)
{
    struct Case {
        const char* what;
        Vec3 pos;
        int vx, vz;
        bool found;
        Vec3 point;
        int ticks;
    };
    // The front edge of the box lies 864 in front of the +z line, and its side edge is at x =
    // 1056.
    const int line = kHL - 864;
    const Case cases[] = {
        {"straight at the box", {100, 0, line - 400}, 0, 4 * kFx, true, {100, 0, line}, 100},
        {"slanting in", {0, 0, line - 400}, 2 * kFx, 4 * kFx, true, {200, 0, line}, 100},
        {"running wide of it", {900, 0, line - 400}, 2 * kFx, 4 * kFx, false, {}, 0},
        {"away from it", {100, 0, line - 400}, 0, -4 * kFx, false, {}, 0},
        {"standing", {100, 0, line - 400}, 0, 0, false, {}, 0},
        {"from the side", {1256, 0, line + 200}, -4 * kFx, 0, true, {1056, 0, line + 200}, 50},
        {"already inside", {0, 0, line + 200}, 0, 4 * kFx, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = planWorld();
        PlayerState& a = w->players[kAttacker]; // team 0 attacks the box at +z
        a.pos = c.pos;
        a.velocity.x = c.vx;
        a.velocity.z = c.vz;
        int ticks = -1;
        Vec3 point{};
        ASSERT_EQ(Keeper_edgeIntersect_4C2970(*w, kAttacker, &ticks, &point), c.found);
        if (c.found) {
            EXPECT_EQ(point, c.point);
            EXPECT_EQ(ticks, c.ticks);
        }
    }
}

// ---- the intercept search ----------------------------------------------------

TEST(SolveIntercept, OnlyTheFirstTwoOfTwoAndNothingAboveTheBar)
{
    auto w = planWorld();
    shoot(*w, Vec3{400, 0, kHL - 1000}, Vec3{50, 0, kHL}, 10);
    // Two moves that meet the ball 100 up, then two that meet it on the ground.
    const Cand cands[4] = {{213, 320, 16000, 16, 0, 1}, {197, 320, 16000, 16, 0, 1}, kCatch[2], kCatch[3]};
    Intercept it;
    // With a count of 2, only the two high moves are tried, so the search fails. With all 4 tried,
    // the first ground move, kCatch[2], is chosen.
    EXPECT_FALSE(solveIntercept_4BE33C(*w, kKeeper, -1, cands, 2, it));
    ASSERT_TRUE(solveIntercept_4BE33C(*w, kKeeper, -1, cands, 4, it));
    EXPECT_EQ(it.seq, kCatch[2].seq);
    // The chosen move starts 6 ticks before the tick at which it meets the ball.
    EXPECT_EQ(it.lead, it.t - 6);

    // A ball flying over everything for the whole forecast.
    shoot(*w, Vec3{0, 400, kHL - 1000}, Vec3{0, 0, kHL}, 4, 4 * kFx, 60);
    for (int t = 5; t <= w->ball.ringAhead; t += 5) {
        Vec3 b;
        ASSERT_EQ(Ball_predictPos(*w, t, false, &b), 2);
        // Samples every fifth tick of the forecast; each must be at least 142 up, so no candidate
        // can reach it.
        ASSERT_GE(b.y, 142) << t;
    }
    EXPECT_FALSE(solveIntercept_4BE33C(*w, kKeeper, -1, kCatch, 4, it));
}

} // namespace
