/*
 * Checks the outfield helpers and states by placing players in an AiWorld, calling one helper or
 * state handler for a player row, and comparing the output vector or the resulting state id. Run
 * targets are clamped behind the offside line, and a target is moved past a teammate who stands on
 * it. The human stick sets a move target that eases back when the stick is released, and the
 * support target follows the key player's depth. Where a path must not touch the generator,
 * drawsBetween confirms zero draws.
 */
#include "sim/ai/player_states_outfield.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/ai_fixture.hpp"

namespace vd26::sim {
namespace {

using namespace ai;
using doubles::seamArgsOf;
using ::testing::ElementsAre;
using testing::AiWorld;
using testing::drawsBetween;

// The constructor sets rule bit 0x2 only for this fixture; the table below builds fresh AiWorlds,
// so it sets the bit on each one itself.
struct Outfield : ::testing::Test, AiWorld {
    Outfield() { w.options.rules |= 0x2; } // offside law on
};

TEST_F(Outfield, RunTargetsAreKeptOnside)
{
    struct Case {
        const char* what;
        int defenderZ; // team 1's last defender (team 0 attacks +z)
        int ballZ;
        int targetZ;
        int outZ;
    };
    const int L = w.pitch.halfLength;
    // The line is the deeper of the last defender and the ball, and never short of halfway; the
    // target is pulled 48 behind it. For example, defender 1500 and target 2000 give 1452, ball
    // 2000 past defender 1700 gives 1952, and defender -100 gives -48.
    const Case cases[] = {
        {"defender in the attacker's own half: halfway less 48", -100, -500, 2000, -48},
        {"beyond the defender: pulled to his line less 48", 1500, 0, 2000, 1452},
        {"level with the defender within 47: pulled", 1500, 0, 1546, 1452},
        {"behind the defender: kept", 1500, 0, 1400, 1400},
        {"the ball deeper than the defender is the line", 1700, 2000, 2200, 1952},
        {"own half target: kept", 1500, 0, -10, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld a;
        a.w.options.rules |= 0x2;
        a.place(15, 0, c.defenderZ);
        a.w.teams[1].offsideLineDefender = 15;
        a.ballAt(0, c.ballZ);
        (void)L;
        Vec3 out{};
        // Player 5 is on team 0, which attacks +z, so only z is clamped and x stays 300.
        Player_adjustRunTarget(a.w, 5, Vec3{300, 0, c.targetZ}, out);
        EXPECT_EQ(out.z, c.outZ);
        EXPECT_EQ(out.x, 300);
    }
    // Offside law off, or a throw-in: untouched.
    w.options.rules &= ~0x2;
    place(15, 0, 1500);
    w.teams[1].offsideLineDefender = 15;
    Vec3 out{};
    Player_adjustRunTarget(w, 5, Vec3{0, 0, 2000}, out);
    EXPECT_EQ(out.z, 2000);
}

TEST_F(Outfield, AvoidLeavesTheTargetAloneWhenTheMateIsFarAway)
{
    // The mate is 721 away on x, so both the real mate and the self or -1 mate cases return false.
    place(5, 0, 0);
    place(6, 721, 0);
    Vec3 out{};
    EXPECT_FALSE(Player_avoidPlayer(w, 5, 6, Vec3{700, 0, 100}, out));
    EXPECT_EQ(out, (Vec3{700, 0, 100}));
    EXPECT_FALSE(Player_avoidPlayer(w, 5, 5, Vec3{700, 0, 100}, out));
    EXPECT_FALSE(Player_avoidPlayer(w, 5, -1, Vec3{700, 0, 100}, out));
}

TEST_F(Outfield, AvoidSendsTheRunnerBeyondAMateStandingOnTheTarget)
{
    // The mate stands at z 400 on the runner's path to 500, so the target becomes 400 - 624 =
    // -224, back on the runner's side of him.
    place(5, 0, 0);
    place(6, 0, 400);
    Vec3 out{};
    EXPECT_FALSE(Player_avoidPlayer(w, 5, 6, Vec3{0, 0, 500}, out));
    EXPECT_EQ(out, (Vec3{0, 0, 400 - 624})); // 624 on our side of him
}

TEST_F(Outfield, ComputerPlayerHeldInTheBaseStateDoesNothing)
{
    // While holdTicks is above zero the base state does nothing: no state change, no new target
    // and no draws.
    w.players[5].stateId = 0x000;
    w.players[5].holdTicks = 3;
    w.players[5].target = {1, 2, 3};
    const Rng before = w.rng;
    State000(w, 5);
    EXPECT_EQ(state(5), 0x000);
    EXPECT_EQ(target(5), (Vec3{1, 2, 3}));
    EXPECT_EQ(drawsBetween(before, w.rng), 0);
    w.players[5].holdTicks = 0;
    State000(w, 5);
    EXPECT_EQ(state(5), 0x004); // open play: back to positioning
}

TEST_F(Outfield, ReactionPauseEndsByComposure)
{
    // With attribute 53 at 10, the pause still holds at timer 19 and ends at 20.
    w.attrs[w.players[5].attrIndex].attrBytes[53 - kAttrFirst] = 10;
    w.players[5].stateId = 0x001;
    w.players[5].stateTimer = 19;
    State001(w, 5);
    EXPECT_EQ(state(5), 0x001);
    w.players[5].stateTimer = 20;
    // A throw-in makes the base state, which runs in the same call, hold him in 0x000 rather than
    // send him to 0x004.
    w.match.phase = kPhaseThrowIn; // the base state, run at once, then holds him
    State001(w, 5);
    EXPECT_EQ(state(5), 0x000);
}

TEST_F(Outfield, HumanMoveTargetFollowsTheStick)
{
    // Controller 1 reads controllers[0]; stick (1, -1) offsets the target 192 on each axis from
    // (100, 100).
    w.players[5].controller = 1;
    place(5, 100, 100);
    ControllerState& k = w.controllers[0];
    k.dirX = 1;
    k.dirZ = -1;
    Vec3 out{};
    Player_humanMoveTarget(w, 5, out);
    EXPECT_EQ(out, (Vec3{292, 0, -92}));
    // Released: the offset eases back 32 a tick.
    k.dirX = k.dirZ = 0;
    w.timing.ticksThisFrame = 2;
    Player_humanMoveTarget(w, 5, out);
    EXPECT_EQ(out, (Vec3{228, 0, -28}));
    // Analogue stick along +x.
    k.analogPresent = 1;
    k.analogMagnitude = 0x10000;
    k.analogAngle = 256;
    Player_humanMoveTarget(w, 5, out);
    EXPECT_EQ(out, (Vec3{292, 0, 100}));
}

TEST_F(Outfield, SupportTargetTakesTheKeyPlayersDepthAndStaysOffTheGoalLines)
{
    // Key player 7 is at z 2400. From z 0 he is too far off, so the target falls back to his own z
    // less 432.
    place(5, 0, 0);
    place(7, 300, 2400);
    keyPlayer(w.teams[0]) = 7;
    w.players[5].activeRole = w.players[5].slotRole = 3;
    Vec3 out{};
    Player_supportTarget(w, 5, out);
    // Too far from the key player: formation z (his own here) less 432.
    EXPECT_EQ(out.z, w.players[5].pos.z - 432);
    place(5, 0, 2000);
    Player_supportTarget(w, 5, out);
    EXPECT_EQ(out.z, 2400 - 432);
    // An active role below the slot role pushes on toward the goal line but stops 144 short of
    // halfLength.
    w.players[5].activeRole = 2; // below his slot role: pushes on
    Player_supportTarget(w, 5, out);
    EXPECT_EQ(out.z, w.pitch.halfLength - 144);
}

} // namespace
} // namespace vd26::sim
