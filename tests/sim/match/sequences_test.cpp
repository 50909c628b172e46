// Match sequences played frame by frame: each scenario raises the event a
// rule or a player state would raise, runs the rules update's sequence step
// every frame, raises event 11 when the restart is taken, and checks the
// events emitted, the phases passed, the operations called and the random
// draws made.
#include "sim/data/data.hpp"
#include "sim/match/sequences.hpp"
#include "sim/ball/ball.hpp"
#include "sim/data/data.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/match_scenario.hpp"
#include "sim/data/data.hpp"
#include "sim/match/match_events.hpp"
#include "sim/world/hash.hpp"
#include "sim/world/rng.hpp"
#include "sim/match/sim.hpp"
#include "sim/world/world.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/doubles/headless_scripts.hpp"

using namespace vd26::sim;
using vd26::sim::testing::countCalls;
using vd26::sim::testing::describe;
using vd26::sim::testing::describeEvents;
using vd26::sim::testing::makeMatchWorld;
using vd26::sim::testing::sameRng;
using vd26::sim::testing::Stage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Reseeds the world's generator with a fixed value, so a test can copy w.rng afterwards and replay
// the same draws on that copy.
void seed(World& w)
{
    Rng_seed(w.rng, 11898);
}

// Placements of the ball so far: each starts a new path, and nothing kicks
// the ball in these scenarios.
int placements(World const& w)
{
    return w.ball.pathCounter;
}

} // namespace

// Follows a goal from the goal sequence's celebration through the kick-off restart, until the
// taker's open-play event closes it.
TEST(MatchSequences, KickOffAfterAGoal)
{
    auto w = makeMatchWorld();
    // Row 9 scores with no own-goal player. The single event expected at the end reports team 0
    // and player 9.
    w->match.scorer = 9;
    w->match.ownGoalPlayer = -1;
    // Stage drives frames and counts them in frames. It records a phase in phases at each
    // notePhase, after the open-play entry the lists below begin with.
    Stage stage(*w);

    // The goal event starts the goal sequence at once. notePhase then records the goal show as the
    // second phase.
    Match_dispatchEvent(*w, kMatchEventGoal, 0);
    stage.notePhase();
    ASSERT_TRUE(stage.untilAt(kSeqGoal, 2));
    // At the two ticks a frame stated in the period-end test, 46 frames is 92 ticks, one frame
    // beyond the 45 that make 90.
    EXPECT_EQ(stage.frames, 46) << "celebration lasts until 90 ticks have passed";
    EXPECT_EQ(w->match.kickOffCue, 1);
    // Bit 0x20 of runFlags is expected clear by the time step 2 is reached.
    EXPECT_EQ(w->match.runFlags & 0x20u, 0u);

    ASSERT_TRUE(stage.untilAt(kSeqGoal, 5));
    EXPECT_EQ(w->match.runFlags & 0x4040u, 0x4040u) << "fast-forward once the cut-scene is over";
    ASSERT_TRUE(stage.untilAt(kSeqRestart, 2));
    // Of the pair set during the goal show, only 0x4000 is checked as cleared once the restart
    // reaches step 2.
    EXPECT_EQ(w->match.runFlags & 0x4000u, 0u);
    EXPECT_EQ(w->match.phase, kPhaseKickOff);
    // Scorer row 9 is on team 0, so the kick-off goes to team 1.
    EXPECT_EQ(w->match.restartTeam, 1);

    ASSERT_TRUE(stage.untilAt(kSeqRestart, 5));
    EXPECT_EQ(w->match.runFlags & 0x1u, 0u);
    // Step 5 leaves nobody holding the ball at the foot, so the kick-off starts with it free on
    // the spot.
    EXPECT_EQ(w->timing.footPossessor, -1);
    // The kick-off waits a second for the taker; here he takes it at once.
    Match_dispatchEvent(*w, kMatchEventOpenPlay, 1);
    stage.notePhase();

    EXPECT_THAT(stage.phases, ElementsAre(kPhaseOpenPlay, kPhaseGoalShow, kPhaseKickOff, kPhaseOpenPlay));
    // Only one event is emitted across the whole goal and kick-off.
    EXPECT_THAT(describeEvents(*w), ElementsAre("kind 11 team 0 player 9 data 0 0"));
    EXPECT_EQ(w->match.sequence, kSeqNone);
    // The two low status bits are expected clear once play has resumed.
    EXPECT_EQ(w->match.status & 0x3u, 0u);
    EXPECT_GE(placements(*w), 1) << "the ball is put on the spot";
    EXPECT_EQ(w->ball.placePos, w->ball.restartSpot);
}

// The kick-off restart event enters the restart sequence directly. The kick-off is never taken, so
// step 5 has to end on its own.
TEST(MatchSequences, KickOffRestartFinishesAfterASecondUntaken)
{
    auto w = makeMatchWorld();
    Stage stage(*w);
    Match_dispatchEvent(*w, kMatchEventKickOffRestart, 0);
    ASSERT_TRUE(stage.untilAt(kSeqRestart, 5));
    const int at = stage.frames;
    // Sets every bit of 0x50E0, so the check below proves that the end of the sequence clears all
    // of them.
    w->match.runFlags |= 0x50E0;
    ASSERT_TRUE(stage.untilIdle());
    // 30 frames at two ticks a frame is 60 ticks, the second named in the test title.
    EXPECT_EQ(stage.frames - at, 30);
    EXPECT_EQ(w->match.runFlags & 0x50E0u, 0u);
}

TEST(MatchSequences, ThrowInCornerAndGoalKick)
{
    // One row per stoppage: the dispatch code, the phase and event kind it should produce, the
    // placements expected, and who should hold the ball afterwards.
    struct Case {
        int code;
        int phase;
        int eventKind;
        int ballPlacements;
        int footPossessor;
    };
    // Only the corner leaves row 7 holding the ball. The throw-in and the goal kick clear it to
    // -1, and none of the three places the ball.
    const Case cases[] = {
        {kMatchEventThrowIn, kPhaseThrowIn, kEventThrowIn, 0, -1},
        {kMatchEventCorner, kPhaseCorner, kEventCorner, 0, 7},
        {kMatchEventGoalKick, kPhaseGoalKick, kEventGoalKick, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto w = makeMatchWorld();
        // A copy of the generator taken before anything runs. The equality check at the end shows
        // that no random draw was made.
        const Rng before = w->rng;
        // A last toucher is set so the test can show that only the throw-in resets it.
        w->match.lastToucher = 5;
        w->timing.footPossessor = 7;
        Stage stage(*w);
        Match_dispatchEvent(*w, c.code, 1);
        stage.notePhase();
        EXPECT_EQ(w->match.sequenceStep, 2) << "no clock time yet: no substitutions";
        // untilIdle runs frames until no sequence is left, so the frame count measures the whole
        // line-up.
        ASSERT_TRUE(stage.untilIdle());
        // Step 2 hands over to step 3 at once, which passes on; step 4 lines
        // the restart up and finishes, as the phase is not a kick at goal.
        EXPECT_EQ(stage.frames, 2);
        EXPECT_EQ(w->match.lastToucher, c.code == kMatchEventThrowIn ? -1 : 5);
        EXPECT_EQ(w->timing.footPossessor, c.footPossessor);
        EXPECT_EQ(placements(*w), c.ballPlacements);
        EXPECT_EQ(w->match.runFlags & 0x1u, 0u);
        EXPECT_EQ(w->match.runFlags & 0x2u, 0x2u) << "kept until play resumes";

        // Taking the restart for team 1 leaves the phase for open play and must clear both low
        // runFlags bits.
        Match_dispatchEvent(*w, kMatchEventOpenPlay, 1);
        stage.notePhase();
        EXPECT_THAT(stage.phases, ElementsAre(kPhaseOpenPlay, c.phase, kPhaseOpenPlay));
        // A set piece emits exactly one event, of the kind given in its row.
        ASSERT_EQ(w->events.size(), 1u);
        EXPECT_EQ(w->events[0].kind, c.eventKind);
        EXPECT_EQ(w->match.runFlags & 0x3u, 0u);
        EXPECT_TRUE(sameRng(before, w->rng));
    }
}

// Step 4 waits while a player is flagged 0x80 or runFlags holds 0x400, but the second wait is
// bounded.
TEST(MatchSequences, RestartWaitsForPlayersAndTheHoldFlag)
{
    auto w = makeMatchWorld();
    Stage stage(*w);
    Match_dispatchEvent(*w, kMatchEventThrowIn, 0);
    // A full team 0 on the pitch, with row 3 still flagged 0x80, keeps step 4 waiting.
    w->teams[0].playersOnPitch = kTeamPlayers;
    w->players[3].flags = 0x80; // still walking to his place
    ASSERT_TRUE(stage.untilAt(kSeqRestart, 4));
    // Fifty frames without progress show the flagged player blocks the line-up.
    for (int i = 0; i < 50; ++i)
        stage.frame();
    EXPECT_EQ(w->match.sequenceStep, 4);
    w->players[3].flags = 0;
    // With the player in place, the hold bit alone keeps step 4 for another frame.
    w->match.runFlags |= 0x400;
    stage.frame();
    EXPECT_EQ(w->match.sequenceStep, 4);
    ASSERT_TRUE(stage.untilIdle()) << "the hold gives up after 2400 ticks";
    EXPECT_EQ(w->match.sequenceTicks, 0);
    // At two ticks a frame, 2400 ticks is 1200 frames, so the sequence cannot have finished any
    // sooner.
    EXPECT_GE(stage.frames, 1200);
}

TEST(MatchSequences, FreeKickWithBookings)
{
    // flagsBefore and flagsAfter are the offender's attribute flags. secondYellow is the booking
    // event's data1, and bookingBits are the low bits of the stored booking word.
    struct Case {
        const char* what;
        int foulKind;
        int card;
        uint8_t flagsBefore;
        uint8_t flagsAfter;
        int eventKind;
        int secondYellow;
        int bookingBits;
    };
    // A set 0x2 before a yellow turns it into a sending-off with data1 1. Bit 0x20 in flagsAfter
    // is what the step-7 check below reads as a player gone.
    const Case cases[] = {
        {"no card", 6, 0, 0, 0, -1, 0, 0},
        {"first yellow", 5, 1, 0x4, 0x2, kEventBooking, 0, 0x1},
        {"second yellow", 5, 1, 0x2, 0x28, kEventSendingOff, 1, 0x3},
        {"straight red", 4, 2, 0, 0x28, kEventSendingOff, 0, 0x3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeMatchWorld();
        const Rng before = w->rng;
        // Clock seconds go into the top bits of the booking word. With 61, a first yellow gives
        // (61<<16)|(2<<8)|1 = 0x3D0201.
        w->match.totalSeconds = 61;
        w->match.foulOffender = 13;
        w->match.foulVictim = 4;
        w->match.foulKind = c.foulKind;
        w->match.foulCard = c.card;
        w->match.foulPlace = Vec3{100, 0, 200};
        // attrs[22 + 2] is the record whose flags the test sets and reads for offender 13 of team
        // 1.
        w->attrs[22 + 2].attrFlags = c.flagsBefore;
        Stage stage(*w);

        Match_dispatchEvent(*w, kMatchEventFoul, 1);
        stage.notePhase();
        EXPECT_EQ(w->players[kRefereeRow].moveFlags & 0x1, 0x1) << "the whistle gesture";
        ASSERT_TRUE(stage.untilAt(kSeqFoul, 5));
        // The victim, row 4, is expected as the stoppage player.
        EXPECT_EQ(w->match.stoppagePlayer, 4);
        EXPECT_EQ(w->match.kickOffCue, 1);
        stage.frame();
        // seqWords[3] becomes 6 when a card is shown and 5 otherwise.
        EXPECT_EQ(w->match.seqWords[3], c.card != 0 ? 6 : 5);
        // A full team while the sending-off is enforced, none on the pitch
        // again for the line-up.
        ASSERT_TRUE(stage.untilAt(kSeqFoul, 7));
        w->teams[1].playersOnPitch = kTeamPlayers;
        stage.frame();
        // With 0x20 in flagsAfter, a full 11 drops to 10. Without it the count stays at 11.
        EXPECT_EQ(w->teams[1].playersOnPitch, c.flagsAfter & 0x20 ? 10 : 11);
        w->teams[1].playersOnPitch = 0;
        ASSERT_TRUE(stage.untilAt(kSeqRestart, 2));
        EXPECT_EQ(w->match.phase, kPhaseFreeKick);
        ASSERT_TRUE(stage.untilIdle());
        Match_dispatchEvent(*w, kMatchEventOpenPlay, 0);
        stage.notePhase();

        EXPECT_THAT(stage.phases, ElementsAre(kPhaseOpenPlay, kPhaseFoulStoppage, kPhaseFreeKick,
                                              kPhaseOpenPlay));
        EXPECT_EQ(w->attrs[22 + 2].attrFlags, c.flagsAfter);
        // Two events without a card, the second being the free kick. A card adds a third.
        const size_t expected = c.eventKind < 0 ? 2 : 3;
        ASSERT_EQ(w->events.size(), expected);
        EXPECT_EQ(w->events[1].kind, kEventFreeKick);
        if (c.eventKind >= 0) {
            EXPECT_EQ(w->events[2].kind, c.eventKind);
            EXPECT_EQ(w->events[2].team, 1);
            EXPECT_EQ(w->events[2].player, 13);
            EXPECT_EQ(w->events[2].data0, c.foulKind);
            EXPECT_EQ(w->events[2].data1, c.secondYellow);
            EXPECT_EQ(w->match.bookingCount, 1);
            // For the straight red the same word ends in 0x3, giving 0x3D0203.
            EXPECT_EQ(w->match.bookings[0], (61 << 16) | (2 << 8) | c.bookingBits);
            EXPECT_EQ(w->match.teamStats[1].cards, 1);
        }
        EXPECT_TRUE(sameRng(before, w->rng));
    }
}

// With 20 bookings held, a new one shifts the list down a place and keeps the count at 20.
TEST(MatchSequences, FullBookingListDropsTheOldest)
{
    auto w = makeMatchWorld();
    w->match.bookingCount = 20;
    for (int i = 0; i < 20; ++i)
        w->match.bookings[i] = i << 16;
    w->match.foulOffender = 3;
    w->match.foulVictim = 15;
    w->match.foulKind = 5;
    w->match.foulCard = 1;
    Match_dispatchEvent(*w, kMatchEventFoul, 1);
    Stage stage(*w);
    ASSERT_TRUE(stage.untilAt(kSeqFoul, 5));
    EXPECT_EQ(w->match.bookingCount, 20);
    // The oldest word, 0 << 16, is gone and slot 0 now holds the former slot 1.
    EXPECT_EQ(w->match.bookings[0], 1 << 16);
    EXPECT_EQ(w->match.bookings[19], (19 << 16 & 0xFC) | (3 << 8));
}

TEST(MatchSequences, SendingOffDownToSixAbandonsTheMatch)
{
    auto w = makeMatchWorld();
    // Team 1 leads 3-0 before the sending-off. Abandonment replaces the score, zeroes the goal
    // count and clears the scorer's goal tally.
    w->match.goals[0] = 0;
    w->match.goals[1] = 3;
    w->match.goalCount = 3;
    w->attrs[30].matchTallies[kTallyGoals] = 3;
    w->match.foulOffender = 13; // an outfield player: goalkeepers are never booked
    w->match.foulVictim = 4;
    w->match.foulKind = 4;
    w->match.foulCard = 2;
    w->match.endSignal = 2;
    w->match.outcome = kOutcomeByScore;
    Stage stage(*w);
    Match_dispatchEvent(*w, kMatchEventFoul, 1);
    ASSERT_TRUE(stage.untilAt(kSeqFoul, 7));
    // Down to six once he is off: six or fewer ends the match.
    w->teams[1].playersOnPitch = 7;
    stage.frame();

    EXPECT_EQ(w->teams[1].playersOnPitch, 6);
    // The list shrinks from seven to six, and row 13 is found at index 6, just past its new end.
    EXPECT_EQ(w->teams[1].onPitch[6], 13) << "the player sent off leaves the list";
    // The abandoned match is scored 2-0 for team 0, the side not reduced, and team 1's stats get
    // flag bit 1.
    EXPECT_THAT(w->match.goals, ElementsAre(2, 0));
    EXPECT_EQ(w->match.goalCount, 0);
    EXPECT_EQ(w->match.teamStats[1].flags & 1, 1);
    EXPECT_EQ(w->attrs[30].matchTallies[kTallyGoals], 0);
    // The period-end event replaced the foul sequence: the long whistle runs
    // from its first step, and the end sequence follows.
    EXPECT_EQ(w->match.sequence, kSeqLongWhistle);
    EXPECT_EQ(w->match.sequenceStep, 1);
    ASSERT_TRUE(stage.untilIdle());
    // Status bit 0x20 is expected once the end sequence has run, and the last event is the match
    // end.
    EXPECT_EQ(w->match.status & 0x20u, 0x20u);
    EXPECT_EQ(w->events.back().kind, kEventMatchEnd);
}

TEST(MatchSequences, SendingOffWithEnoughPlayersReseatsTheTeam)
{
    // Runs once with no human controller on team 0 and once with one on row 5, the player sent
    // off.
    for (int humans : {0, 1}) {
        auto w = makeMatchWorld();
        w->teams[0].humanControllers = humans;
        w->players[5].controller = humans;
        w->match.foulOffender = 5;
        w->match.foulVictim = 14;
        w->match.foulKind = 4;
        w->match.foulCard = 2;
        Stage stage(*w);
        Match_dispatchEvent(*w, kMatchEventFoul, 0);
        ASSERT_TRUE(stage.untilAt(kSeqFoul, 7));
        w->teams[0].playersOnPitch = kTeamPlayers;
        stage.frame();
        // Eleven down to ten is enough to continue, so the foul sequence moves to step 8 instead
        // of ending the match.
        EXPECT_EQ(w->match.sequenceStep, 8) << "play goes on";
        EXPECT_EQ(w->teams[0].playersOnPitch, 10);
        EXPECT_EQ(w->match.status & 0x10u, 0u);
        // A human controller leaves the player sent off.
        EXPECT_EQ(w->players[5].controller, 0);
        // Counting controller 1 over team 0's rows shows control moved to another player rather
        // than being lost, so the total still equals humans.
        int controlled = 0;
        for (int row = 0; row < kTeamPlayers; ++row)
            controlled += w->players[row].controller == 1;
        EXPECT_EQ(controlled, humans);
    }
}

// foulInBox turns the free kick for this foul into a penalty. The kick then waits until a taker is
// named and the open-play event comes.
TEST(MatchSequences, PenaltyPlacesTheBallAndWaitsForTheKick)
{
    auto w = makeMatchWorld();
    w->match.foulOffender = 2;
    w->match.foulVictim = 15;
    w->match.foulKind = 6;
    w->match.foulInBox = 1;
    // Step 2 of the restart must clear this foot possessor.
    w->timing.footPossessor = 4;
    Stage stage(*w);
    Match_dispatchEvent(*w, kMatchEventFoul, 0);
    ASSERT_TRUE(stage.untilAt(kSeqRestart, 2));
    EXPECT_EQ(w->match.phase, kPhasePenalty);
    EXPECT_EQ(w->timing.footPossessor, -1);
    EXPECT_GE(placements(*w), 1);
    // The count after step 2, so the extra placement at step 5 can be measured.
    const int placed = placements(*w);
    ASSERT_TRUE(stage.untilAt(kSeqRestart, 5));
    EXPECT_EQ(placements(*w), placed + 1) << "placed again once lined up";
    EXPECT_EQ(w->ball.placePos, w->ball.restartSpot);
    stage.frame();
    EXPECT_EQ(w->match.sequence, kSeqRestart) << "a kick at goal waits for the taker";
    // The penalty taker is named before the open-play event that takes the kick.
    w->match.penaltyTaker = 14;
    Match_dispatchEvent(*w, kMatchEventOpenPlay, 1);
    EXPECT_EQ(w->match.previousPhase, kPhasePenalty);
    // The foul event carries offender 2, foul kind 6 and victim 15 in its data.
    EXPECT_THAT(describeEvents(*w), ElementsAre("kind 19 team 0 player 2 data 6 15",
                                                "kind 27 team 1 player 255 data 0 0"));
}

// The sequence is started by hand through the queue: clear it, push the restart, start the next
// entry. pendingRestart picks the shoot-out kick as the restart's phase.
TEST(MatchSequences, ShootoutKickWaitsThreeSeconds)
{
    auto w = makeMatchWorld();
    w->match.pendingRestart = kPhaseShootoutKick;
    MatchSeq_clear(*w);
    MatchSeq_push(*w, kSeqRestart);
    MatchSeq_startNext(*w, 1);
    Stage stage(*w);
    ASSERT_TRUE(stage.untilAt(kSeqRestart, 3));
    const int at = stage.frames;
    ASSERT_TRUE(stage.untilAt(kSeqRestart, 4));
    // 90 frames at two ticks a frame is 180 ticks, three times the 30-frame second of the kick-off
    // wait.
    EXPECT_EQ(stage.frames - at, 90);
    EXPECT_EQ(placements(*w), 1);
    stage.frame();
    // One placement at step 4 and a second one frame later.
    EXPECT_EQ(placements(*w), 2);
    EXPECT_EQ(w->ball.placePos, w->ball.restartSpot);
    EXPECT_EQ(w->timing.footPossessor, 0) << "the shoot-out kicker keeps the ball";
}

// Clock time has passed here, so the restart begins with the substitution step instead of step 2.
TEST(MatchSequences, SubstitutionsAreShownBeforeTheRestart)
{
    auto w = makeMatchWorld();
    w->match.totalSeconds = 30;
    w->teams[1].playersOnPitch = kTeamPlayers; // pending changes are looked for on the pitch
    w->shared.subs[1].pendingCount = 1;
    // Slot 6 of team 1's pending list. With 11 players a team, that slot is row 11 + 6 = 17, the
    // player expected to go off.
    w->shared.subs[1].pending[6] = 15;
    Stage stage(*w);
    Match_dispatchEvent(*w, kMatchEventGoalKick, 0);
    // Step 1, unlike the step 2 reached with no clock time.
    EXPECT_EQ(w->match.sequenceStep, 1);
    // 29 frames, one short of the second the pending change is given, so no one walks off yet.
    for (int i = 0; i < 29; ++i)
        stage.frame();
    // The outgoing player is sent walking off (state 0x186); the team's own
    // line-up puts the others in their states too.
    const auto walkOffs = [&] {
        std::vector<int> rows;
        for (int row = 0; row < 2 * kTeamPlayers; ++row)
            if (w->players[row].stateId == 0x186)
                rows.push_back(row);
        return rows;
    };
    EXPECT_THAT(walkOffs(), IsEmpty()) << "pending changes get a second first";
    stage.frame();
    // The walk-off runs whole in the tick it is entered: the player is out
    // of it and the substitution flag is down again.
    EXPECT_THAT(walkOffs(), IsEmpty());
    EXPECT_NE(w->players[17].stateId, 0x186);
    EXPECT_EQ(w->match.substitutionOut, 17);
    // Bit 0x80000 is set while the substitution is shown, and 0x4 is already clear again.
    EXPECT_EQ(w->match.runFlags & 0x80004u, 0x80000u);
    EXPECT_EQ(w->match.seqWord5 & 1, 1);

    // The player has walked off and the change is applied.
    w->match.runFlags &= ~0x4u;
    w->shared.subs[1].pendingCount = 0;
    w->shared.subs[1].current[6] = 15;
    stage.frame();
    // The substitution step hands over to step 2, but the phase has not been re-entered yet.
    EXPECT_EQ(w->match.sequenceStep, 2);
    EXPECT_EQ(w->match.previousPhase, kPhaseOpenPlay);
    stage.frame();
    EXPECT_EQ(w->match.previousPhase, kPhaseGoalKick) << "the phase is entered again";
    // Re-entering the phase clears 0x80000 and the low bit of seqWord5.
    EXPECT_EQ(w->match.runFlags & 0x80000u, 0u);
    EXPECT_EQ(w->match.seqWord5 & 1, 0);
}

TEST(MatchSequences, OffsideAndFreeKickAwardsWalkTheReferee)
{
    // Three awards that all end in a free kick after the offside stoppage phase.
    for (int code : {int{kMatchEventOffside}, int{kMatchEventFreeKickA}, int{kMatchEventFreeKickB}}) {
        SCOPED_TRACE(code);
        auto w = makeMatchWorld();
        w->match.foulOffender = 20;
        Stage stage(*w);
        Match_dispatchEvent(*w, code, 0);
        stage.notePhase();
        const PlayerState& ref = w->players[kRefereeRow];
        EXPECT_EQ(ref.targetKind, 1) << "the referee walks to a point of his own";
        EXPECT_EQ(ref.motionFlags & 0x1, 0x1);
        // At distance 100 the referee is still short of his point, so the two free-kick awards
        // stay at step 1. Offside is already at the restart after these frames.
        w->players[kRefereeRow].targetDist = 100;
        for (int i = 0; i < 60; ++i)
            stage.frame();
        EXPECT_EQ(w->match.sequence, code == kMatchEventOffside ? kSeqRestart : w->match.sequence);
        if (code != kMatchEventOffside) {
            EXPECT_EQ(w->match.sequenceStep, 1) << "the referee is not there yet";
            // At 32 the referee counts as arrived, and the award moves on.
            w->players[kRefereeRow].targetDist = 32;
            stage.frame();
        }
        ASSERT_TRUE(stage.untilIdle());
        EXPECT_THAT(stage.phases, ElementsAre(kPhaseOpenPlay, kPhaseOffsideStoppage, kPhaseFreeKick));
    }
}

TEST(MatchSequences, PeriodEndWithAndWithoutThePresentation)
{
    // rules goes into options.rules and cutScene into the cut-scene word. frames is the total
    // expected until the sequence is idle.
    struct Case {
        const char* what;
        uint16_t rules;
        uint32_t cutScene;
        int frames;
    };
    // Two ticks a frame: the long whistle's two steps of 45 ticks, the end
    // whistle's 31, the gate, then the steps below to the end.
    constexpr int kWhistles = 23 + 23 + 16 + 1;
    const Case cases[] = {
        {"straight on", 3, 0, kWhistles + 1 + 1 + 1},                 // 3 -> 11, 12, done
        {"waits for the cut-scene", 3 | 0x40, 1, kWhistles + 1 + 3},  // 3 -> 5, 11, 12, done
        {"gives up on the cut-scene", 3 | 0x40, 0, kWhistles + 1 + 12001 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = makeMatchWorld();
        // Bit 0x40 of the rules word brings in the cut-scene wait. Without it, step 3 jumps
        // straight to 11.
        w->options.rules = c.rules;
        w->match.cutSceneFlags = c.cutScene;
        w->match.endSignal = 2;
        w->match.outcome = kOutcomeByScore;
        w->match.winner = 1;
        w->match.goals[1] = 2;
        w->match.periodKind = kPeriodGoldenGoal;
        Stage stage(*w);
        Match_dispatchEvent(*w, kMatchEventPeriodEnd, 0);
        stage.notePhase();
        ASSERT_TRUE(stage.untilAt(kSeqPeriodEnd, 3));
        stage.frame();
        // After step 3: 11 with no cut-scene wait, 5 when the cut-scene word is already set, and 4
        // while it is still waited for.
        EXPECT_EQ(w->match.sequenceStep, (c.rules & 0x40) ? (c.cutScene ? 5 : 4) : 11);
        ASSERT_TRUE(stage.untilIdle());
        EXPECT_EQ(stage.frames, c.frames);
        EXPECT_EQ(w->match.status & 0x20u, 0x20u);
        EXPECT_EQ(w->match.runFlags & 0xC0u, 0u);
        EXPECT_EQ(w->match.seqWords[1], 1) << "the end of the sequence sets it again";
        EXPECT_EQ(w->players[kRefereeRow].moveFlagsHigh & 0x400, 0x400);
        EXPECT_THAT(stage.phases, ElementsAre(kPhaseOpenPlay, kPhaseWhistleWait, kOutcomeByScore));
        // The winner, team 1, is also the restart team after the period end.
        EXPECT_EQ(w->match.restartTeam, 1);
        EXPECT_THAT(describeEvents(*w), ElementsAre("kind 2 team 1 player 255 data 16 2",
                                                    "kind 3 team 1 player 255 data 0 2"));
    }
}

// During the goal show's wait, a skip request at step 4 moves on to step 5 with 0x80 set and both
// 0x4000 and 0x40 clear.
TEST(MatchSequences, SkipRequestFastForwardsTheGoalShow)
{
    auto w = makeMatchWorld();
    w->match.scorer = 1;
    w->match.cutSceneFlags = 0;
    Stage stage(*w);
    Match_dispatchEvent(*w, kMatchEventGoal, 0);
    ASSERT_TRUE(stage.untilAt(kSeqGoal, 4));
    // Bit 0x2000 is the skip request that the step reads on the next frame.
    w->match.runFlags |= 0x2000;
    stage.frame();
    EXPECT_EQ(w->match.runFlags & 0x4000u, 0u);
    EXPECT_EQ(w->match.runFlags & 0x80u, 0x80u);
    EXPECT_EQ(w->match.runFlags & 0x40u, 0u) << "a skipped wait does not set 0x40";
    EXPECT_EQ(w->match.sequenceStep, 5);
}

TEST(MatchSequences, KickOffPresentationAndAbandonment)
{
    // The only difference between the runs is whether clock time has passed before the kick-off.
    for (int abandon : {0, 1}) {
        auto w = makeMatchWorld();
        // No team has players on the pitch here: the walk-over check ends
        // the match unless clock time has passed.
        w->match.totalSeconds = abandon ? 0 : 1;
        Stage stage(*w);
        Match_dispatchEvent(*w, kMatchEventKickOff, 1);
        stage.notePhase();
        EXPECT_EQ(w->match.sequenceStep, 1);
        // The referee is moved far away, so his placement by step 5 can be seen.
        const Vec3 away = {12345, 0, 12345};
        w->players[kRefereeRow].pos = away;
        ASSERT_TRUE(stage.untilAt(kSeqKickOffShow, 5));
        stage.frame();
        const PlayerState& ref = w->players[kRefereeRow];
        EXPECT_NE(ref.pos, away) << "the referee is placed for the kick-off";
        // His target is set to his own position, so he stands still at the kick-off.
        EXPECT_EQ(ref.target.x, ref.pos.x);
        EXPECT_EQ(ref.target.z, ref.pos.z);
        if (abandon) {
            EXPECT_EQ(w->match.pendingRestart, kPhaseWhistleWait) << "the period end took over";
            EXPECT_NE(w->match.sequence, kSeqRestart);
        } else {
            EXPECT_EQ(w->match.sequence, kSeqRestart);
            EXPECT_EQ(w->match.phase, kPhaseKickOff);
        }
    }
}

// Two short sequences: a shoot-out miss started by hand through the queue, and a near-miss raised
// as a goal kick.
TEST(MatchSequences, ShootoutMissAndNearMiss)
{
    {
        SCOPED_TRACE("shoot-out miss");
        auto w = makeMatchWorld();
        w->match.pendingRestart = kPhaseShootoutKick;
        MatchSeq_clear(*w);
        MatchSeq_push(*w, kSeqShootoutMiss);
        MatchSeq_startNext(*w, 1);
        // Starting the sequence already sets its phase, before any frame runs.
        EXPECT_EQ(w->match.phase, kPhaseShootoutMissShow);
        const Vec3 away = {12345, 0, 12345};
        w->players[kRefereeRow].pos = away;
        Stage stage(*w);
        ASSERT_TRUE(stage.untilIdle());
        // 16 frames of waiting and then four single-frame steps, 20 frames in all.
        EXPECT_EQ(stage.frames, 16 + 1 + 1 + 1 + 1);
        EXPECT_NE(w->players[kRefereeRow].pos, away) << "the referee is placed";
        EXPECT_GE(placements(*w), 1);
        EXPECT_EQ(w->ball.placePos, w->ball.restartSpot);
    }
    {
        SCOPED_TRACE("near-miss goal kick");
        auto w = makeMatchWorld();
        Stage stage(*w);
        Match_dispatchEvent(*w, kMatchEventNearMissGoalKick, 0);
        stage.notePhase();
        // The near miss sets the kick-off cue when it is dispatched.
        EXPECT_EQ(w->match.kickOffCue, 1);
        ASSERT_TRUE(stage.untilIdle());
        EXPECT_THAT(stage.phases,
                    ElementsAre(kPhaseOpenPlay, kPhaseNearMissGoalKick, kPhaseGoalKick));
        EXPECT_THAT(describeEvents(*w), ElementsAre("kind 25 team 0 player 255 data 0 0"));
    }
}

// With dispatcher 3 and no cut-scene word, the kick-off becomes a presentation that times out and
// ends the match by target.
TEST(MatchSequences, PresentationModeEndsTheMatch)
{
    auto w = makeMatchWorld();
    w->match.dispatcher = 3;
    w->match.cutSceneFlags = 0;
    Stage stage(*w);
    Match_dispatchEvent(*w, kMatchEventKickOff, 0);
    ASSERT_TRUE(stage.untilIdle());
    // The same 12001-frame give-up as the period end, plus three frames.
    EXPECT_EQ(stage.frames, 12001 + 3);
    EXPECT_EQ(w->match.status & 0x30u, 0x30u);
    EXPECT_EQ(w->match.outcome, kOutcomeByTarget);
    EXPECT_EQ(w->match.runFlags & 0xC0u, 0u);
}

// A practice drill: the corner is set up in the first frame with a random aim point, and the first
// ball out ends the drill.
TEST(MatchSequences, PracticeCornerDrawsAnAimPointAndStops)
{
    auto w = makeMatchWorld();
    seed(*w);
    w->options.mode = 1;
    w->match.dispatcher = 1;
    w->match.practiceKind = 0;
    w->ball.pos = Vec3{0, 0, 0};
    Stage stage(*w);
    Match_dispatchEvent(*w, kMatchEventKickOff, 0);

    // The drill's set piece runs whole in the first frame, then the restart
    // starts in the same call.
    Rng replica = w->rng;
    stage.frame();
    int x = 0;
    int z = 0;
    int draws = 0;
    // Each try takes two draws. x falls in (halfWidth - width, halfWidth] and z in [0,
    // halfLength). Tries repeat while the point lies inside the box, past boxLine and within
    // boxHalfWidth of the centre.
    do {
        const uint32_t r1 = Rng_step(replica);
        const uint32_t r2 = Rng_step(replica);
        draws += 2;
        // For example, with width 100 and halfWidth 50, r1 % 100 = 30 gives x = 20.
        x = w->pitch.halfWidth - static_cast<int>(r1 % static_cast<uint32_t>(w->pitch.width));
        z = static_cast<int>(r2 % static_cast<uint32_t>(w->pitch.halfLength));
    } while (z > w->pitch.boxLine && std::abs(x) < w->pitch.boxHalfWidth);
    // Equal generators after the replay mean the frame made exactly draws steps.
    EXPECT_TRUE(sameRng(replica, w->rng)) << draws << " draws expected";
    // The drawn point is stored in setPiece words 3 and 5.
    EXPECT_EQ(w->match.setPiece[3], x);
    EXPECT_EQ(w->match.setPiece[5], z);
    // Begun for the drill's taker (row 0), then reset.
    EXPECT_EQ(w->match.setPiece[6], 0);
    EXPECT_EQ(w->match.setPiece[0], 0) << "set-piece stage after the reset";
    EXPECT_EQ(w->match.sequence, kSeqRestart);
    EXPECT_EQ(w->match.phase, kPhaseCorner);

    ASSERT_TRUE(stage.untilIdle());
    Match_dispatchEvent(*w, kMatchEventOpenPlay, 0);
    stage.notePhase();
    // The ball goes out for team 0: the attempt is over.
    Match_dispatchEvent(*w, kMatchEventThrowIn, 0);
    EXPECT_EQ(w->match.practiceStop, 1);
    EXPECT_EQ(w->match.practiceResult, 5);
    ASSERT_TRUE(stage.untilIdle());
    EXPECT_THAT(stage.phases, ElementsAre(kPhaseOpenPlay, kPhaseCorner, kPhaseOpenPlay,
                                          kPhaseWhistleWait));
    // Status bit 0x2 is set after the stop.
    EXPECT_EQ(w->match.status & 0x2u, 0x2u);
    // A kick-off after the stop is dropped instead of starting a sequence.
    Match_dispatchEvent(*w, kMatchEventKickOff, 0);
    EXPECT_EQ(w->match.sequence, kSeqNone) << "dropped after the stop";
    // Only the set piece's taker taking the ball.
    for (const SimEvent& e : w->events)
        EXPECT_EQ(e.kind, 32);
}

TEST(MatchSequences, PracticeAimHeadsForTheGoal)
{
    // The set piece's taker word left non-zero (team 1's taker, row 11)
    // draws no aim point; the heading is aimed twice when a controller
    // changed hands this frame.
    auto w = makeMatchWorld();
    seed(*w);
    const Rng before = w->rng;
    w->match.practiceKind = 1;
    w->match.pendingRestart = kPhaseFreeKick;
    w->match.restartTeam = 1;
    // runFlags starts as 0x8 alone, which covers the case of the heading aimed twice.
    w->match.runFlags = 0x8;
    MatchSeq_clear(*w);
    MatchSeq_push(*w, kSeqPracticeSetPiece);
    MatchSeq_startNext(*w, 1);
    // No aim-point draw was made, unlike the corner drill.
    EXPECT_TRUE(sameRng(before, w->rng));
    // The taker word holds team 1's first row on the pitch.
    EXPECT_EQ(w->match.setPiece[6], w->teams[1].onPitch[0]);
    EXPECT_EQ(w->match.setPiece[0], 0) << "set-piece stage after the reset";
    EXPECT_EQ(w->match.phase, kPhaseFreeKick) << "the drill's restart kind";
    EXPECT_EQ(w->match.sequence, kSeqNone);
}

// The dead-ball sequence waits while the ball still rolls. Once it stops, it raises a throw-in and
// starts the restart.
TEST(MatchSequences, DeadBallRaisesAThrowIn)
{
    auto w = makeMatchWorld();
    // A non-zero ground speed keeps the sequence waiting for all 100 frames below.
    w->ball.groundSpeed = 0x8000;
    w->ball.possessor = -1;
    w->match.phase = kPhaseOpenPlay;
    MatchSeq_clear(*w);
    MatchSeq_push(*w, kSeqDeadBall);
    MatchSeq_startNext(*w, 1);
    Stage stage(*w);
    for (int i = 0; i < 100; ++i)
        stage.frame();
    EXPECT_EQ(w->match.sequence, kSeqDeadBall);
    w->ball.groundSpeed = 0;
    stage.frame();
    EXPECT_EQ(w->match.sequence, kSeqRestart);
    EXPECT_EQ(w->match.phase, kPhaseThrowIn);
    EXPECT_THAT(describeEvents(*w), ElementsAre("kind 23 team 0 player 255 data 0 0"));
}

// Reset from the middle of a foul sequence clears the sequence and its words. It sets several
// referee motion values, but not speedCap.
TEST(MatchSequences, ResetRestoresTheRefereesMotionWords)
{
    auto w = makeMatchWorld();
    w->match.sequence = kSeqFoul;
    w->match.sequenceStep = 6;
    w->match.seqWords[3] = 6;
    w->players[kRefereeRow].speedCap = 0xA0000;
    MatchSeq_reset(*w);
    const PlayerState& referee = w->players[kRefereeRow];
    EXPECT_EQ(w->match.sequence, kSeqNone);
    // The four sequence words return to 0, 1, 1, 0.
    EXPECT_THAT(w->match.seqWords, ElementsAre(0, 1, 1, 0));
    // The referee's speed cap keeps the value set before the reset.
    EXPECT_EQ(referee.speedCap, 0xA0000);
    EXPECT_EQ(referee.sprintSpeed, 0x40000);
    EXPECT_EQ(referee.accelRun, 0x18000);
    EXPECT_EQ(referee.invAccelSprint, 0xAAAA);
    EXPECT_EQ(referee.headPitchRest, -14);
    EXPECT_EQ(referee.animCallback, 0x6757FC) << "the referee is put into his standing clip";
    EXPECT_EQ(referee.skillDir, 0);
}

TEST(MatchSequences, UnknownKindsDoNothing)
{
    // Kinds outside the known sequences, on both sides of the range.
    for (int kind : {0, 17, -1}) {
        auto w = makeMatchWorld();
        w->match.sequence = kind;
        MatchSeq_run(*w, kind);
        EXPECT_EQ(w->match.sequence, kind);
        // Running an unknown kind changes nothing and records no call.
        EXPECT_TRUE(vd26::sim::doubles::seamCalls().empty());
    }
}

// ---- a scripted match --------------------------------------------------------

TEST(MatchSequences, ScriptedMatchIsReproducible)
{
    // Two plays of the same script must give identical lines.
    const std::vector<std::string> first = headless::playEventsScript();
    const std::vector<std::string> second = headless::playEventsScript();
    EXPECT_EQ(first, second);
    // Printed so that builds (Debug, Release, sanitizers) can be compared.
    for (const std::string& line : first)
        std::printf("%s\n", line.c_str());

    std::vector<int> kinds;
    // Every line but the last is an event line in the form "kind N ...". substr(5) skips "kind ",
    // so "kind 3 team 1" yields 3.
    for (size_t i = 0; i + 1 < first.size(); ++i)
        kinds.push_back(std::stoi(first[i].substr(5)));
    EXPECT_THAT(kinds, ElementsAre(kEventKickOff, kEventGoal, kEventThrowIn, kEventFoul, kEventFreeKick,
                                   kEventBooking, kEventCorner, kEventPeriodEnd, kEventKickOff,
                                   kEventOffside, kEventGoalKick, kEventFoul, kEventFreeKick,
                                   kEventBooking, kEventGoal, kEventPeriodEnd, kEventMatchEnd));
    // The last event line: kind 3 for team 1.
    EXPECT_EQ(first[first.size() - 2], "kind 3 team 1 player 255 data 1 1");
}

// ---- a whole match on the time loop ---------------------------------------------

namespace {

// Owns one SimRunner built into zero-filled, correctly aligned raw memory. The destructor runs the
// runner's destructor before freeing with the same alignment.
struct RunnerStorage {
    RunnerStorage(Options const& options, unsigned seed)
        : storage(::operator new(sizeof(SimRunner), std::align_val_t{alignof(SimRunner)}))
    {
        // Callers zero-fill the storage, so the bytes between members are set.
        std::memset(storage, 0, sizeof(SimRunner));
        // Placement new builds the runner in the zeroed bytes, with no match data, the given
        // options and seed.
        runner = new (storage) SimRunner(noMatchData(), options, seed);
    }
    ~RunnerStorage()
    {
        runner->~SimRunner();
        ::operator delete(storage, std::align_val_t{alignof(SimRunner)});
    }
    // Copying is deleted because two owners would destroy and free the same storage twice.
    RunnerStorage(const RunnerStorage&) = delete;
    RunnerStorage& operator=(const RunnerStorage&) = delete;

    static MatchData const& noMatchData()
    {
        // One value-initialised MatchData, built on first use and shared by every runner for the
        // rest of the program.
        static const MatchData empty{};
        return empty;
    }

    void* storage;
    SimRunner* runner;
};

// What the players would do, by runner tick: the stoppage to raise.
struct Scripted {
    // The runner tick from which this stoppage may be raised. It is raised only once play is open.
    long tick;
    int code;
    int team;
    int row; // scorer or offender
};

// A whole match through SimRunner with the player subsystems standing in:
// the script raises goals, balls out and fouls in open play, takes every
// restart once its line-up stands (event 11), and leaves the presentation's
// cut-scene word at "finished" as a live match that shows none would. One
// line per SimEvent, then the final hash.
std::vector<std::string> playWholeMatch()
{
    Options options;
    // Two-minute halves keep the whole match short.
    options.halfMinutes = 2;
    RunnerStorage run(options, 11898);
    SimRunner& runner = *run.runner;
    World& w = runner.world;
    // What the player set-up would have done: list places, teams and
    // attribute records; the ball lies in the centre circle, nobody on it.
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        PlayerState& p = w.players[row];
        p.team = row / kTeamPlayers;
        p.teamIndex = row % kTeamPlayers;
        p.attrIndex = p.team * kSquadPerTeam + p.teamIndex;
        w.teams[p.team].onPitch[p.teamIndex] = row;
    }
    w.ball.possessor = -1;
    // Entries fire in order. One that comes due during a restart waits until open play, which
    // pushes the later ones back too.
    const Scripted script[] = {
        {300, kMatchEventGoal, 1, 14},        {1200, kMatchEventThrowIn, 0, -1},
        {2000, kMatchEventFoul, 1, 6},        {2900, kMatchEventCorner, 1, -1},
        {4100, kMatchEventGoalKick, 0, -1},   {4600, kMatchEventGoal, 0, 8},
        {5300, kMatchEventFoul, 0, 20},       {6200, kMatchEventNearMissGoalKick, 1, -1},
        {6900, kMatchEventGoal, 0, 13},
    };
    size_t next = 0;
    std::vector<std::string> lines;
    size_t seen = 0;
    long ticks = 0;
    // The loop stops when tick() returns false or after 200000 ticks, whichever comes first.
    for (bool more = true; more && ticks < 200000; ++ticks) {
        MatchState& m = w.match;
        // The taker plays the ball once the line-up has finished.
        if (m.phase <= kPhaseShootoutKick && m.sequence == kSeqNone && (m.status & 0x20) == 0)
            Match_dispatchEvent(w, kMatchEventOpenPlay, m.restartTeam);
        if (next < std::size(script) && ticks >= script[next].tick && m.phase == kPhaseOpenPlay) {
            const Scripted& s = script[next++];
            headless::raiseStoppage(w, s.code, s.team, s.row);
        }
        // Nobody here can kick: a restart taker's ball is let go in open
        // play, as his kick would, so the period can end.
        if (m.phase == kPhaseOpenPlay && w.ball.possessor >= 0 && w.ball.possessor < 2 * kTeamPlayers)
            Ball_releaseFromPossessor(w, w.ball.possessor);
        more = runner.tick();
        // seen marks the events already turned into lines, so each event is printed once.
        for (; seen < w.events.size(); ++seen) {
            const SimEvent& e = w.events[seen];
            lines.push_back(vd26::format("tick {} {}", e.tick, describe(e)));
        }
    }
    // The last line says whether the runner finished, with the tick count, the score and the state
    // hash, so two runs can be compared.
    lines.push_back(vd26::format("{} after {} runner ticks: goals {}-{}, hash {:016x}",
                                 runner.finished ? "match over" : "stopped", ticks, w.match.goals[0],
                                 w.match.goals[1], stateHash(w)));
    return lines;
}

} // namespace

TEST(MatchSequences, WholeMatchOnTheTimeLoop)
{
    const std::vector<std::string> first = playWholeMatch();
    EXPECT_EQ(first, playWholeMatch());
    for (const std::string& line : first)
        std::printf("%s\n", line.c_str());
    ASSERT_FALSE(first.empty());
    // rfind with position 0 tests that the last line starts with "match over", that is, the runner
    // finished before the tick cap.
    EXPECT_EQ(first.back().rfind("match over", 0), 0u) << first.back();
}
