// Scripted runs of the live match off-screen on Mesa's software driver with
// validation on: every pause and in-game schedule through the menu the game
// is built with, their captures kept under test-output/live/, and recorded
// matches that re-simulate step for step.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/live/live_script.hpp"
#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "live_offscreen.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string prefix(const std::string& name) { return std::string(VD26_TEST_OUTPUT_DIR) + "/" + name; }

// The names of the screens whose first drawing printed a "shapes=" line.
std::vector<std::string> screensDrawn(const std::string& out)
{
    std::vector<std::string> names;
    const std::regex line(R"((?:^|\n)([A-Z0-9]+): shapes=)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The hashes a run passes through, one per fixed step.
struct Trace {
    std::vector<uint64_t> hashes;
    StepObserver observer()
    {
        return [this](uint64_t step, uint64_t hash) {
            EXPECT_EQ(step, hashes.size() + 1);
            hashes.push_back(hash);
        };
    }
};

// The step a "not in the recording" line names, 0 when none.
uint64_t firstStepNotRecorded(const std::string& err)
{
    std::smatch m;
    static const std::regex line(R"(replay: step (\d+) not in the recording)");
    return std::regex_search(err, m, line) ? std::stoull(m[1]) : 0;
}

// The re-simulated trace equals the live one up to the replay's end, or up to
// the step the loop said it changed outside the recording.
void expectSameSteps(const fs::path& replay, const Trace& live, const std::string& err)
{
    SCOPED_TRACE(replay.string());
    Trace again;
    const auto check = replayFile(fixtures::sharedTree(), replay, again.observer());
    ASSERT_LE(again.hashes.size(), live.hashes.size());
    EXPECT_EQ(check.steps, again.hashes.size());
    const uint64_t parted = firstStepNotRecorded(err);
    const size_t equalUpTo = parted ? size_t(parted - 1) : again.hashes.size();
    for (size_t i = 0; i < equalUpTo && i < again.hashes.size(); ++i)
        ASSERT_EQ(again.hashes[i], live.hashes[i]) << "step " << i + 1;
    if (!parted) {
        EXPECT_TRUE(check.match);
    }
}

class ScriptedRuns : public render::kit::GpuTest {
protected:
    testing::LiveRunResult runScripted(LiveRun run, Trace* trace = nullptr)
    {
        run.tree = fixtures::sharedTree();
        if (trace)
            run.onStep = trace->observer();
        const auto menu = makeMenu();
        LiveScript hooks(*menu);
        return testing::runOffscreen(r(), run, {}, &hooks);
    }
};

TEST_F(ScriptedRuns, EachScheduleRunsAndCapturesEveryScreenOnce)
{
    struct Case {
        const char* name;
        bool pause;
        int igMode;
        int frames;
    };
    const Case cases[] = {
        {"pause", true, 0, 250},     {"stats", false, 1, 360},   {"half", false, 2, 3000},
        {"full", false, 3, 4300},    {"hlite", false, 4, 445},   {"hlsav", false, 5, 460},
        {"mgmt", false, 6, 360},     {"manmarks", false, 7, 325}, {"camera", false, 8, 345},
        {"practise", false, 9, 345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRun run;
        run.outPrefix = prefix(std::string("ig_") + c.name);
        run.frames = c.frames;
        run.pauseSmoke = c.pause;
        run.igMode = c.igMode;
        fs::remove(run.outPrefix + "_mid.png");
        const auto result = runScripted(run);
        std::printf("%s: %s", c.name, result.out.substr(result.out.rfind("live: sim advanced")).c_str());
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_TRUE(has(result.out, "live: shapes=")) << result.out;
        EXPECT_TRUE(std::regex_search(result.out, std::regex("<prefix>: live match ran [0-9]+ frames\n")))
            << result.out;
        EXPECT_TRUE(fs::exists(run.outPrefix + "_mid.png"));
        const auto screens = screensDrawn(result.out);
        EXPECT_FALSE(screens.empty()) << "every schedule shows the menu or a board";
        for (const auto& screen : screens) {
            if (screen == "IGMENU" || screen == "IGQUESHN")
                continue;
            EXPECT_TRUE(fs::exists(run.outPrefix + "_" + lower(screen) + ".png")) << screen;
        }
        // The highlights board plays the second prepared replay.
        if (c.igMode == 4) {
            EXPECT_TRUE(has(result.out, "rply-play: rply0002.dat ticks=180 match=1\n")) << result.out;
        }
        if (c.pause) {
            EXPECT_TRUE(fs::exists(run.outPrefix + "_igmenu.png"));
        }
        EXPECT_EQ(r().validationMessageCount(), 0u);
    }
}

TEST_F(ScriptedRuns, ASavedHighlightReSimulatesAsPlayed)
{
    LiveRun run;
    run.outPrefix = prefix("ig_hlsav_trace");
    run.frames = 460;
    run.igMode = 5;
    Trace live;
    const auto result = runScripted(run, &live);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const fs::path user = run.outPrefix + "-user";
    // The three prepared replays, and the board's save.
    EXPECT_TRUE(has(result.out, "hilsav: saved rply0004.dat slot=4\n")) << result.out;
    EXPECT_EQ(readHighlightRows(user).size(), 4u);
    expectSameSteps(user / "rply0004.dat", live, result.err);
}

TEST_F(ScriptedRuns, ARecordedMatchReSimulatesAsPlayed)
{
    fixtures::TempDir dir;
    const fs::path tree = dir / "tree";
    fs::copy(fixtures::sharedTree(), tree, fs::copy_options::recursive);
    LiveRun run;
    run.tree = tree;
    run.frames = 600;
    run.recordReplay = true;
    Trace live;
    run.onStep = live.observer();
    const auto result = testing::runOffscreen(r(), run);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(result.out, m, std::regex(R"(replay: recorded 600 ticks -> user/(rply\d{4}\.dat))")))
        << result.out;
    expectSameSteps(userFolderOf(tree) / m[1].str(), live, result.err);
}

} // namespace
} // namespace vd26::app
