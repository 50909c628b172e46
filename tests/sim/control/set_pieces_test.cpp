// Human set pieces: controller 0 bound to team 1, scheme 0, with scripted
// button words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/restart_words.hpp"
#include "sim/control/control_words.hpp"
#include "sim/control/input.hpp"
#include "sim/kicks/kick_fixture.hpp"

using namespace vd26::sim;
using ::testing::ElementsAre;

namespace vd26::sim {
extern const int32_t kCornerAim[4][2];
}

namespace {

constexpr int kTaker = 15;

// KickWorld with controller 0 ready for team 1; w and c are references into kw, so kw must stay
// declared first to be built before they bind.
struct SetPieces : ::testing::Test {
    kicktest::KickWorld kw;
    World& w = kw.w;
    ControllerState& c = w.controllers[0];

    // ticksThisFrame of 1 makes each update one tick, and each player's kick.kicker is set to his
    // own row so any kick a set piece plans names its taker.
    void SetUp() override
    {
        w.teams[1].humanControllers = 1;
        w.timing.ticksThisFrame = 1;
        c.scheme = 0;
        for (int row = 0; row < kRowCount; ++row)
            w.players[row].kick.kicker = row;
    }

    // Every controller mark is cleared first, so at most one row holds controller 1;
    // controlledPlayer keeps row + 1, leaving 0 for none.
    void bind(int row)
    {
        for (PlayerState& p : w.players)
            p.controller = 0;
        w.players[row].controller = 1;
        c.controlledPlayer = row + 1;
    }

    // Scans rows in order and returns the first marked with controller 1, or -1 when none is; the
    // tests use it to see where a set piece moved the control.
    int holderOfController() const
    {
        for (int row = 0; row < kRowCount; ++row)
            if (w.players[row].controller == 1)
                return row;
        return -1;
    }
};

TEST_F(SetPieces, CornerWindows)
{
    EXPECT_THAT(kCornerAim[0], ElementsAre(6, 250));
    EXPECT_THAT(kCornerAim[1], ElementsAre(262, 506));
    EXPECT_THAT(kCornerAim[2], ElementsAre(-249, -5));
    EXPECT_THAT(kCornerAim[3], ElementsAre(-505, -261));
}

TEST_F(SetPieces, ThrowInHandsControlToTheReceiverAndBack)
{
    // The chained assignment sets both the phase and the pending restart to 1.
    w.match.phase = w.match.pendingRestart = 1;
    w.ball.outPoint = {w.pitch.halfWidth + 5, 0, -300};
    kw.placeBall(w.pitch.halfWidth, 0, -300);
    kw.at(kTaker, w.pitch.halfWidth + 64, -300);
    kw.at(18, w.pitch.halfWidth - 300, -320); // nearest to the aim point
    bind(kTaker);
    // Begin puts the throw-in at stage 2 and hands controller 1 to row 18, the nearest to the aim
    // point, while the ball stays with the taker.
    SetPiece_begin(w, kTaker, -255, 1);
    EXPECT_EQ(restart::stage(w), 2);
    EXPECT_EQ(restart::aimSide(w), 2);
    EXPECT_EQ(restart::receiver(w), 18);
    EXPECT_EQ(restart::receiverCopy(w), 18);
    EXPECT_EQ(restart::taker(w), kTaker);
    EXPECT_EQ(holderOfController(), 18);
    EXPECT_EQ(w.ball.possessor, kTaker);
    EXPECT_EQ(restart::aimPoint(w).x, w.pitch.halfWidth - 240);
    EXPECT_EQ(w.shared.setPiece.spPowerScale, 19660);
    EXPECT_EQ(w.shared.setPiece.spElevation, 28);

    // Taking the aim needs the taker's own controller: he has none now.
    SetPiece_takeAim_44C560(w, kTaker);
    EXPECT_EQ(restart::stage(w), 2);
    // The stage cycle gives it back.
    SetPiece_cycleMode(w, kTaker);
    // The cycle from stage 2 returns the control to the taker, drops the receiver and moves the
    // aim side to 1, so taking the aim now leaves the stage at 3.
    EXPECT_EQ(holderOfController(), kTaker) << "taken back by the taker";
    EXPECT_EQ(restart::stage(w), 3);
    EXPECT_EQ(restart::receiver(w), -1);
    EXPECT_EQ(restart::aimSide(w), 1);
    EXPECT_EQ(restart::aimingController(w), 1);
    SetPiece_takeAim_44C560(w, kTaker);
    EXPECT_EQ(restart::stage(w), 3);

    // A second cycle wraps stage 3 round to 1; reset then clears both the stage and the aiming
    // controller.
    SetPiece_cycleMode(w, kTaker);
    EXPECT_EQ(restart::stage(w), 1);
    SetPiece_reset(w);
    EXPECT_EQ(restart::stage(w), 0);
    EXPECT_EQ(restart::aimingController(w), 0);
}

TEST_F(SetPieces, AimPointStopsInsideTheLines)
{
    restart::aimingController(w) = 1;
    restart::aimSide(w) = 1;
    w.match.phase = 2;
    restart::setAimPoint(w, {0, 0, 0});
    // Up and left together push the aim toward +x and +z; 200 steps of 4 ticks are enough to reach
    // the clamp 32 inside each line.
    c.buttons = 0x1 | 0x8;
    w.timing.ticksThisFrame = 4;
    for (int i = 0; i < 200; ++i)
        SetPiece_updateAim(w);
    EXPECT_EQ(restart::aimPoint(w).x, w.pitch.halfWidth - 32);
    EXPECT_EQ(restart::aimPoint(w).z, w.pitch.halfLength - 32);
    c.buttons = 0x2 | 0x4;
    for (int i = 0; i < 400; ++i)
        SetPiece_updateAim(w);
    EXPECT_EQ(restart::aimPoint(w).x, 32 - w.pitch.halfWidth);
    EXPECT_EQ(restart::aimPoint(w).z, 32 - w.pitch.halfLength);
    // Not while the receiver holds the control.
    restart::aimSide(w) = 2;
    // With aim side 2 the receiver holds the control, so the aim point stays where it is.
    c.buttons = 0x1;
    SetPiece_updateAim(w);
    EXPECT_EQ(restart::aimPoint(w).x, 32 - w.pitch.halfWidth);
}

TEST_F(SetPieces, PowerFollowsTheHeldTicks)
{
    // Held 10, 80 and 81 ticks outside a goal kick; 50 at a goal kick.
    const struct {
        int phase;
        int held;
        int scale;
    } cases[] = {{2, 0, 19660}, {2, 10, 19660}, {2, 80, 65535}, {2, 81, 0x10000},
                 {3, 0, 0x8000}, {3, 50, 0x10000}, {3, -3, 0x8000}};
    for (const auto& k : cases) {
        w.match.phase = k.phase;
        // The source is controller * 16 + slot, as Input_snap reads it: 3 means controller 0, slot
        // 3.
        w.shared.setPiece.spPowerSource = 3; // controller 0, slot 3
        c.slots[3].duration = k.held;
        SetPiece_updatePower(w, kTaker);
        // Outside a goal kick 0 or 10 held ticks give 19660, 80 gives 65535 and 81 gives 0x10000;
        // at a goal kick 0 or a negative count gives 0x8000 and 50 gives 0x10000.
        EXPECT_EQ(w.shared.setPiece.spPowerScale, k.scale) << k.phase << " " << k.held;
    }
}

TEST_F(SetPieces, CurveWithoutReceiverWalksNobody)
{
    // Outside stage 3 with no receiver: the curve still moves, nobody walks.
    w.match.phase = 1;
    restart::stage(w) = 1;
    restart::receiver(w) = -1;
    w.ball.possessor = kTaker;
    bind(kTaker);
    // Raw button 0x800 moves the curve to 2 in one call; holding 0x400 for 200 calls carries it to
    // -171, and the taker's target never moves.
    c.rawButtons = 0x800;
    const Vec3 before = w.players[kTaker].target;
    SetPiece_updateHuman(w, kTaker);
    EXPECT_EQ(w.shared.setPiece.spCurve, 2);
    EXPECT_EQ(w.players[kTaker].target.x, before.x);
    EXPECT_EQ(w.players[kTaker].target.z, before.z);
    c.rawButtons = 0x400;
    for (int i = 0; i < 200; ++i)
        SetPiece_updateHuman(w, kTaker);
    EXPECT_EQ(w.shared.setPiece.spCurve, -171);
}

TEST_F(SetPieces, PlainThrowInKickLengths)
{
    // Aim length L: up to 191 it becomes 192 with m = 3; below 1601 m = L >> 6;
    // beyond, 1600 and m = 25. Power m + L / 32.
    w.match.phase = 1;
    kw.placeBall(0, 0, 0);
    w.ball.possessor = kTaker;
    restart::stage(w) = 1;
    const struct {
        int z;
        int power;
    } cases[] = {{100, 3 + 192 / 32}, {1000, (1000 >> 6) + 1000 / 32}, {2500, 25 + 1600 / 32}};
    for (const auto& k : cases) {
        restart::setAimPoint(w, {0, 0, k.z});
        // The armed word is set again on each pass because the kick clears it.
        control::setPieceArmed(w) = 1;
        Input_action56(w, kTaker);
        EXPECT_EQ(w.players[kTaker].kick.kickPower, k.power) << k.z;
        EXPECT_EQ(restart::waiting(w), 0) << "the kick clears the armed word the taker waits on";
    }
    // Only the holder acts outside stage 2.
    w.players[kTaker].kick.kickPower = -1;
    // Row 3 does not hold the ball at stage 1, so the taker's kick power keeps its -1.
    Input_action56(w, 3);
    EXPECT_EQ(w.players[kTaker].kick.kickPower, -1);
}

} // namespace
