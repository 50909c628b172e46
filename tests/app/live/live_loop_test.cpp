// The loop itself on a renderer that draws nothing: what a paused match lets
// through to the game, and how the end of a match ends the loop.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.hpp"
#include "kit/recording_renderer.hpp"
#include "live_offscreen.hpp"

namespace vd26::app {
namespace {

constexpr int kScancodeS = 22; // bound to the pass action

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Holds the match paused for its first frames and taps S while it is.
class PauseFirst : public LiveHooks {
public:
    explicit PauseFirst(int frames) : frames_(frames) {}
    int menuState(const LiveMatch& m) const override { return m.frame < frames_ ? 1 : 0; }
    void inject(LiveMatch& m, LiveIo& io) override
    {
        if (m.frame == 2)
            io.pushKey(kScancodeS, true);
        if (m.frame == 3)
            io.pushKey(kScancodeS, false);
    }
    // The menu lets every key through; only the pause may hold it back.
    bool keyDown(LiveMatch&, int) override { return false; }

private:
    int frames_;
};

TEST(LiveLoopCore, APausedMatchNeitherStepsNorHearsKeys)
{
    presentation::testkit::RecordingRenderer renderer;
    struct Case {
        const char* what;
        int pausedFrames;
        uint64_t steps;
        bool passReached;
    };
    const Case cases[] = {
        {"playing: one step a frame, the tap reaches the game", 0, 15, true},
        {"paused for ten frames: five steps, the tap is dropped", 10, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PauseFirst hooks(c.pausedFrames);
        uint64_t steps = 0;
        LiveRun run;
        run.tree = fixtures::sharedTree();
        run.frames = 15;
        run.onStep = [&](uint64_t step, uint64_t) { steps = step; };
        const auto result = testing::runOffscreen(renderer, run, {}, &hooks);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(has(result.out, "live: input->sim pass bit 0x20 reached controller 0 pad word\n"), c.passReached)
            << result.out;
        EXPECT_TRUE(has(result.out, "<prefix>: live match ran 15 frames\n")) << result.out;
    }
}

TEST(LiveLoopCore, ANegativeFrameCountIsAScriptedRunOfOneFrame)
{
    presentation::testkit::RecordingRenderer renderer;
    const auto result = testing::runOffscreen(renderer, fixtures::sharedTree(), -3);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(has(result.out, "<prefix>: live match ran 1 frames\n")) << result.out;
}

TEST(LiveLoopCore, WhatARecordingCannotHoldIsNamed)
{
    presentation::testkit::RecordingRenderer renderer;
    // Recordings are saved into the tree's own user folder: a copy.
    fixtures::TempDir dir;
    const auto tree = dir / "tree";
    std::filesystem::copy(fixtures::sharedTree(), tree, std::filesystem::copy_options::recursive);
    struct Case {
        const char* what;
        int igMode;
        bool record;
        const char* err;
    };
    const Case cases[] = {
        {"the half-time run's short halves, recorded", 2, true, "replay: step 1 not in the recording (1-minute halves)\n"},
        {"the same, not recorded", 2, false, ""},
        {"a recorded match of normal halves", 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveRun run;
        run.tree = tree;
        run.frames = 3;
        run.igMode = c.igMode;
        run.recordReplay = c.record;
        const auto result = testing::runOffscreen(renderer, run);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(has(result.out, "replay: recorded 3 ticks -> user/rply"), c.record) << result.out;
    }
}

// Ends the match at a chosen frame; the full-time board opens or not.
class EndAt : public LiveHooks {
public:
    EndAt(int frame, bool boardOpens) : frame_(frame), boardOpens_(boardOpens) {}
    void inject(LiveMatch& m, LiveIo&) override
    {
        if (m.frame == frame_)
            m.runner->finished = true;
    }
    bool openBoard(LiveMatch&, const char* name, int kind) override
    {
        opened += std::string(name) + " " + std::to_string(kind) + ";";
        shown_ = boardOpens_;
        return boardOpens_;
    }
    int menuState(const LiveMatch&) const override { return shown_ ? 3 : 0; }
    std::string opened;

private:
    int frame_;
    bool boardOpens_;
    bool shown_ = false;
};

TEST(LiveLoopCore, TheEndOfTheMatchEndsTheLoopUnlessTheFullTimeBoardShows)
{
    presentation::testkit::RecordingRenderer renderer;
    struct Case {
        const char* what;
        int igMode;
        bool boardOpens;
        const char* opened;
        int framesRan;
    };
    const Case cases[] = {
        {"no full-time board due: the frame it ends in is the last", 0, false, "", 8},
        {"the board due but not there: the same", 3, false, "igscsum 3;", 8},
        {"the board shows: the run goes on, paused", 3, true, "igscsum 3;", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EndAt hooks(7, c.boardOpens);
        LiveRun run;
        run.tree = fixtures::sharedTree();
        run.frames = 20;
        run.igMode = c.igMode;
        const auto result = testing::runOffscreen(renderer, run, {}, &hooks);
        EXPECT_EQ(hooks.opened, c.opened);
        EXPECT_TRUE(has(result.out, "live: sim advanced clock ")) << result.out;
        // Too short a run for the clock to move: the closing checks belong
        // to the scripted hooks, not these.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(has(result.out, "<prefix>: live match ran " + std::to_string(c.framesRan) + " frames\n"))
            << result.out;
    }
}

} // namespace
} // namespace vd26::app
