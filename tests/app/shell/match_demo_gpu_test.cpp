// The headless match demo on the synthetic tree: the command line, the
// script played through the input layer (the same action words and final
// state as the bare script on the same match), the lines, and the three
// captures, kept under test-output/shell/ for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <png.h>

#include <csignal>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/live/match_boot.hpp"
#include "app/shell/match_demo.hpp"
#include "core/files.hpp"
#include "demo/match_demo.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "platform/stop_signals.hpp"
#include "demo_runs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26;
using namespace vd26::app;
using testing::HasSubstr;
using namespace vd26::app::demo_runs;

// All captures land under this folder, set at build time, and stay there after the tests.
const fs::path kOutput = VD26_TEST_OUTPUT_DIR;

// A function-local static, so the demo plays once per test process and every test reading firstRun
// shares its output and its match_demo_* captures.
const DemoOutput& firstRun()
{
    static const DemoOutput run = play((kOutput / "match_demo").string(), fixtures::sharedTree());
    return run;
}

struct Parsed {
    bool ok;
    int status;
    MatchDemoOptions options;
    std::string err;
};

// args is passed as argv, so its first entry plays the program name; the verdict, exit status and
// error text are kept for comparison.
Parsed parse(std::vector<const char*> args)
{
    Parsed p{};
    std::ostringstream err;
    p.ok = parseMatchDemoArgs(static_cast<int>(args.size()), args.data(), p.options, p.status, err);
    p.err = err.str();
    return p;
}

TEST(MatchDemoArgs, PrefixThenTreePairs)
{
    // With no --tree the tree comes from VD26_TREE, and of several --tree pairs the last one wins.
    fixtures::ScopedEnv env({{"VD26_TREE", "/from/env"}});
    Parsed p = parse({"demo"});
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, "usage: vd26-match-demo <out-prefix> [--tree DIR]\n");

    p = parse({"demo", "out/x"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.options.outPrefix, "out/x");
    EXPECT_EQ(p.options.tree, "/from/env");

    p = parse({"demo", "out/x", "--tree", "/a", "--tree", "/b"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.options.tree, "/b");

    struct Bad {
        std::vector<const char*> args;
        std::string err;
    };
    // A --tree with no value is reported as an unknown option, as is any word after the prefix
    // that is not part of a complete pair; each failure gives status 2.
    const Bad bad[] = {
        {{"demo", "out", "--x"}, "unknown option: --x\n"},
        {{"demo", "out", "--tree"}, "unknown option: --tree\n"},
        {{"demo", "out", "--tree", "/a", "/b"}, "unknown option: /b\n"},
    };
    for (const Bad& b : bad) {
        p = parse(b.args);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.err, b.err);
    }

    // An empty VD26_TREE passes parsing and leaves the tree empty; the missing tree is only
    // noticed when the demo plays.
    fixtures::ScopedEnv empty({{"VD26_TREE", ""}});
    p = parse({"demo", "out"});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.options.tree.empty());
}

TEST(MatchDemo, SkipsWithoutATreeOrMatchData)
{
    // A path that does not exist and an empty path both stop the demo with status 2, the path
    // quoted in the error.
    DemoOutput o = play("unused", "/nowhere");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "game tree not found: \"/nowhere\"\n");
    o = play("unused", "");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "game tree not found: \"\"\n");

    // The first two match files are there, the animation is not.
    fixtures::TempDir tree;
    // Empty files pass the first presence checks; the boot names the missing animation on the
    // process's stderr rather than in o.err, and no capture is written.
    writeFile(tree / "Common/fcdb.dbi", std::vector<uint8_t>{});
    writeFile(tree / "Common/AISEQS.TBI", std::vector<uint8_t>{});
    testing::internal::CaptureStderr();
    o = play((tree / "out").string(), tree.path());
    const std::string boot = testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(boot, "skip: missing COMMON/ANIM.MO\n");
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(tree / "out_kickoff.png"));
}

TEST(MatchDemo, TermOrIntEndTheDemoAtItsNextStepAsAFailure)
{
    fixtures::TempDir out;
    // Stop signals are caught before SIGTERM is raised, so the signal is held for the demo instead
    // of ending the test process; the demo sees it at its first step, prints no status line and
    // fails with 1.
    platform::catchStopSignals();
    std::raise(SIGTERM);
    const DemoOutput o = play((out / "stopped").string(), fixtures::sharedTree());
    platform::catchStopSignals();
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out.find(" spd["), std::string::npos) << o.out;
    EXPECT_FALSE(fs::exists(out / "stopped_kickoff.png"));
}

TEST(MatchDemo, ThroughTheInputLayerTheScriptPlaysAsTheBareScript)
{
    const DemoOutput& o = firstRun();
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");

    MatchBoot boot;
    ASSERT_TRUE(boot.init(fixtures::sharedTree()));
    std::vector<sim::ControllerState> bare;
    demo::DemoSettings settings;
    settings.lines = false;
    settings.record = &bare;
    // The bare script: the same boot data played straight through playDemo, without lines,
    // recording the controller state of every step.
    const demo::DemoReport report = demo::playDemo(boot.matchData, boot.options, settings);

    ASSERT_EQ(o.trace.records.size(), bare.size());
    ASSERT_EQ(bare.size(), static_cast<size_t>(report.steps));
    // differing counts steps whose action word or scheme differ from the bare run; seen ORs every
    // word, so the pass and sprint bits, and only those, must reach the simulation.
    int differing = 0;
    uint32_t seen = 0;
    for (size_t i = 0; i < bare.size(); ++i) {
        differing += o.trace.records[i].actionWord != bare[i].actionWord ||
                     o.trace.records[i].scheme != bare[i].scheme;
        seen |= o.trace.records[i].actionWord;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(seen, demo::kActionPass | demo::kActionSprint) << "both keys reach the simulation";
    // Equal hashes mean both runs end in the same match state.
    EXPECT_EQ(o.trace.hash, report.hash);
}

// The lines of a run with its capture prefix and the speech decode count
// left out: decodes follow the audio device's clock, not the match (the
// demo runs far faster than the speech it starts).
std::string comparable(const std::string& out, const std::string& prefix)
{
    // Lines starting with the capture prefix get PREFIX in its place, and the commentary total
    // keeps its sentence count but loses its decode count: "commentary: 4 sentence(s), 17 segment
    // decode(s)" reads "commentary: 4 sentence(s), N segment decode(s)".
    std::istringstream in(out);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0)
            line = "PREFIX" + line.substr(prefix.size());
        else if (line.rfind("commentary: ", 0) == 0 && line.find(" segment decode(s)") != std::string::npos)
            line = line.substr(0, line.find(" sentence(s), ")) + " sentence(s), N segment decode(s)";
        text += line + "\n";
    }
    return text;
}

TEST(MatchDemo, TheSameLinesEveryRun)
{
    const DemoOutput& first = firstRun();
    ASSERT_EQ(first.status, 0) << first.err;
    // Its own prefix keeps this run from overwriting the first run's captures.
    const DemoOutput second = play((kOutput / "match_demo_again").string(), fixtures::sharedTree());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(comparable(first.out, (kOutput / "match_demo").string()),
              comparable(second.out, (kOutput / "match_demo_again").string()));
    EXPECT_EQ(first.trace.hash, second.trace.hash);

    // A status line per step, the last one showing second 358.
    std::istringstream in(first.out);
    int statusLines = 0;
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("t=", 0) == 0 && line.find(" spd[") != std::string::npos) {
            ++statusLines;
            last = line;
        }
    EXPECT_EQ(statusLines, demo::kDemoSteps);
    EXPECT_THAT(last, testing::StartsWith("t=358 spd["));
    EXPECT_THAT(first.out, HasSubstr("\nhud: period 1 ended "));
    // The commentary total must be the last line and count at least one sentence.
    EXPECT_THAT(first.out, testing::ContainsRegex("\ncommentary: [1-9][0-9]* sentence\\(s\\), [0-9]+ segment "
                                                  "decode\\(s\\)\n$"));
}

TEST(MatchDemo, CapturesAtKickOffMidPlayAndSprint)
{
    const DemoOutput& o = firstRun();
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* label : {"kickoff", "midplay", "sprint"}) {
        SCOPED_TRACE(label);
        const fs::path path = kOutput / (std::string("match_demo_") + label + ".png");
        // The size printed for each capture must match the file on disk.
        EXPECT_THAT(o.out, HasSubstr(path.string() + ": " + std::to_string(readFile(path).size()) + " bytes\n"));
        const Picture p = readPng(path);
        ASSERT_EQ(p.width, 640u);
        ASSERT_EQ(p.height, 480u);
        std::set<uint32_t> colours;
        // Every fourth pixel each way is sampled, 160 by 120 samples at 640x480, each packed into
        // one 24-bit RGB value; more than 20 distinct values rule out a blank frame.
        for (uint32_t y = 0; y < p.height; y += 4)
            for (uint32_t x = 0; x < p.width; x += 4) {
                const auto c = p.at(x, y);
                colours.insert(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
            }
        EXPECT_GT(colours.size(), 20u) << "a picture of a match, not a blank";
        // 268 is the scoreboard position checked under default settings; the silent test moves it
        // to 300 through hud_sb_x.
        expectScoreboardAt(p, 268);
    }
}

} // namespace
