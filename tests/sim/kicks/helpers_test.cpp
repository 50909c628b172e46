// Intercepts, meeting points and the spatial helpers, on a World set up by
// hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/team_words.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/kicks/kick_fixture.hpp"

using namespace vd26::sim;

namespace {

// One row of the intercept table: where the chaser starts and his speed, the target's start and
// its x/z velocity, the return the solver should give and the point it should write. Speeds are
// 16.16, so 0x10000 is one unit a tick.
struct Intercept {
    const char* what;
    Vec3 from;
    int speed;
    Vec3 target;
    int vx, vz;
    // Going by the rows, a catch returns a positive tick count (1 when he already stands on the
    // target). When nothing is caught, the return is -1 and out still holds a fallback point.
    int result;
    Vec3 out;
};

TEST(Intercept, CasesOfTheSolver)
{
    kicktest::KickWorld k;
    const int xl = k.w.pitch.halfWidth;
    const int zl = k.w.pitch.halfLength;
    // Worked numbers from the rows. In "equal products" both move 3 a tick and the target starts
    // at x = 100, so out x = 205 = 100 + 3·35: out is taken after 35 ticks and the return is 36.
    // In "never caught" the target drifts one unit a tick from z = -500, so tick 179 puts it at
    // -679. In "leaves the box" it moves 10 a tick from 1800, and 1830 is three ticks on.
    const Intercept cases[] = {
        {"no whole speed, closed form: the target's point after 179 ticks", {0, 0, 0}, 0x8000, {0, 0, 100},
         0x10000, 0, -1, {179, 0, 100}},
        {"already on the target", {40, 0, 40}, 0x10000, {40, 0, 40}, 0, 0, 1, {40, 0, 40}},
        {"equal products: t + 1 ticks, out after t", {0, 0, 0}, 0x30000, {100, 0, 100}, 0x30000, 0, 36,
         {205, 0, 100}},
        {"behind him: searched from tick 1", {0, 0, 0}, 0x50000, {0, 0, -3}, 0, 0, 3, {0, 0, -3}},
        {"ahead, steep: searched from tick 1 too", {0, 0, 0}, 0x50000, {0, 0, 3}, 0, 0, 4, {0, 0, 3}},
        {"leaves the box first: the first point outside", {0, 0, 0}, 0x10000, {1800, 0, 0}, 0xA0000, 0, -1,
         {1830, 0, 0}},
        {"never caught: the point of tick 179", {0, 0, 0}, 0x10000, {0, 0, -500}, 0, -0x10000, -1,
         {0, 0, -679}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // out starts as {9,9,9}, so every row, the failing ones included, proves the solver wrote
        // it.
        Vec3 out{9, 9, 9};
        EXPECT_EQ(Player_solveIntercept(k.w, c.from, c.speed, c.target, c.vx, c.vz, xl, zl, out), c.result);
        EXPECT_EQ(out, c.out);
    }
}

TEST(Intercept, StepTowardCoversTheWayOrNot)
{
    kicktest::KickWorld k;
    k.at(3, 0, 0);
    Vec3 out;
    int heading = 77;
    // The first vector is where he steps and the second is the look vector. The point {0,5,0} lies
    // within the 10-unit step from his spot at the origin, so the call reports the way covered.
    EXPECT_TRUE(Player_stepToward_4BE890(k.w, 3, Vec3{0, 5, 0}, Vec3{0, 0, 0}, 10, out, &heading));
    EXPECT_EQ(out, (Vec3{0, 0, 0}));
    EXPECT_EQ(heading, 77) << "a zero look vector leaves the heading";
    EXPECT_TRUE(Player_stepToward_4BE890(k.w, 3, Vec3{0, 0, 0}, Vec3{100, 0, 0}, 10, out, &heading));
    EXPECT_EQ(heading, 256);

    // A target 100 along +z with a step of exactly 100 is reached: the call returns true, out
    // lands on the target and the look along +z sets heading 0.
    EXPECT_TRUE(Player_stepToward_4BE890(k.w, 3, Vec3{0, 0, 100}, Vec3{0, 0, 200}, 100, out, &heading));
    EXPECT_EQ(out, (Vec3{0, 0, 100}));
    EXPECT_EQ(heading, 0);
    // A step of 97 falls 3 short, so the call returns false and out is the point 97 along the way.
    EXPECT_FALSE(Player_stepToward_4BE890(k.w, 3, Vec3{0, 0, 100}, Vec3{0, 0, 200}, 97, out, &heading));
    EXPECT_EQ(out, (Vec3{0, 0, 97}));

    // Running at 12 units a tick along the way doubles the step.
    k.w.players[3].velocity.speed = 12 << 16;
    // With his 12-unit run the step of 50 doubles to 100, which reaches z = 100 again.
    EXPECT_TRUE(Player_stepToward_4BE890(k.w, 3, Vec3{0, 0, 100}, Vec3{0, 0, 200}, 50, out, &heading));
    EXPECT_EQ(out, (Vec3{0, 0, 100}));
}

TEST(Intercept, PredictedPositionWrapsLikeItsProducts)
{
    kicktest::KickWorld k;
    PlayerState& p = k.at(4, 100, 200);
    p.pos.y = 7;
    p.velocity.x = 3 << 16;
    p.velocity.z = -(2 << 16);
    Vec3 out;
    // Worked example: from (100, 200) at (+3, -2) a tick, ten ticks give (130, 180). The height of
    // 7 is carried over unchanged.
    Player_predictPos_4BEB5C(k.w, 4, 10, out);
    EXPECT_EQ(out, (Vec3{130, 7, 180}));
    // 65536 + 10 keeps only its low 16 bits, so this is the same 10-tick forecast.
    Player_predictPos_4BEB5C(k.w, 4, 65536 + 10, out);
    EXPECT_EQ(out, (Vec3{130, 7, 180})) << "ticks are taken as 16 bits";
    // 0x40000000 times 4 ticks is 2^32, which wraps to 0 in 32 bits and leaves x at its start of
    // 100.
    p.velocity.x = 0x40000000;
    Player_predictPos_4BEB5C(k.w, 4, 4, out);
    EXPECT_EQ(out.x, 100) << "the 32-bit product wraps to 0";
}

TEST(Intercept, MeetPointFacesThePointOrTheMirror)
{
    kicktest::KickWorld k;
    const Vec3 ball{100, 0, 50};
    Vec3 out;
    // With the ball as the face point and a distance of 40, the meet point is 40 past the ball
    // along +z: 50 + 40 = 90.
    Player_meetPointCore_4BE168(k.w, 2, 40, 0, 0, ball, 0, 0, &ball, out);
    EXPECT_EQ(out, (Vec3{100, 0, 90}));
    k.w.options.rules |= 0x8000;
    Player_meetPointCore_4BE168(k.w, 2, 40, 0, 0, ball, 0, 0, &ball, out);
    EXPECT_EQ(out, (Vec3{100, 0, 10}));
    k.w.options.rules &= ~0x8000;
    // Without a face point and a still ball: toward his own goal (team 0: -z).
    Player_meetPointCore_4BE168(k.w, 2, 40, 0, 0, Vec3{0, 0, 0}, 0, 0, nullptr, out);
    // Row 2 is on team 0, so the 40 goes toward -z.
    EXPECT_EQ(out, (Vec3{0, 0, -40}));
}

TEST(Helpers, RuleAndGeometryTests)
{
    kicktest::KickWorld k;
    World& w = k.w;
    // At a throw-in, 192 from the restart spot is clear and 191 is not, so the boundary of 192
    // counts as clear.
    w.match.phase = kPhaseThrowIn;
    w.ball.restartSpot = {0, 0, 0};
    EXPECT_TRUE(Player_clearOfRestart_4BD05C(w, Vec3{192, 0, 0}));
    EXPECT_FALSE(Player_clearOfRestart_4BD05C(w, Vec3{191, 0, 0}));
    // At a kick-off even 383 along x is not clear, a larger radius than the throw-in's.
    w.match.phase = kPhaseKickOff;
    EXPECT_FALSE(Player_clearOfRestart_4BD05C(w, Vec3{383, 0, 0}));
    w.match.phase = kPhaseCorner;
    EXPECT_TRUE(Player_clearOfRestart_4BD05C(w, Vec3{0, 0, 480}));

    PlayerState& p = k.at(5, 0, 0);
    p.facing = 0;
    EXPECT_FALSE(Player_pointLeftOf_4BE080(w, 5, Vec3{0, 0, -50})) << "straight behind is 512, not left";
    EXPECT_TRUE(Player_pointLeftOf_4BE080(w, 5, Vec3{-50, 0, 0}));
    EXPECT_FALSE(Player_pointLeftOf_4BE080(w, 5, Vec3{50, 0, 0}));
    EXPECT_TRUE(Player_pointLeftOf_4BE080(w, 5, Vec3{0, 0, 0}));

    // Ticks left are the stamp minus the path age. With 6 left the reach the message names is 12·6
    // + 64 = 136, and a point exactly 136 away is refused. The 5-tick case fails although its
    // point is only 10 away.
    w.ball.descent85Stamp = 5;
    w.ball.pathAge = 0;
    w.ball.descent85Pos = {0, 85, 10};
    EXPECT_FALSE(Player_canReachCross85(w, 5)) << "five ticks left";
    w.ball.descent85Stamp = 6;
    EXPECT_TRUE(Player_canReachCross85(w, 5));
    w.ball.descent85Pos = {0, 85, 136};
    EXPECT_FALSE(Player_canReachCross85(w, 5)) << "12 k + 64 is out of reach";

    // With equal ball distances neither player has priority. Row 1's 3 held ticks give him
    // priority unless he is the possessor himself. Row 2 holding the ball leaves row 1's priority
    // in place.
    w.players[1].ballDist = w.players[2].ballDist = 50;
    EXPECT_FALSE(Player_hasPriorityOver(w, 1, 2));
    w.players[1].holdTicks = 3;
    EXPECT_TRUE(Player_hasPriorityOver(w, 1, 2));
    w.ball.possessor = 1;
    EXPECT_FALSE(Player_hasPriorityOver(w, 1, 2));
    w.ball.possessor = 2;
    EXPECT_TRUE(Player_hasPriorityOver(w, 1, 2));
}

TEST(Helpers, DribbleVectorClaimRangeAndSpeedCap)
{
    kicktest::KickWorld k;
    World& w = k.w;
    int out[4];
    // Aimed at 256 with length 40, the vector comes out as (32, 32, 0, 256).
    Player_dribbleVector(w, 4, 40, 256, out);
    EXPECT_THAT(out, ::testing::ElementsAre(32, 32, 0, 256));
    w.attrs[w.players[4].attrIndex].sprintTicks = 5;
    Player_dribbleVector(w, 4, 40, 0, out);
    EXPECT_THAT(out, ::testing::ElementsAre(64, 0, 64, 0));
    w.attrs[w.players[4].attrIndex].attrFlags = 0x40;
    Player_dribbleVector(w, 4, 40, 0, out);
    EXPECT_EQ(out[0], 32) << "an exhausted sprinter";

    // The range drops by 19 per stamina level: 85, 66, 47. Levels above 2 stay at 47 and a
    // negative level gives the level-0 range of 85.
    for (auto [level, range] : {std::pair{0, 85}, {1, 66}, {2, 47}, {7, 47}, {-3, 85}}) {
        w.teams[0].staminaLevel = level;
        EXPECT_EQ(Player_claimRange(w, 3), range) << level;
    }

    // Row 11 has slot 0 from the fixture. In open play he is capped at 0x70000 while row 15 keeps
    // his full 0x90000. Row 15 gets 0x6C000 at a throw-in and 0x70000 at a kick-off, and a running
    // sprint lifts the cap back to his full speed.
    PlayerState& keeper = w.players[11];
    PlayerState& mid = w.players[15];
    keeper.sprintSpeed = mid.sprintSpeed = 0x90000;
    w.match.phase = kPhaseOpenPlay;
    Player_refreshSpeedCap(w, 11);
    Player_refreshSpeedCap(w, 15);
    EXPECT_EQ(keeper.speedCap, 0x70000);
    EXPECT_EQ(mid.speedCap, 0x90000);
    w.match.phase = kPhaseThrowIn;
    Player_refreshSpeedCap(w, 15);
    EXPECT_EQ(mid.speedCap, 0x6C000);
    w.match.phase = kPhaseKickOff;
    Player_refreshSpeedCap(w, 15);
    EXPECT_EQ(mid.speedCap, 0x70000);
    w.attrs[mid.attrIndex].sprintTicks = 9;
    Player_refreshSpeedCap(w, 15);
    EXPECT_EQ(mid.speedCap, 0x90000) << "a running sprint";
}

TEST(Helpers, ClearTeamRefsForgetsOnlyHim)
{
    kicktest::KickWorld k;
    World& w = k.w;
    TeamState& t = w.teams[1];
    // All four receiver words name row 14, so clearing row 15 must leave them and clearing row 14
    // must reset each to -1.
    t.designatedReceiver = t.receiver = 14;
    words::oneTouchPlayer(w, 1) = 14;
    words::pendingReceiver(w) = 14;
    Player_clearTeamRefs_4BE6D0(w, 15);
    EXPECT_EQ(t.designatedReceiver, 14);
    Player_clearTeamRefs_4BE6D0(w, 14);
    EXPECT_EQ(t.designatedReceiver, -1);
    EXPECT_EQ(t.receiver, -1);
    EXPECT_EQ(words::oneTouchPlayer(w, 1), -1);
    EXPECT_EQ(words::pendingReceiver(w), -1);
    // The referee row belongs to no team. The call is only run here, with nothing checked
    // afterwards.
    Player_clearTeamRefs_4BE6D0(w, kRefereeRow); // nobody's words
}

TEST(Helpers, NearestToKeepsTheFirstOfEquals)
{
    kicktest::KickWorld k;
    World& w = k.w;
    // Rows 13, 14 and 15 all stand 100 from the origin, so the tie goes to the first row scanned.
    // A key of 255 excludes nobody, since slot keys run 0 to 10.
    k.at(13, 100, 0);
    k.at(14, -100, 0);
    k.at(15, 0, 100);
    EXPECT_EQ(nearestTo(w, Vec3{0, 0, 0}, 1, 255, nullptr), 13);
    w.players[13].controller = 1;
    EXPECT_EQ(nearestTo(w, Vec3{0, 0, 0}, 1, 255, nullptr), 14) << "controlled players are skipped";
    // Key 3 is row 14's slotKey (row 11 + 3), which leaves row 15.
    EXPECT_EQ(nearestTo(w, Vec3{0, 0, 0}, 1, 3, nullptr), 15) << "so is the excluded key";
    w.players[15].flags |= 0x1;
    k.at(20, 300, 0);
    auto noLeft = [](World const& ww, int row) { return ww.players[row].pos.x >= 0; };
    // Row 15 is skipped once flag 0x1 is set and row 14 is still excluded by key, so the
    // predicate's pick falls to row 20 at x = 300. A team argument of 2 finds nobody and gives -1.
    EXPECT_EQ(nearestTo(w, Vec3{0, 0, 0}, 1, 3, noLeft), 20);
    EXPECT_EQ(nearestTo(w, Vec3{0, 0, 0}, 2, 3, nullptr), -1);
}

} // namespace

namespace {

// A player without a playing clip has his contact point on his own spot.
TEST(Helpers, BallAtContactByHeightAndDistance)
{
    // The reach the rows show: a free ball 8 away, a held ball 48, a ball with a kick pending 40,
    // and a height of 24. Only a slot-0 player with keeper handling 1 gets more height, 25 passing
    // and 49 failing.
    struct Case {
        const char* what;
        Vec3 ball;
        int possessor, pendingKicker, state, slot, handling;
        bool at;
    };
    const Case cases[] = {
        {"free ball at 8", {8, 0, 0}, -1, -1, 0, 5, 0, true},
        {"free ball at 9", {9, 0, 0}, -1, -1, 0, 5, 0, false},
        {"held ball at 48", {48, 0, 0}, 14, -1, 0, 5, 0, true},
        {"held ball at 49", {49, 0, 0}, 14, -1, 0, 5, 0, false},
        {"a kick pending, 40 away", {0, 0, 40}, -1, 7, 0, 5, 0, true},
        {"rushing keeper", {30, 0, 30}, -1, -1, 0x206, 0, 0, true},
        {"24 high", {0, 24, 0}, -1, -1, 0, 5, 0, true},
        {"25 high", {0, 25, 0}, -1, -1, 0, 5, 0, false},
        {"25 high, a keeper who held it long", {0, 25, 0}, -1, -1, 0, 0, 1, true},
        {"49 high, a keeper who held it long", {0, 49, 0}, -1, -1, 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh World so no ball or player state carries over.
        kicktest::KickWorld k;
        World& w = k.w;
        PlayerState& p = k.at(4, 0, 0);
        p.stateId = c.state;
        p.slot = c.slot;
        vd26::sim::ai::keeperHandling(w.teams[0]) = c.handling;
        w.ball.pos = c.ball;
        w.ball.possessor = c.possessor;
        w.ball.pendingKicker = c.pendingKicker;
        EXPECT_EQ(Player_ballAtContact_4BEA94(w, 4), c.at);
    }
}

} // namespace

namespace {

TEST(Helpers, HoldOffsideLineSetsTheDepthOfHisTarget)
{
    struct Case {
        const char* what;
        int row, ballY, ballZ, landingZ;
        bool offside;
        int targetZ;
    };
    // Team 1 defends the +z goal; his target stands at z = 300.
    const Case cases[] = {
        {"ball on the halfway line counts as his half", 14, 0, 0, 0, true, 300 + 48 + 2 * 32},
        {"ball deeper than his target", 14, 0, 500, 0, true, 500},
        {"a high ball: where it lands", 14, 100, -400, 500, true, 500},
        {"ball in the other half", 14, 0, -10, 0, true, 300},
        {"no offside law", 14, 0, 0, 0, false, 300},
        {"team 0 with the ball on the halfway line", 3, 0, 0, 0, true, -300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kicktest::KickWorld k;
        World& w = k.w;
        if (!c.offside)
            w.options.rules &= ~0x2;
        // Team 0 rows stand at z = -300 and team 1 rows at +300, mirroring the two goals.
        PlayerState& p = k.at(c.row, 0, c.row < kTeamPlayers ? -300 : 300);
        p.activeRole = 2;
        p.flags |= 0x80000; // moves to any target he is given
        // The target starts on his own z, so any change to target.z comes from the call.
        p.target = {0, 0, p.pos.z};
        w.ball.pos = {0, c.ballY, c.ballZ};
        w.ball.landingPoint = {0, 0, c.landingZ};
        Player_holdOffsideLine_4BCA4C(w, c.row);
        EXPECT_EQ(p.target.z, c.targetZ);
    }
}

} // namespace
