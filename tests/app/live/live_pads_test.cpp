// Pads in the live match: SDL's virtual pads play beside the keyboard for the
// human side, in scripted runs off-screen, frame by frame (one step a frame).
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/live/scancodes.hpp"
#include "fixtures/temp_dir.hpp"
#include "fixtures/virtual_pads.hpp"
#include "input/input.hpp"
#include "kit/recording_renderer.hpp"
#include "live_offscreen.hpp"

namespace vd26::app {
namespace {

using config::Action;
using fixtures::VirtualPad;

const uint32_t kPass = input::actionBit(Action::Pass);  // the pad's "a"
const uint32_t kShoot = input::actionBit(Action::Shoot); // the pad's "b"
const uint32_t kUp = input::actionBit(Action::MoveUp);       // the keyboard's Up

// What happens at the start of a frame, before its events are read.
using Cue = std::function<void(LiveIo&)>;

// Plays the cues of each frame, may hold the match paused, and keeps the
// action word of controller 0 after each frame's step.
class PadScript : public LiveHooks {
public:
    std::map<int, std::vector<Cue>> cues;
    std::vector<int> pausedFrames;
    std::vector<uint32_t> words; // by frame

    void inject(LiveMatch& m, LiveIo& io) override
    {
        for (auto& cue : cues[m.frame])
            cue(io);
    }
    int menuState(const LiveMatch& m) const override
    {
        for (int f : pausedFrames)
            if (f == m.frame)
                return 1;
        return 0;
    }
    bool keyDown(LiveMatch&, int) override { return false; }
    bool afterBuild(LiveMatch& m, LiveIo&, const render::Frame&) override
    {
        words.push_back(m.world().controllers[0].actionWord);
        return true;
    }
};

class LivePads : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS); }

    testing::LiveRunResult run(PadScript& script, int frames)
    {
        LiveRun r;
        r.tree = fixtures::sharedTree();
        r.frames = frames;
        return testing::runOffscreen(renderer_, r, {}, &script);
    }

    std::unique_ptr<VirtualPad> pad;
    Cue plug = [this](LiveIo&) { pad = std::make_unique<VirtualPad>("Match Pad"); };
    Cue unplug = [this](LiveIo&) { pad.reset(); };
    Cue press(int button)
    {
        return [this, button](LiveIo&) { pad->button(button, true); };
    }
    Cue release(int button)
    {
        return [this, button](LiveIo&) { pad->button(button, false); };
    }
    static Cue key(bool down)
    {
        return [down](LiveIo& io) { io.pushKey(scancode::Up, down); };
    }

private:
    presentation::testkit::RecordingRenderer renderer_;
};

// The bits of `mask` in each frame's word, from the first frame on.
std::vector<uint32_t> masked(const std::vector<uint32_t>& words, uint32_t mask)
{
    std::vector<uint32_t> out;
    for (uint32_t w : words)
        out.push_back(w & mask);
    return out;
}

TEST_F(LivePads, APadAlreadyThereAndTheKeyboardPlayTogether)
{
    // Arrived before the match, its arrival read by someone else (the front
    // end's window does that).
    pad = std::make_unique<VirtualPad>("Match Pad");
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    (void)fixtures::drain();

    PadScript script;
    script.cues[1] = {press(SDL_CONTROLLER_BUTTON_A)};
    script.cues[2] = {key(true)};
    script.cues[3] = {press(SDL_CONTROLLER_BUTTON_B), release(SDL_CONTROLLER_BUTTON_A)};
    script.cues[4] = {release(SDL_CONTROLLER_BUTTON_B), key(false)};
    const auto result = run(script, 6);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const std::vector<uint32_t> want = {0, kPass, kPass | kUp, kShoot | kUp, 0, 0};
    EXPECT_EQ(masked(script.words, kPass | kShoot | kUp), want);
    EXPECT_NE(result.out.find("live: input->sim pass bit 0x20 reached controller 0 pad word\n"), std::string::npos)
        << result.out;
    pad.reset();
    (void)fixtures::drain();
}

TEST_F(LivePads, PadsComeAndGoDuringTheMatch)
{
    struct Case {
        const char* what;
        std::map<int, std::vector<Cue>> cues;
        std::vector<int> paused;
        std::vector<uint32_t> want; // pass and Up bits, frame by frame
    };
    const Case cases[] = {
        {"plugged in mid-match: plays from its next step, the keyboard all along",
         {{0, {key(true)}}, {2, {plug}}, {3, {press(SDL_CONTROLLER_BUTTON_A)}}},
         {},
         {kUp, kUp, kUp, kUp | kPass, kUp | kPass, kUp | kPass}},
        {"unplugged holding a button: its bit goes, the keyboard's stays",
         {{0, {key(true), plug}}, {1, {press(SDL_CONTROLLER_BUTTON_A)}}, {3, {unplug}}},
         {},
         {kUp, kUp | kPass, kUp | kPass, kUp, kUp, kUp}},
        {"unplugged while the match is paused: nothing held when play resumes",
         {{0, {plug}}, {1, {press(SDL_CONTROLLER_BUTTON_A)}}, {3, {unplug}}},
         {2, 3, 4},
         {0, kPass, kPass, kPass, kPass, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PadScript script;
        script.cues = c.cues;
        script.pausedFrames = c.paused;
        const auto result = run(script, 6);
        ASSERT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(masked(script.words, kPass | kUp), c.want);
        pad.reset();
        (void)fixtures::drain();
    }
}

} // namespace
} // namespace vd26::app
