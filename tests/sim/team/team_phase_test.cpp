// Phase changes: formation routine, restart states, special jobs, the wall,
// and the team-wide operations around restarts.
#include "sim/team/team_phase.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/anim/anim_sequences.hpp"
#include "sim/doubles/doubles.hpp"
#include "sim/doubles/rules_world.hpp"
#include "sim/players/player.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/team/formation.hpp"
#include "sim/match/rules.hpp"
#include "sim/world/world.hpp"

// These tests check the phase change of match control on its own: entering
// a state, setting a move target and the restart keep-away are recorded
// here instead of run, so that the order of the calls, their call-now flags
// and the points asked for can be read back.
VD26_TEST_DOUBLE void vd26::sim::Player_setState(World&, int row, int state, int a1, int a2, bool force, bool runNow)
{
    doubles::seamCall("Player_setState", {row, state, a1, a2, force, runNow});
}
VD26_TEST_DOUBLE void vd26::sim::Player_moveToward_4BE804(World&, int row, Vec3 const& t)
{
    doubles::seamCall("Player_moveToward_4BE804", {row, t.x, t.y, t.z});
}
VD26_TEST_DOUBLE void vd26::sim::Player_lineUp_4BCDE0(World&, int) { doubles::seamCall("Player_lineUp_4BCDE0"); }

using namespace vd26::sim;
using doubles::seamArgsOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;
using ::testing::UnorderedElementsAreArray;

namespace {

constexpr int kHL = 2544; // size-2 pitch

using RowState = std::pair<int, int>;

class TeamPhase : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = doubles::makeRestartWorld();
        w->matchData = &vd26::sim::testing::selfChainingSequences();
        doubles::clearSeamCalls();
    }

    // Phase change for both teams as match control runs it.
    void changePhase(int phase, int restartTeam, Vec3 spot = {})
    {
        w->match.phase = phase;
        w->match.restartTeam = restartTeam;
        w->ball.restartSpot = spot;
        doubles::clearSeamCalls();
        Team_onPhaseChange(*w, 0);
        Team_onPhaseChange(*w, 1);
    }

    // (row, state) of Player_setState calls, started at once or not.
    std::vector<RowState> states(bool started) const
    {
        std::vector<RowState> out;
        for (const auto& a : seamArgsOf("Player_setState"))
            if ((a[5] != 0) == started)
                out.emplace_back(a[0], a[1]);
        return out;
    }

    static std::vector<RowState> team(int t, int state)
    {
        std::vector<RowState> out;
        for (int j = 0; j < kTeamPlayers; ++j)
            out.emplace_back(t * kTeamPlayers + j, state);
        return out;
    }

    static std::vector<RowState> both(int state)
    {
        auto out = team(0, state);
        for (auto rs : team(1, state))
            out.push_back(rs);
        return out;
    }

    std::unique_ptr<World> w;
};

// ---- the common steps ------------------------------------------------------

TEST_F(TeamPhase, CommonStepsComeFirst)
{
    auto& t = w->teams[0];
    t.aiPlayerE = 4;
    t.receiver = 6;
    w->match.inputPhaseWord = 9;
    w->players[3].flags = 0x4 | 0x10;
    w->players[3].animParam = 77;
    w->match.phase = kPhaseThrowIn;
    // A marking pair of team 0: the possession change dissolves it first.
    w->players[2].markTarget = 15 + 1;
    w->players[15].markedBy = 2 + 1;
    t.markingPairs = 1;
    Team_onPhaseChange(*w, 0);

    EXPECT_EQ(w->players[2].markTarget, 0);
    EXPECT_EQ(w->players[15].markedBy, 0);
    EXPECT_EQ(t.markingPairs, 0);
    const auto& calls = doubles::seamCalls();
    ASSERT_GE(calls.size(), 1u);
    // The wall player stands again.
    EXPECT_EQ(w->players[3].animSeq, 358 + 1);
    EXPECT_EQ(w->players[3].animParam, 0);
    EXPECT_EQ(w->players[3].flags, 0x10);
    EXPECT_EQ(t.aiPlayerE, -1);
    EXPECT_EQ(t.receiver, -1);
    EXPECT_EQ(w->match.inputPhaseWord, 0);

    // Open play keeps the receiver.
    SetUp();
    w->teams[0].receiver = 6;
    w->match.phase = kPhaseOpenPlay;
    Team_onPhaseChange(*w, 0);
    EXPECT_EQ(w->teams[0].receiver, 6);
}

TEST_F(TeamPhase, FormationRoutineForThePhase)
{
    struct Case {
        const char* what;
        int phase;
        int periodKind;
        int possessor;
        uint32_t ballFlags;
        int routine;
    };
    const Case cases[] = {
        {"throw-in", 1, 0, -1, 0, 1},
        {"open play", 9, 0, -1, 0, 9},
        {"open play, own keeper holds", 9, 0, 0, 0x20, 3},
        {"open play, other keeper holds", 9, 0, 11, 0x20, 3},
        {"open play, keeper holds in a shoot-out", 9, 3, 11, 0x20, 3},
        {"open play, keeper at his feet", 9, 0, 11, 0, 9},
        {"open play, outfield player holds", 9, 0, 4, 0x20, 9},
        {"open play, holder row out of range", 9, 0, 40, 0x20, 9},
        {"shoot-out kick", 6, 3, -1, 0, 6},
        {"goal presentation in a shoot-out", 13, 3, -1, 0, 6},
        {"kick-off", 0, 0, -1, 0, 0},
        {"period end", 16, 1, -1, 0, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w->match.periodKind = c.periodKind;
        w->ball.possessor = c.possessor;
        w->ball.ballFlags = c.ballFlags;
        changePhase(c.phase, 0);
        // Every player on the pitch is placed by the routine of that phase.
        for (int row = 0; row < 2 * kTeamPlayers; ++row) {
            if (w->players[row].stateId != 255) {
                EXPECT_EQ(w->players[row].positionRoutine, kPosTable[c.routine]) << "row " << row;
            }
        }
    }
}

TEST_F(TeamPhase, RestartSetUpPutsEveryoneIdleFirst)
{
    w->match.runFlags = 0x1;
    w->players[4].stateId = 255;  // out of the game
    w->players[15].slotKey = 255; // in no slot
    changePhase(kPhaseCorner, 1, {100, 0, 100});
    auto expected = both(0);
    std::erase(expected, RowState{4, 0});
    std::erase(expected, RowState{15, 0});
    const auto set = states(false);
    ASSERT_GE(set.size(), expected.size());
    // Team 0 idles, then gets the corner states; then team 1 likewise.
    EXPECT_THAT(std::vector<RowState>(set.begin(), set.begin() + 10),
                ElementsAreArray(std::vector<RowState>(expected.begin(), expected.begin() + 10)));
}

// ---- the restart states and jobs --------------------------------------------

TEST_F(TeamPhase, EveryoneGetsThePhasesState)
{
    struct Case {
        const char* what;
        int phase;
        int state; // -1: nobody is set
    };
    const Case cases[] = {
        {"whistle wait", 8, 0},
        {"foul stoppage", 10, 1},
        {"offside stoppage", 11, 1},
        {"kick-off presentation", 12, 0x18A},
        {"goal presentation", 13, 0x18D},
        {"shoot-out miss", 19, 0x18D},
        {"near-miss goal kick", 20, 1},
        {"period end", 14, 0x18E},
        {"period end", 15, 0x18E},
        {"period end", 16, 0x18E},
        {"period end", 17, 0x18E},
        {"presentation mode", 21, 0x18E},
        {"phase 7", 7, -1},
        {"phase 18", 18, -1},
        {"beyond the phases", 22, -1},
        {"open play", 9, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        changePhase(c.phase, 0);
        EXPECT_THAT(states(true), IsEmpty());
        if (c.state < 0)
            EXPECT_THAT(states(false), IsEmpty());
        else
            EXPECT_THAT(states(false), ElementsAreArray(both(c.state)));
    }
}

TEST_F(TeamPhase, StoppagesLeaveReactingPlayersAlone)
{
    w->players[2].stateId = 0x80;
    w->players[3].stateId = 0x85;
    w->players[5].stateId = 0x86;
    changePhase(kPhaseFoulStoppage, 0);
    const auto set = states(false);
    EXPECT_THAT(set, Not(Contains(Pair(2, 1))));
    EXPECT_THAT(set, Not(Contains(Pair(3, 1))));
    EXPECT_THAT(set, Contains(Pair(5, 1)));
}

TEST_F(TeamPhase, KickOffPair)
{
    // Motion targets near the centre spot decide the pair.
    w->players[9].target = {0, 0, -50};
    w->players[10].target = {0, 0, -80};
    w->players[0].target = {0, 0, -10}; // the keeper never takes it
    w->controllers[0].controlledPlayer = 3 + 1;
    w->players[3].controller = 1;
    changePhase(kPhaseKickOff, 0);
    EXPECT_THAT(states(false), ElementsAreArray(both(4)));
    EXPECT_THAT(states(true), ElementsAre(RowState{9, 0x180}, RowState{10, 0x181}));
    // The human control moves to an outfield player nearest the ball.
    std::vector<int> controlled;
    for (int row = 0; row < kTeamPlayers; ++row)
        if (w->players[row].controller == 1)
            controlled.push_back(row);
    ASSERT_EQ(controlled.size(), 1u);
    EXPECT_NE(w->players[controlled[0]].slot, 0);
    EXPECT_EQ(w->controllers[0].controlledPlayer, controlled[0] + 1);
}

TEST_F(TeamPhase, KickOffPairFallbacks)
{
    // Only one outfield player free: the partner is searched again without
    // his slot, which finds the goalkeeper.
    for (int row = 1; row <= 10; ++row)
        w->players[row].flags = 0x1;
    w->players[6].flags = 0;
    changePhase(kPhaseKickOff, 0);
    EXPECT_THAT(states(true), ElementsAre(RowState{6, 0x180}, RowState{0, 0x181}));

    // No outfield player free: the nearest of all not unavailable, and the
    // goalkeeper as partner.
    SetUp();
    for (int row = 1; row <= 10; ++row)
        w->players[row].flags = 0x1;
    w->players[8].flags = 0x2;
    w->players[7].target = {0, 0, -5};
    changePhase(kPhaseKickOff, 0);
    EXPECT_THAT(states(true), ElementsAre(RowState{7, 0x180}, RowState{0, 0x181}));

    // A one-man team has no partner.
    SetUp();
    w->teams[0].playersOnPitch = 1;
    w->players[0].slotKey = w->players[0].slot = 4; // he plays outfield
    changePhase(kPhaseKickOff, 0);
    EXPECT_THAT(states(true), ElementsAre(RowState{0, 0x180}));
}

TEST_F(TeamPhase, ThrowInTakerIsTheNearestOutfieldPlayer)
{
    w->teams[1].passTarget = 9;
    w->players[16].target = {1800, 0, 500};
    changePhase(kPhaseThrowIn, 1, {1856, 0, 520});
    EXPECT_EQ(w->teams[1].passTarget, -1);
    EXPECT_THAT(states(false), ElementsAreArray(both(1)));
    EXPECT_THAT(states(true), ElementsAre(RowState{16, 0x182}));
}

TEST_F(TeamPhase, CornerTakerBySideOfThePitch)
{
    struct Case {
        const char* what;
        Vec3 spot;
        int taker;
    };
    // takers[0] = squad 7 (row 7), takers[1] = squad 8 (row 8).
    const Case cases[] = {
        {"x and z of one sign", {1808, 0, 2516}, 8},
        {"both negative", {-1808, 0, -2516}, 8},
        {"opposite signs", {-1808, 0, 2516}, 7},
        {"on an axis", {0, 0, 2516}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w->teams[0].takers[0] = 7;
        w->teams[0].takers[1] = 8;
        changePhase(kPhaseCorner, 0, c.spot);
        EXPECT_THAT(states(true), ElementsAre(RowState{c.taker, 0x183}));
    }
}

TEST_F(TeamPhase, GoalKickIsTheKeepers)
{
    changePhase(kPhaseGoalKick, 1, {464, 0, 2288});
    EXPECT_THAT(states(false), ElementsAreArray(both(1)));
    EXPECT_THAT(states(true), ElementsAre(RowState{11, 0x188}));

    // Without a keeper word nobody takes it.
    SetUp();
    w->teams[1].keeper = -1;
    changePhase(kPhaseGoalKick, 1, {464, 0, 2288});
    EXPECT_THAT(states(true), IsEmpty());
}

TEST_F(TeamPhase, PenaltyTakerAndKeeper)
{
    w->teams[0].takers[3] = 9;
    changePhase(kPhasePenalty, 0, {0, 0, kHL - 576});
    EXPECT_THAT(states(false), ElementsAreArray(both(0)));
    EXPECT_THAT(states(true), ElementsAre(RowState{9, 0x185}, RowState{11, 0x203}));

    // A taker who has left a full team: nobody takes it.
    SetUp();
    w->teams[0].takers[3] = 19;
    w->teams[1].keeper = -1;
    changePhase(kPhasePenalty, 0, {0, 0, kHL - 576});
    EXPECT_THAT(states(true), IsEmpty());
}

TEST_F(TeamPhase, FreeKickInTheKeepersOwnBoxIsHis)
{
    struct Case {
        const char* what;
        int restartTeam;
        Vec3 spot;
        int taker;
    };
    // Free-kick taker entry: squad 6 in both teams (rows 6 and 17).
    const Case cases[] = {
        {"team 0 in its own area", 0, {100, 0, -2000}, 0},
        {"team 0 in the other area", 0, {100, 0, 2000}, 6},
        {"team 0 in its own half, outside the area", 0, {100, 0, -1000}, 6},
        {"team 0 on its own box line", 0, {100, 0, -1680}, 6},
        {"team 0 wide of its area", 0, {1056, 0, -2000}, 6},
        {"team 1 in its own area", 1, {-100, 0, 2000}, 11},
        {"team 1 in the other area", 1, {-100, 0, -2000}, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w->teams[0].takers[2] = 6;
        w->teams[1].takers[2] = 6;
        changePhase(kPhaseFreeKick, c.restartTeam, c.spot);
        EXPECT_THAT(states(true), ElementsAre(RowState{c.taker, 0x184}));
        // The outfield players of the taking side stand idle, the keepers
        // keep their state.
        const auto set = states(false);
        EXPECT_THAT(set, Not(Contains(Pair(0, 0))));
        EXPECT_THAT(set, Not(Contains(Pair(11, 0))));
        EXPECT_THAT(set, Contains(Pair(c.restartTeam * 11 + 3, 0)));
    }
}

TEST_F(TeamPhase, ShootoutKickerAndKeeper)
{
    w->match.periodKind = 3;
    w->match.shootout[25] = 4; // team 1's current kicker: list index 4
    changePhase(kPhaseShootoutKick, 1, {0, 0, kHL - 576});
    EXPECT_THAT(states(true), ElementsAre(RowState{0, 0x203}, RowState{15, 0x189}));

    SetUp();
    w->match.shootout[24] = 11; // past the list: nobody kicks
    changePhase(kPhaseShootoutKick, 0, {0, 0, kHL - 576});
    EXPECT_THAT(states(true), ElementsAre(RowState{11, 0x203}));
}

TEST_F(TeamPhase, KeeperHoldingTheBallInOpenPlay)
{
    w->ball.possessor = 11;
    w->ball.ballFlags = 0x20;
    changePhase(kPhaseOpenPlay, 1);
    EXPECT_THAT(states(true), ElementsAre(RowState{11, 0x201}));

    // Any goalkeeper holding the ball counts; the state goes to the
    // restarting side's keeper.
    SetUp();
    w->ball.possessor = 11;
    w->ball.ballFlags = 0x20;
    changePhase(kPhaseOpenPlay, 0);
    EXPECT_THAT(states(true), ElementsAre(RowState{0, 0x201}));
}

TEST_F(TeamPhase, PhaseChangesDrawNothing)
{
    // The replay contract counts every draw; re-arranging a team makes none,
    // whatever the phase and whichever side restarts. The one exception is the
    // shoot-out kick, whose centre-ring line-up scatters the outfield players
    // with draws of its own (covered with the formations).
    const Rng before{11, 22, 33, 44, 55, 66, 77};
    for (int phase = -1; phase <= 23; ++phase)
        for (int restartTeam = 0; restartTeam < 2; ++restartTeam) {
            if (phase >= 0 && phase < kPhaseCount && kPosTable[phase] == kPosTable[6])
                continue;
            w->rng = before;
            w->match.periodKind = 0;
            changePhase(phase, restartTeam, {300, 0, -2000});
            EXPECT_EQ(std::memcmp(&w->rng, &before, sizeof before), 0) << "phase " << phase;
        }
}

TEST_F(TeamPhase, DamagedTeamRecordsAreSafe)
{
    Team_onPhaseChange(*w, 2);
    Team_onPhaseChange(*w, -1);
    EXPECT_THAT(doubles::seamCalls(), IsEmpty());

    for (int j = 0; j < kTeamPlayers; ++j)
        w->teams[0].onPitch[j] = j % 2 == 0 ? 100 + j : j;
    w->teams[0].playersOnPitch = 99;
    w->match.shootout[24] = -3;
    for (int phase : {0, 2, 4, 5, 6, 9}) {
        changePhase(phase, 0, {INT_MAX, 0, INT_MIN});
        for (const auto& [row, state] : states(false))
            EXPECT_TRUE(row >= 0 && row < 22);
    }
}

// ---- the wall ---------------------------------------------------------------

class Wall : public TeamPhase {
protected:
    std::vector<Vec3> wallPoints() const
    {
        std::vector<Vec3> out;
        for (const auto& a : seamArgsOf("Player_moveToward_4BE804"))
            out.push_back({a[1], a[2], a[3]});
        return out;
    }

    std::vector<int> wallRows() const
    {
        std::vector<int> out;
        for (const auto& a : seamArgsOf("Player_moveToward_4BE804"))
            out.push_back(a[0]);
        return out;
    }

    void lineUp(int team, Vec3 spot)
    {
        w->ball.restartSpot = spot;
        doubles::clearSeamCalls();
        Team_lineUpWall(*w, team);
    }
};

TEST_F(Wall, PointsForBothDirections)
{
    struct Case {
        const char* what;
        int team;
        Vec3 spot;
        std::vector<Vec3> points;
    };
    const Case cases[] = {
        // Straight in front: a wall of four, first point 560 towards the
        // goal centre, spread across the line of the shot.
        {"central, defending -z", 0, {0, 0, -1544}, {{-38, 0, -2104}, {0, 0, -2104}, {38, 0, -2104}, {76, 0, -2104}}},
        {"central, defending +z", 1, {0, 0, 1544}, {{0, 0, 2104}, {38, 0, 2104}, {76, 0, 2104}, {114, 0, 2104}}},
        // Wide: aimed at the near post.
        {"wide right, defending -z", 0, {800, 0, -1544},
         {{524, 0, -2031}, {491, 0, -2012}, {458, 0, -1993}, {425, 0, -1974}}},
        {"wide left, defending +z", 1, {-800, 0, 1544},
         {{-524, 0, 2031}, {-491, 0, 2012}, {-458, 0, 1993}, {-425, 0, 1974}}},
        {"wide right, defending +z", 1, {800, 0, 1544},
         {{524, 0, 2031}, {491, 0, 2012}, {458, 0, 1993}, {425, 0, 1974}}},
        // Further out: three men.
        {"short of the area line", 0, {300, 0, -1400}, {{120, 0, -1932}, {157, 0, -1942}, {194, 0, -1952}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        lineUp(c.team, c.spot);
        EXPECT_THAT(wallPoints(), ElementsAreArray(c.points));
        std::vector<RowState> expected;
        for (int row : wallRows()) {
            expected.emplace_back(row, 0x18C);
            EXPECT_NE(w->players[row].slotKey, 0); // never the goalkeeper
            EXPECT_EQ(w->players[row].flags, 0x4); // in the wall, available again
        }
        EXPECT_THAT(states(false), ElementsAreArray(expected));
    }
}

TEST_F(Wall, TooFarOutThereIsNone)
{
    w->players[3].flags = 0x4;
    lineUp(0, {0, 0, -2544 + 1921});
    EXPECT_THAT(wallPoints(), IsEmpty());
    EXPECT_EQ(w->players[3].flags, 0);

    // Exactly at the reach there still is one.
    SetUp();
    lineUp(0, {0, 0, -2544 + 1920});
    EXPECT_EQ(wallPoints().size(), 3u);
}

TEST_F(Wall, TakesTheNearestAvailableByTarget)
{
    for (int row = 1; row <= 10; ++row)
        w->players[row].flags = 0x1;
    w->players[4].flags = 0;
    w->players[9].flags = 0;
    w->players[9].target = {0, 0, -2100};
    lineUp(0, {0, 0, -1544});
    // Only two can stand in it; both placements go to the first points.
    EXPECT_THAT(wallRows(), ElementsAre(9, 4));
    EXPECT_THAT(wallPoints(), ElementsAre(Vec3{-38, 0, -2104}, Vec3{0, 0, -2104}));
}

TEST_F(Wall, ComesDownAtTheNextPhaseChange)
{
    w->teams[0].takers[2] = 6;
    w->teams[1].takers[2] = 6;
    changePhase(kPhaseFreeKick, 1, {0, 0, -1544});
    std::vector<int> rows;
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        if (w->players[row].flags & 0x4)
            rows.push_back(row);
    ASSERT_EQ(rows.size(), 4u);
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        w->players[row].animSeq = 0;
    changePhase(kPhaseOpenPlay, 1);
    std::vector<int> standing;
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        if (w->players[row].animSeq == 358 + 1)
            standing.push_back(row);
    for (int row : rows)
        EXPECT_EQ(w->players[row].flags & 0x4, 0);
    EXPECT_EQ(standing, rows);
}

// ---- team operations --------------------------------------------------------

TEST_F(TeamPhase, SetPlayersStateFiltersAndCancelsKicks)
{
    w->players[2].stateId = 0x183;
    w->players[5].slotKey = 6;
    w->players[7].kick.kickFlags = 0x4;
    doubles::clearSeamCalls();
    Team_setPlayersState(*w, 0, 0x18F, 0x183, 6);
    auto expected = team(0, 0x18F);
    std::erase(expected, RowState{2, 0x18F});
    std::erase(expected, RowState{5, 0x18F});
    std::erase(expected, RowState{6, 0x18F});
    EXPECT_THAT(states(false), ElementsAreArray(expected));
    // The armed kick is cancelled; the players without one keep their flags.
    EXPECT_EQ(w->players[7].kick.kickFlags, 0);
    EXPECT_EQ(w->players[2].kick.kickFlags, 0);
}

TEST_F(TeamPhase, ResetAnimFlag1GetsFallenPlayersUp)
{
    w->players[3].flags = 0x1 | 0x8;
    w->players[5].animParam = 12;
    Team_resetAnimFlag1(*w, 0, 16, 15);
    // (sequence, chooser word) each player plays.
    auto played = [&](int row) { return std::pair(w->players[row].animSeq - 1, w->players[row].animParam); };
    for (int row = 0; row < kTeamPlayers; ++row)
        EXPECT_EQ(played(row).first, row == 0 ? 16 : row == 3 ? 39 : 15) << row;
    EXPECT_EQ(played(4), std::pair(15, 0));
    EXPECT_EQ(played(5), std::pair(15, 12));
    EXPECT_EQ(w->players[3].flags, 0x8);

    // Sequence 38 leaves a fallen player down.
    w->players[3].flags = 0x1;
    Team_resetAnimFlag1(*w, 0, 16, 38);
    EXPECT_EQ(played(3).first, 38);
    EXPECT_EQ(w->players[3].flags, 0x1);
}

TEST_F(TeamPhase, PlayerForSlotTag)
{
    auto& t = w->teams[1];
    t.takers[2] = 6;
    t.takers[3] = 19; // not on the pitch
    EXPECT_EQ(Team_playerForSlotTag(*w, 1, 2), 17);
    EXPECT_EQ(Team_playerForSlotTag(*w, 1, 3), -1);
    t.playersOnPitch = 9; // short-handed: the last man takes it
    EXPECT_EQ(Team_playerForSlotTag(*w, 1, 3), 19);
    t.playersOnPitch = 0;
    EXPECT_EQ(Team_playerForSlotTag(*w, 1, 3), -1);
    EXPECT_EQ(Team_playerForSlotTag(*w, 1, 9), -1);
    EXPECT_EQ(Team_playerForSlotTag(*w, 1, -1), -1);
    EXPECT_EQ(Team_playerForSlotTag(*w, 2, 0), -1);
    // A player whose record index is damaged is passed over.
    t.playersOnPitch = 11;
    w->players[17].attrIndex = 500;
    EXPECT_EQ(Team_playerForSlotTag(*w, 1, 2), -1);
}

TEST_F(TeamPhase, NearestTargetSearches)
{
    const Vec3 point{0, 0, 0};
    w->players[3].target = {10, 0, 0};
    w->players[3].flags = 0x1;
    w->players[4].target = {20, 0, 0};
    w->players[4].pos = {3000, 0, 3000}; // where he stands does not count
    w->players[5].target = {5, 0, 0};
    w->players[5].flags = 0x2;
    int d = 0;
    EXPECT_EQ(Team_nearestTargetToPoint(*w, point, 0, 0, &d), 4);
    EXPECT_EQ(d, 20);
    EXPECT_EQ(Team_nearestTargetToPointAll(*w, point, 0, 0), 3);
    EXPECT_EQ(Team_nearestTargetToPointAll(*w, point, 0, 3), 4);
    w->teams[0].playersOnPitch = 0;
    EXPECT_EQ(Team_nearestTargetToPoint(*w, point, 0, 0, &d), -1);
    EXPECT_EQ(d, int(kNoDistance));
}

TEST_F(TeamPhase, ControlGoesToTheOutfieldPlayerNearestTheBall)
{
    w->ball.pos = {200, 0, -1190}; // beside row 6
    w->controllers[1].controlledPlayer = 2 + 1;
    w->players[2].controller = 2;
    w->controllers[3].controlledPlayer = 99; // not a player row
    Input_controlNearestToBall(*w);
    EXPECT_EQ(w->players[2].controller, 0);
    EXPECT_EQ(w->players[6].controller, 2);
    EXPECT_EQ(w->controllers[1].controlledPlayer, 6 + 1);

    // The nearest already has the controller: nothing moves.
    SetUp();
    w->ball.pos = {200, 0, -1190};
    w->controllers[2].controlledPlayer = 6 + 1;
    w->players[6].controller = 3;
    Input_controlNearestToBall(*w);
    EXPECT_EQ(w->players[6].controller, 3);
    EXPECT_EQ(w->controllers[2].controlledPlayer, 6 + 1);
}

} // namespace
