// Receiving and dribbling on the synthetic tree: the control by ball height,
// the dribble touch near the lines and the computer dribbler's steering.
#include <gtest/gtest.h>

#include "sim/ai/onball_fixture.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/players/helpers_geom.hpp"

using namespace vd26::sim;

namespace {

struct Receive : onballtest::AiWorld {
    static constexpr int kRow = 7;

    void enter(int state, int sub = 0)
    {
        PlayerState& p = w.players[kRow];
        p.stateId = state;
        p.subStep = sub;
        p.stateTimer = 0;
        p.stateArg1 = 0;
    }

    // The ball in front of him at a height, coming at him.
    void ballAt(int height)
    {
        PlayerState& p = w.players[kRow];
        w.ball.pos = {p.pos.x, height, p.pos.z + 30};
        w.ball.heading = 512;
        w.ball.possessor = -1;
        p.ballDist = 30;
        p.ballAngle = 0;
    }
};

TEST(Receive, ControlByBallHeight)
{
    struct Case {
        int height;
        int state;   // after the tick
        int subStep; // when still receiving
        bool holds;
    };
    const Case cases[] = {
        {0, 0x308, 0, true},   // ground: taken and dribbled at once
        {32, 0x308, 0, true},
        {33, 0x307, 5, true},  // low: first touch, then wait
        {85, 0x307, 5, true},  // exactly 85 is still low
        {114, 0, 0, false},    // above the chest: the catch fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Receive r;
        World& w = r.w;
        r.at(Receive::kRow, 0, -400);
        r.enter(0x307);
        r.ballAt(c.height);
        State307(w, Receive::kRow);
        const PlayerState& p = w.players[Receive::kRow];
        EXPECT_EQ(p.stateId, c.state);
        if (c.state == 0x307) {
            EXPECT_EQ(p.subStep, c.subStep);
        }
        EXPECT_EQ(w.ball.possessor == Receive::kRow, c.holds);
    }
}

TEST(Receive, ChestBallWaitsForTheDescent)
{
    // 86 to 113 high is a chest ball; 85 is still low (above).
    for (int height : {86, 100, 113}) {
        SCOPED_TRACE(height);
        Receive r;
        World& w = r.w;
        r.at(Receive::kRow, 0, -400);
        r.enter(0x307);
        r.ballAt(height);
        w.ball.ballFlags = 0;
        State307(w, Receive::kRow);
        const PlayerState& p = w.players[Receive::kRow];
        EXPECT_EQ(p.stateId, 0x307);
        EXPECT_EQ(p.subStep, 1) << "facing the ball that comes at him";
        EXPECT_NE(w.ball.possessor, Receive::kRow);
    }
}

// The trap of a ball coming down: a human player picks it with his buttons
// or his stick.
TEST(Trap, AHumanPlayersTrapFollowsHisButtonsOrACentredStick)
{
    struct Case {
        uint32_t buttons;
        int dirX, dirZ;
        int seq;
    };
    const Case cases[] = {
        {0, 0, 0, 424},        // stick centred
        {0x400, 0, 0, 418},    // the button wins whatever the stick
        {0x400, 1, -1, 418},
        {0x800, -1, 0, 419},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttons << " " << c.dirX << "," << c.dirZ);
        Receive r;
        World& w = r.w;
        PlayerState& p = r.at(Receive::kRow, 0, -400);
        p.controller = 1;
        w.controllers[0].buttons = c.buttons;
        w.controllers[0].dirX = c.dirX;
        w.controllers[0].dirZ = c.dirZ;
        w.teams[0].controlledPlayer = Receive::kRow;
        r.enter(0x304, 1);
        // The ball comes down at his feet in 40 ticks.
        r.ballAt(200);
        w.ball.descent85Pos = p.pos;
        w.ball.descent85Stamp = w.ball.pathAge + 40;
        p.prevBallDist = p.ballDist;
        State304(w, Receive::kRow);
        EXPECT_EQ(p.dribbleWord & 0xFFFF, c.seq);
        EXPECT_EQ(p.subStep, 2) << "stands where the trap meets the ball";
    }
}

TEST(Receive, AnotherHolderEndsTheReceive)
{
    Receive r;
    World& w = r.w;
    r.enter(0x307);
    r.ballAt(0);
    w.ball.possessor = 15;
    State307(w, Receive::kRow);
    EXPECT_EQ(w.players[Receive::kRow].stateId, 0);
}

TEST(DribbleTouch, NearALineThePlayerIsCarriedToTheBall)
{
    struct Case {
        int x;
        bool carried;
    };
    Receive probe;
    const int hw = probe.w.pitch.halfWidth;
    const Case cases[] = {{0, false}, {hw - 321, false}, {hw - 320, true}, {-(hw - 100), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Receive r;
        World& w = r.w;
        PlayerState& p = r.at(Receive::kRow, c.x, -400);
        p.animFlags = 0;
        Anim_start(w, Receive::kRow, 424, 0, 0);
        p.animFlags &= ~0x1;
        p.driftTicks = 0;
        Ball_placeAt(w, Vec3{c.x, 0, -380}, false, 0);
        w.ball.possessor = Receive::kRow;
        const Vec3 before = w.ball.pos;
        Action_dribbleTouch_5404A8(w, Receive::kRow);
        if (c.carried) {
            EXPECT_EQ(w.ball.pos.x, before.x);
            EXPECT_GT(p.driftTicks, 0);
        } else {
            EXPECT_EQ(p.driftTicks, 0) << "the ball is rolled, he is not carried";
        }
    }
}

TEST(Dribble, ComputerDribblerWithoutAChaserSteersAtGoal)
{
    Receive r;
    World& w = r.w;
    PlayerState& p = r.at(Receive::kRow, 0, -400);
    Ball_placeAt(w, Vec3{0, 0, -380}, false, 0);
    w.ball.possessor = Receive::kRow;
    p.ballDist = 20;
    p.prevBallDist = 20;
    p.animFlags |= 0x2; // his clip has ended
    r.enter(0x308);
    State308(w, Receive::kRow);
    EXPECT_EQ(p.stateId, 0x308);
    EXPECT_EQ(w.shared.dribbleSteer.z, 24);
    EXPECT_EQ(w.shared.dribbleSteer.x, 0);
    EXPECT_EQ(p.subStep, 1) << "the team AI left a vector: next sub-step";
}

TEST(Dribble, LosesTheBallToAnotherHolder)
{
    Receive r;
    World& w = r.w;
    r.enter(0x308);
    w.ball.possessor = 15;
    State308(w, Receive::kRow);
    EXPECT_EQ(w.players[Receive::kRow].stateId, 0);
}

} // namespace

namespace {

// The computer dribbler's push along his steer, straight at goal: the ball
// speed it gives (16.16).
TEST(DribblePush, FloorAndCaps)
{
    struct Case {
        const char* what;
        int ballDist;
        int speed; // his, whole units a tick
        bool capFlag;
        bool sprinting;
        int push;
        bool capFlagAfter;
    };
    const Case cases[] = {
        {"a weak push is raised to 2.0", 47, 0, false, false, 0x20000, false},
        {"at most 1.5 times his speed", 20, 4, false, false, 0x60000, false},
        {"at most 1.5 times his run speed", 20, 8, false, false, 0x90000, false},
        {"capped at 4.75", 20, 6, true, false, 0x4C000, false},
        {"capped at 4.75 from a stand", 47, 0, true, false, 0x4C000, false},
        {"a sprinter is not capped", 20, 6, true, true, 0x90000, false},
        // The 1.5 x speed cap comes after the 2.0 floor: a dribbler who
        // stands pushes the ball with no speed at all.
        {"standing, close to the ball", 20, 0, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receive r;
        World& w = r.w;
        PlayerState& p = r.at(Receive::kRow, 0, -400);
        Ball_placeAt(w, Vec3{0, 0, -380}, false, 0);
        w.ball.possessor = Receive::kRow;
        p.ballDist = p.prevBallDist = c.ballDist;
        p.animFlags |= 0x2; // his clip has ended
        p.velocity.speed = c.speed << 16;
        p.velocity.z = c.speed << 16;
        p.runSpeed = 6 << 16;
        if (c.capFlag)
            p.flags |= 0x40000;
        if (c.sprinting)
            w.attrs[p.attrIndex].sprintTicks = 10;
        r.enter(0x308);
        p.stateArg1 = 1; // past his first touch
        State308(w, Receive::kRow);
        EXPECT_EQ(w.ball.groundSpeed, c.push);
        EXPECT_EQ((p.flags & 0x40000) != 0, c.capFlagAfter);
    }
}

} // namespace
