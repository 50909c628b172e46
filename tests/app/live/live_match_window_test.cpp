// The live match from its command line, as the game program runs it: a
// window under Xvfb, the Vulkan renderer on Mesa's software driver with
// validation on, sound on OpenAL's null output, settings in a private file.
#include "app/live/live_match.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings.hpp"
#include "core/files.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

// status stays -1 unless run() sets it, and seconds is the wall time of runLiveMatch alone.
struct Outcome {
    int status = -1;
    std::string out, err;
    double seconds = 0;
};

class LiveMatchWindow : public ::testing::Test {
protected:
    // Writes a fresh settings file before each test. run() points VD26_CONFIG at it, so the match
    // reads these values and not the user's own.
    void SetUp() override
    {
        render::kit::pinDriver();
        config::Settings s;
        // A small window: the software rasteriser's time goes with its size.
        s.width = 320;
        s.height = 240;
        // An msaa count of 1 turns multisampling off in the window plan.
        s.msaa = 1;
        s.validation = true;
        config::save(settingsPath(), s);
    }

    fs::path settingsPath() const { return home_ / "settings.ini"; }

    Outcome run(std::vector<std::string> args, const StepObserver& onStep = {})
    {
        // VD26_TREE is cleared, so only a --tree argument can give the match its tree.
        fixtures::ScopedEnv env({{"VD26_CONFIG", settingsPath().string()}, {"VD26_TREE", std::nullopt}});
        std::vector<char*> argv{const_cast<char*>("vd26-native")};
        // argv points into `args`, which run() takes by value, so the pointers stay valid through
        // the call.
        for (auto& a : args)
            argv.push_back(a.data());
        Outcome r;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        r.status = runLiveMatch(static_cast<int>(argv.size()), argv.data(), onStep);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.out = ::testing::internal::GetCapturedStdout();
        r.err = ::testing::internal::GetCapturedStderr();
        // Printed after both captures end, so the first option and the timing reach the real test
        // output.
        std::printf("%s: %.1f s\n", args.empty() ? "" : args.front().c_str(), r.seconds);
        return r;
    }

    // Puts captures under VD26_TEST_OUTPUT_DIR, so they outlive the test's temporary folder.
    static std::string prefix(const std::string& name) { return std::string(VD26_TEST_OUTPUT_DIR) + "/" + name; }

    fixtures::TempDir home_;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(LiveMatchWindow, AScriptedMatchRunsItsFramesAndCapturesTheMiddle)
{
    const std::string out = prefix("live_match");
    // Removing an earlier capture first means the exists check can only pass if this run wrote the
    // file.
    fs::remove(out + "_mid.png");
    const Outcome r = run({"--live-match-smoke", "150", "--tree", fixtures::sharedTree().string(), "--out-prefix", out});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "live: shapes=")) << r.out;
    EXPECT_TRUE(has(r.out, out + ": live match ran 150 frames\n")) << r.out;
    EXPECT_TRUE(fs::exists(out + "_mid.png"));
}

TEST_F(LiveMatchWindow, ThePauseRunGoesThroughTheMenu)
{
    const std::string out = prefix("live_pause");
    fs::remove(out + "_igmenu.png");
    const Outcome r = run({"--tree", fixtures::sharedTree().string(), "--out-prefix", out, "--ig-pause-smoke", "250"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "IGMENU: shapes=")) << r.out;
    EXPECT_TRUE(fs::exists(out + "_igmenu.png"));
}

// With the dummy video driver there is no display. A scripted run then prints a line starting
// "skip: no display (" and returns 2, and rfind at position 0 tests that prefix.
TEST_F(LiveMatchWindow, NoDisplaySkipsAScriptedRun)
{
    fixtures::ScopedEnv env({{"SDL_VIDEODRIVER", "dummy"}});
    const Outcome r = run({"--tree", fixtures::sharedTree().string(), "--live-match-smoke", "5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("skip: no display (", 0), 0u) << r.out;
}

} // namespace
} // namespace vd26::app
