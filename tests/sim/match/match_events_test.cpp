// Match event dispatch: routing, the handlers' bookkeeping, the events they
// emit and the sequences they queue and start.
#include "sim/match/match_events.hpp"
#include "sim/match/periods.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/match_scenario.hpp"
#include "sim/match/sequences.hpp"
#include "sim/world/world.hpp"

using namespace vd26::sim;
using vd26::sim::testing::describe;
using vd26::sim::testing::describeEvents;
using vd26::sim::testing::makeMatchWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A sequence that is mid-way when the event arrives.
void runningSequence(World& w, int kind, int step)
{
    // Leaves the world mid-sequence: read index 2 and write index 4 with the running kind in slot
    // 2 and a restart queued in slot 3. A handler that takes an event replaces this sequence. A
    // dropped event leaves `sequence` and `seqWrite` (4) as they are, which is what the routing
    // test checks.
    w.match.sequence = kind;
    w.match.sequenceStep = step;
    w.match.seqRead = 2;
    w.match.seqWrite = 4;
    // The running kind sits at the read slot, so slot seqRead+1 holds what would start next.
    w.match.seqQueue[2] = kind;
    w.match.seqQueue[3] = kSeqRestart;
}

} // namespace

// Five slots, and a push stores at `seqWrite` then advances modulo 5. It is dropped if advancing
// would land on `seqRead`, so at most four slots are in use, the running one included. After a
// clear, three accepted pushes leave write at 4, so it started at 1, past the running slot 0.
TEST(MatchEventQueue, RingHoldsTheRunningSlotAndThreeMore)
{
    auto w = makeMatchWorld();
    MatchSeq_clear(*w);
    for (int kind = 1; kind <= 5; ++kind)
        MatchSeq_push(*w, kind);
    // Slot 0 is the running sequence's; slots 1..4 take kinds 1..3 and the
    // fourth push would meet the read slot.
    EXPECT_THAT(w->match.seqQueue, ElementsAre(0, 1, 2, 3, 0));
    EXPECT_EQ(w->match.seqWrite, 4);

    // Read 2 and write 4: push 9 goes to slot 4 and write wraps to 0. Push 10 goes to slot 0 and
    // write becomes 1. A third push would advance write onto read 2, so it is refused.
    w->match.seqRead = 2;
    w->match.seqWrite = 4;
    MatchSeq_push(*w, 9);
    MatchSeq_push(*w, 10); // wraps to slot 0
    EXPECT_EQ(w->match.seqQueue[4], 9);
    EXPECT_EQ(w->match.seqQueue[0], 10);
    EXPECT_EQ(w->match.seqWrite, 1);
    MatchSeq_push(*w, 11);
    EXPECT_EQ(w->match.seqWrite, 1) << "full: the push is dropped";
}

// After the clear and one push, offside sits in slot 1. The second argument of
// `MatchSeq_startNext` says whether the new sequence's first step runs now. With 0 it only takes
// the kind, moves read to 1, zeroes the tick count and sets seqWords[1].
TEST(MatchEventQueue, StartNextAdvancesOrStops)
{
    auto w = makeMatchWorld();
    MatchSeq_clear(*w);
    MatchSeq_push(*w, kSeqOffside);
    w->match.sequenceTicks = 77;
    // Zeroed first so the check below shows that startNext wrote 1 into word 1.
    w->match.seqWords[1] = w->match.seqWords[2] = 0;
    MatchSeq_startNext(*w, 0);
    EXPECT_EQ(w->match.sequence, kSeqOffside);
    EXPECT_EQ(w->match.seqRead, 1);
    EXPECT_EQ(w->match.sequenceTicks, 0);
    EXPECT_EQ(w->match.seqWords[1], 1);
    EXPECT_EQ(w->match.phase, kPhaseOpenPlay) << "no step without the run flag";

    // Once read reaches write there is nothing left to start. The current sequence becomes
    // kSeqNone and read stays equal to write.
    MatchSeq_startNext(*w, 1);
    MatchSeq_startNext(*w, 1); // read meets write
    EXPECT_EQ(w->match.sequence, kSeqNone);
    EXPECT_EQ(w->match.seqRead, w->match.seqWrite);
}

// Dispatchers 0 normal, 1 practice, 2 shoot-out and 3 presentation, as chosen in the dispatcher
// test. Any other value behaves as the normal one. "Handled" means the running goal sequence was
// replaced. Otherwise both the sequence and the write index are unchanged, so a dropped event does
// not even empty the queue.
TEST(MatchEventDispatch, RoutesByDispatcher)
{
    struct Case {
        const char* what;
        int dispatcher;
        int practiceStop;
        int code;
        bool handled;
    };
    const Case cases[] = {
        // The shoot-out handler ignores a foul altogether.
        {"shoot-out handler", 2, 0, kMatchEventFoul, false},
        {"practice takes a throw-in", 1, 0, kMatchEventThrowIn, true},
        {"practice drops a foul", 1, 0, kMatchEventFoul, false},
        {"practice drops an offside", 1, 0, kMatchEventOffside, false},
        {"practice over drops everything", 1, 1, kMatchEventKickOff, false},
        {"normal handler", 0, 0, kMatchEventThrowIn, true},
        {"unknown dispatcher is normal", 7, 0, kMatchEventThrowIn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeMatchWorld();
        w->match.dispatcher = c.dispatcher;
        w->match.practiceStop = c.practiceStop;
        runningSequence(*w, kSeqGoal, 3);
        Match_dispatchEvent(*w, c.code, 1);
        // Checking seqWrite too shows an unhandled event leaves the queue alone, not only the
        // current sequence.
        if (!c.handled) {
            EXPECT_EQ(w->match.sequence, kSeqGoal) << "untouched";
            EXPECT_EQ(w->match.seqWrite, 4);
        } else {
            EXPECT_NE(w->match.sequence, kSeqGoal);
        }
    }
}

// Each restart code marks the stoppage in status bit 0x1 and gives the restart to the team passed
// in. It emits one event of the matching kind, stamped with the world tick 1000. Then it starts
// the restart sequence at once, so the phase already equals the pending restart. The running goal
// sequence is discarded.
TEST(MatchEventDispatch, RestartEventsEmitAndStartTheRestart)
{
    struct Case {
        int code;
        int pendingRestart;
        int eventKind; // -1 none
    };
    const Case cases[] = {
        {kMatchEventThrowIn, kPhaseThrowIn, kEventThrowIn},
        {kMatchEventCorner, kPhaseCorner, kEventCorner},
        {kMatchEventGoalKick, kPhaseGoalKick, kEventGoalKick},
        {kMatchEventKickOffRestart, kPhaseKickOff, kEventKickOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto w = makeMatchWorld();
        runningSequence(*w, kSeqGoal, 3);
        Match_dispatchEvent(*w, c.code, 1);
        // Bit 0x1 is one of the two status bits the open-play event clears again.
        EXPECT_EQ(w->match.status & 0x1u, 0x1u);
        EXPECT_EQ(w->match.pendingRestart, c.pendingRestart);
        EXPECT_EQ(w->match.restartTeam, 1);
        ASSERT_EQ(w->events.size(), 1u);
        EXPECT_EQ(w->events[0].kind, c.eventKind);
        EXPECT_EQ(w->events[0].team, 1);
        EXPECT_EQ(w->events[0].tick, 1000u);
        // The restart sequence's first step ran inside the call.
        EXPECT_EQ(w->match.sequence, kSeqRestart);
        EXPECT_EQ(w->match.phase, c.pendingRestart);
        // The three run-flag bits 0x23 are set by the restart step; the open-play event later
        // clears 0x2 among them.
        EXPECT_EQ(w->match.runFlags & 0x23u, 0x23u);
    }
}

// Corners are counted for the team passed in, once per event, so two corners for team 0 give 2 and
// team 1 stays at 0.
TEST(MatchEventDispatch, CornerCountsForTheTeam)
{
    auto w = makeMatchWorld();
    Match_dispatchEvent(*w, kMatchEventCorner, 0);
    Match_dispatchEvent(*w, kMatchEventCorner, 0);
    EXPECT_EQ(w->match.teamStats[0].corners, 2);
    EXPECT_EQ(w->match.teamStats[1].corners, 0);
}

// With cutSceneFlags 0x2 the kick-off presentation is queued but cannot step, so it stays at step
// 0. The kick-off restart waits behind it in the next queue slot. The previous phase records open
// play so the game can return to it.
TEST(MatchEventDispatch, KickOffStagesPresentationThenRestart)
{
    auto w = makeMatchWorld();
    w->match.cutSceneFlags = 0x2; // the presentation is still preparing
    Match_dispatchEvent(*w, kMatchEventKickOff, 0);
    EXPECT_EQ(w->match.status & 0x2u, 0x2u);
    EXPECT_EQ(w->match.kickOffCue, 1);
    EXPECT_EQ(w->match.phase, kPhaseKickOffShow);
    EXPECT_EQ(w->match.previousPhase, kPhaseOpenPlay);
    EXPECT_EQ(w->match.pendingRestart, kPhaseKickOff);
    EXPECT_EQ(w->match.sequence, kSeqKickOffShow);
    EXPECT_EQ(w->match.sequenceStep, 0) << "held at the cut-scene gate";
    EXPECT_EQ(w->match.seqQueue[w->match.seqRead + 1], kSeqRestart);
    // The kick-off event names no player; the field prints as 255, as in the other team-only
    // events.
    EXPECT_THAT(describeEvents(*w), ElementsAre("kind 0 team 0 player 255 data 0 0"));
}

// Open play ends any stoppage by masking bits. Status 0x13 keeps only 0x10, run flags 0x42 keep
// only 0x40, and ball flags 0x21 lose bit 0x1. The corner phase is kept as the previous phase, and
// restartTeam and restartEnd take the team passed in. The foot possessor is reset to -1, the
// running sequence is dropped and no event is emitted.
TEST(MatchEventDispatch, OpenPlayEndsTheStoppage)
{
    auto w = makeMatchWorld();
    w->match.status = 0x3 | 0x10;
    w->match.runFlags = 0x2 | 0x40;
    w->match.phase = kPhaseCorner;
    w->ball.ballFlags = 0x21;
    w->timing.footPossessor = 4;
    runningSequence(*w, kSeqRestart, 5);
    Match_dispatchEvent(*w, kMatchEventOpenPlay, 1);
    EXPECT_EQ(w->match.status, 0x10u);
    EXPECT_EQ(w->match.runFlags, 0x40u);
    EXPECT_EQ(w->ball.ballFlags, 0x20u);
    EXPECT_EQ(w->match.phase, kPhaseOpenPlay);
    EXPECT_EQ(w->match.previousPhase, kPhaseCorner);
    EXPECT_EQ(w->match.restartTeam, 1);
    EXPECT_EQ(w->match.restartEnd, 1);
    EXPECT_EQ(w->timing.footPossessor, -1);
    EXPECT_EQ(w->match.sequence, kSeqNone);
    EXPECT_THAT(w->events, IsEmpty());
}

// Unknown codes such as 17 and -3 take the same path as the explicit no-action codes. The normal
// dispatcher still clears the current sequence and zeroes all five queue slots, but sets no phase
// and emits nothing.
TEST(MatchEventDispatch, NoActionCodesStillReplaceTheStaging)
{
    for (int code : {int{kMatchEventNoAction}, int{kMatchEventPracticeOver}, 17, -3}) {
        SCOPED_TRACE(code);
        auto w = makeMatchWorld();
        runningSequence(*w, kSeqGoal, 3);
        Match_dispatchEvent(*w, code, 0);
        EXPECT_EQ(w->match.sequence, kSeqNone);
        EXPECT_THAT(w->match.seqQueue, ElementsAre(0, 0, 0, 0, 0));
        EXPECT_EQ(w->match.phase, kPhaseOpenPlay);
        EXPECT_THAT(w->events, IsEmpty());
    }
}

// ---- goals ----------------------------------------------------------------

namespace {

// An ownGoalPlayer of -1 marks an ordinary goal; `team` is the team the goal is credited to.
void score(World& w, int scorer, int ownGoalPlayer, int team)
{
    w.match.scorer = scorer;
    w.match.ownGoalPlayer = ownGoalPlayer;
    Match_dispatchEvent(w, kMatchEventGoal, team);
}

} // namespace

// A goal adds to the team's score and to goalCount, tallies the scorer, and counts a shot on
// target. It clears run flag 0x200 and emits one goal event. The other team is given the kick-off
// from the centre spot. The goal sequence runs with the restart queued after it.
TEST(MatchEventGoal, NormalGoalIsCountedListedAndCelebrated)
{
    auto w = makeMatchWorld();
    w->match.totalSeconds = 100;
    w->match.periodSeconds = 100;
    w->match.periodLength = 240;
    // The goal list stores the squad id from subs.current[7], 19, while the tally and the event
    // use list position 7.
    w->shared.subs[0].current[7] = 19; // a substitute plays at list position 7
    w->match.runFlags = 0x200;
    score(*w, 7, -1, 0);

    EXPECT_THAT(w->match.goals, ElementsAre(1, 0));
    EXPECT_EQ(w->match.goalCount, 1);
    // Entry packs the period seconds above bit 16 and the player id in bits 8..15: (100 << 16) |
    // (19 << 8) = 6558464, with all flag bits clear for a plain goal.
    EXPECT_EQ(w->match.goalList[0], (100 << 16) | (19 << 8));
    EXPECT_EQ(w->attrs[7].matchTallies[kTallyGoals], 1);
    EXPECT_EQ(w->match.teamStats[0].shotsOnTarget, 1);
    EXPECT_EQ(w->match.runFlags & 0x200u, 0u);
    ASSERT_EQ(w->events.size(), 1u);
    EXPECT_EQ(describe(w->events[0]),
              describe(SimEvent{1000, kEventGoal, 0, 7, 0, MatchClock_toGameSeconds(*w, 100), 0}));
    EXPECT_EQ(w->match.restartTeam, 1) << "the conceding team kicks off";
    EXPECT_EQ(w->match.pendingRestart, kPhaseKickOff);
    EXPECT_EQ(w->ball.restartSpot, (Vec3{0, 0, 0}));
    EXPECT_EQ(w->match.sequence, kSeqGoal);
    EXPECT_EQ(w->match.phase, kPhaseGoalShow);
    EXPECT_EQ(w->match.seqQueue[w->match.seqRead + 1], kSeqRestart);
}

TEST(MatchEventGoal, OwnAndPenaltyGoals)
{
    {
        // Player 14 belongs to team 1, yet the goal is credited to team 0. Team 1 still kicks off
        // and its shot count stays at 0. The own-goal tally lands in attrs[25], and the event is
        // kGoal2 for the scorer's team 1.
        SCOPED_TRACE("own goal by a team-1 player counts for team 0");
        auto w = makeMatchWorld();
        score(*w, 14, 14, 0);
        EXPECT_THAT(w->match.goals, ElementsAre(1, 0));
        // Low-nibble flags: 0x1 | 0x2 = 3 for an own goal, 0x1 | 0x4 = 5 for a penalty goal below.
        EXPECT_EQ(w->match.goalList[0] & 0xF, 0x1 | 0x2);
        EXPECT_EQ(w->attrs[22 + 3].matchTallies[kTallyOwnGoals], 1);
        EXPECT_EQ(w->match.restartTeam, 1);
        EXPECT_EQ(w->match.teamStats[1].shotsOnTarget, 0);
        ASSERT_EQ(w->events.size(), 1u);
        EXPECT_EQ(w->events[0].kind, kEventGoal2);
        EXPECT_EQ(w->events[0].team, 1);
    }
    {
        SCOPED_TRACE("penalty goal");
        auto w = makeMatchWorld();
        w->match.phase = kPhasePenalty;
        w->match.penaltyTaker = 18;
        // The restart was taken: open play, previous phase the penalty.
        Match_dispatchEvent(*w, kMatchEventOpenPlay, 1);
        score(*w, 18, -1, 1);
        EXPECT_EQ(w->match.goalList[0] & 0xF, 0x1 | 0x4);
        EXPECT_EQ(w->events.back().data1, 1);
    }
}

// In mode 0 during a shoot-out period, and in mode 3 in any period, a goal is only listed. The
// score and the scorer's tally stay at 0, and flag 0x8 marks the entry only in the mode-0 case.
TEST(MatchEventGoal, ShootoutPeriodGoalIsListedNotCounted)
{
    for (int mode : {0, 3}) {
        auto w = makeMatchWorld();
        w->options.mode = mode;
        w->match.periodKind = mode == 3 ? kPeriodFirstHalf : kPeriodShootout;
        score(*w, 3, -1, 0);
        EXPECT_THAT(w->match.goals, ElementsAre(0, 0));
        EXPECT_EQ(w->attrs[3].matchTallies[kTallyGoals], 0);
        EXPECT_EQ(w->match.goalCount, 1);
        EXPECT_EQ((w->match.goalList[0] & 0x8) != 0, mode == 0);
    }
}

// A golden goal ends the period on its first goal. A single period ends when the team's goals
// reach singlePeriodGoals: 1 before plus this one makes 2, so target 2 ends and target 3 does not.
// A first half never ends this way.
TEST(MatchEventGoal, SuddenDeathEndsThePeriodWithoutKickOff)
{
    struct Case {
        const char* what;
        int periodKind;
        int target;
        int goalsBefore;
        bool ends;
    };
    const Case cases[] = {
        {"golden goal", kPeriodGoldenGoal, 1, 0, true},
        {"single period reaches the target", kPeriodSingle, 2, 1, true},
        {"single period one below", kPeriodSingle, 3, 1, false},
        {"first half goes on", kPeriodFirstHalf, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeMatchWorld();
        w->match.periodKind = c.periodKind;
        w->options.singlePeriodGoals = c.target;
        w->match.goals[1] = c.goalsBefore;
        score(*w, 15, -1, 1);
        // On an ending goal the team passed in becomes the winner and only the goal event is out
        // so far.
        if (c.ends) {
            // The period end queued sequence 9; it is current but no step
            // has run (the whistle event comes on the next frame).
            EXPECT_EQ(w->match.sequence, kSeqPeriodEnd);
            EXPECT_EQ(w->match.sequenceStep, 0);
            EXPECT_EQ(w->events.size(), 1u);
            EXPECT_EQ(w->match.winner, 1);
        } else {
            EXPECT_EQ(w->match.sequence, kSeqGoal);
        }
    }
}

// The list holds 80 entries. When it is full, every entry moves down one slot, the oldest (slot 0)
// is lost, and the count stays 80.
TEST(MatchEventGoal, FullGoalListDropsTheOldest)
{
    auto w = makeMatchWorld();
    w->match.goalCount = 80;
    for (int i = 0; i < 80; ++i)
        w->match.goalList[i] = i << 8;
    // 0xA0 sets bits 5 and 7, which are outside the id byte and the four flag bits.
    w->match.goalList[79] |= 0xA0; // bits 4..7 of the last slot survive
    score(*w, 2, -1, 0);
    EXPECT_EQ(w->match.goalCount, 80);
    EXPECT_EQ(w->match.goalList[0], 1 << 8);
    EXPECT_EQ(w->match.goalList[78], (79 << 8) | 0xA0) << "moved down whole";
    // The new goal at 0 seconds for player 2 gives 2 << 8. It keeps the 0xA0 bits that were in
    // slot 79 before the shift.
    EXPECT_EQ(w->match.goalList[79], (2 << 8) | 0xA0);
}

// ---- fouls and offside -----------------------------------------------------

TEST(MatchEventFoul, NotGivenLeavesTheRunningSequence)
{
    auto w = makeMatchWorld();
    // Outside open play a foul is never given.
    w->match.phase = kPhaseFreeKick;
    w->match.foulOffender = 3;
    w->match.foulVictim = 14;
    w->match.foulKind = 6;
    runningSequence(*w, kSeqRestart, 5);
    Match_dispatchEvent(*w, kMatchEventFoul, 0);
    EXPECT_EQ(w->match.sequence, kSeqRestart);
    EXPECT_EQ(w->match.sequenceStep, 5);
    // Even when the foul is ignored, the running restart keeps its step 5 while every queue slot
    // is zeroed.
    EXPECT_THAT(w->match.seqQueue, ElementsAre(0, 0, 0, 0, 0)) << "the queue is emptied all the same";
    EXPECT_EQ(w->match.phase, kPhaseFreeKick);
    EXPECT_THAT(w->events, IsEmpty());
}

// The team passed in is the offender's (1), so the restart goes to team 0. Two events follow: the
// foul (kind 19, with foul kind 6 and victim 4), then kind 27 for a penalty when foulInBox is set,
// or kind 26 for a free kick.
TEST(MatchEventFoul, GivenFoulAwardsFreeKickOrPenalty)
{
    for (int inBox : {0, 1}) {
        SCOPED_TRACE(inBox);
        auto w = makeMatchWorld();
        w->match.foulOffender = 13;
        w->match.foulVictim = 4;
        w->match.foulKind = 6;
        w->match.foulInBox = inBox;
        Match_dispatchEvent(*w, kMatchEventFoul, 1);
        EXPECT_EQ(w->match.restartTeam, 0);
        EXPECT_EQ(w->match.pendingRestart, inBox ? kPhasePenalty : kPhaseFreeKick);
        EXPECT_THAT(describeEvents(*w),
                    ElementsAre("kind 19 team 1 player 13 data 6 4",
                                inBox ? "kind 27 team 0 player 255 data 0 0"
                                      : "kind 26 team 0 player 255 data 0 0"));
        EXPECT_EQ(w->match.sequence, kSeqFoul);
        EXPECT_EQ(w->match.phase, kPhaseFoulStoppage);
    }
}

// Offside is given in open play only while ball flag 0x20 is clear, and during a free kick
// whatever that flag is. The rules value 1, with bit 0x2 clear, turns it off. When the phase or
// ball refuses the call, the queue is emptied but the running restart survives; with the rule off
// the running sequence is dropped too.
TEST(MatchEventOffside, OnlyCalledInLoosePlayOrAFreeKick)
{
    struct Case {
        const char* what;
        int phase;
        uint32_t ballFlags;
        uint16_t rules;
        bool given;
        bool replaces;
    };
    const Case cases[] = {
        {"open play, loose ball", kPhaseOpenPlay, 0, 3, true, true},
        {"free kick", kPhaseFreeKick, 0x20, 3, true, true},
        {"open play, ball held", kPhaseOpenPlay, 0x20, 3, false, false},
        {"during a throw-in", kPhaseThrowIn, 0, 3, false, false},
        {"offside rule off", kPhaseOpenPlay, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeMatchWorld();
        w->match.phase = c.phase;
        w->ball.ballFlags = c.ballFlags;
        w->options.rules = c.rules;
        w->match.foulOffender = 9;
        runningSequence(*w, kSeqRestart, 5);
        Match_dispatchEvent(*w, kMatchEventOffside, 1);
        if (c.given) {
            EXPECT_EQ(w->match.sequence, kSeqOffside);
            EXPECT_EQ(w->match.phase, kPhaseOffsideStoppage);
            // foulOffender doubles as the offside player; the offside counts against team 0 while
            // the free kick goes to the team passed in.
            EXPECT_EQ(w->match.stoppagePlayer, 9);
            EXPECT_EQ(w->match.restartTeam, 1);
            EXPECT_EQ(w->match.pendingRestart, kPhaseFreeKick);
            EXPECT_EQ(w->match.teamStats[0].offsides, 1);
            EXPECT_EQ(w->attrs[9].matchTallies[kTallyOffsides], 1);
            EXPECT_THAT(describeEvents(*w), ElementsAre("kind 28 team 0 player 9 data 0 0"));
        } else {
            EXPECT_THAT(w->match.seqQueue, ElementsAre(0, 0, 0, 0, 0));
            EXPECT_EQ(w->match.sequence, c.replaces ? kSeqNone : kSeqRestart);
            EXPECT_THAT(w->events, IsEmpty());
            EXPECT_EQ(w->match.teamStats[0].offsides, 0);
        }
    }
}

// ---- period end ------------------------------------------------------------

TEST(MatchEventPeriodEnd, WhistleBeforeTheEndSequence)
{
    struct Case {
        int endSignal;
        int first;
    };
    // endSignal 1 runs a short whistle and 2 a long one, each with the period-end sequence queued
    // behind it. The phase waits and no event is out yet. With 0 the period-end sequence runs at
    // once: it sets the phase to the stored outcome and emits kind 2 for the winner.
    for (const Case c : {Case{1, kSeqShortWhistle}, Case{2, kSeqLongWhistle}, Case{0, kSeqPeriodEnd}}) {
        SCOPED_TRACE(c.endSignal);
        auto w = makeMatchWorld();
        w->match.endSignal = c.endSignal;
        w->match.outcome = kOutcomeNextPeriod;
        w->match.winner = 2;
        Match_dispatchEvent(*w, kMatchEventPeriodEnd, 0);
        EXPECT_EQ(w->match.pendingRestart, kPhaseWhistleWait);
        EXPECT_EQ(w->match.status & 0x1u, 0x1u);
        EXPECT_EQ(w->match.sequence, c.first);
        if (c.first != kSeqPeriodEnd) {
            EXPECT_EQ(w->match.phase, kPhaseWhistleWait);
            EXPECT_EQ(w->match.seqQueue[w->match.seqRead + 1], kSeqPeriodEnd);
            EXPECT_THAT(w->events, IsEmpty());
        } else {
            EXPECT_EQ(w->match.phase, kOutcomeNextPeriod);
            EXPECT_THAT(describeEvents(*w), ElementsAre("kind 2 team 2 player 255 data 14 0"));
        }
    }
}

// ---- the other handlers ------------------------------------------------------

TEST(MatchEventPresentation, KickOffRunsThePresentationAtOnce)
{
    // Under dispatcher 3 a kick-off goes straight into the presentation with pending restart 14.
    // With the default cut-scene flags its first step runs inside the call.
    auto w = makeMatchWorld();
    w->match.dispatcher = 3;
    Match_dispatchEvent(*w, kMatchEventKickOff, 1);
    EXPECT_EQ(w->match.phase, kPhasePresentation);
    EXPECT_EQ(w->match.pendingRestart, 14);
    EXPECT_EQ(w->match.restartTeam, 1);
    EXPECT_EQ(w->match.kickOffCue, 1);
    EXPECT_EQ(w->match.sequence, kSeqPresentation);
    EXPECT_EQ(w->match.sequenceStep, 1) << "the gate was open, so step 0 ran";

    // A throw-in under this dispatcher ends the presentation: the sequence is cleared, read moves
    // on to 1, and no event is emitted.
    Match_dispatchEvent(*w, kMatchEventThrowIn, 0);
    EXPECT_EQ(w->match.sequence, kSeqNone);
    EXPECT_EQ(w->match.seqRead, 1);
    EXPECT_THAT(w->events, IsEmpty());
}

// In a practice run a result code ends the attempt. Ball out gives 5 to team 0 and 0 to team 1,
// except in drill 3 where ball out and a keeper ball give 3. A goal gives 1 for team 0 (own goals
// included) and 2 for team 1, and time up gives 4. After practiceStop is set, later events are
// dropped.
TEST(MatchEventPractice, ResultsStopTheAttempt)
{
    struct Case {
        const char* what;
        int practiceKind;
        int code;
        int team;
        int scorer;
        int ownGoal;
        int result;
    };
    const Case cases[] = {
        {"ball out to team 0", 0, kMatchEventThrowIn, 0, -1, -1, 5},
        {"ball out to team 1", 1, kMatchEventCorner, 1, -1, -1, 0},
        {"ball out in the penalty drill", 3, kMatchEventGoalKick, 0, -1, -1, 3},
        {"keeper ball in the penalty drill", 3, kMatchEventKeeperBall, 0, -1, -1, 3},
        {"goal for team 0", 2, kMatchEventGoal, 0, 5, -1, 1},
        {"own goal of team 1 counts for team 0", 2, kMatchEventGoal, 0, 12, 12, 1},
        {"goal for team 1", 2, kMatchEventGoal, 1, 12, -1, 2},
        {"time up", 2, kMatchEventPeriodEnd, 0, -1, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeMatchWorld();
        w->match.dispatcher = 1;
        w->match.practiceKind = c.practiceKind;
        w->match.scorer = c.scorer;
        w->match.ownGoalPlayer = c.ownGoal;
        Match_dispatchEvent(*w, c.code, c.team);
        EXPECT_EQ(w->match.practiceResult, c.result);
        EXPECT_EQ(w->match.practiceStop, 1);
        EXPECT_EQ(w->match.sequence, kSeqPracticeOver);
        EXPECT_EQ(w->match.phase, kPhaseOpenPlay) << "practice never runs a step itself";
        EXPECT_EQ(w->match.practiceAux, c.code == kMatchEventGoal ? 1 : 0);

        Match_dispatchEvent(*w, kMatchEventKickOff, 0);
        EXPECT_EQ(w->match.sequence, kSeqPracticeOver) << "dropped after the stop";
    }
}

// A practice kick-off picks the restart from the drill. Drills 0 and 1 are a corner and a free
// kick through the set-piece sequence; drills 2 and 3 are a kick-off and a penalty through the
// restart sequence. Nothing steps yet, so the phase stays open play.
TEST(MatchEventPractice, KickOffQueuesByDrill)
{
    struct Case {
        int practiceKind;
        int pendingRestart;
        int first;
    };
    const Case cases[] = {{0, kPhaseCorner, kSeqPracticeSetPiece},
                          {1, kPhaseFreeKick, kSeqPracticeSetPiece},
                          {2, kPhaseKickOff, kSeqRestart},
                          {3, kPhasePenalty, kSeqRestart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.practiceKind);
        auto w = makeMatchWorld();
        w->match.dispatcher = 1;
        w->match.practiceKind = c.practiceKind;
        w->match.pendingRestart = 9;
        Match_dispatchEvent(*w, kMatchEventKickOff, 0);
        EXPECT_EQ(w->match.pendingRestart, c.pendingRestart);
        EXPECT_EQ(w->match.sequence, c.first);
        EXPECT_EQ(w->match.sequenceStep, 0);
        EXPECT_EQ(w->match.phase, kPhaseOpenPlay) << "the step runs on the next update";
    }
}

// After a penalty phase, open play in drill 3 waits for the dead-ball sequence; drill 2 queues
// nothing.
TEST(MatchEventPractice, OpenPlayInThePenaltyDrillWaitsForADeadBall)
{
    for (int kind : {2, 3}) {
        auto w = makeMatchWorld();
        w->match.dispatcher = 1;
        w->match.practiceKind = kind;
        w->match.phase = kPhasePenalty;
        Match_dispatchEvent(*w, kMatchEventOpenPlay, 0);
        EXPECT_EQ(w->match.phase, kPhaseOpenPlay);
        EXPECT_EQ(w->match.sequence, kind == 3 ? kSeqDeadBall : kSeqNone);
    }
}

// With the world's default cut-scene flags both readiness queries answer -1, and the
// presentation's first step runs at once. With 0x3 they answer 0. `CutScene_play` sets the
// kick-off cue, and `Training_ctrl66741C` returns practiceControl as stored.
TEST(MatchEventQueries, CutSceneAndPracticeWords)
{
    auto w = makeMatchWorld();
    EXPECT_EQ(CutScene_isReady(*w), -1) << "the constructed value 1";
    EXPECT_EQ(CutScene_playerReady(*w, 5), -1);
    w->match.cutSceneFlags = 0x3;
    EXPECT_EQ(CutScene_isReady(*w), 0);
    EXPECT_EQ(CutScene_playerReady(*w, 5), 0);
    EXPECT_EQ(SeqTrigger_busy(*w, 3), 0);
    EXPECT_EQ(CutScene_active663420(*w), 0);
    CutScene_play(*w, 0);
    EXPECT_EQ(w->match.kickOffCue, 1);
    w->match.practiceControl = 42;
    EXPECT_EQ(Training_ctrl66741C(*w), 42);
}

// Mode 1 picks practice (1) and a presentation mode picks 3, whatever the period. Otherwise a
// shoot-out period picks 2 and anything else picks 0; rulesMode copies the choice. Each choice
// clears the sequence, resets seqWords to 0,1,1,0 and sets the referee's sprint speed. It stands
// the referee still on his target. The speed cap is reset to 0x40000 only for the shoot-out and
// normal dispatchers.
TEST(MatchEventDispatcherChoice, ByModeAndPeriod)
{
    struct Case {
        const char* what;
        int mode;
        int presentation;
        int periodKind;
        int dispatcher;
        bool speedReset;
    };
    const Case cases[] = {
        {"practice", 1, 1, kPeriodFirstHalf, 1, false},
        {"presentation", 0, 1, kPeriodShootout, 3, false},
        {"shoot-out", 0, 0, kPeriodShootout, 2, true},
        {"normal", 6, 0, kPeriodSingle, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeMatchWorld();
        w->options.mode = c.mode;
        w->options.presentationMode = c.presentation;
        w->players[kRefereeRow].speedCap = 0x60000;
        runningSequence(*w, kSeqGoal, 3);
        Match_selectEventDispatcher(*w, c.periodKind);
        EXPECT_EQ(w->match.dispatcher, c.dispatcher);
        EXPECT_EQ(w->match.rulesMode, c.dispatcher);
        EXPECT_EQ(w->match.sequence, kSeqNone);
        EXPECT_THAT(w->match.seqWords, ElementsAre(0, 1, 1, 0));
        EXPECT_EQ(w->players[kRefereeRow].sprintSpeed, 0x40000);
        EXPECT_EQ(w->players[kRefereeRow].speedCap, c.speedReset ? 0x40000 : 0x60000);
        EXPECT_EQ(w->players[kRefereeRow].animCallback, 0x6757FC) << "the referee is put into his standing clip";
        const PlayerState& ref = w->players[kRefereeRow];
        EXPECT_EQ(ref.pos.x, ref.target.x) << "the referee is placed on his target";
        EXPECT_EQ(ref.pos.z, ref.target.z);
        EXPECT_EQ(ref.velocity.speed, 0);
    }
}
