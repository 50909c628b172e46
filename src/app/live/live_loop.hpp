#pragma once
// One match on screen: the boot, the simulation at a fixed step of 20 ms, the
// picture, commentary and match sound, until the player leaves, the match
// ends or a scripted run has shown its frames. The in-game menu and boards,
// scripted key presses, captures and checks come in through LiveHooks; the
// window, renderer and SDL's queue and clock through LiveIo, so that tests
// can run the loop off-screen.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/live/loop_parts.hpp"
#include "app/live/match_boot.hpp"
#include "app/live/replay.hpp"
#include "app/live/snapshot.hpp"
#include "app/media/commentary.hpp"
#include "app/media/match_audio.hpp"
#include "audio/mixer.hpp"
#include "config/settings.hpp"
#include "input/input.hpp"
#include "platform/live_events.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/scene.hpp"
#include "render/renderer.hpp"
#include "sim/match/runner.hpp"

namespace vd26::platform {
class Window;
}

namespace vd26::app {

struct LiveRun {
    std::filesystem::path tree;
    std::string outPrefix;
    int frames = 0; // 0 interactive; otherwise a scripted run of that many presented frames
    bool recordReplay = false;
    bool pauseSmoke = false;
    int igMode = 0; // 0 none, 1..9 a scripted in-game run
    // Called after every fixed step with its number (1 for the first) and the
    // world's state hash, the way replayFile reports a re-simulation; empty:
    // the hash is not taken.
    StepObserver onStep;
    // The settings the match plays with, copied at set-up: the front end's
    // current ones, changes of this run included. Null: the settings file is
    // read, as a match started from the command line does.
    const config::Settings* settings = nullptr;
    // The teams chosen in the front end; a pair the tree cannot play gives
    // way to the default one.
    TeamPair teams;
};

// What the loop needs of the window, the renderer and SDL.
class LiveIo {
public:
    virtual ~LiveIo() = default;
    virtual render::Renderer& renderer() = 0;
    virtual uint64_t ticks() = 0;
    virtual void delay(uint32_t ms) = 0;
    virtual void poll(const std::function<void(const platform::LiveEvent&)>& sink) = 0;
    virtual void pushKey(int scancode, bool down) = 0;
    virtual bool minimized() = 0;
    virtual bool present(const render::Frame& frame) = 0;
};

// Everything one match owns, in order of construction; hooks read and change
// it. Released in reverse order: the boot outlives the runner and the scene,
// the mixer outlives commentary and match sound.
struct LiveMatch {
    LiveRun run;
    MatchBoot boot;
    std::unique_ptr<presentation::MatchScene> scene;
    config::Settings settings;
    presentation::HudGeometry hud;
    std::unique_ptr<input::Input> input;
    ReplayRecorder recorder;
    sim::RunnerPtr runner;
    presentation::MatchCamera camera;
    std::unique_ptr<audio::Mixer> mixer;
    std::unique_ptr<Commentary> commentary;
    std::unique_ptr<MatchAudio> matchAudio;
    bool commentaryLoaded = false;
    std::filesystem::path userFolder;

    int frame = 0;
    bool quit = false;
    // Suffixes of the captures due for the frame being built (a board shown
    // for the first time); written after the build, then cleared.
    std::vector<std::string> captures;
    bool scripted = false;
    bool recording = false;
    uint32_t recStep = 0;
    uint64_t steps = 0; // fixed steps run
    bool passSeen = false;
    bool halfBoardOn = false;
    bool fullBoardOn = false;
    bool halfShown = false;
    bool fullShown = false;
    int startPeriod = 0;
    int startClock = 0;
    int humanRow = -1;
    uint32_t prevSliceTicks = 0;
    PossessionTally possession{0}; // restarted from the world's timer after set-up
    presentation::MatchSnapshot snapshot;

    sim::World& world() { return runner->world; }
};

// The in-game menu and boards, scripted runs, captures and recordings. The
// defaults stand for a match without a menu: Escape leaves the match and no
// board opens.
class LiveHooks {
public:
    virtual ~LiveHooks() = default;
    // Set-up step 14: menu layouts and board objects (the world exists).
    virtual void setup(LiveMatch&, LiveIo&) {}
    // Frame step 1: scripted key presses for this frame.
    virtual void inject(LiveMatch&, LiveIo&) {}
    // A key press that is not a repeat; true when the menu took it. The menu
    // asks to leave the match by setting the match's quit flag.
    virtual bool keyDown(LiveMatch& m, int scancode);
    // Opens a board of that name and kind; false when it cannot be opened.
    virtual bool openBoard(LiveMatch&, const char* /*name*/, int /*kind*/) { return false; }
    // What the menu shows: 0 play; anything else pauses the match.
    virtual int menuState(const LiveMatch&) const { return 0; }
    // The kind of the board shown (0 none).
    virtual int boardKind(const LiveMatch&) const { return 0; }
    // The frame the open board's kind was first drawn; -1 after every open.
    virtual int boardFirstFrame(const LiveMatch&) const { return -1; }
    // Frame step 10: the menu or the open board into the overlay; false when
    // nothing was drawn.
    virtual bool overlay(LiveMatch&, render::SpriteBatch&) { return false; }
    // Frame step 12: captures and first-frame checks; false fails the run.
    virtual bool afterBuild(LiveMatch&, LiveIo&, const render::Frame&) { return true; }
    // End of the loop, scripted runs: false fails the run.
    virtual bool closingChecks(LiveMatch&) { return true; }
};

// The loop's view of an open window and the renderer presenting to it.
std::unique_ptr<LiveIo> windowIo(platform::Window& window, render::Renderer& renderer);

// 0 the match ran, 1 a scripted check failed, 2 the tree cannot boot a match.
// Loader, scene and renderer exceptions pass through.
int runLiveLoop(const LiveRun& run, LiveIo& io, LiveHooks& hooks);

int runLiveLoop(const std::filesystem::path& tree, const std::string& outPrefix, int frames,
                platform::Window& window, render::Renderer& renderer, bool recordReplay, bool pauseSmoke,
                int igMode, const config::Settings* settings = nullptr, TeamPair teams = {});

} // namespace vd26::app
