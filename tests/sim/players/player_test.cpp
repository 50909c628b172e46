// Player rows: resets, entering states, the per-frame driver, sprints, the
// restart keep-away and the tackle-row checks.
#include "sim/players/player.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "sim/ai/player_states.hpp"
#include "sim/match_fixture.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"

using namespace vd26::sim;
using namespace vd26::sim::testing;

namespace {

// Compares the two rows byte for byte with memcmp, padding bytes included, so it reports true only
// when the whole row is bitwise unchanged; used to prove that a call left a row alone.
bool sameRow(PlayerState const& a, PlayerState const& b)
{
    return std::memcmp(&a, &b, sizeof(PlayerState)) == 0;
}

} // namespace

// Puts marker values in the referee's row, in row 4 and in team 1's onPitch list, then checks that
// the init cleared row 4's position and reset onPitch[3] to 14 while the referee's position
// survived.
TEST(PlayerRows, InitArraysLeavesTheReferee)
{
    auto w = makeMatchWorld();
    w->players[kRefereeRow].pos = {1, 2, 3};
    w->players[4].pos = {9, 9, 9};
    w->teams[1].onPitch[3] = 99;
    Players_initArrays_4511D0(*w);
    EXPECT_EQ(w->players[kRefereeRow].pos, (Vec3{1, 2, 3}));
    EXPECT_EQ(w->players[4].pos, (Vec3{}));
    EXPECT_EQ(w->teams[1].onPitch[3], 14);
}

TEST(PlayerRows, ResetKeepsOnlyTheLastingFlags)
{
    // Zero, all bits, a mixed pattern and 0x40 alone, so both outcomes of the 0x40 check are
    // exercised with and without the other kept bits.
    for (int32_t flags : {0, -1, 0x1234567, 0x40}) {
        SCOPED_TRACE(flags);
        auto w = makeMatchWorld();
        PlayerState& p = w->players[5];
        p.flags = flags;
        // A non-base state id is set first so the check below can tell whether the reset moved
        // him.
        p.stateId = 0x308;
        Player_reset(*w, 5, &p.pos, 0, false);
        // The base state's flag byte makes him free to act again.
        const int32_t freeToAct = (flags & 0x40) != 0 ? 0 : 0x200;
        // Bits kept by the mask, plus 0x80030 in every case, plus 0x200 only when 0x40 was clear.
        // For flags 0 that gives 0x80230; for flags 0x40 it gives 0x80070.
        EXPECT_EQ(p.flags, (flags & static_cast<int32_t>(0xFF939F40u)) | 0x80030 | freeToAct);
        EXPECT_EQ(p.seqWord, static_cast<int32_t>(0x80000000u));
        EXPECT_EQ(p.dribbleWord, 0xFFFF);
        EXPECT_EQ(p.kick.kicker, 5);
        // An inactive player stays where he is; anyone else is back in 0x000.
        EXPECT_EQ(p.stateId, (flags & 0x40) != 0 ? 0x308 : 0x000);
    }
}

TEST(PlayerStates, EnteringAState)
{
    auto w = makeMatchWorld();
    PlayerState& keeper = w->players[0];
    keeper.stateId = 0x001;
    // Row 0 asks for 0x004 but is recorded in 0x200; prevStateId keeps the old id, and
    // handlerState follows the id he actually entered, not the requested one.
    Player_setState(*w, 0, 0x004, 7, 8, false, false);
    EXPECT_EQ(keeper.stateId, 0x200) << "a goalkeeper's positioning is his base state";
    EXPECT_EQ(keeper.prevStateId, 0x001);
    EXPECT_EQ(keeper.handlerState, 0x200);
    EXPECT_EQ(keeper.stateArg1, 7);
    EXPECT_EQ(keeper.stateArg2, 8);
    EXPECT_EQ(keeper.flags & 0x230, 0x230);

    PlayerState& p = w->players[6];
    // Bits 0x100, 0x200 and 0x400 and an all-ones alertWord are preset so the checks show what
    // entering 0x300 clears: all three flag bits, the top three bits of alertWord (0xFFFFFFFF to
    // 0x1FFFFFFF) and the state timer.
    p.flags = 0x200 | 0x400 | 0x100;
    p.alertWord = 0xFFFFFFFFu;
    p.stateTimer = 9;
    Player_setState(*w, 6, 0x300, 0, 0, false, false);
    EXPECT_EQ(p.flags & 0x700, 0) << "flag byte 2 leaves the player busy";
    EXPECT_EQ(p.alertWord, 0x1FFFFFFFu);
    EXPECT_EQ(p.stateTimer, 0);
    // 0x777 has no handler, yet the id is still stored, and handlerState is -1.
    Player_setState(*w, 6, 0x777, 0, 0, false, false);
    EXPECT_EQ(p.stateId, 0x777);
    EXPECT_EQ(p.handlerState, -1) << "an id without a handler is recorded";
}

TEST(PlayerStates, InactivePlayersOnlyWalkOff)
{
    auto w = makeMatchWorld();
    PlayerState& p = w->players[7];
    // Flag 0x40 marks the inactive player for every request below.
    p.flags = 0x40;
    // Each of these ids leaves him in state 0 even though the call passes true as its first flag
    // argument; 0x186 below is accepted.
    for (int id : {0x000, 0x004, 0x080, 0x309}) {
        Player_setState(*w, 7, id, 0, 0, true, false);
        EXPECT_EQ(p.stateId, 0) << id;
    }
    Player_setState(*w, 7, 0x186, 0, 0, false, false);
    EXPECT_EQ(p.stateId, 0x186);
}

TEST(PlayerStates, SameStateWithoutForceChangesNothing)
{
    auto w = makeMatchWorld();
    PlayerState& p = w->players[8];
    p.stateId = 0x308;
    p.subStep = 4;
    // A full copy of the row and of the generator is taken before the call, so both "nothing
    // changed" and "nothing drawn" can be checked.
    const PlayerState before = p;
    const Rng rng = w->rng;
    Player_setState(*w, 8, 0x308, 1, 2, false, true);
    EXPECT_TRUE(sameRow(p, before));
    EXPECT_EQ(drawsBetween(rng, w->rng), 0);
}

TEST(PlayerStates, LeavingTheDribbleDrawsOnce)
{
    auto w = makeMatchWorld();
    PlayerState& p = w->players[8];
    // Entering 0x308 from the row's starting state must not touch the generator; only leaving it
    // draws.
    Rng rng = w->rng;
    Player_setState(*w, 8, 0x308, 0, 0, false, false);
    EXPECT_EQ(drawsBetween(rng, w->rng), 0) << "entering draws nothing";
    // Non-zero values are planted so their clearing on leaving 0x308 is visible.
    w->shared.dribbleWords[2] = 5;
    w->shared.dribbleMark = 3;
    rng = w->rng;
    // peekDraw reads the next value from the copy without advancing it, so the value the call will
    // draw is known in advance.
    const uint32_t draw = peekDraw(rng);
    Player_setState(*w, 8, 0x004, 0, 0, false, false);
    EXPECT_EQ(drawsBetween(rng, w->rng), 1);
    // Only the low two bits of that single draw are kept, so dribbleDraw is always in 0 to 3.
    EXPECT_EQ(w->shared.dribbleDraw, static_cast<int32_t>(draw & 3));
    EXPECT_EQ(w->shared.dribbleWords[2], 0);
    EXPECT_EQ(w->shared.dribbleMark, 0);
    EXPECT_EQ(p.stateId, 0x004);
}

TEST(PlayerStates, DroppingTheBallInTheBaseStateKeepsTheStep)
{
    auto w = makeMatchWorld();
    PlayerState& p = w->players[9];
    p.stateId = 0x000;
    // In the base state the call clears every flag here and sets subStep to -1, without a state
    // change.
    p.flags = 0x8000 | 0x180;
    Player_dropBallAndReset(*w, 9);
    EXPECT_EQ(p.subStep, -1);
    EXPECT_EQ(p.flags, 0);
    p.stateId = 0x308;
    // From 0x308 the player is sent back to 0x000, and that entry sets subStep to 0.
    Player_dropBallAndReset(*w, 9);
    EXPECT_EQ(p.stateId, 0x000);
    EXPECT_EQ(p.subStep, 0);
}

TEST(PlayerDriver, RequestWordsMirrorIntoTheHighWord)
{
    auto w = makeMatchWorld();
    w->timing.ticksThisFrame = 2;
    // Row 4 stands on the ball and holds it, with ball flag 0x20 set, so his row takes the
    // holder's path through the driver.
    w->ball.pos = w->players[4].pos;
    w->ball.possessor = 4;
    w->ball.ballFlags = 0x20;
    // Team 1 is updated before team 0; every one of the 22 rows must end with moveFlagsHigh equal
    // to the top 16 bits of moveFlags.
    for (int team : {1, 0})
        Team_updatePlayers(*w, team);
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        EXPECT_EQ(w->players[row].moveFlagsHigh, w->players[row].moveFlags >> 16) << row;
    EXPECT_EQ(w->players[4].moveFlags & 0x4010008, 0x4010008) << "the holder's request";
    EXPECT_EQ(w->players[4].moveFlags & 0x1000000, 0x1000000) << "near the ball in open play";
    EXPECT_EQ(w->shared.currentRow, 10);
}

TEST(PlayerDriver, TackleRowOutsideTheTableReadsAsKindZero)
{
    auto w = makeMatchWorld();
    PlayerState& p = w->players[3];
    p.stateId = 0x100;
    // Row 5, column 26 of the tackle table is the only entry the lookup can reach from the cases
    // below; it reads as kind 2.
    w->shared.tackleRows[5][26] = 2;
    struct Case {
        int data;
        bool kind0, kind1, kind2;
    };
    // Only 5 is inside the table; -1, 12 and the largest int all fall outside and read as kind 0,
    // and none of them reads past the array.
    const Case cases[] = {{5, false, false, true}, {-1, true, false, false}, {12, true, false, false},
                          {0x7FFFFFFF, true, false, false}};
    for (const Case& c : cases) {
        p.stateData = c.data;
        EXPECT_EQ(Player_isState100Kind0(*w, 3), c.kind0) << c.data;
        EXPECT_EQ(Player_isState100Kind1(*w, 3), c.kind1) << c.data;
        EXPECT_EQ(Player_isState100Kind2(*w, 3), c.kind2) << c.data;
    }
    // Outside state 0x100 the same stateData 5 no longer counts as kind 2.
    p.stateId = 0x004;
    p.stateData = 5;
    EXPECT_FALSE(Player_isState100Kind2(*w, 3));
}

TEST(PlayerDriver, LookWordsThatNameNobodyReadNoRow)
{
    auto w = makeMatchWorld();
    w->timing.ticksThisFrame = 2;
    PlayerState& p = w->players[6];
    p.pos = {0, 0, 0};
    w->ball.pos = {300, 0, 0};
    // The holder with an opposing key player, keeper-ball word and pass-aim
    // row that are not rows.
    w->ball.possessor = 6;
    // Invalid rows both below zero and past the 22 players; in each case the holder's wanted head
    // yaw stays on his own facing.
    for (int nobody : {-1, 23, 1000, -77}) {
        w->teams[1].controlledPlayer = nobody;
        w->teams[1].keeper = nobody;
        w->match.frameMarker = nobody;
        Player_frameMove(*w, 6, 0x10, 0x20, 0);
        EXPECT_EQ(p.headYawWanted, p.facing) << nobody;
    }
    // Anyone else with a look-at row that is not a row watches the ball.
    w->ball.possessor = -1;
    // The ball lies straight along +x from him, which reads as heading 256.
    for (int nobody : {23, 1000, -5}) {
        w->match.stoppagePlayer = nobody;
        Player_frameMove(*w, 6, 0x10, 0x20, 0);
        EXPECT_EQ(p.wantedHeading, 256) << nobody;
    }
}

TEST(PlayerSprint, ComputerPassesOneInSixtyFour)
{
    for (bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        auto w = makeMatchWorld();
        PlayerState& p = w->players[16];
        p.sprintSpeed = 0x70000;
        // Steps the generator until the next draw's low six bits are zero (granted) or non-zero
        // (refused), so both outcomes are tested from a known draw.
        ASSERT_TRUE(advanceUntil(w->rng, [&](Rng const& r) { return ((peekDraw(r) & 63) == 0) == granted; }));
        const Rng before = w->rng;
        Player_requestSprint(*w, 16);
        // Exactly one draw whether or not the sprint is granted.
        EXPECT_EQ(drawsBetween(before, w->rng), 1);
        EXPECT_EQ(w->attrs[p.attrIndex].sprintTicks, granted ? 15 : 0);
        // A granted sprint copies sprintSpeed (0x70000) into speedCap and sets bit 0 of moveFlags;
        // a refused one leaves both at zero.
        EXPECT_EQ(p.speedCap, granted ? 0x70000 : 0);
        EXPECT_EQ(p.moveFlags & 1, granted ? 1 : 0);
    }
}

TEST(PlayerSprint, HumansNeverDrawAndIgnoreTheLoad)
{
    auto w = makeMatchWorld();
    PlayerState& p = w->players[16];
    p.controller = 1;
    // A load far beyond any limit still does not stop a human's sprint.
    w->attrs[p.attrIndex].sprintLoad = 100000;
    const Rng before = w->rng;
    Player_requestSprint(*w, 16);
    EXPECT_EQ(drawsBetween(before, w->rng), 0);
    EXPECT_EQ(w->attrs[p.attrIndex].sprintTicks, 15);

    // Injured players are refused without a draw.
    auto v = makeMatchWorld();
    // Attribute flag bit 0 refuses the sprint.
    v->attrs[v->players[16].attrIndex].attrFlags = 0x1;
    Player_requestSprint(*v, 16);
    EXPECT_EQ(v->attrs[v->players[16].attrIndex].sprintTicks, 0);
    EXPECT_EQ(drawsBetween(before, v->rng), 0);
}

TEST(PlayerSprint, LoadLimitAndRecovery)
{
    auto w = makeMatchWorld();
    w->timing.ticksThisFrame = 2;
    PlayerAttr& a = w->attrs[3];
    a.stamina = 10; // limit 8 * 10 + 296 = 376
    a.sprintTicks = 15;
    a.sprintLoad = 375;
    // Called with 2 ticks while sprinting: the load rises by 4 to 379, already past the limit of
    // 376, yet this call still reports true.
    EXPECT_TRUE(PlayerAttr_tickTimers(*w, a, 2));
    EXPECT_EQ(a.sprintLoad, 375 + 2 + 2);
    EXPECT_EQ(a.periodSprintTicks, 2);
    // The next call finds the load over the limit, reports false, sets flag 0x40 and holds the
    // load at the limit, 376.
    EXPECT_FALSE(PlayerAttr_tickTimers(*w, a, 2)) << "over the limit";
    EXPECT_EQ(a.attrFlags & 0x40, 0x40);
    EXPECT_EQ(a.sprintLoad, 376);
    a.sprintTicks = 0;
    // With sprintTicks at 0 the load falls by 4 for the 2 ticks, from 376 to 372.
    EXPECT_FALSE(PlayerAttr_tickTimers(*w, a, 2));
    EXPECT_EQ(a.sprintLoad, 372);
    a.sprintLoad = 3;
    // A load of 3 falls to 0, not below, and reaching zero clears flag 0x40.
    PlayerAttr_tickTimers(*w, a, 2);
    EXPECT_EQ(a.sprintLoad, 0);
    EXPECT_EQ(a.attrFlags & 0x40, 0) << "rested";
}

TEST(PlayerLineUp, KeepAwayOnlyNearTheRestart)
{
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        auto w = makeMatchWorld();
        w->match.phase = kPhaseThrowIn;
        w->match.restartTeam = 0;
        w->match.runFlags = 0x2;
        // The restart spot and the ball share the point x 1824, so distances below are measured
        // from it.
        w->ball.restartSpot = w->ball.pos = {1824, 0, 0};
        PlayerState& p = w->players[15];
        // The player starts 335 (192 + 143) from the spot, or 336 when extra is 1.
        const Vec3 start = {1824 - 335 - extra, 0, 0};
        Motion_warpTo(*w, 15, &start, nullptr);
        Motion_setTarget(*w, 15, Vec3{1800, 0, 10});
        Player_lineUp_4BCDE0(*w, 15);
        if (extra != 0) {
            EXPECT_EQ(p.target, (Vec3{1800, 0, 10})) << "beyond 192 + 143 nothing is done";
        } else {
            // Sent to 208 from the spot, on his side of it.
            EXPECT_NEAR(Math_length(p.target.x - 1824, p.target.z), 208, 1);
            EXPECT_LT(p.target.x, 1824);
        }
    }
}

TEST(PlayerSpeedCap, TheStickDecidesForAnAnaloguePlayer)
{
    struct Case {
        int32_t magnitude;
        int state;
        int32_t cap;
    };
    // The cap jumps from 104857 to 294912 between magnitudes 26213 and 26214, is lower again at
    // 42598 (255588), and at full deflection 65536 equals runSpeed. State 0x308 with a zero stick
    // gives 442368.
    const Case cases[] = {{0, 0, 0},           {26213, 0, 104857}, {26214, 0, 294912},
                          {42598, 0, 255588}, {65536, 0, 0x60000}, {0, 0x308, 442368}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnitude);
        auto w = makeMatchWorld();
        PlayerState& p = w->players[7];
        // Controller 2 reads the stick from controllers[1].
        p.controller = 2;
        p.runSpeed = 0x60000;
        p.stateId = c.state;
        p.ballDist = 100;
        p.flags = 0x100000;
        w->controllers[1].analogPresent = 1;
        w->controllers[1].analogMagnitude = c.magnitude;
        Player_updateSpeedCap(*w, 7);
        EXPECT_EQ(p.speedCap, c.cap);
        // The call clears flag 0x100000 in every case.
        EXPECT_EQ(p.flags & 0x100000, 0);
        // Without the stick flag, or with a digital pad, the run speed.
        p.speedCap = 1;
        // Second call, now without flag 0x100000, gives runSpeed whatever the stick shows.
        Player_updateSpeedCap(*w, 7);
        EXPECT_EQ(p.speedCap, 0x60000);
    }
}

TEST(PlayerKeeper, HandsAndFeet)
{
    auto w = makeMatchWorld();
    PlayerState& k = w->players[11];
    w->teams[1].keeper = -1;
    // Attribute byte 58 is set to 19, the index used for both speed tables below.
    w->attrs[k.attrIndex].attrBytes[58 - kAttrFirst] = 19;
    k.runSpeed = 1;
    // Team 1 has no keeper-ball goalkeeper, so this call makes row 11 that goalkeeper and gives
    // him the keeper speed.
    Player_onBallLost(*w, 11);
    EXPECT_EQ(w->teams[1].keeper, 11);
    EXPECT_EQ(k.runSpeed, kKeeperSpeed[19]) << "the keeper's speed once he plays as one";
    k.runSpeed = 1;
    Player_onBallLost(*w, 11);
    EXPECT_EQ(k.runSpeed, 1) << "already the keeper-ball goalkeeper";
    // Giving up possession clears the team's keeper word and switches him back to the outfield
    // speed table.
    Keeper_dropPossession_4BF788(*w, 11);
    EXPECT_EQ(w->teams[1].keeper, -1);
    EXPECT_EQ(k.runSpeed, kRunSpeed[19]) << "outfield speeds outside his area";
}
