// The windowed run in process, in a window under Xvfb on Mesa's software
// driver: empty frames, the front end's scripted frames and their captures,
// and when the settings the front end changed are saved.
#include "app/frontend/fe_flow.hpp"
#include "app/live/live_loop.hpp"
#include "app/live/live_match.hpp"
#include "app/live/live_script.hpp"
#include "app/live/replay.hpp"
#include "app/live/scancodes.hpp"
#include "app/shell/quoted_path.hpp"
#include "app/shell/run_args.hpp"
#include "app/shell/windowed_run.hpp"
#include "config/settings.hpp"
#include "core/format.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/screen_layout.hpp"
#include "synthtree/tree.hpp"
#include "kit/gpu.hpp"
#include "platform/live_events.hpp"
#include "platform/stop_signals.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

// Output folder fixed at build time. The front end's capture test copies its PNGs here so they
// outlive the temporary home.
const fs::path kOutput = VD26_TEST_OUTPUT_DIR;

// A throwaway home for one run. VD26_CONFIG points at settings.ini inside the temporary folder and
// VD26_TREE is unset while the struct lives, so a run never reads or saves a real settings file or
// picks a tree up from the environment. The members initialise in declaration order, so dir must
// stay first: settingsFile and env are both built from it.
struct Home {
    fixtures::TempDir dir;
    fs::path settingsFile = dir / "settings.ini";
    fixtures::ScopedEnv env{{"VD26_CONFIG", settingsFile.string()}, {"VD26_TREE", std::nullopt}};
};

// What one run wrote. err also takes an "exception: " line when runWindowed throws.
struct Printed {
    std::string out;
    std::string err;
};

// Runs with stdout and stderr captured.
int runCaptured(const RunArgs& a, config::Settings& s, const WindowedHooks& hooks, Printed& printed)
{
    // Catching the exception below means both GetCaptured calls always run and end the capture. If
    // runWindowed throws, status stays -1, which no test expects, so the status check fails with
    // the exception text in err.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = -1;
    try {
        status = runWindowed(a, s, hooks);
    } catch (const std::exception& e) {
        // Assigned before the captured stderr is appended with +=, so the exception line comes
        // first. On a Printed that is reused, err keeps earlier runs' text while out is replaced.
        printed.err = std::string("exception: ") + e.what() + "\n";
    }
    printed.out = testing::internal::GetCapturedStdout();
    printed.err += testing::internal::GetCapturedStderr();
    return status;
}

// Sorted so that comparing with an expected vector does not depend on directory order. A folder
// that does not exist gives an empty list instead of letting directory_iterator throw.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A player's front end at 640 x 480, without the intro films.
RunArgs playersFrontEnd(const config::Settings& settings, const fs::path& tree)
{
    // frameBudget keeps its default. The tests that use this end the run through a hook's quit, a
    // quit button or a signal.
    RunArgs a = defaultRunArgs(settings);
    a.width = 640;
    a.height = 480;
    a.feMode = true;
    a.noIntro = true;
    a.tree = tree.string();
    return a;
}

TEST(WindowedRun, WithoutTheFrontEndItPresentsEmptyFramesAndCapturesNothing)
{
    // Every windowed test pins the GPU driver before it opens a window.
    render::kit::pinDriver();
    Home home;
    config::Settings settings;
    RunArgs a = defaultRunArgs(settings);
    a.width = 640;
    a.height = 480;
    // Three frames. Without feMode the hook gets no FeFlow, and outPrefix is set only to show that
    // nothing is captured outside the front end.
    a.frameBudget = 3;
    a.outPrefix = (home.dir / "shots" / "run").string();
    int iterations = 0;
    WindowedHooks hooks;
    hooks.events = [&](int, FeFlow* fe, platform::Window::Events&) {
        EXPECT_EQ(fe, nullptr);
        ++iterations;
    };
    Printed printed;
    EXPECT_EQ(runCaptured(a, settings, hooks, printed), 0) << printed.err;
    // At least, not exactly: the budget bounds the frames, and the test only needs the hook to
    // have run for each of them.
    EXPECT_GE(iterations, 3);
    EXPECT_TRUE(filesIn(home.dir / "shots").empty());
    // No settings were touched, so none are written.
    EXPECT_FALSE(fs::exists(home.settingsFile));
}

TEST(WindowedRun, AMissingTreeSkipsAScriptedRunAndFailsAPlayersRun)
{
    render::kit::pinDriver();
    Home home;
    config::Settings settings;
    struct Case {
        int budget;
        bool nav;
        int status;
        bool errorLine;
    };
    // Each case is {frame budget, --fe-nav given, expected status, whether the error line is
    // expected}. A budget of 1 or a navigation run skips with 2 and no error. A run with neither
    // is a player's run, which fails with 1 and names the missing --tree / $VD26_TREE. All three
    // print the same skip line.
    for (const Case c : {Case{1, false, 2, false}, Case{0, true, 2, false}, Case{0, false, 1, true}}) {
        RunArgs a = defaultRunArgs(settings);
        a.feMode = true;
        a.tree = (home.dir / "no-such-tree").string();
        a.frameBudget = c.budget;
        a.navGiven = c.nav;
        Printed printed;
        EXPECT_EQ(runCaptured(a, settings, {}, printed), c.status);
        EXPECT_EQ(printed.out, "skip: game tree not found: " + a.tree + "\n");
        EXPECT_EQ(printed.err.find("FE mode needs --tree / $VD26_TREE") != std::string::npos, c.errorLine);
    }
    // A file is no tree either.
    fixtures::ScopedEnv env({{"VD26_TREE", home.settingsFile.string()}});
    RunArgs a = defaultRunArgs(settings);
    a.feMode = true;
    a.frameBudget = 1;
    Printed printed;
    EXPECT_EQ(runCaptured(a, settings, {}, printed), 2);
}

TEST(WindowedRun, TheFrontEndsScriptedFramesAreReportedAndCaptured)
{
    render::kit::pinDriver();
    Home home;
    config::Settings settings;
    RunArgs a = defaultRunArgs(settings);
    a.width = 640;
    a.height = 480;
    a.feMode = true;
    // Two frames give two captures, fe00 and fe01, named as captureFileName builds them from
    // outPrefix.
    a.frameBudget = 2;
    a.tree = fixtures::sharedTree().string();
    a.outPrefix = (home.dir / "shots" / "fe").string();
    Printed printed;
    ASSERT_EQ(runCaptured(a, settings, {}, printed), 0) << printed.out << printed.err;
    // One first-frame report, whatever else the run printed.
    const size_t report = printed.out.find(": shapes=");
    ASSERT_NE(report, std::string::npos) << printed.out;
    // A second ": shapes=" after the first would mean the first-frame report was printed twice.
    EXPECT_EQ(printed.out.find(": shapes=", report + 1), std::string::npos);
    // If the report is on the first line, rfind returns npos and the +1 wraps it to 0, the start
    // of the output.
    const size_t lineStart = printed.out.rfind('\n', report) + 1;
    // If no newline follows the report, find returns npos and substr takes the rest of the output.
    const std::string line = printed.out.substr(lineStart, printed.out.find('\n', report) - lineStart);
    // rfind with position 0 only matches at the start, so this checks that the line begins with
    // FEFLOW.
    EXPECT_EQ(line.rfind("FEFLOW", 0), 0u) << line;
    EXPECT_NE(line.find(" cursors=1 "), std::string::npos) << line;
    EXPECT_NE(line.find(" lang=eng"), std::string::npos) << line;
    EXPECT_EQ(filesIn(home.dir / "shots"), (std::vector<std::string>{"fe_fe00.png", "fe_fe01.png"}));
    fs::create_directories(kOutput);
    for (const char* name : {"fe_fe00.png", "fe_fe01.png"})
        fs::copy_file(home.dir / "shots" / name, kOutput / name, fs::copy_options::overwrite_existing);
    // The front end changed nothing, so settings.ini must still be absent.
    EXPECT_FALSE(fs::exists(home.settingsFile)) << "nothing changed, nothing saved";
}

TEST(WindowedRun, ChangedSettingsAreSavedHoweverThePlayerLeaves)
{
    render::kit::pinDriver();
    enum class Leave { CloseWindow, Terminate, QuitButton };
    for (const Leave leave : {Leave::CloseWindow, Leave::Terminate, Leave::QuitButton}) {
        // Failures are labelled 0, 1 or 2 in the enum's order.
        SCOPED_TRACE(static_cast<int>(leave));
        Home home;
        config::Settings settings;
        const RunArgs a = playersFrontEnd(settings, fixtures::sharedTree());
        bool safetyQuit = false;
        WindowedHooks hooks;
        // The hook sees frame 0, where the music change marks settings dirty, then frame 1, where
        // the chosen way of leaving happens. For the quit button, frames 2 to 4 confirm the
        // pop-up. Frame 30 is only a fallback.
        hooks.events = [&](int i, FeFlow* fe, platform::Window::Events& events) {
            ASSERT_NE(fe, nullptr);
            if (i == 0) {
                // What the options screen does when the music slider moves.
                fe->settings->music = 85;
                fe->settingsDirty = true;
            }
            if (i == 1) {
                switch (leave) {
                case Leave::CloseWindow:
                    events.quit = true;
                    break;
                case Leave::Terminate:
                    // Raised synchronously inside the hook. The run must still return 0 and save,
                    // as it does for a window close.
                    std::raise(SIGTERM);
                    break;
                case Leave::QuitButton:
                    fe->hubActive = true;
                    fe->hubCursor = 7; // "quit"
                    events.keys.push_back(scancode::Return);
                    break;
                }
            }
            // A quit pop-up asks first: confirm it.
            if (i >= 2 && i < 5 && leave == Leave::QuitButton) {
                fe->popupChoice = 1;
                events.keys.push_back(scancode::Return);
            }
            if (i == 30) {
                // Reaching frame 30 means the chosen way of leaving did not end the run. Any save
                // that followed would then come from this window close, not from the case under
                // test, so safetyQuit must stay false.
                safetyQuit = true;
                events.quit = true;
            }
        };
        Printed printed;
        EXPECT_EQ(runCaptured(a, settings, hooks, printed), 0) << printed.err;
        EXPECT_FALSE(safetyQuit);
        ASSERT_TRUE(fs::exists(home.settingsFile));
        EXPECT_EQ(config::load(home.settingsFile).settings.music, 85);
    }
}

// A touchpad's tap or a quick click goes down and up between two polls, so
// the button state read after the events never shows it, and the pointer may
// have moved on to another button by then: the click acts where it went down.
// A press held over many frames clicks once.
TEST(WindowedRun, AClickBetweenTwoPollsActsWhereItWentDownAndAHeldButtonClicksOnce)
{
    render::kit::pinDriver();
    Home home;
    config::Settings settings;
    const RunArgs a = playersFrontEnd(settings, fixtures::sharedTree());
    // Centre of a named layout object, for example x 100 and width 50 give 125. A missing object
    // fails the expectation and yields (0, 0), so the test goes on.
    auto centre = [](const formats::ScreenLayout& layout, std::string_view name) {
        const formats::LayoutObject* o = layout.object(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? std::pair{o->x + o->width / 2, o->y + o->height / 2} : std::pair{0, 0};
    };
    std::pair<int, int> pointer{0, 0};
    bool held = false;
    bool optionsAfterTap = false;
    int historyAfterTap = -1;
    int cheatFlips = 0;
    bool cheatBefore = false;
    WindowedHooks hooks;
    // Frame 0 queues a tap on the options button while the pointer is reported over history. Frame
    // 2 checks the tap, opens the cheats screen and presses on its first button. Frames 3 to 7
    // report the button held, frame 8 reports it released, and frame 9 quits.
    hooks.events = [&](int i, FeFlow* fe, platform::Window::Events& events) {
        ASSERT_NE(fe, nullptr);
        if (i == 0) {
            fe->hubActive = true;
            // Down and up on the options button, both on the queue for the
            // next poll, and the pointer on the history button by then.
            const auto options = centre(fe->layout06, "fe15");
            platform::pushLeftButton(true, options.first, options.second);
            platform::pushLeftButton(false, options.first, options.second);
            pointer = centre(fe->layout06, "fe33");
        }
        if (i == 2) {
            // Read before the flags are reset below: the tap must have opened options, and history
            // must still be 0.
            optionsAfterTap = fe->optionsOpen;
            historyAfterTap = fe->historyScreen;
            fe->optionsOpen = false;
            // The cheats screen must open before its button's layout is looked up and the press is
            // queued.
            ASSERT_TRUE(fe->openCheats(0));
            pointer = centre(fe->layout95, "btn0");
            cheatBefore = fe->cheats[0];
            // A real press: its event now, the button held from then on.
            platform::pushLeftButton(true, pointer.first, pointer.second);
        }
        if (i >= 3) {
            // Counts the frames in which cheats[0] changed. A held press that clicked on each
            // frame would flip it up to five times, not once.
            cheatFlips += fe->cheats[0] != cheatBefore ? 1 : 0;
            cheatBefore = fe->cheats[0];
        }
        // True for frames 3 to 7. The release comes only as this state going false at frame 8; no
        // button-up event is pushed.
        held = i >= 3 && i < 8;
        if (i == 9)
            events.quit = true;
        // The window is the canvas's size: its points are canvas pixels.
        events.mouseX = pointer.first;
        events.mouseY = pointer.second;
        // Point size equal to the 640 x 480 canvas, so the mouse coordinates need no scaling.
        events.pointWidth = 640;
        events.pointHeight = 480;
        events.leftButton = held;
    };
    Printed printed;
    EXPECT_EQ(runCaptured(a, settings, hooks, printed), 0) << printed.err;
    EXPECT_TRUE(optionsAfterTap);
    EXPECT_EQ(historyAfterTap, 0);
    EXPECT_EQ(cheatFlips, 1);
}

// Counts the entries whose names start with "rply". A missing folder counts as zero.
size_t replaysIn(const fs::path& folder)
{
    size_t n = 0;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            n += e.path().filename().string().rfind("rply", 0) == 0 ? 1 : 0;
    return n;
}

TEST(WindowedRun, TermDuringALiveMatchStopsItsStepsInThatFrameAndEndsTheLoopWithoutAnotherFrame)
{
    render::kit::pinDriver();
    Home home;
    // A tree of its own: the match's replay is saved into the tree's user folder.
    fixtures::TempDir treeDir;
    synthtree::TreeBuilder builder(treeDir.path());
    synthtree::writeSyntheticTree(builder);
    const fs::path user = userFolderOf(treeDir.path());
    // Taken before the run, so the check at the end sees exactly the replay this match adds.
    const size_t replaysBefore = replaysIn(user);

    config::Settings settings;
    RunArgs a = playersFrontEnd(settings, treeDir.path());
    // The front end's match should record a replay, which the final count checks.
    a.recordReplay = true;

    using Clock = std::chrono::steady_clock;
    Clock::time_point signalled{};
    uint64_t lastStep = 0;
    int liveResult = -1;
    bool liveReturned = false;
    int iterationsAfterLive = 0;
    EntryRuns runs = gameEntryRuns();
    // The front end's own live match, watched step by step: TERM arrives two
    // seconds of play after kick-off, from outside the loop's own code.
    runs.liveLoop = [&](const fs::path& tree, const std::string& prefix, platform::Window* window,
                        render::Renderer* renderer, bool record, TeamPair) {
        const auto io = windowIo(*window, *renderer);
        const auto menu = makeMenu();
        LiveScript script(*menu);
        LiveRun run{tree, prefix, 0, record, false, 0, {}, nullptr, {}};
        run.onStep = [&](uint64_t step, uint64_t) {
            lastStep = step;
            // Step 100 is two seconds of play after kick-off. Its time is kept so that the time to
            // stop can be measured.
            if (step == 100) {
                signalled = Clock::now();
                std::raise(SIGTERM);
            }
            // A match that plays on would hold the test for its whole length.
            if (step == 1000) {
                std::fputs("the live match ignored TERM\n", stderr);
                std::abort();
            }
        };
        liveResult = runLiveLoop(run, *io, script);
        // Set only once runLiveLoop has returned. The hook below uses it to count frames drawn
        // after the match.
        liveReturned = true;
        return liveResult;
    };
    WindowedHooks hooks;
    hooks.runs = &runs;
    hooks.events = [&](int i, FeFlow* fe, platform::Window::Events& events) {
        ASSERT_NE(fe, nullptr);
        // Must stay 0: after TERM ends the match, the front end may not run another frame.
        iterationsAfterLive += liveReturned ? 1 : 0;
        if (i == 0) {
            fe->settings->music = 85;
            fe->settingsDirty = true;
        }
        if (i == 1) {
            // The last set-up screen before kick-off: Return starts the
            // exhibition on the front end's own window.
            fe->hubActive = false;
            fe->startRow = 0;
            fe->stadOpen = true;
            events.keys.push_back(scancode::Return);
        }
        if (i == 200)
            events.quit = true; // a front end that plays on after the match
    };
    Printed printed;
    const int status = runCaptured(a, settings, hooks, printed);
    // If TERM was never raised, signalled stays at the clock's epoch and this difference is huge,
    // so the 5-second bound fails.
    const auto stopTime = Clock::now() - signalled;
    EXPECT_EQ(status, 0) << printed.err;
    EXPECT_EQ(liveResult, 0);
    // The match stops within the frame the signal came in (a frame runs at
    // most five steps) and the front end draws nothing more.
    EXPECT_LE(lastStep, 105u);
    EXPECT_EQ(iterationsAfterLive, 0);
    // Only a bound against hanging: the time itself depends on the machine.
    EXPECT_LT(stopTime, std::chrono::seconds(5));
    // Printed after the capture ended, so it goes to the test's own output.
    std::printf("TERM to the end of the run: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(stopTime).count()));
    EXPECT_NE(printed.out.find("live: sim advanced clock"), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find("fe: entry 0 returned 0\n"), std::string::npos) << printed.out;
    // Exactly one new replay, so the match stopped by TERM still saved its recording.
    EXPECT_EQ(replaysIn(user), replaysBefore + 1) << printed.out << printed.err;
    ASSERT_TRUE(fs::exists(home.settingsFile));
    EXPECT_EQ(config::load(home.settingsFile).settings.music, 85);
}

TEST(WindowedRun, TermEndsAScriptedLiveMatchAtItsNextFrameWithItsFailureStatus)
{
    render::kit::pinDriver();
    Home home;
    const std::string tree = fixtures::sharedTree().string();
    const std::string prefix = (home.dir / "live").string();
    // A command line as the program gets it: a 600-step scripted live match on the shared tree,
    // writing under the home's "live" prefix.
    std::vector<std::string> args{"vd26-native", "--live-match-smoke", "600", "--tree", tree, "--out-prefix", prefix};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    uint64_t lastStep = 0;
    // Set up before the run: with SIGTERM's default action, the raise below would end the test
    // process.
    platform::catchStopSignals();
    testing::internal::CaptureStdout();
    const int status = runLiveMatch(static_cast<int>(args.size()), argv.data(), [&](uint64_t step, uint64_t) {
        lastStep = step;
        if (step == 200)
            std::raise(SIGTERM);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    platform::catchStopSignals();
    // A scripted match ended by TERM reports failure.
    EXPECT_EQ(status, 1) << out;
    // Exactly 200: one step per frame, and the match ends at the next frame, before step 201.
    EXPECT_EQ(lastStep, 200u) << "a scripted run steps once a frame";
    EXPECT_NE(out.find("live: sim advanced clock"), std::string::npos) << out;
    // The ": live match ran" summary belongs to a match that finished, so it must not appear.
    EXPECT_EQ(out.find(": live match ran"), std::string::npos) << out;
}

TEST(WindowedRun, APlayersRunPlaysBothIntroFilmsFirst)
{
    render::kit::pinDriver();
    Home home;
    config::Settings settings;
    RunArgs a = defaultRunArgs(settings);
    a.width = 640;
    a.height = 480;
    a.feMode = true;
    a.tree = fixtures::sharedTree().string();
    WindowedHooks hooks;
    // Quits at the first frame of the front end. Both films must still have played before it.
    hooks.events = [](int, FeFlow*, platform::Window::Events& events) { events.quit = true; };
    Printed printed;
    EXPECT_EQ(runCaptured(a, settings, hooks, printed), 0) << printed.err;
    const size_t first = printed.out.find("intro: playing VIDEO/INT_QKLB.DCT\n");
    const size_t second = printed.out.find("intro: playing VIDEO/INT_ZARN.DCT\n");
    ASSERT_NE(first, std::string::npos) << printed.out;
    ASSERT_NE(second, std::string::npos) << printed.out;
    // The QKLB film plays before the ZARN film.
    EXPECT_LT(first, second);

    // Scripted runs and --no-intro skip them.
    a.noIntro = true;
    // printed is reused. out is replaced by this run, while err keeps the first run's text ahead
    // of this one's.
    EXPECT_EQ(runCaptured(a, settings, hooks, printed), 0) << printed.err;
    EXPECT_EQ(printed.out.find("intro: "), std::string::npos) << printed.out;
}

TEST(WindowedRun, TermDuringTheIntroFilmsEndsThePlayersRunThere)
{
    render::kit::pinDriver();
    Home home;
    config::Settings settings;
    RunArgs a = playersFrontEnd(settings, fixtures::sharedTree());
    // playersFrontEnd turns the films off, so they are turned back on here.
    a.noIntro = false;
    WindowedHooks hooks;
    bool loopRan = false;
    hooks.events = [&](int, FeFlow*, platform::Window::Events& events) {
        loopRan = true;
        events.quit = true;
    };
    // Early in the first film: its window and renderer take longer than this.
    std::thread term([] {
        // 300 ms is meant to land inside the first film, whose window and renderer take longer to
        // set up than that.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::raise(SIGTERM);
    });
    Printed printed;
    const int status = runCaptured(a, settings, hooks, printed);
    // Joined before the checks. A std::thread destroyed while still joinable ends the program.
    term.join();
    EXPECT_EQ(status, 0) << printed.err;
    // The run must stop in the first film: the second is never announced, the menu music never
    // starts and the front end's hook never runs.
    EXPECT_EQ(printed.out.find("intro: playing VIDEO/INT_ZARN.DCT"), std::string::npos) << printed.out;
    EXPECT_EQ(printed.out.find("fe: menu music"), std::string::npos) << printed.out;
    EXPECT_FALSE(loopRan);
}

TEST(WindowedRun, CommandLineNavigationRunsItsEntryAfterTheLoop)
{
    render::kit::pinDriver();
    struct Case {
        const char* word;
        std::optional<std::string> slotVariable;
        int result;
        const char* run;
        int status;
    };
    // Each case is {--fe-nav word, VD26_SAVE_SLOT value or unset, result every stub returns, the
    // one call logged, run status}. The tournament slot is 7 when the variable is unset, empty or
    // beyond 32 bits, 0 for "abc", and 12 for "12". The status passes through an entry's 1 or 3,
    // but an entry's 2 or 77 leaves it at 0.
    const Case cases[] = {
        {"tournament", std::nullopt, 0, "load 7", 0},
        {"tournament-load", "", 2, "load 7", 0},
        {"tournament", "abc", 77, "load 0", 0},
        {"tournament", "12", 1, "load 12", 1},
        {"tournament", "4294967303", 0, "load 7", 0},
        {"practise", std::nullopt, 0, "demo _fe_practise", 0},
        {"league", std::nullopt, 3, "demo _fe_league", 3},
        {"exhibition", std::nullopt, 2, "demo _fe_exhibition", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Home home;
        // std::nullopt unsets the variable for this case, and a string sets it, even when empty.
        fixtures::ScopedEnv slot({{"VD26_SAVE_SLOT", c.slotVariable}});
        config::Settings settings;
        const std::vector<std::string> line{"--fe-nav", c.word, "--tree", fixtures::sharedTree().string(),
                                            "--width", "640", "--height", "480"};
        const RunArgs a = parseRunArgs(line, settings);
        std::vector<std::string> log;
        EntryRuns runs;
        runs.liveLoop = [&](const fs::path&, const std::string&, platform::Window*, render::Renderer*, bool,
                            TeamPair) {
            log.push_back("live");
            return c.result;
        };
        runs.matchDemo = [&](const std::vector<std::string>& args) {
            // args[1] begins with the run's outPrefix. Stripping it keeps only the suffix, for
            // example outPrefix + "_fe_league" logs "demo _fe_league".
            log.push_back("demo " + args[1].substr(a.outPrefix.size()));
            return c.result;
        };
        runs.tournamentDemo = [&](int) {
            log.push_back("tournament");
            return c.result;
        };
        runs.tournamentLoadVerify = [&](int s) {
            log.push_back("load " + std::to_string(s));
            return c.result;
        };
        WindowedHooks hooks;
        hooks.runs = &runs;
        // Quits at the first frame, so the navigation entry runs only after the loop, as the
        // single log entry shows.
        hooks.events = [](int, FeFlow*, platform::Window::Events& events) { events.quit = true; };
        Printed printed;
        EXPECT_EQ(runCaptured(a, settings, hooks, printed), c.status) << printed.err;
        EXPECT_EQ(log, std::vector<std::string>{c.run});
        // navEntry is the entry number parseRunArgs gave the word. The run prints it together with
        // the stub's result.
        EXPECT_NE(printed.out.find(format("fe: entry {} returned {}\n", a.navEntry, c.result)), std::string::npos)
            << printed.out;
    }
}

// The synthetic tree without the files under the given canonical prefixes.
void writeTreeWithout(const fs::path& root, std::initializer_list<std::string_view> prefixes)
{
    // Writes the whole synthetic tree, then deletes each written file whose canonical name starts
    // with one of the prefixes. A folder prefix such as "FE/GLOBAL/" removes every file below it.
    synthtree::TreeBuilder builder(root);
    synthtree::writeSyntheticTree(builder);
    for (const auto& [name, path] : builder.written())
        for (std::string_view prefix : prefixes)
            if (name.rfind(prefix, 0) == 0)
                fs::remove(path);
}

TEST(WindowedRun, StatusesOfTheRun)
{
    render::kit::pinDriver();
    fixtures::TempDir trees;
    writeTreeWithout(trees / "no-art", {"FE/GLOBAL/"});
    writeTreeWithout(trees / "no-fonts", {"FE/ERAS10.FFN", "FE/PACK/FEFONTS.BIG", "FE/PACK/IGFONTS.BIG"});
    EntryRuns failing;
    failing.matchDemo = [](const std::vector<std::string>&) { return 1; };
    // The validation hook receives a shared counter. Adding 2 stands for two validation messages,
    // which the cases expect reported as status 3.
    const auto twoMessages = [](const std::shared_ptr<uint32_t>& counter) { *counter += 2; };
    const auto quitAt = [](int at) {
        // The OR keeps a quit that something else already set, so the hook only adds one at frame
        // `at`.
        return [at](int i, FeFlow*, platform::Window::Events& events) { events.quit = events.quit || i == at; };
    };
    struct Case {
        const char* what;
        std::function<void(RunArgs&, WindowedHooks&)> setUp;
        int status;
        std::string out; // expected within standard output
        std::string err; // expected within standard error
        const char* notInErr = nullptr;
    };
    // Each case is {label, changes to the run's arguments and hooks, expected status, text
    // expected in stdout, text expected in stderr, text expected in neither}.
    const Case cases[] = {
        {"validation messages after the window closed",
         [&](RunArgs&, WindowedHooks& h) { h.validation = twoMessages; h.events = quitAt(0); }, 3, "",
         "[error] 2 validation messages\n"},
        {"validation messages after a confirmed quit",
         [&](RunArgs&, WindowedHooks& h) {
             h.validation = twoMessages;
             h.events = [](int i, FeFlow* fe, platform::Window::Events& events) {
                 fe->hubActive = true;
                 fe->hubCursor = 7; // "quit", then confirm
                 // Frame 0 leaves the pop-up choice alone, and later frames choose 1 to confirm
                 // the quit. The quit at frame 6 and after is only a fallback.
                 fe->popupChoice = i == 0 ? fe->popupChoice : 1;
                 events.keys.push_back(scancode::Return);
                 events.quit = i > 5;
             };
         },
         3, "", "[error] 2 validation messages\n"},
        {"an entry's 1 under navigation stays 1 with validation messages",
         [&](RunArgs& a, WindowedHooks& h) {
             // Navigation with a failing matchDemo: the league entry's 1 stays the status, and no
             // validation-message line may appear.
             a.navGiven = true;
             h.runs = &failing;
             h.validation = twoMessages;
             h.events = [](int, FeFlow* fe, platform::Window::Events& events) {
                 fe->hubActive = false;
                 fe->startRow = 1; // league: the headless demo
                 fe->stadOpen = true;
                 events.keys.push_back(scancode::Return);
             };
         },
         1, "fe: entry 1 returned 1\n", "", "validation messages"},
        // The tournament's screens have nothing to show without their art.
        {"presentation screens without art",
         [&](RunArgs& a, WindowedHooks& h) {
             a.present = true;
             a.tree = (trees / "no-art").string();
             h.events = quitAt(0);
         },
         1, "FE-PRESENT FEFLOW35: shapes=0 ", "presentation screen drew nothing\n"},
        {"a capture screen that does not load",
         [](RunArgs& a, WindowedHooks&) {
             a.frameBudget = 1;
             a.captureScreen = "NOSUCH";
         },
         2, "", "fe-screen NOSUCH: "},
        {"a first frame without art",
         [&](RunArgs& a, WindowedHooks&) {
             a.frameBudget = 1;
             a.tree = (trees / "no-art").string();
         },
         1, ": shapes=0 ", "FE screen drew no shapes\n"},
        {"a first frame without text",
         [&](RunArgs& a, WindowedHooks&) {
             a.frameBudget = 1;
             a.tree = (trees / "no-fonts").string();
         },
         1, " texts=0 ", "FE screen drew no text quads\n"},
    };
    // Each case gets a fresh home and a player's front end on the shared tree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home home;
        config::Settings settings;
        RunArgs a = playersFrontEnd(settings, fixtures::sharedTree());
        a.outPrefix = (home.dir / "fe").string();
        WindowedHooks hooks;
        // Runs after the defaults, so a case can replace the tree or the frame budget.
        c.setUp(a, hooks);
        Printed printed;
        EXPECT_EQ(runCaptured(a, settings, hooks, printed), c.status) << printed.out << printed.err;
        // An empty expected string is always found (find("") returns 0), so "" means no
        // expectation for that stream.
        EXPECT_NE(printed.out.find(c.out), std::string::npos) << printed.out;
        EXPECT_NE(printed.err.find(c.err), std::string::npos) << printed.err;
        if (c.notInErr) {
            // Searched in stdout and stderr together.
            EXPECT_EQ((printed.out + printed.err).find(c.notInErr), std::string::npos) << printed.out << printed.err;
        }
    }
}

TEST(WindowedRun, ValidationIsOnWhenTheVariableExistsAtAll)
{
    config::Settings settings;
    {
        // With the variable unset, the setting alone decides.
        fixtures::ScopedEnv env({{"VD26_VK_VALIDATE", std::nullopt}});
        EXPECT_FALSE(validationWanted(settings));
        settings.validation = true;
        EXPECT_TRUE(validationWanted(settings));
        // Reset before leaving the block, so the check below depends only on the variable.
        settings.validation = false;
    }
    // Present but empty still turns validation on.
    fixtures::ScopedEnv env({{"VD26_VK_VALIDATE", ""}});
    EXPECT_TRUE(validationWanted(settings));
}

TEST(WindowedRun, CaptureNamesAndQuotedPaths)
{
    // Frame numbers get at least two digits, 0 gives "00" and 7 gives "07", while 100 keeps all
    // three.
    EXPECT_EQ(captureFileName("/o/p", 0), "/o/p_fe00.png");
    EXPECT_EQ(captureFileName("/o/p", 7), "/o/p_fe07.png");
    EXPECT_EQ(captureFileName("/o/p", 100), "/o/p_fe100.png");
    // The path is wrapped in double quotes, and an inner quote or backslash gets a backslash
    // before it.
    EXPECT_EQ(quotedPath("/a b/c"), "\"/a b/c\"");
    EXPECT_EQ(quotedPath("/a\"b\\c"), "\"/a\\\"b\\\\c\"");
}

} // namespace
} // namespace vd26::app
