// Periods, the clock and the outcome of a period, on the match-control doubles.
#include "sim/match/periods.hpp"

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/world/rng.hpp"
#include "sim/doubles/headless_match.hpp"

using namespace vd26::sim;
using ::testing::ElementsAre;

namespace {

struct PeriodsTest : ::testing::Test {
    void SetUp() override { doubles::resetScript(false); }
    void TearDown() override { doubles::resetScript(false); }

    std::unique_ptr<World> world(Options options = {})
    {
        auto w = std::make_unique<World>();
        w->options = options;
        Match_init(*w, 11898);
        return w;
    }

    // A running period in open play, `seconds` into it.
    static void playing(World& w, int32_t length, int32_t seconds)
    {
        w.match.periodLength = length;
        w.match.periodSeconds = seconds;
        w.match.status = 0;
        w.match.phase = kPhaseOpenPlay;
        w.ball.possessor = -1;
    }

    // One frame of clock time on the normal clock.
    static void clockFrame(World& w, int32_t clockTicks)
    {
        w.timing.clockTicksThisFrame = clockTicks;
        MatchClock_update(w);
    }
};

bool samePeriod(const PeriodEntry& e, int32_t kind, int32_t length, int32_t side, int32_t kickOff)
{
    return e.kind == kind && e.length == length && e.side == side && e.kickOffTeam == kickOff;
}

} // namespace

TEST_F(PeriodsTest, NormalMatchTableForFourMinuteHalves)
{
    for (int type : {0, 1, 7}) {
        SCOPED_TRACE(type);
        auto w = std::make_unique<World>();
        Rng_seed(w->rng, 5);
        Rng draw = w->rng;
        const uint32_t r = Rng_step(draw);
        const int32_t k = static_cast<int32_t>((r & 1) ^ 1); // an even draw gives team 1 the kick-off
        Match_buildPeriodTable(*w, 3, type);
        const int32_t extra = type == 0 ? kPeriodGoldenGoal : kPeriodSecondHalf;
        const PeriodEntry* p = w->match.periods;
        EXPECT_TRUE(samePeriod(p[0], kPeriodFirstHalf, 240, 0, k));
        EXPECT_TRUE(samePeriod(p[1], kPeriodSecondHalf, 240, 1, 1 - k));
        EXPECT_TRUE(samePeriod(p[2], extra, 80, 0, k));
        EXPECT_TRUE(samePeriod(p[3], extra, 80, 1, 1 - k));
        EXPECT_TRUE(samePeriod(p[4], kPeriodShootout, 0, 0, 1));
        EXPECT_EQ(std::memcmp(&w->rng, &draw, sizeof(Rng)), 0) << "one draw";
    }
}

TEST_F(PeriodsTest, OtherTablesWriteFromTheIndex)
{
    auto w = std::make_unique<World>();
    w->options.halfMinutes = 6;
    w->match.periods[0] = {kPeriodFirstHalf, 360, 1, 0};
    Match_buildPeriodTable(*w, 2, kTableExtraTime);
    EXPECT_TRUE(samePeriod(w->match.periods[2], kPeriodGoldenGoal, 120, 1, 0));
    EXPECT_TRUE(samePeriod(w->match.periods[3], kPeriodGoldenGoal, 120, 0, 1));

    Match_buildPeriodTable(*w, 1, kTableShootoutOnly);
    EXPECT_TRUE(samePeriod(w->match.periods[1], kPeriodShootout, 0, 0, 1));
    Match_buildPeriodTable(*w, 4, kTablePractice);
    EXPECT_TRUE(samePeriod(w->match.periods[4], kPeriodFirstHalf, 3000, 0, 0));

    Rng draw = w->rng;
    const uint32_t r = Rng_step(draw);
    Match_buildPeriodTable(*w, 0, kTableSinglePeriod);
    EXPECT_TRUE(samePeriod(w->match.periods[0], kPeriodSingle, 360, 0, static_cast<int32_t>(~r & 1)));

    // Entries that would not fit write nothing.
    const MatchState before = w->match;
    for (auto [index, type] : {std::pair{4, 3}, {5, 2}, {-1, 4}, {7, 5}})
        Match_buildPeriodTable(*w, index, type);
    EXPECT_EQ(std::memcmp(&w->match, &before, sizeof(MatchState)), 0);
}

TEST_F(PeriodsTest, PeriodStartResetsTheClockAndAnnouncesThePeriod)
{
    auto w = world();
    MatchState& m = w->match;
    m.nextPeriod = 1;
    m.periodLength = 240;
    m.periodSeconds = 250;
    m.totalSeconds = 250;
    m.addedSeconds = 12;
    m.stoppageTicks = 800;
    m.runFlags = 0xFFFFFFFFu;
    m.status = 0x3F | 0x80;
    m.pendingReceiver = 9;
    w->timing.tickCount = 1234;
    w->ball.pos = {7, 8, 9};
    doubles::script().logging = true;
    Match_startPeriod(*w);

    EXPECT_EQ(m.nextPeriod, 2);
    EXPECT_EQ(m.periodIndex, 1);
    EXPECT_EQ(m.periodKind, kPeriodSecondHalf);
    EXPECT_EQ(m.totalSeconds, 240) << "the finished period counts its nominal length";
    EXPECT_EQ(m.periodSeconds, 0);
    EXPECT_EQ(m.addedSeconds, 0);
    EXPECT_EQ(m.stoppageTicks, 0);
    EXPECT_EQ(m.stoppageCountdown, 9999);
    EXPECT_EQ(m.pendingReceiver, -1) << "no kick of the last period is still on its way";
    EXPECT_EQ(w->timing.fatigueInterval, 240 * 60 / 45 * 5);
    EXPECT_EQ(m.status, 0x90u | 0x3u) << "kept 0x10 and 0x80; the kick-off double sets 0x2 again";
    EXPECT_EQ(m.runFlags & 0x1D7F5u, 0u) << "phase reset and period start bits";
    EXPECT_EQ(m.setPiece[3], 7) << "the aim point is the ball before it is centred";
    EXPECT_EQ(w->ball.pos, Vec3{});
    EXPECT_EQ(m.team0Side, 1);
    EXPECT_EQ(w->teams[1].direction, 0);
    ASSERT_FALSE(w->events.empty());
    const SimEvent& e = w->events.back();
    EXPECT_EQ(e, (SimEvent{1234, kEventPeriodStart, static_cast<uint8_t>(m.periods[1].kickOffTeam), 0xFF, 0, 1, 1}));
    EXPECT_THAT(doubles::script().calls,
                ElementsAre("Formation_resetCaches", "Ball_placeAt", "Team_startPeriod 0 1", "Team_startPeriod 1 0",
                            "PlayerAttr_newPeriod 0", "PlayerAttr_newPeriod 1", "Team_setControlLevels 0",
                            "Team_setControlLevels 1", "PlayerAI_reset_4BEC34", "Ball_resetForPeriod",
                            "Match_selectEventDispatcher 1",
                            "Match_dispatchEvent 0 " + std::to_string(m.periods[1].kickOffTeam)));
}

TEST_F(PeriodsTest, ShootoutPeriodPutsBothTeamsOnOneSide)
{
    auto w = world();
    w->options.rules |= 0x1000;
    Rng draw = w->rng;
    Rng_step(draw); // the phase reset
    const uint32_t r = Rng_step(draw);
    Match_startPeriodIndex(*w, 4);
    EXPECT_EQ(w->match.phase, kPhaseShootoutKick);
    EXPECT_EQ(w->match.pendingRestart, kPhaseShootoutKick);
    EXPECT_EQ(w->teams[0].direction, 0);
    EXPECT_EQ(w->teams[1].direction, 0);
    EXPECT_EQ(w->match.stoppageCountdown, static_cast<int32_t>(r & 0xF) + 10);
}

TEST_F(PeriodsTest, StartingPastTheTableEndsTheMatch)
{
    auto w = world();
    for (int index : {5, 17, -1}) {
        w->match.status = 0x8;
        const size_t events = w->events.size();
        Match_startPeriodIndex(*w, index);
        EXPECT_EQ(Match_periodResult(*w), 2);
        EXPECT_EQ(w->events.size(), events);
    }
}

TEST_F(PeriodsTest, PhaseResetInPracticeLeavesPhaseAndBall)
{
    Options options;
    options.mode = 1;
    auto w = world(options);
    w->match.phase = kPhaseCorner;
    w->ball.pos = {100, 0, 200};
    Match_resetPhase(*w);
    EXPECT_EQ(w->match.phase, kPhaseCorner);
    EXPECT_EQ(w->ball.pos, (Vec3{100, 0, 200}));

    w->match.practiceKind = 2;
    Match_resetPhase(*w);
    EXPECT_EQ(w->match.phase, kPhaseKickOff);
    EXPECT_EQ(w->ball.pos, Vec3{});
}

TEST_F(PeriodsTest, SetPhaseLinesUpTeamsWithPlayers)
{
    auto w = world();
    w->teams[0].playersOnPitch = 0;
    w->teams[1].direction = 1;
    w->match.lastToucher = 4;
    w->match.phase = kPhaseOpenPlay;
    doubles::script().logging = true;
    Match_setPhase(*w, kPhaseThrowIn, 7);
    EXPECT_EQ(w->match.previousPhase, kPhaseOpenPlay);
    EXPECT_EQ(w->match.restartTeam, 0);
    EXPECT_EQ(w->match.lastToucher, -1);
    Match_setPhase(*w, kPhaseOpenPlay, 1);
    EXPECT_EQ(w->match.restartTeam, 1);
    EXPECT_EQ(w->match.restartEnd, 1);
    EXPECT_THAT(doubles::script().calls,
                ElementsAre("Team_onPhaseChange 1", "Team_setPlayersFlag80 0 0", "Team_setPlayersFlag80 1 0",
                            "Team_onPhaseChange 1"));
}

TEST_F(PeriodsTest, PeriodResult)
{
    auto w = std::make_unique<World>();
    const std::pair<uint32_t, int> cases[] = {{0x0, 0}, {0x8, 0}, {0x28, 1}, {0x38, 2}, {0x20, 2}, {0x30, 2}};
    for (auto [status, result] : cases) {
        w->match.status = status;
        EXPECT_EQ(Match_periodResult(*w), result) << status;
    }
}

TEST_F(PeriodsTest, AddedTimeComesFromLongDeadBallSpells)
{
    auto w = world();
    playing(*w, 240, 100);
    MatchState& m = w->match;
    m.status = 0x1;
    for (int i = 0; i < 300; ++i)
        clockFrame(*w, 2);
    EXPECT_EQ(m.deadBallTicks, 600);
    EXPECT_EQ(m.addedSeconds, 0) << "ten seconds of dead ball add nothing";
    EXPECT_EQ(m.periodSeconds, 110);
    for (int i = 0; i < 30; ++i)
        clockFrame(*w, 2);
    EXPECT_EQ(m.stoppageTicks, 60);
    EXPECT_EQ(m.addedSeconds, 1);

    m.status = 0;
    clockFrame(*w, 2);
    EXPECT_EQ(m.deadBallTicks, 0) << "a live ball starts the next spell afresh";
    m.status = 0x1;
    for (int i = 0; i < 40000; ++i)
        clockFrame(*w, 2);
    EXPECT_EQ(m.addedSeconds, 60) << "at most a quarter of the period";
}

TEST_F(PeriodsTest, ClockStandsWhenAsked)
{
    Options stop;
    stop.stopClock = 1;
    auto w = world(stop);
    playing(*w, 240, 100);
    w->match.status = 0x1;
    clockFrame(*w, 30);
    EXPECT_EQ(w->match.periodSeconds, 100) << "dead ball with the stop clock";
    w->match.status = 0x2;
    clockFrame(*w, 30);
    clockFrame(*w, 30);
    EXPECT_EQ(w->match.clockSubTicks, 0) << "waiting for the kick-off";

    Options single;
    single.mode = 6;
    auto s = world(single);
    playing(*s, 240, 100);
    s->match.status = 0x1;
    s->match.stoppageTicks = 6000;
    clockFrame(*s, 2);
    EXPECT_EQ(s->match.addedSeconds, 0) << "a single period has no added time";
}

TEST_F(PeriodsTest, PeriodEndsOnlyOnceAndWithItsOutcome)
{
    struct Case {
        const char* what;
        int mode;
        int tieRule;
        int32_t kind;
        int32_t g0, g1;
        int32_t outcome, endSignal, winner;
        bool decided;
    };
    const Case cases[] = {
        {"first half, any score", 0, 0, kPeriodFirstHalf, 3, 0, kOutcomeNextPeriod, 1, 2, false},
        {"second half level, draw stands", 0, 0, kPeriodSecondHalf, 1, 1, kOutcomeDrawStands, 2, 2, true},
        {"second half level, extra time", 0, 1, kPeriodSecondHalf, 1, 1, kOutcomeNextPeriod, 1, 2, false},
        {"second half, team 1 ahead", 0, 1, kPeriodSecondHalf, 0, 2, kOutcomeByScore, 2, 1, true},
        {"first golden-goal half", 0, 1, kPeriodGoldenGoal, 0, 0, kOutcomeNextPeriod, 1, 2, false},
        {"single period level", 6, 1, kPeriodSingle, 2, 2, kOutcomeDrawStands, 2, 2, true},
        {"single period in mode 6 ends as a first half would not", 6, 1, kPeriodFirstHalf, 2, 0, kOutcomeByScore, 2, 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Options options;
        options.mode = c.mode;
        options.tieRule = c.tieRule;
        auto w = world(options);
        playing(*w, 240, 239);
        w->match.periodKind = c.kind;
        w->match.clockSubTicks = 58;
        w->match.goals[0] = c.g0;
        w->match.goals[1] = c.g1;
        doubles::script().logging = true;
        clockFrame(*w, 2);
        EXPECT_EQ(w->match.periodSeconds, 240);
        EXPECT_EQ(w->match.outcome, c.outcome);
        EXPECT_EQ(w->match.endSignal, c.endSignal);
        EXPECT_EQ(w->match.winner, c.winner);
        EXPECT_EQ((w->match.status & 0x10u) != 0, c.decided);
        EXPECT_TRUE(w->match.status & 0x8u);
        EXPECT_THAT(doubles::script().calls, ::testing::Contains("Match_dispatchEvent 9 0"));
        doubles::resetScript(false);
    }
}

TEST_F(PeriodsTest, PlayGoesOnWhileAnAttackIsUnderWay)
{
    auto w = world();
    playing(*w, 240, 240);
    w->ball.possessor = 9;
    w->players[9].pos.z = w->pitch.thirdLine[1] + 10; // team 0 attacks +z
    clockFrame(*w, 2);
    EXPECT_FALSE(w->match.status & 0x8u) << "in the attacking third, within 30 s of the due time";
    w->timing.possessionTicks = 601;
    clockFrame(*w, 2);
    EXPECT_TRUE(w->match.status & 0x8u) << "once the possession has lasted ten seconds";
}

TEST_F(PeriodsTest, CanEndPeriodCases)
{
    struct Case {
        const char* what;
        int32_t possessor;
        int32_t playerZ;
        Vec3 ball;
        int32_t seconds;
        int32_t possession;
        int32_t slow;
        int expected;
    };
    auto w = world();
    const int32_t sixth = w->pitch.thirdLine[1];
    const int32_t box = w->pitch.boxLine;
    const Case cases[] = {
        {"loose ball in the middle", -1, 0, {0, 0, sixth}, 240, 0, 0, 0},
        {"loose ball in an outer third", -1, 0, {0, 0, -sixth - 1}, 240, 0, 0, 1},
        {"attack, late", 2, sixth, {}, 270, 0, 0, 0},
        {"attack, in time", 2, sixth, {}, 269, 0, 0, 1},
        {"attack standing about", 2, sixth, {}, 240, 0, 301, 0},
        {"own half, fresh possession", 2, 0, {}, 240, 59, 0, 1},
        {"own half, old possession", 2, 0, {}, 240, 60, 0, 0},
        {"ball in a penalty area", 2, 0, {0, 0, box + 1}, 249, 60, 0, 1},
        {"ball in a penalty area, late", 2, 0, {0, 0, box + 1}, 250, 60, 0, 0},
        {"ball beside the penalty area", 2, 0, {1056, 0, box + 1}, 240, 60, 0, 0},
        // A possessor word naming no team player counts as nobody.
        {"referee on the ball, middle third", kRefereeRow, 0, {0, 0, sixth}, 240, 0, 0, 0},
        {"wild possessor word, outer third", 40, 0, {0, 0, -sixth - 1}, 240, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playing(*w, 240, c.seconds);
        w->ball.possessor = c.possessor;
        w->ball.pos = c.ball;
        w->ball.positionSnapshot = c.ball;
        w->players[2].pos.z = c.playerZ;
        w->timing.possessionTicks = c.possession;
        w->timing.slowPossessionTicks = c.slow;
        EXPECT_EQ(MatchClock_canEndPeriod(*w), c.expected);
    }
    w->match.phase = kPhaseCorner;
    EXPECT_EQ(MatchClock_canEndPeriod(*w), 1) << "outside open play";
    w->match.phase = kPhaseOpenPlay;
    w->ball.ballFlags = 0x4;
    EXPECT_EQ(MatchClock_canEndPeriod(*w), 1);
}

TEST_F(PeriodsTest, GameSecondsMapPeriodsOntoMatchMinutes)
{
    struct Case {
        int32_t index, kind, length, seconds, subTicks;
        int expected;
        int32_t over;
    };
    const Case cases[] = {
        {0, kPeriodFirstHalf, 240, 240, 0, 2700, 0},   {0, kPeriodFirstHalf, 240, 250, 0, 2700, 112},
        {0, kPeriodFirstHalf, 240, 120, 30, 1355, 0},  {1, kPeriodSecondHalf, 240, 120, 0, 4050, 0},
        {1, kPeriodSecondHalf, 240, 250, 0, 5400, 112}, {2, kPeriodGoldenGoal, 80, 40, 0, 5850, 0},
        {2, kPeriodGoldenGoal, 80, 90, 0, 6300, 112},  {3, kPeriodGoldenGoal, 80, 40, 0, 6750, 0},
        {3, kPeriodGoldenGoal, 80, 85, 0, 7200, 56},   {4, kPeriodShootout, 80, 40, 0, 1350, 0},
        {0, kPeriodFirstHalf, 0, 40, 0, 0, 0},
    };
    auto w = std::make_unique<World>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.seconds);
        w->match.periodIndex = c.index;
        w->match.periodKind = c.kind;
        w->match.periodLength = c.length;
        w->match.clockSubTicks = c.subTicks;
        w->match.gameSecondsOver = -1;
        EXPECT_EQ(MatchClock_toGameSeconds(*w, c.seconds), c.expected);
        if (c.length != 0) {
            EXPECT_EQ(w->match.gameSecondsOver, c.over);
        }
    }
}

TEST_F(PeriodsTest, ScoreTargets)
{
    auto w = std::make_unique<World>();
    EXPECT_EQ(Match_decideByTargets(0, 0, *w), 2) << "the default targets never decide";
    uint32_t* const T = w->options.scoreTargets;
    T[1] = 0;
    EXPECT_EQ(Match_decideByTargets(3, 3, *w), 0) << "T1 at 0: every level result is team 0's";
    T[1] = 0xFFFFFFFFu;
    T[4] = 2;
    EXPECT_EQ(Match_decideByTargets(2, 2, *w), 1);
    EXPECT_EQ(Match_decideByTargets(1, 1, *w), 2);
    T[2] = 3;
    T[3] = 1;
    EXPECT_EQ(Match_decideByTargets(3, 1, *w), 0);
    EXPECT_EQ(Match_decideByTargets(2, 1, *w), 1);
    EXPECT_EQ(Match_decideByTargets(2, 0, *w), 2);
    T[5] = 4;
    T[0] = 1;
    EXPECT_EQ(Match_decideByTargets(0, 4, *w), 1);
    EXPECT_EQ(Match_decideByTargets(1, 3, *w), 0);
    EXPECT_EQ(Match_decideByTargets(0, 3, *w), 2);
}

TEST_F(PeriodsTest, DecideOutcome)
{
    struct Case {
        const char* what;
        int tieRule;
        int mode;
        int32_t kind;
        int32_t first0, first1, g0, g1;
        int32_t p0, p1;
        int32_t shoot0, shoot1;
        int32_t outcome, endSignal, winner;
        bool decided;
    };
    const Case cases[] = {
        {"second leg, away goals", 4, 0, kPeriodSecondHalf, 1, 0, 1, 2, 11, 11, 0, 0, 16, 2, 1, true},
        {"second leg, aggregate", 4, 0, kPeriodSecondHalf, 2, 0, 1, 2, 11, 11, 0, 0, 16, 2, 0, true},
        {"second leg, all level", 4, 0, kPeriodSecondHalf, 1, 1, 1, 1, 11, 11, 0, 0, 14, 1, 2, false},
        {"second leg, all level, practice", 4, 1, kPeriodSecondHalf, 1, 1, 1, 1, 4, 4, 0, 0, 14, 1, 2, false},
        {"second leg, all level, six men", 4, 0, kPeriodShootout, 1, 1, 1, 1, 6, 11, 0, 9, 16, 2, 1, true},
        {"shoot-out decided by its goals", 1, 0, kPeriodShootout, 0, 0, 2, 2, 11, 11, 5, 4, 16, 2, 0, true},
        {"shoot-out, team 1 level or ahead", 1, 0, kPeriodShootout, 0, 0, 2, 2, 11, 11, 4, 4, 16, 2, 1, true},
        {"normal, team 0 ahead", 0, 0, kPeriodSecondHalf, 0, 0, 2, 1, 11, 11, 0, 0, 16, 2, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = std::make_unique<World>();
        w->options.tieRule = c.tieRule;
        w->options.mode = c.mode;
        w->options.firstLegGoals[0] = c.first0;
        w->options.firstLegGoals[1] = c.first1;
        w->match.periodKind = c.kind;
        w->match.goals[0] = c.g0;
        w->match.goals[1] = c.g1;
        w->teams[0].playersOnPitch = c.p0;
        w->teams[1].playersOnPitch = c.p1;
        w->match.shootout[20] = c.shoot0;
        w->match.shootout[21] = c.shoot1;
        Match_decidePeriodOutcome(*w);
        EXPECT_EQ(w->match.outcome, c.outcome);
        EXPECT_EQ(w->match.endSignal, c.endSignal);
        EXPECT_EQ(w->match.winner, c.winner);
        EXPECT_EQ((w->match.status & 0x10u) != 0, c.decided);
    }
}

TEST_F(PeriodsTest, RequestedPeriodEnd)
{
    auto w = std::make_unique<World>();
    Match_requestPeriodEnd(*w, 1, 14, 2);
    EXPECT_EQ(w->match.status, 0u);
    EXPECT_EQ(w->match.endSignal, 1);
    Match_requestPeriodEnd(*w, 2, 16, 0);
    EXPECT_EQ(w->match.status, 0x10u);
    EXPECT_EQ(w->match.outcome, 16);
    EXPECT_EQ(w->match.winner, 0);
}

TEST_F(PeriodsTest, SuddenDeath)
{
    struct Case {
        const char* what;
        int32_t g0, g1;
        int target;
        uint32_t value;
        int32_t outcome, endSignal, winner;
    };
    const Case cases[] = {
        {"golden goal for team 1", 0, 1, -1, 0, 16, 0, 1},
        {"level, T1 reached", 2, 2, 1, 2, 17, 2, 0},
        {"level, T4 reached", 2, 2, 4, 2, 17, 2, 1},
        {"team 0 ahead, T3 reached by team 1", 3, 1, 3, 1, 17, 2, 1},
        {"team 1 ahead, T0 reached by team 0", 1, 2, 0, 1, 17, 2, 0},
        {"team 1 ahead, T5", 1, 2, 5, 2, 17, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = std::make_unique<World>();
        w->match.goals[0] = c.g0;
        w->match.goals[1] = c.g1;
        if (c.target >= 0)
            w->options.scoreTargets[c.target] = c.value;
        Match_endPeriodSuddenDeath(*w, 1);
        EXPECT_EQ(w->match.pendingRestart, 8);
        EXPECT_EQ(w->match.outcome, c.outcome);
        EXPECT_EQ(w->match.endSignal, c.endSignal);
        EXPECT_EQ(w->match.winner, c.winner);
        EXPECT_TRUE(w->match.status & 0x10u);
        EXPECT_EQ(w->match.seqQueue[1], 9);
        EXPECT_EQ(w->match.seqWrite, 2);
    }

    // A full queue drops the sequence, and so does a write index outside it.
    auto w = std::make_unique<World>();
    w->match.seqRead = 0;
    w->match.seqWrite = 4;
    Match_endPeriodSuddenDeath(*w, 0);
    EXPECT_EQ(w->match.seqWrite, 4);
    EXPECT_EQ(w->match.seqQueue[4], 0);
    for (int32_t write : {5, -1}) {
        const MatchState before = w->match;
        w->match.seqWrite = write;
        w->match.status = 0;
        Match_endPeriodSuddenDeath(*w, 0);
        EXPECT_EQ(w->match.seqWrite, write);
        EXPECT_EQ(std::memcmp(w->match.seqQueue, before.seqQueue, sizeof before.seqQueue), 0);
        EXPECT_TRUE(w->match.status & 0x10u) << "the match still ends";
    }
}

TEST_F(PeriodsTest, SuddenDeathOfASecondLegLooksAtAggregateThenAwayGoals)
{
    struct Case {
        const char* what;
        int32_t first0, first1, g0, g1;
        int target;
        uint32_t value;
        int32_t outcome, winner;
    };
    // With the plain goals each case would end 16 with the given team (1).
    const Case cases[] = {
        {"aggregate 2-1 for team 0 reaches T2", 2, 0, 0, 1, 2, 2, 17, 0},
        {"aggregate 3-3, away goals 2-3: team 0 reaches T0", 2, 0, 1, 3, 0, 2, 17, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = std::make_unique<World>();
        w->options.tieRule = 4;
        w->options.firstLegGoals[0] = c.first0;
        w->options.firstLegGoals[1] = c.first1;
        w->options.scoreTargets[c.target] = c.value;
        w->match.goals[0] = c.g0;
        w->match.goals[1] = c.g1;
        Match_endPeriodSuddenDeath(*w, 1);
        EXPECT_EQ(w->match.outcome, c.outcome);
        EXPECT_EQ(w->match.endSignal, 2);
        EXPECT_EQ(w->match.winner, c.winner);
    }
}

TEST_F(PeriodsTest, WalkOverBeforeTheFirstKickOff)
{
    struct Case {
        int32_t p0, p1;
        int loser;
    };
    const Case cases[] = {{6, 11, 0}, {11, 5, 1}, {4, 6, 0}, {6, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p0 << " v " << c.p1);
        Options options;
        options.teamSize[0] = c.p0;
        options.teamSize[1] = c.p1;
        auto w = world(options);
        EXPECT_TRUE(Team_tooFewPlayers(*w, c.loser));
        w->attrs[5].matchTallies[kTallyGoals] = 1;
        w->attrs[40].matchTallies[kTallyOwnGoals] = 1;
        w->attrs[40].matchTallies[kTallyFoulsCommitted] = 3;
        doubles::script().logging = true;
        EXPECT_EQ(Match_checkAbandon(*w), 1);
        EXPECT_EQ(w->match.goals[c.loser], 0);
        EXPECT_EQ(w->match.goals[1 - c.loser], 2);
        EXPECT_EQ(w->match.teamStats[c.loser].flags, 1);
        EXPECT_EQ(w->match.outcome, kOutcomeByScore);
        EXPECT_EQ(w->match.winner, 1 - c.loser);
        EXPECT_EQ(w->attrs[5].matchTallies[kTallyGoals], 0);
        EXPECT_EQ(w->attrs[40].matchTallies[kTallyOwnGoals], 0);
        EXPECT_EQ(w->attrs[40].matchTallies[kTallyFoulsCommitted], 3);
        EXPECT_THAT(doubles::script().calls, ::testing::Contains("Match_onEvent 9 0"));
        doubles::resetScript(false);
    }
}

TEST_F(PeriodsTest, WalkOverOfEqualSidesIsDrawn)
{
    Options options;
    options.teamSize[0] = 5;
    options.teamSize[1] = 5;
    auto w = world(options);
    Rng draw = w->rng;
    const int winner = static_cast<int>(Rng_step(draw) & 1);
    EXPECT_EQ(Match_checkAbandon(*w), 1);
    EXPECT_EQ(w->match.goals[winner], 2);
    EXPECT_EQ(std::memcmp(&w->rng, &draw, sizeof(Rng)), 0);
}

TEST_F(PeriodsTest, NoWalkOverOnceTheMatchIsUnderWay)
{
    Options options;
    options.teamSize[0] = 6;
    auto w = world(options);
    w->match.clockSubTicks = 1;
    EXPECT_EQ(Match_checkAbandon(*w), 0);
    w->match.clockSubTicks = 0;
    w->options.mode = 1;
    EXPECT_EQ(Match_checkAbandon(*w), 0);
    EXPECT_FALSE(Team_tooFewPlayers(*w, 0)) << "practice";
    w->options.mode = 0;
    w->match.status = 0x10;
    EXPECT_EQ(Match_checkAbandon(*w), 0);
    w->match.status = 0;
    w->teams[0].playersOnPitch = 7;
    EXPECT_EQ(Match_checkAbandon(*w), 0);
}

TEST_F(PeriodsTest, PracticeClockEndsTheAttempt)
{
    Options options;
    options.mode = 1;
    auto w = world(options);
    w->match.dispatcher = 1;
    w->match.rulesMode = 1;
    playing(*w, 3000, 10);
    w->match.restartTeam = 1;
    w->ball.pos.z = -1;
    w->timing.clockTicksThisFrame = 2;
    doubles::script().logging = true;
    MatchClock_updateAlt(*w);
    EXPECT_EQ(w->match.practiceResult, 5);
    EXPECT_THAT(doubles::script().calls, ElementsAre("Match_dispatchEvent 14 1"));

    doubles::resetScript(true);
    w->ball.pos.z = 10;
    w->ball.ballFlags = 0x1;
    MatchClock_updateAlt(*w);
    EXPECT_THAT(doubles::script().calls, ElementsAre("Rules_checkBallOut"));

    doubles::resetScript(true);
    w->match.periodSeconds = 3000;
    MatchClock_updateAlt(*w);
    EXPECT_THAT(doubles::script().calls, ElementsAre("Match_onTrainingEvent 9 0"));
    w->match.practiceStop = 1;
    w->match.status = 0;
    doubles::resetScript(true);
    MatchClock_updateAlt(*w);
    EXPECT_TRUE(doubles::script().calls.empty()) << "a stopped attempt raises nothing";

    // Under the shoot-out handler time up only clears the sequences.
    w->match.dispatcher = 2;
    w->match.sequence = 4;
    w->match.seqQueue[2] = 9;
    w->match.phase = kPhaseShootoutKick;
    MatchClock_updateAlt(*w);
    EXPECT_EQ(w->match.sequence, 0);
    EXPECT_EQ(w->match.seqQueue[2], 0);
    EXPECT_EQ(w->match.seqRead, 1);
    EXPECT_EQ(w->match.seqWrite, 1);
}

TEST_F(PeriodsTest, WholeMatchOnTheDoubles)
{
    Options options;
    options.tieRule = 1;
    const auto first = doubles::runHeadlessMatch(options, 11898, 100000);
    for (const auto& line : first.lines)
        std::printf("%s\n", line.c_str());
    ASSERT_TRUE(first.finished);
    // Two halves, two golden-goal halves and a shoot-out, each ending when
    // its clock runs out; the stand-in shoot-out is decided for team 1.
    ASSERT_EQ(first.lines.size(), 11u);
    EXPECT_THAT(first.lines[1], ::testing::StartsWith("tick 14400 period 0 ends: outcome 14"));
    EXPECT_THAT(first.lines[3], ::testing::StartsWith("tick 28800 period 1 ends: outcome 14"));
    EXPECT_THAT(first.lines[5], ::testing::StartsWith("tick 33600 period 2 ends: outcome 14"));
    EXPECT_THAT(first.lines[7], ::testing::StartsWith("tick 38400 period 3 ends: outcome 14"));
    EXPECT_THAT(first.lines[8], ::testing::HasSubstr("period 4 starts: kind 3"));
    EXPECT_THAT(first.lines[9], ::testing::StartsWith("tick 38998 period 4 ends: outcome 16"));
    EXPECT_THAT(first.lines[10], ::testing::StartsWith("match over after 19500 runner ticks, 5 periods"));

    const auto again = doubles::runHeadlessMatch(options, 11898, 100000);
    EXPECT_EQ(again.lines, first.lines);
    EXPECT_NE(doubles::runHeadlessMatch(options, 1, 100000).hash, first.hash);
}
