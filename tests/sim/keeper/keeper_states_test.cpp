// The goalkeeper outside his saves on the synthetic tree's clips: his
// standing point, the free-kick and penalty stances, the pick-up at his
// feet and the ball in his hands until he releases it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/ai_fixture.hpp"
#include "sim/ai/restart_words.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/control/input.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/world/rng.hpp"
#include "keeper_scene.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;

// Tests that expect him to leave a keeper state, whether refused, dropped or finished, compare his
// stateId with this value.
constexpr int kState = 0; // a dropped player returns to his base state

// ---- Standing point ----

struct StandingPoint : KeeperScene {
    // Puts the ball at rest first, so every player's ballDist and ballAngle are fresh before the
    // keeper's standing point is asked for.
    Vec3 pointFor(Vec3 ball, int row = kKeeper)
    {
        ballAt(ball);
        Vec3 out;
        Keeper_position_539FCC(w, row, out);
        return out;
    }
};

TEST_F(StandingPoint, AcrossThePitch)
{
    // Reach attribute 10: k = 65536 + 6550 = 72086 (about 1.1).
    struct Case {
        const char* what;
        Vec3 ball;
        Vec3 expect; // relative to the goal-line centre of the -z goal
    };
    // Each expected point is an offset from the -z goal-line centre. The two corner cases differ
    // by one unit because 1500 >> 5 truncates 46.875 to 46, while -1500 >> 5 floors to -47.
    const Case cases[] = {
        // L = 800: (800 >> 3) x 72086 >> 16 = 109 straight out.
        {"in front, near", {0, 0, -hl + 800}, {0, 0, 109}},
        // On the goal line beside the post: the elevation is 0, so the
        // floor 228 - 24 = 204 wins over (600 >> 3) x k >> 16 = 82.
        {"on the goal line", {600, 0, -hl}, {204, 0, 0}},
        {"on the other side of the line", {-600, 0, -hl}, {-204, 0, 0}},
        // Corner case: x >> 5 (arithmetic), depth half length - 80 - 4 x 10.
        {"near corner, right", {1500, 0, -hl + 400}, {46, 0, 120}},
        {"near corner, left", {-1500, 0, -hl + 400}, {-47, 0, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The point is always on the ground, whatever the case.
        const Vec3 out = pointFor(c.ball);
        EXPECT_EQ(out.x, c.expect.x);
        EXPECT_EQ(out.z, -hl + c.expect.z);
        EXPECT_EQ(out.y, 0);
    }
    // The keeper of the other end mirrors it.
    const Vec3 far = pointFor({0, 0, hl - 800}, kOtherKeeper);
    EXPECT_EQ(far.z, hl - 109);
}

// The ball near the far goal puts the keeper's ballDist above 2400. The expected depth comes from
// the product done in 64 bits.
TEST_F(StandingPoint, FarBallNeedsTheWideProduct)
{
    const Vec3 ball{0, 0, hl - 200};
    ballAt(ball);
    const int n = keeper().ballDist;
    ASSERT_GT(n, 2400);
    Vec3 out;
    Keeper_position_539FCC(w, kKeeper, out);
    // An example of the scaling: n >> 3 = 600 gives 600 x 72086 = 43,251,600, and >> 16 gives 659.
    const int64_t wide = (int64_t{n >> 3} * 72086) >> 16;
    EXPECT_EQ(out.z, -hl + wide);
    EXPECT_EQ(out.x, 0);
    // In 32 bits ((n >> 3) << 16) x k wraps and would put him elsewhere.
    const uint32_t wrapped = static_cast<uint32_t>(n >> 3) << 16;
    const int64_t narrow = (static_cast<int32_t>(wrapped * 72086u) >> 16) >> 16;
    EXPECT_NE(narrow, wide);
    EXPECT_GT(wide, 600);
}

TEST_F(StandingPoint, FarDiagonalUsesTheExactCosine)
{
    // The ball sits as far across as it is out from the -z line, so its bearing from the goal is
    // 45 degrees.
    const Vec3 out = pointFor({3000, 0, -hl + 3000});
    ASSERT_GT(keeper().ballDist, 2400);
    // The offset across (out.x) must equal the offset out from the line (out.z + hl) exactly, so
    // both components have to round alike.
    EXPECT_EQ(out.x, out.z + hl) << "x and z advance alike along the diagonal";
    EXPECT_GT(out.x, 0);
}

TEST_F(StandingPoint, HighBallUsesItsDescentPoint)
{
    // The ball is in the air at height 200, 800 out on the centre line. Its descent point is set
    // 300 across and only 400 out.
    ballAt({0, 200, -hl + 800});
    w.ball.descent142Pos = {300, 142, -hl + 400};
    Vec3 out;
    Keeper_position_539FCC(w, kKeeper, out);
    EXPECT_GT(out.x, 0) << "he covers the point where the ball comes down, not the ball";
    // The depth is less than the 109 a ground ball at 800 would give, because the descent point is
    // closer to his line.
    EXPECT_LT(out.z, -hl + 109);
}

TEST_F(StandingPoint, HumanRequestSendsHimForTheBall)
{
    // With humanRequest set, his point takes the ball's own x (1800) instead of a covering
    // position.
    shared().humanRequest = 1;
    const Vec3 ball{1800, 0, -200};
    EXPECT_EQ(pointFor(ball).x, 1800);
    EXPECT_TRUE(Keeper_restartGuard_4C2DD8(w, kKeeper));
    EXPECT_FALSE(Keeper_attackLost_4C2D80(w, kKeeper)) << "nobody holds the ball";
    // Row 20 belongs to the other team, so attackLost turns true once that player holds the ball.
    giveBall(20, false);
    EXPECT_TRUE(Keeper_attackLost_4C2D80(w, kKeeper));
    giveBall(5, false);
    EXPECT_FALSE(Keeper_restartGuard_4C2DD8(w, kKeeper)) << "his own side has it";
    w.match.phase = kPhaseThrowIn;
    w.ball.possessor = -1;
    // In a throw-in with nobody holding the ball, the restart guard is also false.
    EXPECT_FALSE(Keeper_restartGuard_4C2DD8(w, kKeeper));
}

// ---- 0x200 and 0x202 ----

TEST_F(KeeperScene, FreeKickAgainstAtTheDangerLine)
{
    struct Case {
        int row, foulZ, restartTeam, phase;
        bool against;
    };
    // The danger line is a sixth of the pitch length from the centre. For the -z goal the foul
    // must lie strictly below -line, while the +z goal already counts z == line. The other team
    // must have the restart, and only in a free-kick phase.
    const int line = w.pitch.length / 6;
    const Case cases[] = {
        {kKeeper, -line, 1, kPhaseFreeKick, false}, // on the line: not beyond it for the -z goal
        {kKeeper, -line - 1, 1, kPhaseFreeKick, true},
        {kOtherKeeper, line, 0, kPhaseFreeKick, true}, // on the line counts for the +z goal
        {kOtherKeeper, line - 1, 0, kPhaseFreeKick, false},
        {kKeeper, -line - 1, 0, kPhaseFreeKick, false}, // his own side's free kick
        {kKeeper, -line - 1, 1, kPhaseCorner, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << " at " << c.foulZ);
        w.match.foulPlace = {0, 0, c.foulZ};
        w.match.restartTeam = c.restartTeam;
        w.match.phase = c.phase;
        EXPECT_EQ(Keeper_freeKickAgainst_4BF7D4(w, c.row), c.against);
    }
}

TEST_F(KeeperScene, FreeKickStanceOnTheMiddleOfTheLine)
{
    // A free kick for team 1 against the -z keeper, 1000 out, with the keeper off to the side.
    w.match.phase = kPhaseFreeKick;
    w.match.restartTeam = 1;
    w.match.foulPlace = {0, 0, -hl + 1000};
    put(kKeeper, {300, 0, -hl + 400});
    State200(w, kKeeper);
    EXPECT_EQ(keeper().stateId, 0x202) << "the stance is entered and runs at once";
    EXPECT_EQ(keeper().target.x, 0);
    EXPECT_EQ(keeper().target.z, -hl + 48);
    EXPECT_NE(keeper().flags & 0x80, 0);
    EXPECT_EQ(keeper().subStep, 0);
    // At z -hl + 50 he is within 15 of the -hl + 48 target, so the next run moves the stance to
    // subStep 1.
    put(kKeeper, {0, 0, -hl + 50});
    State202(w, kKeeper);
    EXPECT_EQ(keeper().subStep, 1) << "within 15 of the line";
    // Animation flag 0x2 is what makes the stance clear flag 0x80.
    keeper().animFlags |= 0x2;
    State202(w, kKeeper);
    EXPECT_EQ(keeper().flags & 0x80, 0);
    w.match.phase = kPhaseOpenPlay; // the kick is taken
    State202(w, kKeeper);
    EXPECT_EQ(keeper().stateId, kState);
}

TEST_F(KeeperScene, OnTheGroundHeNeitherPlansNorPositions)
{
    // Flag 0x1 marks him as on the ground. His target stays where put() left it, on himself at -hl
    // + 20.
    keeper().flags |= 0x1;
    ballAt({400, 0, -hl + 300});
    State200(w, kKeeper);
    EXPECT_EQ(keeper().target.x, 0);
    EXPECT_EQ(keeper().target.z, -hl + 20);
    EXPECT_EQ(keeper().stateId, 0x200);
}

TEST_F(KeeperScene, PositionsInAndOutOfHisBox)
{
    // Inside his box, with the planners finding no save: he faces the ball
    // at once and walks to his point.
    ballAt({400, 0, -hl + 700});
    // Flag 0x10 is set beforehand to show that State200 clears it there.
    keeper().flags |= 0x10;
    State200(w, kKeeper);
    Vec3 P;
    Keeper_position_539FCC(w, kKeeper, P);
    EXPECT_EQ(keeper().target.x, P.x);
    EXPECT_EQ(keeper().target.z, P.z);
    EXPECT_EQ(keeper().flags & 0x10, 0);
    EXPECT_EQ(keeper().facing, keeper().ballAngle);
    EXPECT_EQ(keeper().wantedHeading, keeper().ballAngle);

    // Caught out of his box: automatic look.
    put(kKeeper, {0, 0, -hl + 1200});
    ballAt({0, 0, -hl + 1400});
    keeper().flags &= ~0x10;
    State200(w, kKeeper);
    EXPECT_NE(keeper().flags & 0x10, 0);

    // Far from his point in open play with nobody near the ball: he sprints.
    put(kKeeper, {900, 0, -hl + 600});
    ballAt({0, 0, 1200});
    keeper().moveFlags = 0;
    State200(w, kKeeper);
    EXPECT_NE(keeper().moveFlags & 0x1, 0) << "sprint asked";
    EXPECT_NE(keeper().flags & 0x10, 0);
}

TEST_F(KeeperScene, ShootoutKeeperWaitsBesideTheBox)
{
    w.match.periodKind = kPeriodShootout;
    w.match.phase = kPhaseShootoutKick;
    // The waiting spot follows the end of the restart spot, not his own goal. It is boxHalfWidth +
    // 48 across and hl - 720 deep on that end's side, for either sign.
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side);
        w.ball.restartSpot = {0, 0, side * (hl - 576)};
        put(kKeeper, {0, 0, 0});
        State200(w, kKeeper);
        EXPECT_EQ(keeper().target.x, w.pitch.boxHalfWidth + 48);
        EXPECT_EQ(keeper().target.z, side * (hl - 720));
    }
}

TEST_F(KeeperScene, DeadBallOutsidePlayClearsHisTeamRefs)
{
    // In a goal-kick phase, with him named as his team's designated receiver, State200 resets that
    // word to -1.
    w.match.phase = kPhaseGoalKick;
    w.teams[0].designatedReceiver = kKeeper;
    ballAt({0, 0, -hl + 300});
    State200(w, kKeeper);
    EXPECT_EQ(w.teams[0].designatedReceiver, -1);
}

// ---- 0x203: penalty against him ----

struct Penalty : KeeperScene {
    Penalty()
    {
        // Both the phase and the pending restart read penalty. The spot is 576 in front of the -z
        // goal, and the keeper starts on his mark, 32 out.
        w.match.phase = w.match.pendingRestart = kPhasePenalty;
        w.ball.restartSpot = {0, 0, -hl + 576};
        ballAt(w.ball.restartSpot);
        put(kKeeper, {0, 0, -hl + 32});
        enter(kKeeper, 0x203, 0);
    }
};

TEST_F(Penalty, GoesToHisLineAndStands)
{
    // From 400 across and 300 out, the first run moves him to subStep 1, sets aimCell to 5, makes
    // him his team's key player and aims him at his mark.
    put(kKeeper, {400, 0, -hl + 300});
    State203(w, kKeeper);
    EXPECT_EQ(keeper().subStep, 1);
    EXPECT_EQ(shared().aimCell, 5);
    EXPECT_EQ(ai::keyPlayer(w.teams[0]), kKeeper);
    EXPECT_EQ(keeper().target.z, -hl + 32);
    put(kKeeper, {0, 0, -hl + 34});
    keeper().target = {0, 0, -hl + 32};
    // Within 2 of his mark, the next run snaps his position onto it and moves on to subStep 2.
    keeper().targetDist = 2;
    State203(w, kKeeper);
    EXPECT_EQ(keeper().subStep, 2);
    EXPECT_EQ(keeper().pos.z, -hl + 32) << "snapped onto his mark";
    EXPECT_EQ(keeper().flags & 0x80, 0);
}

TEST_F(Penalty, ComputerKeeperDrawsOncePerTickThenAsksForADive)
{
    enter(kKeeper, 0x203, 2);
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        // A copy of the generator gives the next draw r without advancing w.rng, so the expected
        // aimCell, keeper::kDir[r % 9], is known before State203 draws.
        Rng probe = w.rng;
        const uint32_t r = Rng_step(probe);
        const Rng before = w.rng;
        State203(w, kKeeper);
        EXPECT_EQ(drawsBetween(before, w.rng), 1);
        EXPECT_EQ(shared().aimCell, keeper::kDir[r % 9]);
        EXPECT_EQ(keeper().stateId, 0x203);
        EXPECT_EQ(keeper().target.x, 0);
    }
    // The kick is taken: he dives when the planner finds a dive; the planner
    // stood in here finds none, and he drops back to his default state.
    w.match.phase = kPhaseOpenPlay;
    // Open play means the kick has been taken.
    State203(w, kKeeper);
    EXPECT_EQ(keeper().stateId, kState);
}

TEST_F(Penalty, HumanKeeperShufflesAndDrawsNothing)
{
    w.teams[0].humanControllers = 1;
    keeper().controller = 1;
    // controlledPlayer is one-based: row 0 is stored as 1.
    w.controllers[0].controlledPlayer = kKeeper + 1;
    ControllerState& pad = w.controllers[0];
    pad.analogPresent = 1;
    // Stick held to one side for 20 frames, with him put onto each new target, moves him sideways
    // until his x is held at the post, goalHalfWidth.
    pad.analogX = 100;
    enter(kKeeper, 0x203, 2);
    shared().aimCell = 4;
    for (int t = 1; t <= 20; ++t) {
        const Rng before = w.rng;
        State203(w, kKeeper);
        EXPECT_EQ(drawsBetween(before, w.rng), 0);
        put(kKeeper, keeper().target); // he gets there
    }
    EXPECT_EQ(keeper().pos.x, w.pitch.goalHalfWidth) << "held between the posts";
    EXPECT_EQ(keeper().pos.z, -hl + 32);
    EXPECT_EQ(shared().aimCell, 4) << "no button: the aim stays";
}

TEST_F(Penalty, HumanDiveCodeFromThePad)
{
    w.teams[0].humanControllers = 1;
    keeper().controller = 1;
    ControllerState& pad = w.controllers[0];
    struct Case {
        const char* what;
        int analog, x, z, dirIndex;
        uint32_t buttons, edges;
        int aim, side, cell; // side: the sign of his z
    };
    const Case cases[] = {
        {"no button keeps the aim", 1, 100, 100, 0, 0, 0, 7, 1, 7},
        {"up right", 1, 100, 100, 0, 0x10, 0, 5, 1, 3},
        {"down left", 1, -100, -100, 0, 0x10, 0, 5, 1, 7},
        {"middle row centre", 1, 0, 0, 0, 0x20, 0, 5, 1, 5},
        {"turned round at the -z end", 1, 100, 100, 0, 0x10, 0, 5, -1, 7},
        {"stick centred, aim elsewhere", 1, 0, 0, 0, 0x10, 0, 4, 1, 4},
        {"stick centred, pressed now", 1, 0, 0, 0, 0x10, 0x40, 4, 1, 5},
        {"digital direction 3", 0, 0, 0, 3, 0x10, 0, 5, 1, 6},
        {"digital direction out of range", 0, 0, 0, 42, 0x10, 0x10, 3, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pad.analogPresent = c.analog;
        pad.analogX = c.x;
        pad.analogZ = c.z;
        pad.rawDirIndex = c.dirIndex;
        pad.buttons = c.buttons;
        pad.pressedEdges = c.edges;
        shared().aimCell = c.aim;
        // The sign of his z decides how the stick reads. The same up-right push gives cell 3 at +z
        // and 7 at -z.
        keeper().pos.z = c.side > 0 ? 100 : -100; // the stick reads turned round at -z
        EXPECT_EQ(penaltyDiveCode_4C2584(w, kKeeper), c.cell);
    }
}

// ---- 0x208: picking up the ball at his feet ----

TEST_F(KeeperScene, PickUpAtHisFeetEndsWithTheBallInHands)
{
    // He stands 200 out facing heading 0, with the ball 30 further out at his feet and held as a
    // foot ball, not in his hands.
    put(kKeeper, {0, 0, -hl + 200});
    keeper().facing = keeper().heading = 0;
    ballAt({0, 0, -hl + 230});
    giveBall(kKeeper, false);
    enter(kKeeper, 0x208, 0);
    const int pick = Anim_resolveId(w, 319);
    bool started = false;
    // The loop is capped at 60 frames. While in subStep 0 he is put onto his target at once, so
    // the state goes on to the pick-up clip, resolved from id 319.
    for (int t = 0; t < 60 && keeper().stateId == 0x208; ++t) {
        if (keeper().subStep == 0)
            put(kKeeper, keeper().target); // he reaches his meeting point
        tick();
        started |= Player_animId(w, kKeeper) == pick;
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(keeper().stateId, 0x201);
    EXPECT_EQ(w.ball.possessor, kKeeper);
    EXPECT_NE(w.ball.ballFlags & 0x20, 0u) << "in his hands";
}

TEST_F(KeeperScene, PickUpOutsideHisBoxIsRefused)
{
    // At 1200 out he is outside his box, so State208 refuses the pick-up on its first run.
    put(kKeeper, {0, 0, -hl + 1200});
    ballAt({0, 0, -hl + 1210});
    giveBall(kKeeper, false);
    enter(kKeeper, 0x208, 0);
    State208(w, kKeeper);
    EXPECT_EQ(keeper().stateId, kState);
}

// ---- 0x201: the ball in his hands ----

struct InHands : KeeperScene {
    InHands()
    {
        put(kKeeper, {500, 0, -hl + 20});
        ballAt({500, 40, -hl + 20});
        giveBall(kKeeper, true);
        enter(kKeeper, 0x201, 0);
        w.match.periodSeconds = 100;
    }

    void human()
    {
        w.teams[0].humanControllers = 1;
        keeper().controller = 1;
        w.controllers[0].controlledPlayer = kKeeper + 1;
    }
};

TEST_F(InHands, StartsTheDistribution)
{
    // Action code 9 is set so its reset to 0 shows.
    restart::actionCode(w) = 9;
    State201(w, kKeeper);
    EXPECT_EQ(keeper().subStep, 1);
    EXPECT_EQ(w.shared.keeperWalked, 0);
    EXPECT_EQ(shared().distributionOpen, 1);
    EXPECT_EQ(restart::receiver(w), -1);
    EXPECT_EQ(restart::taker(w), kKeeper);
    EXPECT_EQ(restart::actionCode(w), 0);
}

TEST_F(InHands, LosingTheBallDrops)
{
    w.ball.pendingKicker = -1;
    State201(w, kKeeper);
    EXPECT_EQ(keeper().stateId, kState);
}

TEST_F(InHands, WalksOutToTheEdgeOfTheSixYards)
{
    // Already facing his point: he walks to it, 320 inside his box.
    enter(kKeeper, 0x201, 1);
    keeper().facing = keeper().wantedHeading = keeper().heading = 0;
    State201(w, kKeeper);
    EXPECT_EQ(keeper().subStep, 2);
    // His x stays 500, and the walk's end is 320 in front of his line.
    EXPECT_EQ(keeper().target.x, 500);
    EXPECT_EQ(keeper().target.z, -hl + 320);
    // Turning toward it: the turn sense is requested.
    enter(kKeeper, 0x201, 1);
    keeper().facing = keeper().wantedHeading = keeper().heading = 512;
    // Facing 512 he must turn. The run keeps subStep 1 and sets a turn sense among moveFlags bits
    // 0x180, with moveFlagsHigh 1.
    keeper().moveFlags = 0x10000;
    State201(w, kKeeper);
    EXPECT_EQ(keeper().subStep, 1);
    EXPECT_NE(keeper().moveFlags & 0x180, 0);
    EXPECT_EQ(keeper().moveFlagsHigh, 1);
    // Arrived.
    enter(kKeeper, 0x201, 2);
    // targetDist 5 counts as arrived and moves him to subStep 3.
    keeper().targetDist = 5;
    State201(w, kKeeper);
    EXPECT_EQ(keeper().subStep, 3);
}

TEST_F(InHands, TimeWastingClipByTheDraw)
{
    ASSERT_NE(Anim_resolveId(w, 220), Anim_resolveId(w, 219));
    for (uint32_t bit : {0u, 1u}) {
        SCOPED_TRACE(bit);
        // He leads 1-0, so the computer keeper wastes time. The low bit of the draw picks clip 220
        // for 0 and 219 for 1.
        w.match.goals[0] = 1;
        w.match.goals[1] = 0;
        enter(kKeeper, 0x201, 3);
        put(kKeeper, {0, 0, -hl + 320});
        keeper().facing = keeper().wantedHeading = keeper().heading = 0;
        aw.seekDraw([bit](uint32_t v) { return (v & 1) == bit; });
        State201(w, kKeeper);
        EXPECT_EQ(Player_animId(w, kKeeper), Anim_resolveId(w, bit == 0 ? 220 : 219));
    }
}

TEST_F(InHands, WhoWastesTimeAtTheTurn)
{
    struct Case {
        const char* what;
        bool human;
        int mode, goals0, goals1;
        int draws, next;
    };
    // Only a computer keeper leading in mode 0 draws once and goes to subStep 4 with a
    // time-wasting clip. Every other case draws nothing and goes to subStep 5, with the release
    // second set to periodSeconds 100 + 15 = 115.
    const Case cases[] = {
        {"level computer", false, 0, 1, 1, 0, 5},
        {"trailing computer", false, 0, 0, 2, 0, 5},
        {"leading computer", false, 0, 2, 1, 1, 4},
        {"leading human", true, 0, 2, 1, 0, 5},
        {"leading in practice", false, 1, 2, 1, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.human)
            human();
        else
            keeper().controller = 0;
        w.options.mode = c.mode;
        w.match.goals[0] = c.goals0;
        w.match.goals[1] = c.goals1;
        enter(kKeeper, 0x201, 3);
        put(kKeeper, {0, 0, -hl + 320});
        keeper().facing = keeper().wantedHeading = keeper().heading = 0; // facing the centre spot
        // The copied generator yields the draw v that State201 will make, so the expected clip 220
        // - (v & 1) can be named before the call.
        Rng probe = w.rng;
        const uint32_t v = Rng_step(probe);
        const Rng before = w.rng;
        State201(w, kKeeper);
        EXPECT_EQ(drawsBetween(before, w.rng), c.draws);
        EXPECT_EQ(keeper().subStep, c.next);
        if (c.next == 5)
            EXPECT_EQ(w.shared.keeperReleaseSecond, 115);
        else
            EXPECT_EQ(Player_animId(w, kKeeper), Anim_resolveId(w, 220 - static_cast<int>(v & 1)));
    }
}

TEST_F(InHands, ComputerWalksOutThenHandsTheBallOn)
{
    put(kKeeper, {500, 0, -hl + 100});
    carryBall({500, 40, -hl + 100});
    enter(kKeeper, 0x201, 5);
    w.shared.keeperReleaseSecond = 200;
    w.shared.keeperWalked = 0;
    // The walked distance is counted from keeperLastPos, so it starts at his current spot.
    w.shared.keeperLastPos = keeper().pos;
    int steps = 0;
    for (int t = 0; t < 100 && keeper().subStep == 5; ++t) {
        State201(w, kKeeper);
        if (keeper().subStep == 5) {
            EXPECT_EQ(keeper().target.z, keeper().pos.z + 16) << "16 toward the halfway line";
            // He and the ball are moved onto each new target, as his motion and his holding would
            // do.
            put(kKeeper, keeper().target);
            carryBall({keeper().pos.x, 40, keeper().pos.z});
            ++steps;
        }
    }
    EXPECT_EQ(steps, 10) << "144 units at 16 a tick, each counted on the tick after the step";
    EXPECT_EQ(keeper().subStep, 6);
    EXPECT_EQ(shared().distributionOpen, 1);

    // Already near the edge of his box: he has walked far enough.
    put(kKeeper, {500, 0, -(hl - w.pitch.boxDepth + 288)});
    carryBall({500, 40, keeper().pos.z});
    enter(kKeeper, 0x201, 5);
    w.shared.keeperWalked = 0;
    shared().distributionOpen = 0;
    State201(w, kKeeper);
    EXPECT_EQ(w.shared.keeperWalked, 144);
    EXPECT_EQ(keeper().subStep, 6);
    EXPECT_EQ(shared().distributionOpen, 1);
}

TEST_F(InHands, ComputerReleasesAfterHisTime)
{
    enter(kKeeper, 0x201, 5);
    // The release second 99 is already past periodSeconds 100, and stateTimer is 121. Together
    // they make the computer release with action code 16 and move to subStep 6.
    w.shared.keeperReleaseSecond = 99; // due
    w.shared.keeperWalked = 0;
    keeper().stateTimer = 121;
    State201(w, kKeeper);
    EXPECT_EQ(restart::actionCode(w), 16);
    EXPECT_EQ(keeper().subStep, 6);
}

TEST_F(InHands, DistanceWalkedIsCounted)
{
    enter(kKeeper, 0x201, 4);
    keeper().animFlags &= ~0x2; // his time-wasting clip plays
    w.shared.keeperWalked = 10;
    // The last counted spot is 40 beyond where he stands (-hl + 20), so the run adds 40 to the 10
    // already walked and moves keeperLastPos onto him.
    w.shared.keeperLastPos = {500, 0, -hl + 60};
    State201(w, kKeeper); // his clip has not ended: he holds his spot
    EXPECT_EQ(keeper().subStep, 4);
    EXPECT_EQ(w.shared.keeperWalked, 50);
    EXPECT_EQ(w.shared.keeperLastPos.z, -hl + 20);
}

TEST_F(InHands, HumanPutsTheBallDownAndPlayGoesOn)
{
    human();
    w.match.phase = kPhaseGoalKick; // play stands until he releases
    enter(kKeeper, 0x201, 5);
    w.shared.keeperReleaseSecond = 200;
    // Action code 11 is the put-down. He enters 0x308, the ball leaves his hands (flag 0x20
    // cleared, no pending kicker) and the goal-kick phase gives way to open play.
    restart::actionCode(w) = 11;
    State201(w, kKeeper);
    EXPECT_EQ(keeper().stateId, 0x308);
    EXPECT_EQ(shared().ballPutDown, 1);
    EXPECT_EQ(shared().distributionOpen, 1);
    EXPECT_EQ(w.ball.ballFlags & 0x20, 0u);
    EXPECT_EQ(w.ball.pendingKicker, -1);
    EXPECT_EQ(w.match.phase, kPhaseOpenPlay) << "match event 11 resumes open play";
}

TEST_F(InHands, HumanWhoLosesTheBallWhileWalkingDrops)
{
    human();
    w.match.phase = kPhaseGoalKick;
    enter(kKeeper, 0x201, 5);
    w.shared.keeperReleaseSecond = 200;
    restart::actionCode(w) = 0;
    State201(w, kKeeper);
    EXPECT_EQ(keeper().stateId, 0x201) << "still walking with it";
    // Possession is taken away while the pending kicker still names him.
    w.ball.possessor = -1;
    w.ball.pendingKicker = kKeeper;
    // The holder check at the top drops him first; the walk's own check
    // raises the event only when he loses it on the way.
    State201(w, kKeeper);
    EXPECT_EQ(keeper().stateId, kState);
}

TEST_F(InHands, HumanReleaseButtonsReachHim)
{
    // The release buttons of a human keeper write the code his wait acts
    // on: put down, kick at once, or walk on with nothing chosen.
    struct Case {
        const char* what;
        int action;
        int state, subStep;
    };
    const Case cases[] = {
        {"put the ball down", 80, 0x308, 0},
        {"punt", 74, 0x201, 6},
        {"throw to a team-mate", 95, 0x201, 6},
        {"choice taken back", 93, 0x201, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        human();
        w.match.phase = kPhaseGoalKick;
        put(kKeeper, {500, 0, -hl + 20});
        ballAt({500, 40, -hl + 20});
        giveBall(kKeeper, true);
        enter(kKeeper, 0x201, 5);
        w.shared.keeperReleaseSecond = 200;
        w.shared.keeperWalked = 0;
        // Each button action goes through Input_runAction first. State201 then acts on the code it
        // wrote: the put-down leaves 0x201 for 0x308, and the others keep him in 0x201 at the
        // sub-step shown.
        Input_runAction(w, kKeeper, c.action, -1);
        State201(w, kKeeper);
        EXPECT_EQ(keeper().stateId, c.state);
        if (c.state == 0x201) {
            EXPECT_EQ(keeper().subStep, c.subStep);
        }
    }
}

TEST_F(InHands, HumanKickTable)
{
    struct Case {
        const char* what;
        int code, players;
        int kickClass, power; // power -1: checked by rule
    };
    const Case cases[] = {
        {"no code: short zero aim", 0, 11, 1, 240},
        {"throw to a team-mate", 4, 11, 1, -1},
        {"punt", 12, 11, 10, -1},
        {"alone on the pitch", 16, 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        human();
        put(kKeeper, {0, 0, -hl + 400});
        ballAt({0, 40, -hl + 400});
        giveBall(kKeeper, true);
        // With fewer than two players on the pitch, the kick is aimed by a draw. Its length falls
        // in [lengthThird, 2 x lengthThird).
        w.teams[0].playersOnPitch = c.players;
        restart::actionCode(w) = c.code;
        enter(kKeeper, 0x201, 6);
        const Rng before = w.rng;
        State201(w, kKeeper);
        EXPECT_EQ(keeper().stateId, 0x300);
        const KickBlock& k = keeper().kick;
        EXPECT_EQ(k.kickClass, c.kickClass);
        // Power -1 in the table means the power is not compared.
        if (c.power >= 0) {
            EXPECT_EQ(k.kickPower, c.power);
        }
        if (c.players < 2) {
            EXPECT_GE(drawsBetween(before, w.rng), 1);
            EXPECT_GE(k.kickAim.length, w.pitch.lengthThird);
            EXPECT_LT(k.kickAim.length, 2 * w.pitch.lengthThird);
        }
        w.teams[0].playersOnPitch = kTeamPlayers;
    }
}

TEST_F(InHands, AloneOnAPitchWithoutMeasuresStillKicks)
{
    human();
    w.teams[0].playersOnPitch = 1;
    // lengthThird 0 leaves nothing to take the draw modulo. The draw is still made, he still
    // enters the kick state 0x300, and the kick power comes out 0.
    w.pitch.lengthThird = 0; // nothing to take the draw modulo
    restart::actionCode(w) = 16;
    enter(kKeeper, 0x201, 6);
    const Rng before = w.rng;
    State201(w, kKeeper);
    EXPECT_GE(drawsBetween(before, w.rng), 1) << "the draw is still made";
    EXPECT_EQ(keeper().stateId, 0x300);
    EXPECT_EQ(keeper().kick.kickPower, 0);
}

TEST_F(InHands, ComputerHandsTheDecisionToTheTeam)
{
    enter(kKeeper, 0x201, 6);
    // keeperLastPos is 40 beyond him, so a run in subStep 6 still counts his distance and moves
    // keeperLastPos onto his spot.
    w.shared.keeperLastPos = {500, 0, -hl + 60};
    State201(w, kKeeper);
    EXPECT_EQ(w.shared.keeperLastPos.z, -hl + 20) << "the distance is still counted";
}

} // namespace
