/*
 * Tests for the scripted side of the live match: the key schedule, the run's own checks, and the
 * prepared replay folder. scriptedKeys is checked as a pure function of a ScriptView, frame by
 * frame. BrokenStage takes one stage out of LiveScript before handing over to it, so each check is
 * seen failing with its own stderr line through runOffscreen. PreparedReplays boots one MatchBoot
 * for the suite and checks several things: prepared replays re-simulate step for step through
 * replayFile's observer, a changed action word makes the traces part, and preparing a folder
 * removes only replay files and refuses a symbolic link.
 */
#include "app/live/live_script.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/rply.hpp"
#include "kit/recording_renderer.hpp"
#include "live_offscreen.hpp"
#include "render/batches.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

constexpr int kS = 22, kD = 7, kReturn = 40, kEscape = 41, kRight = 79, kDown = 81, kB = 5, kC = 6, kM = 16;

// Builds a ScriptedKey of {key, down}, with true for a press and false for a release.
ScriptedKey down(int key) { return {key, true}; }
ScriptedKey up(int key) { return {key, false}; }

TEST(ScriptedKeys, SchedulesByRunAndFrame)
{
    struct Case {
        const char* what;
        ScriptView view;
        std::vector<ScriptedKey> keys;
    };
    // Builds a view at `frame`. By default the run is scripted, not a pause run and in mode 0.
    auto at = [](int frame, int igMode = 0, bool pause = false, bool scripted = true) {
        ScriptView v;
        v.scripted = scripted;
        v.pauseSmoke = pause;
        v.igMode = igMode;
        v.frame = frame;
        return v;
    };
    // Marks a board as open (menuState 3) with its kind and the frame it first showed, -1 when
    // that frame is unknown.
    auto board = [](ScriptView v, int kind, int first) {
        v.menuState = 3;
        v.boardKind = kind;
        v.boardFirstFrame = first;
        return v;
    };
    // The timed cases count from the board's first frame. Half time fires at 130, 30 frames after
    // 100, but not at 129. Full time confirms kind 4 at 250, 50 after 200, and leaves kind 3 at
    // 260, 60 after 200. D goes down at 280 and up 12 frames later, at 292.
    const Case cases[] = {
        {"every scripted run presses S", at(20), {down(kS)}},
        {"and lets it go", at(34), {up(kS)}},
        {"an interactive run has no S pair", at(20, 0, false, false), {}},
        {"but its in-game schedule still fires", at(200, 1, false, false), {down(kEscape)}},
        {"nothing in between", at(21, 5, true), {}},
        {"pause run: a tap of Down", at(130, 0, true), {down(kDown), up(kDown)}},
        {"pause run: Return held over a frame", at(135, 0, true), {down(kReturn)}},
        {"pause and ig mode together, pause first", at(200, 1, true), {down(kEscape)}},
        {"statistics: row 1 chosen", at(222, 1), {down(kReturn)}},
        {"highlights share the walk to row 2", at(218, 4), {down(kDown)}},
        {"highlight save: S on the board", at(300, 5), {down(kS)}},
        {"highlight save: the third Escape", at(450, 5), {down(kEscape)}},
        {"highlights have no third Escape", at(450, 4), {}},
        {"management: a page turn", at(306, 6), {down(kRight), up(kRight)}},
        {"management: B to the hub", at(321, 6), {down(kB)}},
        {"man marking: M on a team page", at(246, 7), {down(kM)}},
        {"camera: C", at(230, 8), {down(kC), up(kC)}},
        {"practice: Right", at(250, 9), {down(kRight), up(kRight)}},
        {"half time: 30 frames after the board first showed", board(at(130, 2), 2, 100), {down(kEscape)}},
        {"half time: not before", board(at(129, 2), 2, 100), {}},
        {"half time: not while the board's first frame is unknown", board(at(29, 2), 2, -1), {}},
        {"half time: not without an open board", at(130, 2), {}},
        {"full time: D pressed every 120 frames", at(280, 3), {down(kD)}},
        {"full time: and let go 12 frames later", at(292, 3), {up(kD)}},
        {"full time: the summary confirmed after 50 frames", board(at(250, 3), 4, 200), {down(kReturn)}},
        {"full time: the final summary left after 60", board(at(260, 3), 3, 200), {down(kEscape)}},
        {"full time: another board is not timed", board(at(260, 3), 2, 200), {}},
        {"no schedule past mode 9", at(200, 10), {}},
    };
    // The whole vector is compared, so a tap must come as its down before its up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scriptedKeys(c.view), c.keys);
    }
}

// The scripted hooks with one stage of the run taken away: the scene's draws
// or the HUD's vertices from the first frame's checks, or the world's events
// from the closing ones.
class BrokenStage : public LiveScript {
public:
    // kNone takes nothing away and is the control that shows the checks pass.
    enum Stage { kNone, kDraws, kUiBatch, kUiVertices, kEvents };
    BrokenStage(LiveHooks& menu, Stage stage) : LiveScript(menu), stage_(stage) {}

    bool afterBuild(LiveMatch& m, LiveIo& io, const render::Frame& frame) override
    {
        // Changes a copy only: LiveScript sees the damaged frame, while the caller's frame is left
        // untouched.
        render::Frame changed = frame;
        if (stage_ == kDraws)
            changed.items = {};
        if (stage_ == kUiBatch)
            changed.ui = nullptr;
        // A batch with no vertices, unlike a null batch, still gives the same "HUD strip not
        // drawn" failure.
        if (stage_ == kUiVertices)
            changed.ui = &emptyUi_;
        return LiveScript::afterBuild(m, io, changed);
    }
    bool closingChecks(LiveMatch& m) override
    {
        // The world's events are cleared just before the base class's closing checks read them.
        if (stage_ == kEvents)
            m.world().events.clear();
        return LiveScript::closingChecks(m);
    }

private:
    Stage stage_;
    render::SpriteBatch emptyUi_;
};

TEST(ScriptedChecks, EachBrokenStageFailsTheRunWithItsLine)
{
    // Pass bound to X alone: S, the key every scripted run presses, no longer
    // sets the pass bit.
    const std::string noPassOnS = "[controls.keyboard]\npass=X\n";
    struct Case {
        const char* what;
        BrokenStage::Stage stage;
        int frames;
        std::string settings;
        int status;
        std::string err;
        // Failures in the first frame's checks end the run before the closing lines are printed,
        // while a failure in the closing checks comes after them.
        bool closingLines; // "live: sim advanced clock" written
    };
    // 200 frames see the clock pass a second, events and the S press (the
    // first case shows they pass); 40 frames see the events and the S press
    // but not a whole second.
    const Case cases[] = {
        {"nothing broken", BrokenStage::kNone, 200, "", 0, "", true},
        {"no draws", BrokenStage::kDraws, 200, "", 1, "live: scene drew no draws\n", false},
        {"no UI batch", BrokenStage::kUiBatch, 200, "", 1, "live: HUD strip not drawn\n", false},
        {"a UI batch without vertices", BrokenStage::kUiVertices, 200, "", 1, "live: HUD strip not drawn\n", false},
        {"under a second of play", BrokenStage::kNone, 40, "", 1, "live: sim clock did not advance\n", true},
        {"no events", BrokenStage::kEvents, 200, "", 1, "live: no sim events fired\n", true},
        {"S not bound to pass", BrokenStage::kNone, 200, noPassOnS, 1,
         "live: input->sim pass bit never reached controller 0\n", true},
    };
    presentation::testkit::RecordingRenderer renderer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A default LiveHooks acts as a menu with no behaviour of its own.
        LiveHooks noMenu;
        BrokenStage hooks(noMenu, c.stage);
        LiveRun run;
        run.tree = fixtures::sharedTree();
        run.frames = c.frames;
        // Non-empty settings text is written into the run's temporary settings file. This is how
        // noPassOnS rebinds pass.
        const auto result = testing::runOffscreen(renderer, run, {}, &hooks, c.settings);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out.find("live: sim advanced clock ") != std::string::npos, c.closingLines) << result.out;
        const bool ran = result.out.find("<prefix>: live match ran " + std::to_string(c.frames) + " frames\n") !=
                         std::string::npos;
        // The "ran N frames" line appears only for a run that ends with status 0.
        EXPECT_EQ(ran, c.status == 0) << result.out;
    }
}

// The per-step trace of a re-simulation, from replayFile's observer.
std::vector<uint64_t> resimulate(const fs::path& file, ReplayCheck& check)
{
    // The observer also checks that steps arrive numbered 1, 2, 3 and so on without gaps. `check`
    // is filled through the reference.
    std::vector<uint64_t> trace;
    check = replayFile(fixtures::sharedTree(), file, [&](uint64_t step, uint64_t hash) {
        EXPECT_EQ(step, trace.size() + 1);
        trace.push_back(hash);
    });
    return trace;
}

class PreparedReplays : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One boot serves every test in the suite and is deleted in TearDownTestSuite. A failed
        // init makes the suite's setup fail.
        boot_ = new MatchBoot;
        ASSERT_TRUE(boot_->init(fixtures::sharedTree()));
    }
    static void TearDownTestSuite() { delete boot_; }
    static MatchBoot* boot_;
};
MatchBoot* PreparedReplays::boot_ = nullptr;

TEST_F(PreparedReplays, ReSimulateToTheirHashesStepForStep)
{
    fixtures::TempDir dir;
    const fs::path folder = dir / "run-user";
    std::string error;
    ASSERT_TRUE(prepareReplayFolder(folder, *boot_, error)) << error;
    const auto rows = readHighlightRows(folder);
    ASSERT_EQ(rows.size(), 3u);
    // The three prepared replays are 90, 180 and 270 steps long, in row order.
    const int lengths[] = {90, 180, 270};
    std::vector<uint64_t> longest;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].number, static_cast<int>(i + 1));
        ReplayCheck check;
        const auto trace = resimulate(folder / rows[i].name, check);
        EXPECT_EQ(check.steps, static_cast<uint64_t>(lengths[i]));
        EXPECT_TRUE(check.match);
        EXPECT_EQ(check.computedHash, trace.back());
        // After the loop this holds the third, 270-step trace.
        longest = trace;
    }
    // The shorter replays are the first steps of the same match: their hashes
    // are the longer trace's at step 90 and 180.
    for (size_t i = 0; i < 2; ++i) {
        const auto file = formats::RplyFile::parse(readFile(folder / rows[i].name));
        // The stored hash is header word 4 as the low half and word 5 as the high half. It is
        // compared with the long trace at index length minus 1, so step 90 is index 89.
        const uint64_t stored = uint64_t(file.headerWords[4]) | uint64_t(file.headerWords[5]) << 32;
        EXPECT_EQ(stored, longest[static_cast<size_t>(lengths[i] - 1)]);
    }
}

TEST_F(PreparedReplays, AChangedActionWordPartsTheTracesThereOrLater)
{
    fixtures::TempDir dir;
    std::vector<uint64_t> played;
    // The observer records the hash of every step while the 270-step replay is being prepared.
    auto replay = preparedReplay(*boot_, 270, [&](uint64_t, uint64_t hash) { played.push_back(hash); });
    formats::writeRply(dir.path(), "rply0001.dat", replay);
    ReplayCheck good;
    const auto reference = resimulate(dir / "rply0001.dat", good);
    ASSERT_TRUE(good.match);
    EXPECT_EQ(reference, played) << "the re-simulation passes through every state of the recorded match";

    // Each pass changes one record, at step 0, 45 or 200. The first differing index must be no
    // earlier than the change, and it must fall inside the trace.
    for (size_t flipped : {size_t(0), size_t(45), size_t(200)}) {
        SCOPED_TRACE(flipped);
        auto changed = replay;
        // Bytes 426..429 of a record hold the action word: every action held.
        for (size_t b = 426; b < 430; ++b)
            changed.records[flipped][b] ^= 0xFF;
        formats::writeRply(dir.path(), "rply0002.dat", changed);
        ReplayCheck check;
        const auto trace = resimulate(dir / "rply0002.dat", check);
        // Only bytes inside a record change, not the number of records, so both traces have the
        // same length.
        ASSERT_EQ(trace.size(), reference.size());
        size_t parted = 0;
        while (parted < trace.size() && trace[parted] == reference[parted])
            ++parted;
        EXPECT_GE(parted, flipped) << "steps before the change stay equal";
        EXPECT_LT(parted, trace.size()) << "the change shows in the state";
        EXPECT_FALSE(check.match);
    }
}

TEST_F(PreparedReplays, TheFolderIsEmptiedOfReplaysOnly)
{
    fixtures::TempDir dir;
    const fs::path folder = dir / "run-user";
    fs::create_directories(folder / "old");
    // The expected list shows the rules. rply0042.dat and RPLY0007.DAT are removed, and so is the
    // mixed-case RplyIndx.dat, with a lower-case rplyindx.dat found in its place. rply42.dat,
    // notes.txt and the folder `old` are kept. rply0001 to rply0003 are added.
    for (const char* name : {"rply0042.dat", "RPLY0007.DAT", "RplyIndx.dat", "notes.txt", "rply42.dat"})
        writeFile(folder / name, std::vector<uint8_t>{1});
    std::string error;
    ASSERT_TRUE(prepareReplayFolder(folder, *boot_, error)) << error;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"notes.txt",    "old",        "rply0001.dat", "rply0002.dat",
                                               "rply0003.dat", "rply42.dat", "rplyindx.dat"};
    EXPECT_EQ(names, expected);
}

TEST_F(PreparedReplays, ALinkedFolderIsRefusedAndLeftAlone)
{
    fixtures::TempDir dir;
    const fs::path target = dir / "elsewhere";
    fs::create_directories(target);
    writeFile(target / "rply0005.dat", std::vector<uint8_t>{5});
    // run-user is a link to a folder that holds a replay. Refusing the link must leave that replay
    // in place and add no new one there.
    fs::create_directory_symlink(target, dir / "run-user");
    std::string error;
    EXPECT_FALSE(prepareReplayFolder(dir / "run-user", *boot_, error));
    EXPECT_EQ(error, "a symbolic link");
    EXPECT_TRUE(fs::exists(target / "rply0005.dat"));
    EXPECT_FALSE(fs::exists(target / "rply0006.dat"));
}

} // namespace
} // namespace vd26::app
