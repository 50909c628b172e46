// Whole matches on the real simulation and the synthetic tree's match data:
// computer against computer, the soak's checks, and the match demo with its
// controller records kept and played back.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "synthtree/tree.hpp"
#include "harness/match_harness.hpp"
#include "tools/tree_match_data.hpp"
#include "sim/data/data.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::harness;

size_t countLines(const std::vector<std::string>& lines, const std::string& start)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.rfind(start, 0) == 0;
    return n;
}

TEST(WholeMatch, PlaysToTheEndTheSameWayTwice)
{
    RunSettings settings;
    settings.traceEvery = 500;
    const MatchReport first = playMatch(treeMatchData(), defaultOptions(), kDemoSeed, settings);
    const MatchReport second = playMatch(treeMatchData(), defaultOptions(), kDemoSeed, settings);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_TRUE(first.finished);
    EXPECT_FALSE(first.capped);
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.lines.back().rfind("match over", 0), 0u) << first.lines.back();
    EXPECT_EQ(countLines(first.lines, "tick ") - countLines(first.lines, "tick cap"),
              first.lines.size() - 1 - countLines(first.lines, kWatchdogLine));
    // One hash line for every 500 runner ticks played.
    size_t traces = 0;
    for (const std::string& line : first.lines)
        traces += line.find(" hash ") != std::string::npos && line.rfind("tick ", 0) == 0;
    EXPECT_EQ(traces, static_cast<size_t>(first.ticks / 500));
    EXPECT_EQ(first.events[0], 2) << "a kick-off at each period start";
    EXPECT_EQ(static_cast<size_t>(first.watchdogFired), countLines(first.lines, kWatchdogLine));
}

TEST(WholeMatch, TickCapStopsTheRunAndSaysSo)
{
    RunSettings settings;
    settings.maxTicks = 100;
    const MatchReport r = playMatch(treeMatchData(), defaultOptions(), kDemoSeed, settings);
    EXPECT_FALSE(r.finished);
    EXPECT_TRUE(r.capped);
    EXPECT_EQ(r.ticks, 100);
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[r.lines.size() - 2], "tick cap of 100 runner ticks reached: match not over");
}

// A kick-off that stands: its line-up waits 100 steps, then nobody kicks.
// The demo forces it 149 steps after it began, a computer match 149 steps
// after its line-up.
TEST(Watchdog, DemoCountsFromTheKickOffComputerMatchesFromTheLineUp)
{
    constexpr int kLineUpSteps = 100;
    for (const bool demo : {true, false}) {
        RunnerPtr runner = makeRunner(treeMatchData(), defaultOptions(), kDemoSeed);
        World& w = runner->world;
        KickOffWatchdog watchdog(demo);
        w.match.phase = kPhaseOpenPlay;
        EXPECT_FALSE(watchdog.step(w));
        w.match.phase = kPhaseKickOff;
        w.match.runFlags |= 0x1;
        int steps = 0;
        bool forced = false;
        while (!forced && steps < 1000) {
            if (steps == kLineUpSteps)
                w.match.runFlags &= ~0x1u;
            forced = watchdog.step(w);
            if (steps == 0) {
                EXPECT_TRUE(watchdog.began);
            }
            ++steps;
        }
        ASSERT_TRUE(forced) << (demo ? "demo" : "computer");
        // The step that began the kick-off arms the count; the line-up waits
        // in the 99 steps after it.
        const int lineUp = kLineUpSteps - 1;
        EXPECT_EQ(watchdog.lineUp, lineUp);
        EXPECT_EQ(steps, 1 + (demo ? 0 : lineUp) + kWatchdogSteps) << (demo ? "demo" : "computer");
        EXPECT_FALSE(watchdog.step(w)) << "once per kick-off";
    }
}

// The release preset's simrun --soak plays seeds 0..127; here a few.
TEST(Soak, FewSeedsFinishWithoutStalling)
{
    SoakVerdict verdict;
    EventCounts totals{};
    RunSettings settings;
    settings.eventLines = false;
    settings.maxTicks = 100000; // four times a match through extra time
    // Goals come about once in two or three matches on the synthetic tree, so
    // the totals' "a goal within a few matches" needs more than four.
    constexpr int kSeeds = 8;
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        Options options = defaultOptions();
        options.tieRule = seed == 3 ? 1 : 0;
        const MatchReport r = playMatch(treeMatchData(), options, seed, settings);
        const std::string name = "seed " + std::to_string(seed);
        std::printf("%s\n%s\n", countsLine(name, r.events).c_str(), r.lines.back().c_str());
        checkSoakMatch(r, name, verdict);
        for (size_t k = 0; k < totals.size(); ++k)
            totals[k] += r.events[k];
    }
    checkSoakTotals(totals, kSeeds, verdict);
    EXPECT_TRUE(verdict.ok()) << verdict.failures.front();
}

TEST(Soak, EveryMatchCheckFailsOnItsOwn)
{
    MatchReport good;
    good.finished = true;
    good.events[4] = good.events[6] = good.events[32] = 1;
    struct Case {
        const char* name;
        void (*spoil)(MatchReport&);
        const char* says;
    };
    const Case cases[] = {
        {"capped", [](MatchReport& r) { r.finished = false, r.capped = true; }, "match not over"},
        {"shoot-out stands", [](MatchReport& r) { r.finished = false, r.capped = true, r.inShootout = true; },
         "shoot-out not decided"},
        {"stalled", [](MatchReport& r) { r.fastForwardStalled = true; }, "fast-forward"},
        {"twenty goals", [](MatchReport& r) { r.goals[0] = 12, r.goals[1] = 8; }, "20 goals"},
        {"watchdog", [](MatchReport& r) { r.watchdogFired = 1; }, "forced 1 time(s)"},
        {"line-up waited out", [](MatchReport& r) { r.longestLineUp = kLineUpLimit; }, "line-up waited"},
        {"no pass", [](MatchReport& r) { r.events[4] = 0; }, "no pass"},
        {"no kick at goal", [](MatchReport& r) { r.events[6] = 0; }, "no kick at goal"},
        {"no possession", [](MatchReport& r) { r.events[32] = 0; }, "no possession change"},
    };
    for (const Case& c : cases) {
        MatchReport r = good;
        c.spoil(r);
        SoakVerdict v;
        checkSoakMatch(r, c.name, v);
        ASSERT_EQ(v.failures.size(), 1u) << c.name;
        EXPECT_NE(v.failures[0].find(c.says), std::string::npos) << v.failures[0];
    }
    MatchReport slow = good;
    slow.longestLineUp = kLineUpLimit - 1; // a substitute walking on from the bench
    SoakVerdict clean;
    checkSoakMatch(good, "good", clean);
    checkSoakMatch(slow, "slow line-up", clean);
    EXPECT_TRUE(clean.ok());
    MatchReport ground = good;
    ground.events[6] = 0;
    ground.events[5] = 1;
    SoakVerdict groundOnly;
    checkSoakMatch(ground, "ground shots only", groundOnly);
    EXPECT_TRUE(groundOnly.ok()) << "a ground shot is a kick at goal";

    EventCounts totals{};
    for (int kind : {4, 11, 15, 16, 23, 24, 25, 32})
        totals[kind] = 10;
    totals[5] = totals[6] = 10; // ground shots and the other kicks at goal
    SoakVerdict fine;
    checkSoakTotals(totals, 10, fine);
    EXPECT_TRUE(fine.ok());
    totals[11] = 21; // a goal from nearly every kick at goal
    SoakVerdict degenerate;
    checkSoakTotals(totals, 10, degenerate);
    EXPECT_EQ(degenerate.failures.size(), 1u);
}

TEST(Demo, PlaybackOfTheKeptRecordsReproducesEveryHash)
{
    std::vector<ControllerState> records;
    DemoSettings recording;
    recording.traceEvery = 100;
    recording.record = &records;
    const DemoReport recorded = playDemo(treeMatchData(), defaultOptions(), recording);
    ASSERT_EQ(records.size(), static_cast<size_t>(recorded.steps));
    EXPECT_EQ(countLines(recorded.lines, "step "), static_cast<size_t>(recorded.steps / 100));
    EXPECT_EQ(countLines(recorded.lines, "hud: period "), 2u);

    // The script's words: sprint held from step 1738 to 3600, pass pressed
    // for three steps at a time, nothing else.
    int passRuns = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const ControllerState& r = records[i];
        const size_t step = i + 1;
        EXPECT_EQ(r.actionWord & ~(kActionPass | kActionSprint), 0u);
        EXPECT_EQ((r.actionWord & kActionSprint) != 0, step >= 1738 && step <= 3600) << step;
        if ((r.actionWord & kActionPass) && (i == 0 || !(records[i - 1].actionWord & kActionPass))) {
            passRuns += 1;
            ASSERT_LT(i + 3, records.size());
            EXPECT_TRUE(records[i + 1].actionWord & records[i + 2].actionWord & kActionPass);
            EXPECT_FALSE(records[i + 3].actionWord & kActionPass);
        }
    }
    EXPECT_GE(passRuns, 1);

    std::vector<ControllerState> stored;
    ASSERT_TRUE(decodeRecords(encodeRecords(records), stored));
    DemoSettings playing;
    playing.traceEvery = 100;
    playing.playback = &stored;
    const DemoReport played = playDemo(treeMatchData(), defaultOptions(), playing);
    EXPECT_EQ(played.lines, recorded.lines);
    EXPECT_EQ(played.hash, recorded.hash);

    // Words changed from step 2000 on (the pass key tapped every few steps,
    // so that the controlled player gets it with the ball): the hashes from
    // that step on are another match's.
    for (size_t i = 1999; i < 4000 && i < stored.size(); ++i)
        stored[i].actionWord ^= (i - 1999) / 4 % 2 == 0 ? kActionPass : 0u;
    const DemoReport changed = playDemo(treeMatchData(), defaultOptions(), playing);
    const auto at = [](const DemoReport& r, const std::string& start) {
        for (const std::string& line : r.lines)
            if (line.rfind(start, 0) == 0)
                return line;
        return std::string();
    };
    EXPECT_EQ(at(changed, "step 1900 "), at(recorded, "step 1900 "));
    EXPECT_NE(at(changed, "step 2000 "), at(recorded, "step 2000 "));
    // The computer's human control answers the word: the match goes on
    // another way to its end.
    EXPECT_NE(changed.hash, recorded.hash);
}

// What the game's demo run sees through its hook: every step, the keys as
// the script presses them (a key changed after step t is in the word of step
// t + 1), and the end, also of a match over before the demo's last step.
TEST(Demo, AHookSeesEveryStepTheKeysAndTheEnd)
{
    struct Seen final : vd26::demo::DemoHook {
        int begins = 0, steps = 0, ends = 0, endStep = 0;
        bool ended = false;
        uint32_t held = 0;
        std::vector<uint32_t> words; // what the held keys gave, per step

        void begin(World&) override { ++begins; }
        void fill(int, ControllerState& filled) override
        {
            words.push_back(filled.actionWord);
            keysAt.push_back(held);
        }
        void key(int, vd26::demo::DemoKey key, bool down) override
        {
            const uint32_t bit = key == vd26::demo::DemoKey::S ? kActionPass : kActionSprint;
            held = down ? held | bit : held & ~bit;
            ++keyChanges;
        }
        void step(int t, World&, bool) override { EXPECT_EQ(t, ++steps); }
        void end(int t, World&, bool e) override
        {
            ++ends;
            endStep = t;
            ended = e;
        }
        int keyChanges = 0;
        std::vector<uint32_t> keysAt; // the keys told to the hook before each step
    };
    Options shortHalves = defaultOptions();
    shortHalves.halfMinutes = 1;
    Seen seen;
    std::vector<ControllerState> records;
    DemoSettings settings;
    settings.hook = &seen;
    settings.record = &records;
    const DemoReport report = playDemo(treeMatchData(), shortHalves, settings);
    ASSERT_TRUE(report.ended) << "a match of one-minute halves is over before the demo";
    EXPECT_EQ(seen.begins, 1);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_TRUE(seen.ended);
    EXPECT_EQ(seen.endStep, report.steps);
    EXPECT_EQ(seen.steps, report.steps - 1) << "the step that ends the match is not handed on";
    ASSERT_EQ(seen.words.size(), static_cast<size_t>(report.steps));
    EXPECT_GE(seen.keyChanges, 4) << "S pressed and released, W pressed and released";
    EXPECT_EQ(seen.words, seen.keysAt);
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].actionWord, seen.words[i]);
}

TEST(Demo, ControllerRecordsAreWhole424ByteRecords)
{
    std::vector<ControllerState> records(3);
    records[1].actionWord = kActionSprint;
    records[2].scheme = 1;
    std::vector<uint8_t> bytes = encodeRecords(records);
    ASSERT_EQ(bytes.size(), 3u * 424u);
    std::vector<ControllerState> back;
    ASSERT_TRUE(decodeRecords(bytes, back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].actionWord, kActionSprint);
    EXPECT_EQ(back[2].scheme, 1);
    bytes.pop_back();
    EXPECT_FALSE(decodeRecords(bytes, back));
    EXPECT_TRUE(decodeRecords({}, back));
    EXPECT_TRUE(back.empty());
}

} // namespace
