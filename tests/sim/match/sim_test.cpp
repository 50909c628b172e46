// Match set-up and the time loop, run on the match-control doubles.
#include "sim/match/sim.hpp"

#include <array>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/world/hash.hpp"
#include "sim/match/periods.hpp"
#include "sim/world/rng.hpp"
#include "sim/doubles/headless_match.hpp"

using namespace vd26::sim;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// One tick in 16.16 fixed point, so 2 * kTick (0x20000) is two ticks and 0x18000 is one and a
// half.
constexpr int kTick = 0x10000;

// Resets the doubles' script before and after each test, so logging, recorded calls, scripted
// ratings and hooks such as onPlayerUpdate set by one test never reach the next.
struct SimTest : ::testing::Test {
    void SetUp() override { doubles::resetScript(false); }
    void TearDown() override { doubles::resetScript(false); }

    // Builds a started match through the doubles. The default seed 11898 is the one
    // MatchStartDrawsFormOffsetsOnceAndThePeriodTable replays; SameSeedSameHash passes its own
    // seeds to compare runs.
    doubles::RunnerPtr start(Options options = {}, unsigned seed = 11898)
    {
        return doubles::makeRunner(options, seed);
    }

    // The match in open play with the clock running.
    static void openPlay(World& w) { doubles::playEvent(w, 11, 0); }
};

// Positions of the scheduled split points, in 16.16 ticks from now.
std::vector<int32_t> splitPoints(const FrameTiming& t)
{
    // The list holds each point as a delta from the one before it. Summing the deltas while
    // walking from splitHead along splitNext to -1 gives absolute positions: deltas of 2, 1, 2 and
    // 3 ticks become 2, 3, 5 and 8 ticks.
    std::vector<int32_t> points;
    int32_t at = 0;
    for (int32_t k = t.splitHead; k != -1; k = t.splitNext[k]) {
        at += t.splitDelta[k];
        points.push_back(at);
    }
    return points;
}

} // namespace

// Each case sets one field and checks the result. Out-of-range values, negative ones included,
// become the upper bound: mode -1 and 18 both give 17, and surface -1 gives 4. gameSpeed is
// clamped at both ends instead, so -3 gives 0 and 9 gives 4. halfMinutes is left alone even at -5.
TEST_F(SimTest, OptionsAreClampedAsUnsignedAndGameSpeedToItsRange)
{
    struct Case {
        const char* what;
        void (*set)(Options&);
        bool (*check)(const Options&);
    };
    const Case cases[] = {
        {"mode -1", [](Options& o) { o.mode = -1; }, [](const Options& o) { return o.mode == 17; }},
        {"mode 18", [](Options& o) { o.mode = 18; }, [](const Options& o) { return o.mode == 17; }},
        {"mode 13 kept", [](Options& o) { o.mode = 13; }, [](const Options& o) { return o.mode == 13; }},
        {"surface 5", [](Options& o) { o.surfaceIndex = 5; }, [](const Options& o) { return o.surfaceIndex == 4; }},
        {"surface -1", [](Options& o) { o.surfaceIndex = -1; }, [](const Options& o) { return o.surfaceIndex == 4; }},
        {"bank 2", [](Options& o) { o.surfaceBank = 2; }, [](const Options& o) { return o.surfaceBank == 1; }},
        {"stop clock 7", [](Options& o) { o.stopClock = 7; }, [](const Options& o) { return o.stopClock == 1; }},
        {"team size 12", [](Options& o) { o.teamSize[0] = 12; }, [](const Options& o) { return o.teamSize[0] == 11; }},
        {"team size -1", [](Options& o) { o.teamSize[1] = -1; }, [](const Options& o) { return o.teamSize[1] == 11; }},
        {"team size 6 kept", [](Options& o) { o.teamSize[1] = 6; }, [](const Options& o) { return o.teamSize[1] == 6; }},
        {"speed -3", [](Options& o) { o.gameSpeed = -3; }, [](const Options& o) { return o.gameSpeed == 0; }},
        {"speed 9", [](Options& o) { o.gameSpeed = 9; }, [](const Options& o) { return o.gameSpeed == 4; }},
        {"speed 3 kept", [](Options& o) { o.gameSpeed = 3; }, [](const Options& o) { return o.gameSpeed == 3; }},
        {"half length kept", [](Options& o) { o.halfMinutes = -5; }, [](const Options& o) { return o.halfMinutes == -5; }},
    };
    // A fresh World for each case keeps one case's setting out of the next. SCOPED_TRACE names the
    // failing case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = std::make_unique<World>();
        c.set(w->options);
        Match_setupOptions(*w);
        EXPECT_TRUE(c.check(w->options));
    }
}

// Sizes -1 to 7 are tried, so both the valid range and the values around it are covered.
TEST_F(SimTest, SetupBuildsThePitchForEverySize)
{
    const int32_t widths[] = {4080, 3840, 3648, 3600};
    const int32_t lengths[] = {5664, 5376, 5088, 4800};
    for (int size = -1; size <= 7; ++size) {
        SCOPED_TRACE(size);
        auto w = std::make_unique<World>();
        w->options.pitchSize = size;
        Match_setupOptions(*w);
        // Only sizes 0 to 3 index the tables; any other size takes row 2. For example, size 7
        // expects width 3648, length 5088, a sixth line at 5088 / 6 = 848 and an entry point at x
        // = 1824 + 720 = 2544.
        const int index = size >= 0 && size <= 3 ? size : 2;
        EXPECT_EQ(w->pitch.width, widths[index]);
        EXPECT_EQ(w->pitch.length, lengths[index]);
        EXPECT_EQ(w->pitch.thirdLine[1], lengths[index] / 6);
        EXPECT_EQ(w->pitch.entryPoint[0], (Vec3{widths[index] / 2 + 720, 0, -80}));
    }
}

// Fills the records with non-default values first, so each expectation shows a reset rather than a
// default.
TEST_F(SimTest, SetupResetsTheTeamAndMatchRecords)
{
    auto w = std::make_unique<World>();
    w->match.periods[0] = {1, 2, 3, 4};
    w->match.periods[1] = {5, 6, 7, 8};
    w->match.goals[0] = 3;
    w->teams[1].mentality = 4;
    Match_setupOptions(*w);

    // Of {1, 2, 3, 4}, the value 2 is the length field of the first entry.
    EXPECT_EQ(w->match.periods[0].length, 2) << "the first entry is kept";
    EXPECT_EQ(w->match.periods[1].length, 0);
    EXPECT_EQ(w->match.goals[0], 0);
    EXPECT_EQ(w->match.seqWrite, 1);
    for (const TeamState& team : w->teams) {
        EXPECT_EQ(team.mentality, 0);
        EXPECT_EQ(team.controlledPlayer, -1);
        EXPECT_EQ(team.keeper, -1);
        EXPECT_EQ(team.aiPlayerH, -1) << "the last of the seventeen player words";
        EXPECT_EQ(team.aiLevel, 0) << "the word after them";
        EXPECT_EQ(team.supportOrder[10], -1);
        EXPECT_EQ(team.playersOnPitch, 11);
        EXPECT_EQ(team.cpuControl, 1);
    }
    // Team 1's first list entry is row 11, so the rows are numbered team * 11 + position.
    EXPECT_EQ(w->teams[1].onPitch[0], 11) << "the rows are listed again after the reset";
    // -1 marks an empty split list.
    EXPECT_EQ(w->timing.splitHead, -1);
}

// Logging must be switched on before the call, or the doubles record nothing.
TEST_F(SimTest, SetupCallsItsNeighboursInOrder)
{
    auto w = std::make_unique<World>();
    doubles::script().logging = true;
    Match_setupOptions(*w);
    EXPECT_THAT(doubles::script().calls,
                ElementsAre("Formation_initZoneScales", "Players_initArrays_4511D0", "Players_init_4BB9E0",
                            "Formation_init", "Anim_initTables_4CC6B0", "Input_initControllers",
                            "PlayerAI_reset_4BEC34", "Tackle_buildMoves"));
}

// Replays the generator by hand from the same seed and compares the whole Rng state, so one extra
// or missing draw during start-up fails the test.
TEST_F(SimTest, MatchStartDrawsFormOffsetsOnceAndThePeriodTable)
{
    auto runner = start();
    const World& w = runner->world;
    // 88 form-offset draws, the discarded draw and the period table's draw,
    // then the phase reset of the first period.
    Rng expected;
    Rng_seed(expected, 11898);
    EXPECT_EQ(expected.r0, 0xF4000041u);
    EXPECT_EQ(expected.r5, 0xF4000065u);
    for (int i = 0; i < 88 + 1; ++i)
        Rng_step(expected);
    const uint32_t tableDraw = Rng_step(expected);
    Rng_step(expected);
    EXPECT_EQ(std::memcmp(&w.rng, &expected, sizeof(Rng)), 0);
    // The first kick-off goes to the inverse of the table draw's low bit. An odd draw gives team 0
    // and an even draw gives team 1.
    EXPECT_EQ(w.match.periods[0].kickOffTeam, static_cast<int32_t>((tableDraw & 1) ^ 1));

    EXPECT_EQ(w.match.startMarker, 142);
    EXPECT_EQ(w.timing.footPossessor, -1);
    EXPECT_EQ(runner->periodsStarted, 1);
    EXPECT_FALSE(runner->finished);
    EXPECT_EQ(w.players[kRefereeRow].sprintSpeed, 0x40000);
    EXPECT_EQ(w.players[kRefereeRow].invAccelRun, 0xAAAA);
    EXPECT_EQ(w.players[kRefereeRow].headPitchRest, -14);
}

// Team 1 is given 9 players so the size passed to Team_initPlayers can be told apart from the
// default 11.
TEST_F(SimTest, MatchStartOrderOfSetupCalls)
{
    Options options;
    options.teamSize[1] = 9;
    doubles::script().logging = true;
    auto w = std::make_unique<World>();
    w->options = options;
    Match_init(*w, 1);
    const auto& calls = doubles::script().calls;
    // The first eight logged calls are the neighbours Match_setupOptions calls, listed in
    // SetupCallsItsNeighboursInOrder. The rest are Match_init's own steps.
    const std::vector<std::string> tail(calls.begin() + 8, calls.end());
    EXPECT_THAT(tail, ElementsAre("Anim_resetEngine_45F648", "Players_buildSpeedTables", "Team_initPlayers 0 11",
                                  "Team_initPlayers 1 9", "Team_initMatch 0", "Team_initMatch 1", "Anim_init 22 1",
                                  "Anim_init 22 0", "Ball_init", "SkillMoves_build", "PlayerAI_reset_4BEC34",
                                  "PlayerAttr_resetTeam 0", "PlayerAttr_resetTeam 1",
                                  "PlayerAttr_applyHandicap 0 1 0 0", "PlayerAttr_applyHandicap 1 1 0 0",
                                  "Team_setControlLevels 0", "Team_setControlLevels 1"));
}

// Modes 0 and 6 start with a 240-length first half or single period, and mode 1 with a 3000-length
// first half. Mode 3 starts straight in a shoot-out with a zero length, and footPossessor is -3
// instead of -1.
TEST_F(SimTest, MatchStartByMode)
{
    struct Case {
        int mode;
        int32_t firstKind;
        int32_t firstLength;
        int32_t footPossessor;
    };
    const Case cases[] = {
        {0, kPeriodFirstHalf, 240, -1},
        {1, kPeriodFirstHalf, 3000, -1},
        {3, kPeriodShootout, 0, -3},
        {6, kPeriodSingle, 240, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto w = std::make_unique<World>();
        w->options.mode = c.mode;
        Match_init(*w, 11898);
        EXPECT_EQ(w->match.periods[0].kind, c.firstKind);
        EXPECT_EQ(w->match.periods[0].length, c.firstLength);
        EXPECT_EQ(w->timing.footPossessor, c.footPossessor);
    }
}

// The animation fields set beforehand survive Match_init, while flags and speedCap are cleared.
TEST_F(SimTest, RefereeKeepsOnlyHisAnimationBlock)
{
    auto w = std::make_unique<World>();
    PlayerState& ref = w->players[kRefereeRow];
    ref.animSeq = 359;
    ref.driftTicks = 4;
    ref.flags = 0x40;
    ref.speedCap = 0x30000;
    Match_init(*w, 0);
    EXPECT_EQ(ref.animSeq, 359);
    EXPECT_EQ(ref.driftTicks, 4);
    EXPECT_EQ(ref.flags, 0);
    EXPECT_EQ(ref.speedCap, 0);
}

// Ratings come from the doubles' scripted teamRating. In each case the lower-rated team gets the
// larger value, equal ratings give none, and with handicapOn 0 neither team gets any even at 7
// against 12.
TEST_F(SimTest, HandicapFavoursTheWeakerTeam)
{
    struct Case {
        int on;
        int r0, r1;
        int h0, h1;
    };
    const Case cases[] = {
        {1, 8, 12, 4, 0}, {1, 12, 8, 0, 4}, {1, 7, 9, 3, 1}, {1, 10, 10, 0, 0}, {0, 7, 12, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r0 << " vs " << c.r1);
        auto w = std::make_unique<World>();
        w->options.handicapOn = c.on;
        doubles::script().teamRating[0] = c.r0;
        doubles::script().teamRating[1] = c.r1;
        Match_handicap(*w, 0);
        EXPECT_EQ(w->match.teamStats[0].handicap, c.h0);
        EXPECT_EQ(w->match.teamStats[1].handicap, c.h1);
    }
}

// With no run flags set, the call reaches no neighbour. With bits 0x8 and 0x4 set, only 0x8 is
// consumed, and it triggers the handicap and control levels for both teams again.
TEST_F(SimTest, FrameFlagsRepeatTheHandicapOnlyWhenAsked)
{
    auto w = std::make_unique<World>();
    w->teams[1].teamFlags = 0x400;
    w->options.stretchRatings = 1;
    doubles::script().logging = true;
    Match_frameFlags(*w);
    EXPECT_TRUE(doubles::script().calls.empty());

    w->match.runFlags = 0x8 | 0x4;
    Match_frameFlags(*w);
    EXPECT_EQ(w->match.runFlags, 0x4u);
    // Compared with the start-up calls, the third argument for team 1 follows its 0x400 team flag
    // and the last argument follows stretchRatings.
    EXPECT_THAT(doubles::script().calls,
                ElementsAre("PlayerAttr_applyHandicap 0 1 0 1", "PlayerAttr_applyHandicap 1 1 1 1",
                            "Team_setControlLevels 0", "Team_setControlLevels 1"));
}

// Speeds 0 to 3 run two whole ticks per frame plus a growing fraction kept in subTick. Speed 4
// runs four ticks with no fraction.
TEST_F(SimTest, TickRunsOneFrameScaledByGameSpeed)
{
    const int32_t expectedTicks[] = {2, 2, 2, 2, 4};
    for (int speed = 0; speed <= 4; ++speed) {
        SCOPED_TRACE(speed);
        Options options;
        options.gameSpeed = speed;
        auto runner = start(options);
        World& w = runner->world;
        openPlay(w);
        const uint32_t before = w.timing.tickCount;
        EXPECT_TRUE(runner->tick());
        EXPECT_EQ(w.timing.ticksThisFrame, expectedTicks[speed]);
        EXPECT_EQ(w.timing.tickCount - before, static_cast<uint32_t>(expectedTicks[speed]));
        // 2 ticks + 2/64, 2/16 or 2/4 of a tick, low byte cleared.
        const int32_t fraction[] = {0, 0x800, 0x2000, 0x8000, 0};
        // For example, at speed 1 the extra is 0x20000 / 16 = 0x2000.
        EXPECT_EQ(w.timing.subTick, fraction[speed]);
        EXPECT_EQ(w.timing.clockTicksThisFrame, 2) << "the clock is not scaled";
    }
}

// Writes gameSpeed after start-up, past the clamping in Match_setupOptions. Every value, INT32_MIN
// included, still advances exactly two ticks.
TEST_F(SimTest, GameSpeedWrittenLateCannotBreakTheScaling)
{
    auto runner = start();
    World& w = runner->world;
    for (int speed : {-1, 5, 100, INT32_MIN}) {
        w.options.gameSpeed = speed;
        const uint32_t before = w.timing.tickCount;
        Sim_advance(w, 2 * kTick, 2 * kTick);
        EXPECT_EQ(w.timing.tickCount - before, 2u);
    }
}

// 1.5 ticks per call: the first frame runs one tick and keeps half a tick, and the next has 0.5 +
// 1.5 = 2, so frames alternate between 1 and 2 ticks.
TEST_F(SimTest, HalfTickStepsAlternateBetweenOneAndTwoTickFrames)
{
    auto runner = start();
    World& w = runner->world;
    std::vector<int32_t> frames;
    for (int i = 0; i < 6; ++i) {
        Sim_advance(w, 0x18000, 0x18000);
        frames.push_back(w.timing.ticksThisFrame);
    }
    EXPECT_THAT(frames, ElementsAre(1, 2, 1, 2, 1, 2));
}

// Half a tick is too little for a frame. No neighbour is called; the fractions are stored and
// elapsedFraction grows by the same half tick.
TEST_F(SimTest, PartialTickTouchesOnlyTheAccumulators)
{
    auto runner = start();
    World& w = runner->world;
    const FrameTiming before = w.timing;
    doubles::script().logging = true;
    Sim_frame(w, 0x8000, 0x4000);
    EXPECT_TRUE(doubles::script().calls.empty());
    EXPECT_EQ(w.timing.subTick, 0x8000);
    EXPECT_EQ(w.timing.clockSubTick, 0x4000);
    EXPECT_EQ(w.timing.elapsedFraction, before.elapsedFraction + 0x8000);
    EXPECT_EQ(w.timing.tickCount, before.tickCount);
}

// With half a tick already held, a point 3 ticks ahead is stored as 3 - 0.5 = 2.5 ticks.
TEST_F(SimTest, SplitPointStopsTheSliceOnTheRequestedTick)
{
    auto runner = start();
    World& w = runner->world;
    FrameTiming& t = w.timing;
    t.subTick = 0x8000;
    const uint32_t start = t.tickCount;
    ASSERT_TRUE(Sim_scheduleSplit(w, 3));
    EXPECT_EQ(t.splitDelta[t.splitHead], 0x28000) << "2.5 ticks from now";

    // 0.5 held plus 2 gives 2.5, so two whole ticks run and half a tick stays held, short of the
    // point.
    Sim_advance(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(t.tickCount - start, 2u) << "the first slice runs whole";
    EXPECT_EQ(t.splitCount, 1);

    // This time 0.5 + 2 = 2.5 are available. The slice stops after one tick on the point, and the
    // unused 1.5 goes into splitCarry.
    Sim_advance(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(t.tickCount - start, 3u) << "the second stops on the requested tick";
    EXPECT_EQ(t.subTick, 0);
    EXPECT_EQ(t.splitCarry, 0x18000);
    EXPECT_EQ(t.splitCount, 0);

    // 1.5 carried plus 2 gives 3.5: three ticks run and half a tick stays held.
    Sim_advance(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(t.ticksThisFrame, 3) << "the carried 1.5 ticks come with the next slice";
    EXPECT_EQ(t.subTick, 0x8000);
}

// Points are added out of order and two are repeated. Each call returns true, but only four
// distinct nodes exist afterwards.
TEST_F(SimTest, SplitPointsStayInTimeOrder)
{
    auto runner = start();
    World& w = runner->world;
    for (int n : {5, 2, 8, 3, 5, 2})
        EXPECT_TRUE(Sim_scheduleSplit(w, n));
    EXPECT_EQ(w.timing.splitCount, 4);
    EXPECT_THAT(splitPoints(w.timing), ElementsAre(2 * kTick, 3 * kTick, 5 * kTick, 8 * kTick));

    // One-tick steps stop on every point, and each frame is one whole tick.
    std::vector<uint32_t> counts;
    // Points at 2, 3, 5 and 8 ticks. splitCount drops on steps 2, 3, 5 and 8.
    for (int i = 0; i < 8; ++i) {
        Sim_advance(w, kTick, kTick);
        counts.push_back(w.timing.splitCount);
        EXPECT_EQ(w.timing.ticksThisFrame, 1);
    }
    EXPECT_THAT(counts, ElementsAre(4, 3, 2, 2, 1, 1, 1, 0));
}

// Zero, negative and the large values shown are refused without adding a node.
TEST_F(SimTest, SplitListRefusesAndRecyclesItsNodes)
{
    auto runner = start();
    World& w = runner->world;
    for (int n : {0, -1, 0x8000, 0x10001, INT32_MIN})
        EXPECT_FALSE(Sim_scheduleSplit(w, n)) << n;
    EXPECT_EQ(w.timing.splitCount, 0);

    // Three rounds show that reaching a point frees its node. Twenty one-tick steps reach all
    // twenty points, so the next round can fill the list again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int n = 20; n >= 1; --n)
            EXPECT_TRUE(Sim_scheduleSplit(w, n));
        // The list holds twenty points, so a twenty-first is refused.
        EXPECT_FALSE(Sim_scheduleSplit(w, 21)) << "a 21st point";
        EXPECT_TRUE(Sim_scheduleSplit(w, 0x7FFF) == false);
        for (int i = 0; i < 20; ++i)
            Sim_advance(w, kTick, kTick);
        EXPECT_EQ(w.timing.splitCount, 0);
        EXPECT_EQ(w.timing.splitHead, -1);
    }
}

// With a quarter tick held, each point is stored that much nearer. Inserting 2 before the head at
// 4 leaves the head at 4 ticks in absolute terms, and a repeated 4 is accepted without a second
// node.
TEST_F(SimTest, SplitBeforeAFractionalHead)
{
    auto runner = start();
    World& w = runner->world;
    w.timing.subTick = 0x4000;
    ASSERT_TRUE(Sim_scheduleSplit(w, 4));
    ASSERT_TRUE(Sim_scheduleSplit(w, 2));
    ASSERT_TRUE(Sim_scheduleSplit(w, 4)) << "the same point again";
    EXPECT_THAT(splitPoints(w.timing), ElementsAre(2 * kTick - 0x4000, 4 * kTick - 0x4000));
}

// Run flag 0x800 makes tick() return true while leaving the whole world unchanged, checked by
// state hash.
TEST_F(SimTest, PausedTickChangesNothing)
{
    auto runner = start();
    World& w = runner->world;
    openPlay(w);
    w.match.runFlags |= 0x800;
    const uint64_t before = stateHash(w);
    EXPECT_TRUE(runner->tick());
    EXPECT_EQ(stateHash(w), before);
}

// In the goal-show phase both fast-forward flags run 30-tick frames. With 0x40 the clock gains
// only 2 per frame; with 0x80 it gains 30.
TEST_F(SimTest, FastForwardRunsThirtyTickFramesWithASlowClock)
{
    for (uint32_t flag : {0x40u, 0x80u}) {
        SCOPED_TRACE(flag);
        auto runner = start();
        World& w = runner->world;
        w.match.phase = kPhaseGoalShow;
        w.match.runFlags |= flag;
        std::vector<int32_t> clock;
        int frames = 0;
        // The hook runs once per team each frame. Keeping only the team matched from teamOrder
        // records each frame once, and the third frame switches to open play.
        doubles::script().onPlayerUpdate = [&](World& world, int team) {
            if (team != (world.timing.teamOrder == 0 ? 0 : 1))
                return;
            clock.push_back(world.timing.clockTicksThisFrame);
            EXPECT_EQ(world.timing.ticksThisFrame, 30);
            if (++frames == 3)
                world.match.phase = kPhaseOpenPlay;
        };
        const uint32_t before = w.timing.tickCount;
        Sim_advance(w, 2 * kTick, 2 * kTick);
        // The frame that sees open play still runs, then fast-forward ends.
        EXPECT_EQ(w.timing.tickCount - before, 4u * 30u);
        // The last frame sees open play, and its clock gains 30 in both cases.
        const int32_t perFrame = flag == 0x40u ? 2 : 30;
        EXPECT_THAT(clock, ElementsAre(perFrame, perFrame, perFrame, 30));
        EXPECT_EQ(w.match.runFlags & 0xC0u, 0u);
        EXPECT_EQ(w.match.fastForwardFrames, 1);
    }
}

// The phase stays in goal show, so fast-forward never ends by itself. Each call stops after
// kFastForwardFrameLimit frames of 30 ticks.
TEST_F(SimTest, FastForwardIsBoundedPerCall)
{
    auto runner = start();
    World& w = runner->world;
    w.match.phase = kPhaseGoalShow;
    w.match.runFlags |= 0x40;
    const uint32_t before = w.timing.tickCount;
    Sim_advance(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.timing.tickCount - before, 30u * kFastForwardFrameLimit);
    EXPECT_EQ(w.match.fastForwardFrames, kFastForwardFrameLimit);
    Sim_advance(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.match.fastForwardFrames, 2 * kFastForwardFrameLimit) << "and goes on with the next call";
}

// The split point 10 ticks ahead cuts the first fast-forward frame to 10 ticks. The 20 left over
// are carried, and the next frame stays capped at 30.
TEST_F(SimTest, FastForwardHonoursSplitPoints)
{
    auto runner = start();
    World& w = runner->world;
    w.match.phase = kPhaseGoalShow;
    w.match.runFlags |= 0x80;
    ASSERT_TRUE(Sim_scheduleSplit(w, 10));
    std::vector<int32_t> frames;
    doubles::script().onPlayerUpdate = [&](World& world, int team) {
        if (team != (world.timing.teamOrder == 0 ? 0 : 1))
            return;
        frames.push_back(world.timing.ticksThisFrame);
        if (frames.size() == 3)
            world.match.phase = kPhaseOpenPlay;
    };
    Sim_advance(w, 2 * kTick, 2 * kTick);
    EXPECT_THAT(frames, ElementsAre(10, 30, 30, 30)) << "the carried 20 ticks are capped at 30";
}

// A 10-tick request runs 6 ticks. The other 4 are dropped from subTick, the carry and elapsedTicks
// alike.
TEST_F(SimTest, SliceTakesAtMostSixTicksAndDropsTheRest)
{
    auto runner = start();
    World& w = runner->world;
    FrameTiming& t = w.timing;
    const uint32_t ticks = t.tickCount;
    const uint32_t elapsed = t.elapsedTicks;
    Sim_advance(w, 10 * kTick, 2 * kTick);
    EXPECT_EQ(t.ticksThisFrame, 6);
    EXPECT_EQ(t.tickCount - ticks, 6u);
    EXPECT_EQ(t.elapsedTicks - elapsed, 6u) << "dropped time is not simulated time";
    EXPECT_EQ(t.subTick, 0);
    EXPECT_EQ(t.splitCarry, 0) << "nothing of the four ticks beyond the cap is kept";

    // 1.5 carried plus 5 gives 6.5, which is over the cap: six ticks run and the carry is emptied.
    t.splitCarry = 0x18000;
    Sim_dispatchTimeSlice(w, 5 * kTick, 2 * kTick, 6 * kTick);
    EXPECT_EQ(t.ticksThisFrame, 6) << "a carry counts toward the cap";
    EXPECT_EQ(t.splitCarry, 0);

    // A negative carry that cancels the slice runs no frame at all.
    t.splitCarry = -2 * kTick;
    // The carry of -2 ticks cancels the 2-tick slice exactly, so no frame runs and no neighbour is
    // called.
    doubles::script().logging = true;
    const uint32_t before = t.tickCount;
    Sim_dispatchTimeSlice(w, 2 * kTick, 2 * kTick, 6 * kTick);
    EXPECT_EQ(t.tickCount, before);
    EXPECT_TRUE(doubles::script().calls.empty());
}

TEST_F(SimTest, FastForwardTopsUpTheElapsedTimeOnlyWhenAsked)
{
    for (const bool topUp : {false, true}) {
        SCOPED_TRACE(topUp);
        auto runner = start();
        World& w = runner->world;
        FrameTiming& t = w.timing;
        w.match.phase = kPhaseOpenPlay; // the first round ends fast-forward
        w.match.runFlags |= 0x40u | (topUp ? 0x100u : 0u);
        t.elapsedFraction = 0x8000;
        const uint32_t elapsed = t.elapsedTicks;
        Sim_advance(w, 0x18000, 2 * kTick);
        // The 1.5 host ticks complete the half tick held; the frame adds 30.
        EXPECT_EQ(t.elapsedTicks - elapsed, (topUp ? 2u : 0u) + 30u);
        EXPECT_EQ(t.elapsedFraction, topUp ? 0u : 0x8000u);
        // 0x1C0 covers the two fast-forward flags and the top-up flag 0x100. All of them are
        // cleared once fast-forward ends.
        EXPECT_EQ(w.match.runFlags & 0x1C0u, 0u);
        EXPECT_EQ(w.match.fastForwardFrames, 1);
    }

    // A carry of minus thirty ticks leaves an empty slice: the round counts
    // but runs no frame.
    auto runner = start();
    World& w = runner->world;
    w.match.phase = kPhaseOpenPlay;
    w.match.runFlags |= 0x80u;
    // -30 ticks of carry against a 2-tick host slice leave nothing to run. The carry is still
    // emptied.
    w.timing.splitCarry = -30 * kTick;
    const uint32_t before = w.timing.tickCount;
    Sim_advance(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.timing.tickCount, before);
    EXPECT_EQ(w.timing.splitCarry, 0);
    EXPECT_EQ(w.match.fastForwardFrames, 1);
}

// With the referee holding the ball, possessionTeam reads 2 and no team's third counters move. The
// ball is one unit past the sixth line, so third 1 still gains the frame's 2 ticks.
TEST_F(SimTest, RefereeOnTheBallCountsForNoTeam)
{
    auto runner = start();
    World& w = runner->world;
    openPlay(w);
    w.ball.possessor = kRefereeRow;
    w.ball.pos = {0, 0, w.pitch.thirdLine[1] + 1};
    const std::array<TeamState, 2> teams = w.teams;
    Sim_frame(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.timing.possessionTeam, 2);
    EXPECT_EQ(w.timing.possessionTicks, 0);
    for (int team = 0; team < 2; ++team) {
        SCOPED_TRACE(team);
        EXPECT_EQ(w.teams[team].attackThirdTicks, teams[team].attackThirdTicks);
        EXPECT_EQ(w.teams[team].middleThirdTicks, teams[team].middleThirdTicks);
        EXPECT_EQ(w.teams[team].defenceThirdTicks, teams[team].defenceThirdTicks);
    }
    EXPECT_EQ(w.thirds.ticks[1], 2) << "the ball's third still counts";
}

// Status bits 0x30 end the match. The first tick returns false and sets finished, and a later tick
// changes nothing.
TEST_F(SimTest, TickAfterTheMatchIsOverDoesNothing)
{
    auto runner = start();
    World& w = runner->world;
    w.match.status |= 0x30;
    EXPECT_FALSE(runner->tick());
    EXPECT_TRUE(runner->finished);
    const uint64_t before = stateHash(w);
    EXPECT_FALSE(runner->tick());
    EXPECT_EQ(stateHash(w), before);
}

TEST_F(SimTest, FrameCallsFollowTheFixedOrder)
{
    auto runner = start();
    World& w = runner->world;
    openPlay(w);
    // An interval and timer of 1 make fatigue run in this frame. A mentality timer of 30 makes the
    // mentality step run too: it resets the timer to 0 and picks team 1.
    w.timing.fatigueInterval = 1;
    w.timing.fatigueTimer = 1;
    w.timing.mentalityTimer = 30;
    w.timing.teamOrder = 1; // toggled to 0 before use: team 1 goes first
    w.ball.ballFlags = 0x1;
    doubles::script().logging = true;
    Sim_frame(w, 2 * kTick, 2 * kTick);
    // Players_animate receives the frame's ticks in 16.16 form: 131072 is 2 * kTick. Team 1 comes
    // first in tactics and player updates because the toggled teamOrder is 0.
    EXPECT_THAT(doubles::script().calls,
                ElementsAreArray({
                    "Team_applyFatigue 0", "Team_applyFatigue 1", "Players_animate 131072",
                    "Input_updateControllers", "SetPiece_updateAim", "Ball_update",
                    // the rules step: clock, ball out, referee
                    "Rules_checkBallOut", "Referee_onPhase_470C80 9", "Motion_targetVec 22", "Motion_warpTo 22",
                    "Team_updateSupportTargets 0", "Team_updateSupportTargets 1", "Team_lateGameTactics",
                    "Team_autoMentality 1", "Team_updateTactics 1", "Team_updateTactics 0",
                    "Team_updatePlayers 1", "Team_updatePlayers 0", "Team_aiSubstitutions_453E58",
                }));
    EXPECT_EQ(w.timing.teamOrder, 0);
    EXPECT_EQ(w.timing.mentalityTimer, 0);
    EXPECT_EQ(w.timing.mentalityTeam, 1);
    EXPECT_EQ(w.timing.fatigueTimer, 0);
}

TEST_F(SimTest, FrameSkipsSubstitutionsInPracticeAndShootoutOnly)
{
    // Only modes 1 and 3 are checked for skipped substitutions. The script is reset between them
    // so the second mode's log starts empty.
    for (int mode : {1, 3}) {
        Options options;
        options.mode = mode;
        auto runner = start(options);
        doubles::script().logging = true;
        Sim_frame(runner->world, 2 * kTick, 2 * kTick);
        EXPECT_THAT(doubles::script().calls, ::testing::Not(::testing::Contains("Team_aiSubstitutions_453E58")));
        doubles::resetScript(false);
    }
}

// Countdowns lose the frame's two ticks without going below zero: 3 becomes 1 and then 0, and 1
// becomes 0. The clock is given zero ticks here.
TEST_F(SimTest, CountdownsAndTimers)
{
    auto runner = start();
    World& w = runner->world;
    FrameTiming& t = w.timing;
    t.restartCountdown = 3;
    t.offsideGrace = 1;
    Sim_frame(w, 2 * kTick, 0);
    EXPECT_EQ(t.restartCountdown, 1);
    EXPECT_EQ(t.offsideGrace, 0) << "stops at 0: below it no offside would be called again";
    Sim_frame(w, 2 * kTick, 0);
    EXPECT_EQ(t.restartCountdown, 0);
    EXPECT_EQ(t.offsideGrace, 0);
    EXPECT_EQ(w.match.frameMarker, -1);
}

// Possession grows by the frame's 2 ticks. slowPossessionTicks grows from 10 to 12 while the
// holder's speed stays below 104857 and is reset to 0 at that speed. A slot-0 holder counts only
// when his team's keeper word names his row, and otherwise both timers are left as they were.
TEST_F(SimTest, PossessionTimers)
{
    struct Case {
        const char* what;
        int row;
        int32_t slot; // the home slot; the third slot word must not matter
        int32_t keeperWord;
        int32_t speed;
        int32_t possession;
        int32_t slow;
    };
    const Case cases[] = {
        {"outfield, standing", 3, 5, -1, 0, 2, 12},
        {"outfield, running", 3, 5, -1, 104857, 2, 0},
        {"outfield at the limit", 14, 9, -1, 104856, 2, 12},
        {"keeper whose keeper word reads 0", 0, 0, 0, 0, 2, 12},
        {"keeper of team 1 his keeper word names", 11, 0, 11, 0, 2, 12},
        {"keeper with keeper word -1", 11, 0, -1, 0, 0, 10},
        {"slot 0 of team 0 the keeper word does not name", 0, 0, -1, 0, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto runner = start();
        World& w = runner->world;
        openPlay(w);
        w.ball.possessor = c.row;
        w.players[c.row].slot = c.slot;
        // homeSlot always differs from slot, so a result can only come from slot.
        w.players[c.row].homeSlot = c.slot == 0 ? 7 : 0;
        w.players[c.row].velocity.speed = c.speed;
        w.teams[c.row / 11].keeper = c.keeperWord;
        w.timing.slowPossessionTicks = 10;
        Sim_frame(w, 2 * kTick, 2 * kTick);
        EXPECT_EQ(w.timing.possessionTicks, c.possession);
        EXPECT_EQ(w.timing.slowPossessionTicks, c.slow);
        EXPECT_EQ(w.timing.possessionTeam, c.row / 11);
    }
}

// A player keeping the ball at his feet in his own half holds up the end of
// the period only for his first second on it, a human goalkeeper of either
// team included: his time on the ball is counted as anyone's.
TEST_F(SimTest, KeepingTheBallAtHisFeetDoesNotHoldUpThePeriodEnd)
{
    // Each case puts a human-controlled, standing player on the ball in his own half while the
    // period clock is already at its end, and counts 2-tick frames until status bit 0x8 shows the
    // period end is due.
    struct Case {
        const char* what;
        int row;
    };
    const Case cases[] = {{"team 0's keeper", 0}, {"team 1's keeper", 11}, {"an outfield player", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto runner = start();
        World& w = runner->world;
        openPlay(w);
        TeamState& t = w.teams[c.row / 11];
        PlayerState& p = w.players[c.row];
        // Rows 0 and 11 play slot 0 and are named keeper; row 16 plays slot 5.
        p.slot = c.row % 11 == 0 ? 0 : 5;
        if (p.slot == 0)
            t.keeper = c.row;
        p.controller = 1;
        p.velocity.speed = 0;
        // Own half depends on direction: -1000 on z for a team attacking +z, +1000 otherwise.
        p.pos = {0, 0, t.direction == 0 ? -1000 : 1000};
        w.ball.pos = w.ball.positionSnapshot = p.pos;
        w.ball.possessor = c.row;
        w.match.periodSeconds = w.match.periodLength;
        int frames = 0;
        // The 200-frame limit stops the loop if the period end never comes.
        while ((w.match.status & 0x8u) == 0 && frames < 200) {
            Sim_frame(w, 2 * kTick, 2 * kTick);
            ++frames;
        }
        EXPECT_NE(w.match.status & 0x8u, 0u) << "the period end is due";
        // Thirty 2-tick frames make 60 ticks, matching the 60 ticks per second that 59 * 60 stands
        // for below.
        EXPECT_LE(frames, 31) << "after a second on the ball";
        EXPECT_GT(frames, 25);
    }
}

// Beyond the negative sixth line the ball is in third 2, within both lines it is in third 0, and
// beyond the positive line it is in third 1. Team 1 attacks -z here, so z = -sixth - 1 is its
// attack third.
TEST_F(SimTest, ThirdsAndFootPossessor)
{
    auto runner = start();
    World& w = runner->world;
    openPlay(w);
    const int32_t sixth = w.pitch.thirdLine[1];
    w.teams[1].direction = 1;
    w.ball.possessor = 12;
    w.ball.pos = {0, 40, -sixth - 1};
    w.thirds.ticks[2] = 59 * 60;
    Sim_frame(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.teams[1].attackThirdTicks, 2);
    EXPECT_EQ(w.thirds.ticks[2], 59 * 60 + 2);
    // 59 s * (22 * 3 - 6) * 2 / (4 * 60 + 1)
    EXPECT_EQ(w.thirds.rating[2], 59 * 60 * 2 / 241);
    EXPECT_EQ(w.timing.footPossessor, 12);

    // z exactly on the sixth line still counts as the middle third.
    w.ball.pos = {0, 150, sixth};
    Sim_frame(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.teams[1].middleThirdTicks, 2);
    EXPECT_EQ(w.thirds.ticks[0], 2);
    EXPECT_EQ(w.timing.footPossessor, 12) << "kept while the ball is below 161";

    w.ball.pos.y = 161;
    Sim_frame(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.timing.footPossessor, -1);

    w.ball.possessor = -1;
    w.match.lastToucher = 3;
    w.ball.pos = {0, 0, sixth + 1};
    Sim_frame(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.teams[0].attackThirdTicks, 2) << "the last toucher's team";
    EXPECT_EQ(w.thirds.ticks[1], 2);
    EXPECT_EQ(w.thirds.rating[0], 0);
}

// 36000 ticks in third 0 on surface 4 would rate above 100, so the rating is held at 100.
TEST_F(SimTest, ThirdRatingIsCappedAt100)
{
    auto runner = start();
    World& w = runner->world;
    openPlay(w);
    w.options.surfaceIndex = 4;
    w.thirds.ticks[0] = 600 * 60;
    Sim_frame(w, 2 * kTick, 2 * kTick);
    EXPECT_EQ(w.thirds.rating[0], 100);
}

// Rules bit 0x1000 with the countdown at 0 draws a new countdown of 10 plus the next draw's low
// four bits, so 10 to 25. The possessing team, team 1 for row 15, is stopped.
TEST_F(SimTest, ForcedStoppageStopsThePossessingTeam)
{
    auto runner = start();
    World& w = runner->world;
    openPlay(w);
    w.options.rules |= 0x1000;
    w.match.stoppageCountdown = 0;
    w.ball.possessor = 15;
    // A copy of the generator predicts the draw without disturbing the world's own generator.
    Rng expected = w.rng;
    const uint32_t r = Rng_step(expected);
    doubles::script().logging = true;
    Match_updateRules(w);
    EXPECT_EQ(w.match.stoppageCountdown, static_cast<int32_t>(r & 0xF) + 10);
    EXPECT_THAT(doubles::script().calls,
                ::testing::IsSupersetOf({"Ball_releaseFromPossessor 15", "Team_resetAnimFlag1 1 16 15",
                                         "Team_setPlayersState 1 0 255 255", "Team_holdPlayers_451C2C 1 60 -1 0"}));

    // Without anybody having had the ball only the countdown is drawn again.
    w.match.stoppageCountdown = 0;
    w.ball.possessor = -1;
    w.ball.lastPossessor = -1;
    doubles::resetScript(true);
    Match_updateRules(w);
    EXPECT_GE(w.match.stoppageCountdown, 10);
    EXPECT_THAT(doubles::script().calls, ::testing::Not(::testing::Contains(::testing::HasSubstr("Team_"))));
}

// Rules bit 0x10 moves the referee and runs the current sequence. sequenceTicks gains the frame's
// 2 ticks, from 5 to 7, and cutSceneFlags 0x6 becomes 1.
TEST_F(SimTest, RulesStepMovesTheRefereeAndRunsTheSequence)
{
    auto runner = start();
    World& w = runner->world;
    w.options.rules |= 0x10;
    w.match.seqWords[1] = 7;
    w.match.sequence = 3;
    w.match.sequenceTicks = 5;
    w.match.cutSceneFlags = 0x6;
    w.timing.ticksThisFrame = 2;
    w.match.phase = kPhaseGoalShow;
    doubles::script().logging = true;
    Match_updateRules(w);
    EXPECT_THAT(doubles::script().calls, ElementsAre("Player_frameMove 22", "MatchSeq_run 3"));
    EXPECT_EQ(w.match.sequenceTicks, 7);
    EXPECT_EQ(w.match.cutSceneFlags, 1u);
    EXPECT_EQ(w.shared.currentRow, -1);
    EXPECT_EQ(w.players[kRefereeRow].moveFlags, 1);

    // In the foul-stoppage phase the referee's moveFlags is 0.
    w.match.phase = kPhaseFoulStoppage;
    Match_updateRules(w);
    EXPECT_EQ(w.players[kRefereeRow].moveFlags, 0);
}

// Two runs from seed 7 must hash the same after every tick. A run from seed 8 must differ after 50
// ticks, which shows the seed reaches the state.
TEST_F(SimTest, SameSeedSameHash)
{
    auto a = start({}, 7);
    auto b = start({}, 7);
    auto c = start({}, 8);
    for (int i = 0; i < 50; ++i) {
        a->tick();
        b->tick();
        c->tick();
        ASSERT_EQ(stateHash(a->world), stateHash(b->world));
    }
    EXPECT_NE(stateHash(a->world), stateHash(c->world));
}
