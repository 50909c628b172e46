/*
 * Tests the penalty shoot-out logic on a fixture world from makeMatchWorld. The tests cover how
 * each side's kick order is built and how the start event sets up the first kick. Kicks are fed
 * alternately until one side can no longer be caught or sudden death splits them, with their
 * effects on the display slots, goal list, events and sequence queue. Match_onShootoutEvent takes
 * an event code and a side: code 0 starts the shoot-out, kScored and kMissed record a kick, and
 * other codes are checked one by one. Each test builds its own world, so nothing carries over
 * between tests.
 */
#include "sim/match/shootout.hpp"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/anim/anim_sequences.hpp"
#include "sim/match_fixture.hpp"
#include "sim/team/formation.hpp"

using namespace vd26::sim;
using namespace vd26::sim::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Event codes for a kick result: these tests pass 6 for a goal and 1 for a miss.
constexpr int kScored = 6;
constexpr int kMissed = 1;

// Enters the shoot-out period and sends the start event with `first` as the opening side; kicks()
// depends on the next-side bit this sets.
std::unique_ptr<World> shootoutWorld(int first = 0)
{
    auto w = makeMatchWorld();
    w->match.periodKind = kPeriodShootout;
    Match_onShootoutEvent(*w, 0, first);
    return w;
}

// Kicks alternately from the first side's point of view: 'g' a goal, 'm' a miss.
void kicks(World& w, const char* results)
{
    for (const char* c = results; *c; ++c) {
        // The side is read from shootoutState before each kick, so results alternate as the code
        // decides; with team 0 first, "gm" is a team 0 goal then a team 1 miss.
        const int side = static_cast<int>(w.match.shootoutState & kShootNextSide);
        Match_onShootoutEvent(w, *c == 'g' ? kScored : kMissed, side);
    }
}

std::vector<int> orderOf(World const& w, int team, int count)
{
    // Copies the first `count` entries of the team's kick order so a whole sequence can be
    // compared at once.
    return {w.match.kickOrder[team], w.match.kickOrder[team] + count};
}

} // namespace

TEST(ShootoutOrder, ListedTakersFirstThenTheRestAndTheKeeperLast)
{
    auto w = makeMatchWorld();
    TeamState& t = w->teams[1];
    t.takers[4] = 9;
    t.takers[5] = 2;
    t.takers[6] = 20; // on the bench: skipped
    t.takers[7] = 9;  // listed twice: kicks once
    buildKickOrder(*w, 1);
    // Listed takers come first (9 then 2), the benched 20 and the second 9 are dropped, the other
    // outfielders follow in squad order, and keeper 0 goes last.
    EXPECT_EQ(orderOf(*w, 1, 11), (std::vector<int>{9, 2, 1, 3, 4, 5, 6, 7, 8, 10, 0}));

    // The keeper met last is the one kept for the end.
    w->players[11 + 5].slot = 0;
    // Row 16 is team 1's squad index 5; with slot 0 it is met after index 0, so 5 takes the last
    // place among the ten checked entries.
    buildKickOrder(*w, 1);
    EXPECT_EQ(orderOf(*w, 1, 10), (std::vector<int>{9, 2, 1, 3, 4, 6, 7, 8, 10, 5}));
}

TEST(ShootoutOrder, SmallSides)
{
    auto w = makeMatchWorld();
    // The sentinel 77 shows which entries buildKickOrder leaves untouched.
    for (auto& e : w->match.kickOrder[0])
        e = 77;
    w->teams[0].playersOnPitch = 0;
    buildKickOrder(*w, 0);
    EXPECT_EQ(orderOf(*w, 0, 2), (std::vector<int>{77, 77})) << "nobody on the pitch: left empty";

    w->teams[0].playersOnPitch = 1; // only the keeper: nobody to add
    buildKickOrder(*w, 0);
    EXPECT_EQ(w->match.kickOrder[0][0], 77);

    w->teams[0].playersOnPitch = 2;
    buildKickOrder(*w, 0);
    // Two on the pitch gives one outfielder (1) followed by the keeper (0).
    EXPECT_EQ(orderOf(*w, 0, 2), (std::vector<int>{1, 0}));
}

TEST(Shootout, StartSetsUpTheFirstKick)
{
    auto w = makeMatchWorld();
    Formation_initZoneScales(*w);
    w->match.phase = 14;
    w->teams[1].direction = 0;
    doubles::clearSeamCalls();
    // Starts with side 1 kicking first, after clearing recorded seam calls so only this event's
    // calls remain.
    Match_onShootoutEvent(*w, 0, 1);
    const MatchState& m = w->match;
    EXPECT_EQ(m.shootoutState, 1u);
    EXPECT_EQ(m.shootout[kShootFirst], 1);
    EXPECT_EQ(m.shootout[kShootLeft], 5);
    EXPECT_EQ(m.shootout[kShootLeft + 1], 5);
    EXPECT_EQ(m.shootout[kShootSlot + 1], 1);
    // Team 1's rows begin at 11, so its first kicker, squad index 1 in slot+1, is row 11 + 1 = 12.
    EXPECT_EQ(m.shootoutTaker, 12);
    EXPECT_EQ(m.shootout[kShootDisplay + 5], kShotToKick);
    EXPECT_EQ(m.pendingRestart, kPhaseShootoutKick);
    EXPECT_EQ(w->ball.restartSpot, (Vec3{0, 0, w->pitch.spotZ[0]}));
    EXPECT_EQ(w->timing.footPossessor, -1);
    EXPECT_EQ(m.phase, kPhaseKickOffShow);
    EXPECT_EQ(m.previousPhase, 14);
    EXPECT_EQ(m.kickOffCue, 1);
    EXPECT_EQ(m.restartTeam, 1);
    EXPECT_EQ(m.sequence, 3);
    // seqQueue is a five-entry ring; the last entry written sits just before seqWrite, wrapping to
    // index 4 when seqWrite is 0.
    EXPECT_EQ(m.seqQueue[m.seqWrite == 0 ? 4 : m.seqWrite - 1], 4);
    // The spot's zone, the ball placed there, then the other keeper reset.
    // The spot at -1968 of a 5088 pitch lies in row 3 of 21, middle column 6.
    EXPECT_THAT(w->ball.restartZone, ElementsAre(6 + 13 * 3, kZoneCount - 1 - (6 + 13 * 3)));
    EXPECT_EQ(w->ball.placePos, w->ball.restartSpot);
    // pos16 holds the same spot scaled by 65536.
    EXPECT_EQ(w->ball.pos16, (Vec3{0, 0, w->pitch.spotZ[0] * 65536}));
    const PlayerState& keeper = w->players[0];
    EXPECT_EQ(keeper.seqWord, static_cast<int32_t>(0x80000000u)) << "the other keeper is reset";
    EXPECT_EQ(keeper.flags & 0x80030, 0x80030);
}

TEST(Shootout, ThreeNilEndsAfterTheThirdMiss)
{
    auto w = shootoutWorld(0);
    kicks(*w, "gmgmg");
    // After "gmgmg" team 0 has 3 and two kicks left, while team 1 has 0 and three left, so 3 is
    // still within reach.
    EXPECT_EQ(w->match.shootoutState & kShootDecided, 0u) << "team 1 could still reach 3";
    EXPECT_TRUE(w->match.shootoutState & kShootMustScore);
    doubles::clearSeamCalls();
    // Team 1's third miss leaves 0 with two kicks left, which cannot reach 3, so the shoot-out is
    // decided.
    kicks(*w, "m");
    const MatchState& m = w->match;
    EXPECT_TRUE(m.shootoutState & kShootDecided);
    // The winner is credited with a single goal in the match score, not the shoot-out tally.
    EXPECT_EQ(m.goals[0], 1);
    EXPECT_EQ(m.goals[1], 0);
    EXPECT_EQ(m.winner, 0);
    EXPECT_EQ(m.shootout[kShootGoals], 3);
    EXPECT_EQ(m.shootout[kShootLeft + 1], 2);
    EXPECT_EQ(m.pendingRestart, 8) << "the period ends at once";
    EXPECT_TRUE(m.status & 0x10);
    EXPECT_EQ(m.sequence, 9);

    // Display: team 0 scored three, team 1 missed three.
    EXPECT_THAT(std::vector<int>(m.shootout, m.shootout + 10),
                ElementsAre(2, 2, 2, 0, 0, 1, 1, 1, 0, 0));
    EXPECT_THAT(std::vector<int>(m.shootout + 10, m.shootout + 13), ElementsAre(1, 2, 3));
    EXPECT_THAT(std::vector<int>(m.shootout + 15, m.shootout + 18), ElementsAre(12, 13, 14));

    // Six kicks in the goal list: team, missed, penalty, shoot-out period, squad index, turn.
    ASSERT_EQ(m.goalCount, 6);
    EXPECT_EQ(m.goalList[0], 0x0 | 0x4 | 0x8 | (1 << 8) | (0 << 16));
    // The sixth kick is team 1's third: missed, taken by squad index 3, in turn 2.
    EXPECT_EQ(m.goalList[5], 0x1 | 0x2 | 0x4 | 0x8 | (3 << 8) | (2 << 16));

    // Events 30 and 31 with the running score.
    ASSERT_EQ(w->events.size(), 6u);
    EXPECT_EQ(w->events[4].kind, 30);
    EXPECT_EQ(w->events[4].player, 3);
    EXPECT_EQ(w->events[4].data0, 3);
    EXPECT_EQ(w->events[5].kind, 31);
    EXPECT_EQ(w->events[5].team, 1);
    EXPECT_EQ(w->events[5].player, 14);
    EXPECT_EQ(w->events[5].data1, 0);

    // A kick recorded after the decision changes nothing.
    EXPECT_EQ(recordShootoutKick(*w, 1), 0);
    EXPECT_EQ(m.goalCount, 6);
}

TEST(Shootout, FlagsOfTheLastKick)
{
    auto w = shootoutWorld(0);
    kicks(*w, "g");
    // Bits 17 and 18 of runFlags follow the last kick; the next lines show each case.
    EXPECT_EQ(w->match.runFlags & 0x60000u, 0x20000u) << "scored by team 0";
    EXPECT_EQ(w->match.restartTeam, 1);
    EXPECT_EQ(w->match.sequence, 7);
    kicks(*w, "m");
    EXPECT_EQ(w->match.runFlags & 0x60000u, 0x00000u) << "team 1 missed: team 0 favoured";
    EXPECT_EQ(w->match.sequence, 8);
    kicks(*w, "m");
    EXPECT_EQ(w->match.runFlags & 0x60000u, 0x40000u) << "team 0 missed: team 1 favoured";
}

TEST(Shootout, SuddenDeathAfterFiveEach)
{
    auto w = shootoutWorld(0);
    // In order the kicks give team 0 g,g,g,g,m and team 1 g,g,g,g,m, so 4-4 after five each.
    kicks(*w, "ggggggggmm");
    const MatchState& m = w->match;
    // Each side is left one kick at a time for sudden death.
    EXPECT_EQ(m.shootout[kShootLeft], 1);
    EXPECT_EQ(m.shootout[kShootLeft + 1], 1);
    EXPECT_EQ(m.shootout[kShootTurn], 5);
    EXPECT_EQ(m.shootout[kShootDisplay], kShotToKick) << "a new block of five";
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(m.shootout[kShootDisplay + i], kShotNone);
    EXPECT_EQ(m.shootout[kShootRows + 4], 5) << "kicker rows stay";
    EXPECT_EQ(m.shootout[kShootSlot], 6);

    kicks(*w, "gg"); // 5-5: another turn
    EXPECT_EQ(m.shootoutState & kShootDecided, 0u);
    EXPECT_EQ(m.shootout[kShootLeft], 1);
    // Team 0 scores and team 1 misses, making 6-5, which decides it in that turn.
    kicks(*w, "gm"); // 6-5
    EXPECT_TRUE(m.shootoutState & kShootDecided);
    EXPECT_EQ(m.winner, 0);
    EXPECT_EQ(m.goals[0], 1);
}

TEST(Shootout, TenPlayersRestartTheirOrderAfterTenTurns)
{
    auto w = makeMatchWorld();
    w->teams[1].playersOnPitch = 10;
    Match_onShootoutEvent(*w, 0, 0);
    // Twenty goals are ten turns each at 10-10; team 1 has only ten kickers.
    kicks(*w, "gggggggggggggggggggg"); // ten turns, level
    // Team 0's eleventh kick makes team 1 next, and its order wraps to the first entry.
    kicks(*w, "g");
    EXPECT_EQ(w->match.shootout[kShootSlot + 1], w->match.kickOrder[1][0]);
    EXPECT_EQ(w->match.shootoutTaker, 11 + w->match.kickOrder[1][0]);
}

TEST(Shootout, ASideWithNobodyOnThePitchHasNoKicker)
{
    auto w = makeMatchWorld();
    w->teams[1].playersOnPitch = 0;
    Match_onShootoutEvent(*w, 0, 0);
    kicks(*w, "g");
    // With nobody on the pitch, team 1's kicker is -1.
    EXPECT_EQ(w->match.shootoutTaker, -1);
    kicks(*w, "m");
    // That missing kicker is recorded as 0xFF for team and player in the event and in the goal
    // list's squad byte.
    EXPECT_EQ(w->events.back().team, 0xFF);
    EXPECT_EQ(w->events.back().player, 0xFF);
    EXPECT_EQ(w->match.goalList[1] >> 8 & 0xFF, 0xFF);
}

TEST(Shootout, GoalListKeepsItsLastEightyWords)
{
    auto w = shootoutWorld(0);
    // Fills the list to its 80-word limit, each word tagged with its index in bits 16 and up.
    w->match.goalCount = 80;
    for (int i = 0; i < 80; ++i)
        w->match.goalList[i] = i << 16 | 0xF0;
    kicks(*w, "g");
    // The oldest word is dropped and the rest move down one, so the count stays 80 and slot 0 now
    // holds old word 1.
    EXPECT_EQ(w->match.goalCount, 80);
    EXPECT_EQ(w->match.goalList[0], 1 << 16 | 0xF0);
    EXPECT_EQ(w->match.goalList[79], 0xF0 | 0x4 | 0x8 | 1 << 8) << "bits 4..7 of the slot are kept";
}

TEST(Shootout, OtherCodes)
{
    auto w = shootoutWorld(0);
    // Snapshots the queue and read index so a code that should change nothing can be compared.
    const auto queue = std::vector<int>(w->match.seqQueue, w->match.seqQueue + 5);
    const int read = w->match.seqRead;
    Match_onShootoutEvent(*w, 7, 1);
    EXPECT_EQ(std::vector<int>(w->match.seqQueue, w->match.seqQueue + 5), queue) << "a foul is ignored";
    EXPECT_EQ(w->match.seqRead, read);
    EXPECT_EQ(w->match.sequence, 3);

    // Each of these codes resets seqRead to 1 and sequence to 0.
    for (int code : {5, 8, 9, 10, 13, 14, 15, 17}) {
        SCOPED_TRACE(code);
        Match_onShootoutEvent(*w, code, 0);
        EXPECT_EQ(w->match.seqRead, 1);
        EXPECT_EQ(w->match.sequence, 0);
    }
}

TEST(Shootout, KickTakenReturnsToOpenPlayAndWaitsForTheBall)
{
    auto w = shootoutWorld(0);
    // Nonzero status, run and ball flags, a set 0x80 player bit and an arrival callback let the
    // test see the kick-taken event clear each one.
    w->match.status = 0x3;
    w->match.runFlags = 0x2;
    w->ball.ballFlags = 0x1;
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        w->players[row].flags |= 0x80;
        w->players[row].arrivalCallback = 3;
    }
    doubles::clearSeamCalls();
    Match_onShootoutEvent(*w, 11, 0);
    EXPECT_EQ(w->match.phase, kPhaseOpenPlay);
    EXPECT_EQ(w->match.status, 0u);
    EXPECT_EQ(w->match.runFlags, 0u);
    EXPECT_EQ(w->ball.ballFlags, 0u);
    EXPECT_EQ(w->match.sequence, 12);
    ASSERT_FALSE(w->events.empty());
    EXPECT_EQ(w->events.back().kind, 29);
    EXPECT_EQ(w->events.back().player, 1);
    // Both teams are let go and drop their arrival callbacks.
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        EXPECT_EQ(w->players[row].flags & 0x80, 0) << row;
        EXPECT_EQ(w->players[row].arrivalCallback, 0) << row;
    }
}

TEST(Shootout, KeeperRelease)
{
    auto w = makeMatchWorld();
    keeperRelease(*w, 1);
    // No possessor is set yet, so release does nothing and makes no seam calls.
    EXPECT_TRUE(doubles::seamCalls().empty()) << "the keeper does not hold the ball";
    w->matchData = &vd26::sim::testing::selfChainingSequences();
    // Row 11 is team 1's first row, standing in as its keeper holding the ball.
    w->ball.possessor = 11;
    w->ball.ballFlags = 0x20;
    w->players[11].facing = 300;
    // A human keeper hands his controller on once the ball is gone.
    w->players[11].controller = 1;
    keeperRelease(*w, 1);
    EXPECT_EQ(w->ball.possessor, -1);
    EXPECT_EQ(w->ball.lastPossessor, 11);
    EXPECT_EQ(w->ball.ballFlags & 0x20u, 0u);
    // The standing animation is picked from selfChainingSequences, and the yaw copies his facing
    // of 300.
    EXPECT_EQ(w->players[11].animSeq, 358 + 1) << "he stands, facing where he faced";
    EXPECT_EQ(w->players[11].animYaw, 300);
    EXPECT_EQ(w->players[11].controller, 0);
    int controlled = 0;
    for (int row = 12; row < 2 * kTeamPlayers; ++row)
        controlled += w->players[row].controller == 1;
    // Exactly one other team 1 row takes controller 1 after the keeper gives it up.
    EXPECT_EQ(controlled, 1);
}

TEST(Shootout, TeamActionPending)
{
    auto w = makeMatchWorld();
    EXPECT_EQ(teamActionPending(*w, 0), 0);
    // Row 4 is on team 0, so only team 0 reports a pending action.
    w->players[4].stateId = 0x83;
    EXPECT_EQ(teamActionPending(*w, 0), 1);
    EXPECT_EQ(teamActionPending(*w, 1), 0);
    w->players[15].stateId = 0x18F;
    EXPECT_EQ(teamActionPending(*w, 1), 1);
    w->players[15].stateId = 0x86;
    // Only some state ids count: 0x18F does and 0x86 does not.
    EXPECT_EQ(teamActionPending(*w, 1), 0);
    w->match.sequence = 5;
    // A nonzero match sequence makes the team report pending whatever its players' states.
    EXPECT_EQ(teamActionPending(*w, 1), 1);
}
