#pragma once
// Live matches without a player: key presses pushed at fixed frame numbers
// through the real menu and boards, captures of what was shown, the checks
// at the first frame and at the end that turn a run into a pass or a fail,
// and the replay folder the highlight runs start from.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/live/live_loop.hpp"

namespace vd26::app {

// What the key schedules look at.
struct ScriptView {
    bool scripted = false;
    bool pauseSmoke = false;
    int igMode = 0;
    int frame = 0;          // frames presented before this one
    int menuState = 0;
    int boardKind = 0;      // of the open board
    int boardFirstFrame = -1;
};

struct ScriptedKey {
    int scancode = 0;
    bool down = false;
    bool operator==(const ScriptedKey&) const = default;
};

// The key events of this frame, in the order they are pushed: the S pair of
// every scripted run, the pause run, then the in-game mode.
std::vector<ScriptedKey> scriptedKeys(const ScriptView& view);

// One prepared replay: `steps` fixed steps of the match the live loop plays,
// the pass bit held for the first six steps of every 45, saved with the
// world's final hash. `onStep` sees each step as replayFile's observer does.
formats::RplyFile preparedReplay(const MatchBoot& boot, int steps, const StepObserver& onStep = {});

// Empties the folder of replays and their index (other files stay) and saves
// the replays of 90, 180 and 270 steps as numbers 1 to 3. A folder that is a
// symbolic link is refused: false, with the reason in `error`; a replay that
// cannot be saved also gives false.
bool prepareReplayFolder(const std::filesystem::path& folder, const MatchBoot& boot, std::string& error);

// The in-game menu and boards of a live match.
std::unique_ptr<LiveHooks> makeMenu();

// The hooks of every run of the live match: the menu's own (`menu`) plus the
// schedules, captures and checks above. Interactive runs use them too: the
// board captures are taken in every run, and an in-game mode's schedule fires
// also without a frame count.
class LiveScript : public LiveHooks {
public:
    explicit LiveScript(LiveHooks& menu) : menu_(menu) {}

    void setup(LiveMatch& m, LiveIo& io) override;
    void inject(LiveMatch& m, LiveIo& io) override;
    bool keyDown(LiveMatch& m, int sc) override { return menu_.keyDown(m, sc); }
    bool openBoard(LiveMatch& m, const char* name, int kind) override { return menu_.openBoard(m, name, kind); }
    int menuState(const LiveMatch& m) const override { return menu_.menuState(m); }
    int boardKind(const LiveMatch& m) const override { return menu_.boardKind(m); }
    int boardFirstFrame(const LiveMatch& m) const override { return menu_.boardFirstFrame(m); }
    bool overlay(LiveMatch& m, render::SpriteBatch& batch) override { return menu_.overlay(m, batch); }
    bool afterBuild(LiveMatch& m, LiveIo& io, const render::Frame& frame) override;
    bool closingChecks(LiveMatch& m) override;

private:
    LiveHooks& menu_;
    bool folderRefused_ = false;
    bool questionCaptured_ = false;
};

} // namespace vd26::app
