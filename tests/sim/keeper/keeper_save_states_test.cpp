// The goalkeeper's saves on the synthetic tree's clips, each given its plan
// by the words its state keeps (clip started, save id, sub-step): the clip
// plays, its contact catches, parries or smothers, and the ball is handed
// on; with the planners standing in, a save that must ask for its plan
// gives up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/ai_fixture.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/players/helpers_words.hpp"
#include "keeper_scene.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::keeper;
using namespace vd26::sim::testing;

constexpr int kState = 0; // a dropped player returns to his base state
constexpr int kMate = 5;  // his key team-mate
// The shooter row, whose side's shots-on-target stats are team 1's.
constexpr int kShooter = 15;

// The keeper stands 100 in front of the -z line facing 0. The ball is 300 further out at height
// 60, moving toward the goal at 8 per tick in 16.16 fixed point, with no last possessor.
struct Saves : KeeperScene {
    Saves()
    {
        put(kKeeper, {0, 0, -hl + 100});
        keeper().facing = keeper().heading = 0;
        ballAt({0, 60, -hl + 400});
        w.ball.velocity = {0, 0, -8 << 16};
        w.ball.lastPossessor = w.ball.prevLastPossessor = -1;
        ai::keyPlayer(w.teams[0]) = kMate;
        w.teams[1].aiPlayerE = kShooter; // match event 4 clears it
    }

    // The save is under way: its clip started and its state at `subStep`.
    void underWay(int state, int clip, int subStep)
    {
        // The clip is started with the keeper-save callback. saveClip and moveState record it so
        // that the clip choice after the save can find the state.
        enter(kKeeper, state, subStep);
        Anim_start(w, kKeeper, clip, kCbKeeperSave, 0);
        shared().saveClip = clip;
        shared().moveState = state;
    }

    // Plays the clip with the ball kept at its contact point; stops when he
    // leaves the state or after `most` frames.
    void playOut(int state, int most = 40)
    {
        // Stops as soon as the state changes, so the checks see the tick of the hand-on.
        for (int t = 0; t < most && keeper().stateId == state; ++t)
            tickAtContact();
    }

    // A frame in which the ball is where his clip's contact point is now.
    void tickAtContact()
    {
        advance();
        // Only a loose ball is carried to his hands; a held ball stays with its holder.
        if (w.ball.possessor < 0)
            carryBall(Anim_contactPos(w, kKeeper));
        runState();
    }
};

// ---- The clip choice after a save clip ----

TEST_F(Saves, NextClipAfterASave)
{
    struct Case {
        const char* what;
        int moveState;
        bool clipA, held;
        int expect; // -1: the default clip
    };
    // Reads clip A's id from a dive state's record.
    const auto A = [&](int s) { return tabI32(w, diveRecord(s) + dive::clipA); };
    const Case cases[] = {
        {"dive, clip A, held", 0x20C, true, true, Anim_resolveId(w, 140)},
        {"dive, clip B, free", 0x20C, false, false, Anim_resolveId(w, 26)},
        {"mirrored dive, clip A, held", 0x210, true, true, Anim_resolveId(w, 138)},
        {"mirrored dive, clip B, held", 0x210, false, true, Anim_resolveId(w, 139)},
        {"mirrored dive, clip A, free", 0x210, true, false, Anim_resolveId(w, 136)},
        {"mirrored dive, clip B, free", 0x210, false, false, Anim_resolveId(w, 137)},
        {"dive without follow-ons", 0x20D, true, true, -1},
        {"rush, clip A, held", kRushState, true, true, 138},
        {"rush, clip B, free", kRushState, false, false, 137},
        {"a shot save has no follow-ons", 0x20B, true, true, -1},
        {"one past the last dive", 0x230, true, true, -1},
        {"negative", -1, true, true, -1},
        {"far beyond the table", 0x7FFFFFFF, true, true, -1},
        {"nothing yet", 0, true, true, -1},
    };
    constexpr int kDefault = 358;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shared().moveState = c.moveState;
        w.ball.possessor = c.held ? kKeeper : -1;
        w.ball.ballFlags = c.held ? 0x20u : 0u;
        int clip = 12345; // names no clip of any record
        // Rush and dive states take clip A or B from their record, so the callback can match it.
        // Any other state keeps 12345.
        if (c.moveState == kRushState)
            clip = c.clipA ? tabI32(w, kRushOffset + rush::clipA) : tabI32(w, kRushOffset + rush::clipB);
        else if (c.moveState >= kFirstDive && c.moveState <= kLastDive)
            clip = c.clipA ? A(c.moveState) : tabI32(w, diveRecord(c.moveState) + dive::clipB);
        // currentRow names the keeper as the player being updated. keep is seeded with 99 so that
        // its write of 0 is seen.
        w.shared.currentRow = kKeeper;
        unsigned keep = 99;
        // Dive follow-ons go through Anim_resolveId, while the rush cases expect the raw ids 138
        // and 137.
        EXPECT_EQ(Keeper_nextAnimCb(w, clip, kDefault, &keep), c.expect < 0 ? kDefault : c.expect);
        EXPECT_EQ(keep, 0u);
    }
    // With no player being updated, even a matching dive clip falls back to the default.
    w.shared.currentRow = -1;
    shared().moveState = 0x20C;
    EXPECT_EQ(Keeper_nextAnimCb(w, A(0x20C), kDefault, nullptr), kDefault) << "outside the player updates";
}

// ---- The clip steps ----

TEST_F(Saves, ClipPhaseSteps)
{
    const int clip = tabI32(w, shotRecord(0x209) + shot::clip);
    Anim_start(w, kKeeper, clip, 0, 0);
    int done = 9, contact = 9, ended = 9;
    carryBall({1000, 0, 0}); // far from his hands
    Keeper_animPhase(w, kKeeper, clip, &done, &contact, &ended);
    // While his own clip plays and the ball is far away, all three outputs are zero.
    EXPECT_EQ(done + contact + ended, 0);
    Keeper_animPhase(w, kKeeper, clip + 1, &done, &contact, &ended);
    EXPECT_EQ(done, 1) << "another clip plays";
    // Bit 0x2 of animFlags marks the clip as ended, which sets ended and clears done.
    keeper().animFlags |= 0x2;
    Keeper_animPhase(w, kKeeper, clip, &done, &contact, &ended);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(done, 0);
}

TEST_F(Saves, HoldPhaseAfterTheClip)
{
    struct Case {
        const char* what;
        int holder;
        uint32_t flags;
        int height, held, low, lost;
    };
    const Case cases[] = {
        {"in his hands", kKeeper, 0x20, 40, 1, 0, 0},
        {"at his feet", kKeeper, 0, 10, 0, 1, 0},
        {"at his feet but high", kKeeper, 0, 20, 0, 0, 0},
        {"gone", -1, 0, 0, 0, 0, 1},
        {"with somebody else", kShooter, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.ball.possessor = c.holder;
        w.ball.ballFlags = c.flags;
        w.ball.pos.y = c.height;
        keeper().animFlags |= 0x2;
        int held = 9, low = 9, lost = 9;
        Keeper_holdPhase(w, kKeeper, &held, &low, &lost);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(lost, c.lost);
        keeper().animFlags &= ~0x2;
        Keeper_holdPhase(w, kKeeper, &held, &low, &lost);
        EXPECT_EQ(held + low + lost, 0) << "nothing while the clip plays";
    }
}

TEST_F(Saves, KeepsOutOfHisGoalWithTheBall)
{
    struct Case {
        const char* what;
        int x, z;
        bool hands;
        int expectZ;
    };
    // In his hands and between the posts, a z behind -hl + 32 is pushed out to it. Wide of the
    // posts or with the ball at his feet, z is left alone.
    const Case cases[] = {
        {"behind the line", 100, -hl + 10, true, -hl + 32},
        {"on the line", 100, -hl + 32, true, -hl + 32},
        {"wide of the posts", 400, -hl + 10, true, -hl + 10},
        {"ball at his feet", 100, -hl + 10, false, -hl + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(kKeeper, {c.x, 0, c.z});
        w.ball.possessor = kKeeper;
        w.ball.ballFlags = c.hands ? 0x20u : 0u;
        Keeper_keepOutOfGoal(w, kKeeper);
        EXPECT_EQ(keeper().pos.z, c.expectZ);
    }
}

TEST_F(Saves, BallMarkersGone)
{
    w.ball.stampNet = w.ball.stampWoodwork = -1;
    // With both stamps at -1, the argument -2 is not late enough and -3 is. Bit 0x2 in ballFlags,
    // or a net stamp set by a kick at goal, keeps the result false.
    EXPECT_FALSE(Keeper_ballMarkersGone(w, -2)) << "two ticks late still plays";
    EXPECT_TRUE(Keeper_ballMarkersGone(w, -3));
    w.ball.ballFlags |= 0x2;
    EXPECT_FALSE(Keeper_ballMarkersGone(w, -3));
    w.ball.ballFlags &= ~0x2u;
    Ball_kick(w, 0, 0, -12 << 16, 0, 180); // at the goal: the net is ahead
    ASSERT_NE(w.ball.stampNet, -1);
    EXPECT_FALSE(Keeper_ballMarkersGone(w, -3));
}

// ---- Shot saves ----

TEST_F(Saves, ShotSaveCatchesAndHandsTheBallOn)
{
    const int clip = tabI32(w, shotRecord(0x209) + shot::clip);
    // Starts at sub-step 2, with the clip already running.
    underWay(0x209, clip, 2);
    const int saves = w.match.teamStats[0].saves;
    playOut(0x209);
    EXPECT_EQ(eventsOf(kEventCatch), 1);
    EXPECT_EQ(eventsOf(kEventSave), 0);
    // The catch records save cell 8.
    EXPECT_EQ(shared().lastSaveCell, 8);
    EXPECT_EQ(w.match.teamStats[0].saves, saves) << "no net or woodwork ahead: not counted";
    EXPECT_EQ(keeper().stateId, 0x201);
    EXPECT_EQ(w.ball.possessor, kKeeper);
    EXPECT_EQ(w.ball.pendingKicker, kKeeper) << "the ball-in-hands state keeps it";
    EXPECT_EQ(w.teams[1].aiPlayerE, -1) << "match event 4";
    EXPECT_EQ(w.players[kMate].alertWord, kSaveAlert);
}

TEST_F(Saves, NearParryPushesTheBallAway)
{
    const int clip = tabI32(w, shotRecord(0x20B) + shot::clip);
    Ball_kick(w, 0, 0, -12 << 16, 0, 180); // the net is ahead
    underWay(0x20B, clip, 2);
    const int saves = w.match.teamStats[0].saves;
    const int shots = w.match.teamStats[1].shotsOnTarget;
    playOut(0x20B);
    EXPECT_EQ(eventsOf(kEventSave), 1);
    EXPECT_EQ(eventsOf(kEventCatch), 0);
    EXPECT_EQ(w.match.teamStats[0].saves, saves + 1);
    EXPECT_EQ(w.match.teamStats[1].shotsOnTarget, shots + 1);
    EXPECT_NE(w.ball.possessor, kKeeper);
    EXPECT_EQ(keeper().stateId, kState) << "the ball is gone: the plan is made afresh";
    EXPECT_EQ(shared().shotInvalid, 1);
}

// ---- Dive saves ----

TEST_F(Saves, DiveCatchCountsTheSave)
{
    const int clip = tabI32(w, diveRecord(0x20C) + dive::clipA);
    underWay(0x20C, clip, 2);
    // An aimed cell set before the catch is cleared to -1 afterwards. The save cell comes from the
    // record's mirrored 15-cell entry.
    shared().aimCell = 5;
    playOut(0x20C);
    EXPECT_EQ(eventsOf(kEventCatch), 1);
    EXPECT_EQ(shared().lastSaveCell, tabU8(w, diveRecord(0x20C) + dive::cell15Mirror));
    EXPECT_EQ(shared().aimCell, -1);
    EXPECT_EQ(w.match.teamStats[0].saves, 1);
    EXPECT_EQ(w.match.teamStats[1].shotsOnTarget, 1);
    EXPECT_EQ(keeper().stateId, 0x201);
}

TEST_F(Saves, NothingCountedInAShootoutOrOffTheWall)
{
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        // Stats are reset and the ball put back each time, so each variant counts only its own
        // save.
        w.match.teamStats[0] = {};
        w.match.periodKind = variant == 0 ? kPeriodShootout : kPeriodFirstHalf;
        const int clip = tabI32(w, diveRecord(0x20C) + dive::clipA);
        ballAt({0, 60, -hl + 400});
        if (variant == 1)
            w.ball.ballFlags |= 0x8;
        underWay(0x20C, clip, 2);
        playOut(0x20C);
        EXPECT_EQ(w.match.teamStats[0].saves, 0);
    }
}

TEST_F(Saves, SmotherReturnsTheBallSlowlyOnTheGround)
{
    const int s = 0x22B; // kind 5
    ASSERT_EQ(tabU8(w, diveRecord(s) + dive::kind), 5);
    const int clip = tabI32(w, diveRecord(s) + dive::clipA);
    // The ball is given sideways, downward and goalward speed, so the check proves all three are
    // overwritten. The result is a quarter unit (0x4000 of 1 << 16) toward -x and toward +z, out
    // of his goal.
    w.ball.velocity = {3 << 16, -2 << 16, -8 << 16};
    underWay(s, clip, 2);
    // Stops at the save event, before a later tick can move the ball again.
    for (int t = 0; t < 40 && eventsOf(kEventSave) == 0 && keeper().stateId == s; ++t)
        tickAtContact();
    ASSERT_EQ(eventsOf(kEventSave), 1);
    EXPECT_EQ(w.ball.velocity.x, -0x4000);
    EXPECT_EQ(w.ball.velocity.y, 0);
    EXPECT_EQ(w.ball.velocity.z, 0x4000);
}

TEST_F(Saves, DiveDelayOnlyForAFreeSideDive)
{
    // Find a side dive that is not a standing move, a middle-column dive
    // and a standing move in the tree's table.
    int side = -1, middle = -1, standing = -1;
    for (int s = kFirstDive; s <= kLastDive; ++s) {
        const int R = diveRecord(s);
        const bool stand = tabI32(w, R + dive::standing) != 0;
        // The middle column is where (cell9Mirror - 1) % 3 == 1, which holds for cells 2, 5 and 8.
        // Cell 5, for example, gives 4 % 3 = 1.
        const bool mid = (tabU8(w, R + dive::cell9Mirror) - 1) % 3 == 1;
        if (stand && standing < 0)
            standing = s;
        else if (!stand && mid && middle < 0)
            middle = s;
        else if (!stand && !mid && side < 0)
            side = s;
    }
    ASSERT_GE(side, 0);
    ASSERT_GE(middle, 0);
    ASSERT_GE(standing, 0);
    shared().diveDelay = 0x1205; // only the low byte is the drawn delay
    shared().aimCell = -1;
    // The low byte of 0x1205 is 5, and only a free side dive waits it.
    EXPECT_EQ(diveWait(w, kKeeper, side), 5);
    EXPECT_EQ(diveWait(w, kKeeper, middle), 0);
    EXPECT_EQ(diveWait(w, kKeeper, standing), 0);
    shared().aimCell = 3; // a penalty dive
    EXPECT_EQ(diveWait(w, kKeeper, side), 0);
    EXPECT_EQ(diveWait(w, kKeeper, 0x209), 0) << "no dive record";
}

TEST_F(Saves, DiveSideHeadingAndDrift)
{
    struct Case {
        int row, aimCell, diveSide;
        bool clipA, fixed;
        int heading;
    };
    const Case cases[] = {
        // No aim: the side of the ball point, from the plan.
        {kKeeper, -1, 1, true, false, 0},
        {kKeeper, -1, 0, false, false, 0},
        // Aimed at the middle column: as without aim.
        {kKeeper, 5, 0, false, false, 0},
        // Aimed with the ball's side: the plan's step and drift.
        {kKeeper, 3, 1, true, false, 0},
        {kKeeper, 1, 0, false, false, 0},
        // Aimed against it: straight across the goal, no drift.
        {kKeeper, 3, 0, true, true, -255},
        {kKeeper, 1, 1, false, true, 256},
        {kOtherKeeper, 3, 0, true, true, 256},
        {kOtherKeeper, 7, 1, false, true, -255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << " cell " << c.aimCell << " side " << c.diveSide);
        shared(c.row).aimCell = c.aimCell;
        shared(c.row).diveSide = c.diveSide;
        // Built from the aimCell and diveSide just set on that keeper's row.
        const DiveStart d = diveStart(w, c.row);
        EXPECT_EQ(d.clipA, c.clipA);
        EXPECT_EQ(d.fixedHeading, c.fixed);
        if (c.fixed) {
            // The fixed heading swaps sign between the two keepers for the same aim, -255 against
            // 256.
            EXPECT_EQ(d.heading, c.heading);
        }
    }
}

TEST_F(Saves, DiveWithoutAPlanGivesUp)
{
    // Sub-step 0 of the dive, with no plan to be had, drops to the base state and clears
    // holdTicks.
    enter(kKeeper, 0x20C, 0);
    keeper().holdTicks = 5;
    State20C(w, kKeeper);
    EXPECT_EQ(keeper().stateId, kState);
    EXPECT_EQ(keeper().holdTicks, 0);
}

TEST_F(Saves, ClipOverBeforeTheContactMarksItsPlan)
{
    struct Case {
        int state;
        // A member pointer lets one loop check a different plan flag for each state.
        int32_t KeeperShared::*flag;
        int32_t value;
    };
    const Case cases[] = {
        {0x20C, &KeeperShared::shotCrossInvalid, 1},
        {0x209, &KeeperShared::shotInvalid, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const int clip = c.state == 0x20C ? tabI32(w, diveRecord(0x20C) + dive::clipA)
                                          : tabI32(w, shotRecord(0x209) + shot::clip);
        underWay(c.state, clip, 2);
        shared().*c.flag = 0;
        // The clip ends at once, before its contact is reached.
        keeper().animFlags |= 0x2;
        StateHandler h = Player_stateHandler(c.state);
        h(w, kKeeper);
        EXPECT_EQ(shared().*c.flag, c.value);
        EXPECT_EQ(keeper().stateId, kState);
    }
}

TEST_F(Saves, LostBallAtTheHandOn)
{
    struct Case {
        int state, step;
        int32_t KeeperShared::*flag;
        int32_t value;
    };
    const Case cases[] = {
        {0x20C, 3, &KeeperShared::shotCrossInvalid, 1},
        {0x209, 3, &KeeperShared::shotInvalid, 1},
        {0x204, 2, &KeeperShared::lowInvalid, 1},
        {0x207, 2, &KeeperShared::crossInvalid, 0}, // the cross claim clears its flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        enter(kKeeper, c.state, c.step);
        w.ball.possessor = -1;
        keeper().animFlags |= 0x2;
        // Each flag is seeded with the opposite of the expected value, so a write is seen either
        // way: the three saves set 1 and the cross claim sets 0.
        shared().*c.flag = 1 - c.value;
        Player_stateHandler(c.state)(w, kKeeper);
        EXPECT_EQ(shared().*c.flag, c.value);
        EXPECT_EQ(keeper().stateId, kState);
    }
}

TEST_F(Saves, BallAtHisFeetAfterTheClip)
{
    enter(kKeeper, 0x209, 3);
    ballAt({0, 0, -hl + 130});
    // Given at his feet, not in his hands, before the clip ends.
    giveBall(kKeeper, false);
    keeper().animFlags |= 0x2;
    State209(w, kKeeper);
    // The dribble runs at once; a computer keeper there hands the ball to
    // his team's decisions, which may kick it on in the same tick.
    const int s = keeper().stateId;
    EXPECT_TRUE(s == 0x308 || keeper().prevStateId == 0x308) << std::hex << s;
    EXPECT_EQ(w.ball.ballFlags & 0x20u, 0u) << "at his feet, not in his hands";
}

TEST_F(Saves, AlertToTheKeyTeamMate)
{
    struct Case {
        const char* what;
        int busy;
        uint32_t word;
        bool receiver, alerted;
    };
    // An alert means the word kSaveAlert with kind 1 and new set to 1. A non-zero alertZero blocks
    // it, as does the keeper being the receiver, and a negative word is left in place.
    const Case cases[] = {
        {"free team-mate", 0, 0, false, true},
        {"busy with his own alert", 1, 0, false, false},
        {"a negative alert word stays", 0, 0x80000001u, false, false},
        {"the keeper is the designated receiver", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerState& mate = w.players[kMate];
        mate.alertZero = c.busy;
        mate.alertWord = c.word;
        mate.alertKind = mate.alertNew = 0;
        w.teams[0].designatedReceiver = c.receiver ? kKeeper : -1;
        underWay(0x20C, tabI32(w, diveRecord(0x20C) + dive::clipA), 2);
        // The ball is far from his hands, so this tick reaches no contact.
        carryBall({1000, 0, 0});
        State20C(w, kKeeper);
        EXPECT_EQ(mate.alertWord == kSaveAlert && mate.alertKind == 1 && mate.alertNew == 1, c.alerted);
    }
}

// ---- Rush ----

TEST_F(Saves, RushKnocksTheAttackerDownAndTakesTheBall)
{
    put(kShooter, {0, 0, -hl + 300});
    ballAt({0, 0, -hl + 280});
    giveBall(kShooter, false);
    const int clip = tabI32(w, kRushOffset + rush::clipA);
    enter(kKeeper, kRushState, 1);
    Anim_start(w, kKeeper, clip, kCbKeeperSave, 0);
    shared().rushClip = clip;
    shared().moveState = kRushState;
    for (int t = 0; t < 40 && keeper().stateId == kRushState && eventsOf(kEventCatch) == 0; ++t) {
        advance();
        w.ball.pos = Anim_contactPos(w, kKeeper); // the attacker still has it
        runState();
    }
    EXPECT_EQ(eventsOf(kEventCatch), 1);
    EXPECT_EQ(w.players[kShooter].stateId, 0x081) << "knocked down";
    // The attacker's state argument is set to 49.
    EXPECT_EQ(w.players[kShooter].stateArg1, 49);
    EXPECT_EQ(w.ball.possessor, kKeeper);
    EXPECT_EQ(w.match.teamStats[0].saves, 1);
    EXPECT_EQ(w.match.teamStats[1].shotsOnTarget, 0) << "a rush counts no shot";
}

TEST_F(Saves, SavesThatMustAskForAPlanGiveUpWithoutOne)
{
    for (int s : {0x204, 0x205, 0x206, 0x209, 0x20C, 0x207}) {
        SCOPED_TRACE(s);
        // Sub-step 1 for 0x209 and 0 for the rest; each handler, with no plan returned, drops to
        // the base state.
        enter(kKeeper, s, s == 0x209 ? 1 : 0);
        Player_stateHandler(s)(w, kKeeper);
        EXPECT_EQ(keeper().stateId, kState);
    }
}

} // namespace
