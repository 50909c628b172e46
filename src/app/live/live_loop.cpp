/*
 * Runs one match on screen. setUp builds the scene, input, simulation runner, audio and commentary
 * into a LiveMatch. runLiveLoop then repeats a frame: it polls events and runs as many 20 ms fixed
 * steps as the FixedStep clock owes. It then snapshots the world for the camera and scene, relays
 * match events to commentary and sound, and builds and presents the picture. fixedStep feeds
 * controller 0 from the human side's input, records it when asked, ticks the runner, and drives
 * the kick-off assist, possession tally and half- and full-time boards through the hooks. After
 * the loop, saveRecording writes the replay and a summary line is printed; WindowIo adapts a real
 * window and renderer to LiveIo.
 */
#include "app/live/live_loop.hpp"

#include <exception>
#include <iostream>
#include <system_error>

#include "app/live/live_script.hpp"
#include "app/live/scancodes.hpp"
#include "app/media/sound_levels.hpp"
#include "core/format.hpp"
#include "input/input.hpp"
#include "platform/playback_events.hpp"
#include "platform/stop_signals.hpp"
#include "platform/window.hpp"
#include "sim/control/input.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/periods.hpp"
#include "sim/world/hash.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

// Phase and status-bit values that shortenPeriod compares against the world's match state; either
// status bit being set stops it from asking for a period end again.
constexpr int kPhaseOpenPlay = 9;
constexpr uint32_t kStatusEndRequested = 0x08;
constexpr uint32_t kStatusPeriodOver = 0x20;

// Logs that something at this step changes the world without passing through controller input, so
// a replay of this run will not reproduce it; it only writes to stderr.
void notInRecording(uint64_t step, const char* what)
{
    std::cerr << "replay: step " << step << " not in the recording (" << what << ")\n";
}

// Order matters. The scene needs the boot's game data, and the input needs the settings. The world
// exists only after makeRunner, so everything after it may use it. hooks.setup runs once the world
// is built, and the first snapshot and camera tick come last so kits are prepared from the
// starting state.
void setUp(LiveMatch& m, LiveIo& io, LiveHooks& hooks)
{
    const LiveRun& run = m.run;
    presentation::MatchSetup setup;
    setup.pitchType = static_cast<uint8_t>(m.boot.options.pitchSize);
    setup.homeTeam = static_cast<uint32_t>(m.boot.homeTeam);
    setup.awayTeam = static_cast<uint32_t>(m.boot.awayTeam);
    setup.loadStadium = 1;
    m.scene = std::make_unique<presentation::MatchScene>(io.renderer(), *m.boot.gameData, setup);

    platform::initGamepads();

    // Settings handed in by the caller win; otherwise the default file is loaded, its warnings
    // printed, and the match goes on with whatever it parsed.
    if (run.settings) {
        m.settings = *run.settings;
    } else {
        const auto loaded = config::load(config::defaultPath());
        for (const auto& warning : loaded.warnings)
            std::cout << "settings: " << warning << '\n';
        m.settings = loaded.settings;
    }
    m.hud = hudFromSettings(m.settings);
    m.scene->setHudGeometry(m.hud);

    m.input = std::make_unique<input::Input>(m.settings);
    m.input->assign(1, 0);
    // The pads already there play for the human side beside the keyboard.
    m.input->addConnectedPads();
    m.input->joinSide(0);

    // The scripted half- and full-time runs (igMode 2 and 3) play one-minute halves, set before
    // the runner is made so the world starts with them.
    if (run.igMode == 2 || run.igMode == 3)
        m.boot.options.halfMinutes = 1;
    m.runner = sim::makeRunner(m.boot.matchData, m.boot.options, kLiveSeed);
    sim::Input_assignController(m.world(), 0, 1, 0);

    const SoundLevels levels = soundLevels(m.settings);
    // An audio device that cannot open leaves the mixer null; commentary and match audio are still
    // built and are handed that null mixer.
    try {
        m.mixer = openOutput(m.settings.audioDevice);
        m.mixer->setMasterGain(levels.master);
    } catch (const std::exception& e) {
        std::cout << "commentary: no audio device (" << e.what() << ")\n";
    }
    m.commentary = std::make_unique<Commentary>(m.mixer.get());
    m.commentary->setVolume(levels.commentary);
    // A tree without the phrase bank leaves commentaryLoaded false, which the event relay is told
    // on every frame.
    m.commentaryLoaded = m.commentary->loadTree(run.tree);
    if (!m.commentaryLoaded)
        std::cout << "commentary: AUDIO/PHRS/PHRS.PBK unavailable, queue idle\n";
    m.matchAudio = std::make_unique<MatchAudio>(run.tree);
    m.matchAudio->mixer = m.mixer.get();
    m.matchAudio->sfxVolume = levels.sfx;
    m.matchAudio->crowdVolume = levels.crowd;
    m.matchAudio->startCrowd();

    // Clock at set-up, printed against the final one in the closing summary.
    m.startClock = m.world().match.totalSeconds;
    hooks.setup(m, io);

    // Any nonzero frame count makes the run scripted, and its user folder becomes the output
    // prefix plus "-user" instead of the tree's user folder.
    m.scripted = run.frames != 0;
    m.userFolder = m.scripted ? fs::path(run.outPrefix + "-user") : userFolderOf(run.tree);
    // Interactive play without a mode shows both boards. Otherwise igMode 2 turns on only the
    // half-time board and any mode above 2 only the full-time board, so scripted modes 0 and 1
    // show neither.
    if (run.frames == 0 && run.igMode == 0) {
        m.halfBoardOn = true;
        m.fullBoardOn = true;
    } else {
        m.halfBoardOn = run.igMode == 2;
        m.fullBoardOn = run.igMode > 2;
    }
    // Recording is on when asked for or for any mode above 3, but saveRecording writes a file only
    // when recordReplay was set.
    m.recording = run.recordReplay || run.igMode > 3;
    // A replay holds only the controller input: what the loop does to the
    // world besides is lost to it, and re-simulation parts from that step.
    if (m.recording && (run.igMode == 2 || run.igMode == 3))
        notInRecording(1, "1-minute halves");
    // Period at set-up; a later periodIndex means half time has passed, which opens the half board
    // and selects code 16 in shortenPeriod.
    m.startPeriod = m.world().match.periodIndex;

    m.snapshot = snapshotFromWorld(m.world(), m.boot.matchData);
    m.snapshot.names = m.boot.teamAbbrev;
    // The first camera update is given a fixed 600 rather than the per-frame tick rise the loop
    // passes later.
    m.camera.tick(m.snapshot, 600);
    // Made while the screen still shows what came before the match, not in
    // its first frames.
    m.scene->prepareKits(m.snapshot);
    // Base for the first frame's tick rise in runLiveLoop.
    m.prevSliceTicks = m.world().timing.tickCount;
}

void observe(LiveMatch& m)
{
    // The hash is taken only when a caller set onStep, so runs without an observer skip it.
    if (m.run.onStep)
        m.run.onStep(m.steps, sim::stateHash(m.world()));
}

// Shortened periods of the half-time and full-time scripted runs.
void shortenPeriod(LiveMatch& m)
{
    sim::World& w = m.world();
    // Acts only in open play and only once per period: once it sets the end-requested bit, or once
    // the period is over, later steps return here.
    if (w.match.phase != kPhaseOpenPlay || (w.match.status & (kStatusEndRequested | kStatusPeriodOver)) != 0)
        return;
    // The period ends from 5 seconds before its length plus added time; e.g. with length 60 and 3
    // added, it ends once periodSeconds reaches 58, since 58 + 5 is not below 63.
    if (w.match.periodSeconds + 5 < w.match.periodLength + w.match.addedSeconds)
        return;
    w.match.status |= kStatusEndRequested;
    if (m.recording)
        notInRecording(m.steps, "period end");
    // The half-time run (mode 2) always asks with code 14; the full-time run asks with 14 in the
    // starting period and 16 in any later one.
    const int code = m.run.igMode == 2 ? 14 : (w.match.periodIndex > m.startPeriod ? 16 : 14);
    sim::Match_requestPeriodEnd(w, 1, code, 2);
    sim::Match_dispatchEvent(w, 9, 0);
}

// One fixed step of 20 ms: two simulation ticks. False when the frame must
// stop stepping (the match is over and nothing is left to show).
bool fixedStep(LiveMatch& m, LiveIo& io, LiveHooks& hooks, FixedStep& clock, KickOffAssist& assist)
{
    sim::World& w = m.world();
    sim::ControllerState state{};
    m.input->fillSide(0, state);
    // The first state carrying the pass bit is logged once, showing that input reached the
    // simulation.
    if (!m.passSeen && (state.actionWord & input::actionBit(config::Action::Pass)) != 0) {
        std::cout << "live: input->sim pass bit 0x20 reached controller 0 pad word\n";
        m.passSeen = true;
    }
    // In mode 3, shoot is held for 8 of every 90 ticks (remainders 0 to 7) while a player on
    // controller 1 has the ball; a negative or out-of-range possessor adds nothing.
    if (m.run.igMode == 3) {
        const int32_t holder = w.ball.possessor;
        if (holder >= 0 && holder < 22 && w.players[static_cast<size_t>(holder)].controller == 1 &&
            w.timing.tickCount % 90 <= 7)
            state.actionWord |= input::actionBit(config::Action::Shoot);
    }
    feedController0(w, state);
    // The state is recorded after the scripted shoot bit is added, so the recording holds exactly
    // what controller 0 was fed; recStep counts from 0 while steps counts from 1.
    if (m.recording)
        m.recorder.append(m.recStep++, state);
    // Charged before the tick, so a step that ends the frame below is still paid for.
    clock.spend();

    ++m.steps;
    const bool more = m.runner->tick();
    // When the runner reports the match over, the loop ends unless a full-time board is wanted and
    // not yet shown. In that case the board opens once, and failing to open it quits.
    if (!more && !(m.fullBoardOn && !m.fullShown)) {
        m.quit = true;
        observe(m);
        return false;
    }
    if (!more) {
        if (!hooks.openBoard(m, "igscsum", 3))
            m.quit = true;
        m.fullShown = true;
    }

    // The kick-off assist may press or release S through the event queue, or force a restart
    // directly; the forced event bypasses controller input and is flagged as outside the
    // recording.
    const auto a = assist.step(w.match.phase);
    if (a.press)
        io.pushKey(scancode::S, true);
    if (a.release)
        io.pushKey(scancode::S, false);
    if (a.force) {
        std::cout << "live: restart forced via Match_dispatchEvent(0xb)\n";
        if (m.recording)
            notInRecording(m.steps, "forced restart");
        sim::Match_dispatchEvent(w, 11, w.match.restartTeam);
    }

    m.possession.step(w.timing.possessionTicks, w.timing.possessionTeam);

    if (m.run.igMode == 2 || m.run.igMode == 3)
        shortenPeriod(m);

    // Opens the half board on the first step seen in a later period; halfShown is set before the
    // call, so a board that fails to open is not retried.
    if (m.halfBoardOn && !m.halfShown && w.match.periodIndex > m.startPeriod) {
        m.halfShown = true;
        hooks.openBoard(m, "ighalf", 2);
    }
    observe(m);
    return true;
}

void saveRecording(LiveMatch& m)
{
    // Nothing is written unless the run asked to record and at least one step was appended.
    if (!m.run.recordReplay || m.recorder.steps() == 0)
        return;
    // A user folder that cannot be made, listed or written loses this replay,
    // not the match's closing lines or its status.
    try {
        const fs::path user = userFolderOf(m.run.tree);
        std::error_code ec;
        fs::create_directories(user, ec);
        // The final world hash is stored in the recording with the seed and teams, and printed
        // beside the replay's number.
        const uint64_t hash = sim::stateHash(m.world());
        const int number = recordToUserDir(user, m.recorder.build(kLiveSeed, hash, m.boot.teams()));
        std::cout << vd26::format("replay: recorded {} ticks -> user/rply{:04d}.dat hash=0x{:x}\n",
                                  m.recorder.steps(), number, hash);
    } catch (const std::exception& e) {
        std::cerr << "replay: not saved (" << e.what() << ")\n";
    }
}

} // namespace

// Default handling: only Escape is taken, and it ends the match through the quit flag; every other
// key goes on to the input.
bool LiveHooks::keyDown(LiveMatch& m, int sc)
{
    if (sc != scancode::Escape)
        return false;
    m.quit = true;
    return true;
}

// Returns 2 before anything is built when the tree cannot boot the teams, and 1 as soon as
// afterBuild fails. Otherwise it ends with the closing checks and the summary.
int runLiveLoop(const LiveRun& run, LiveIo& io, LiveHooks& hooks)
{
    LiveMatch m;
    m.run = run;
    if (!bootTeams(m.boot, run.tree, run.teams))
        return 2;
    setUp(m, io, hooks);

    FixedStep clock;
    KickOffAssist assist(m.scripted);
    // Restarted from the world's current possession timer so time before set-up is not counted.
    m.possession = PossessionTally(m.world().timing.possessionTicks);
    EventRelay relay;
    // Time of the previous frame, passed with now to the clock so each frame owes only the real
    // time since the last.
    uint64_t lastTicks = io.ticks();

    for (;;) {
        hooks.inject(m, io);

        io.poll([&](const platform::LiveEvent& e) {
            if (e.kind == platform::LiveEvent::Kind::Quit) {
                m.quit = true;
                return;
            }
            if (e.kind == platform::LiveEvent::Kind::KeyDown && !e.repeat && hooks.keyDown(m, e.scancode))
                return;
            // While the menu or a board is open nothing reaches the game; pads
            // coming and going are still noted, or one unplugged meanwhile
            // would hold its buttons down for the rest of the match.
            if (!e.raw)
                return;
            if (hooks.menuState(m) == 0)
                m.input->handle(*e.raw);
            else
                m.input->handleHotPlug(*e.raw);
        });
        // A pad plugged in just now plays from the next step on.
        m.input->joinSide(0);
        // TERM or INT: the match ends as the player's own quit would.
        if (platform::stopRequested())
            m.quit = true;
        if (m.quit)
            break;

        const uint64_t now = io.ticks();
        // The clock is told whether the menu pauses play and whether the run is scripted; both
        // decide how many steps fall due this frame.
        clock.beginFrame(hooks.menuState(m) != 0, m.scripted, now, lastTicks);
        // A board opened by a step (half or full time) does not stop the
        // frame's remaining steps; the next frame is paused.
        while (clock.due())
            if (!fixedStep(m, io, hooks, clock, assist))
                break;

        sim::World& w = m.world();
        m.snapshot = snapshotFromWorld(w, m.boot.matchData);
        m.snapshot.names = m.boot.teamAbbrev;
        const uint32_t slice = w.timing.tickCount;
        // Ticks the world advanced this frame, floored at 1 so a paused frame still moves the
        // camera; at two ticks per step, a frame of three steps gives 6.
        const int rise = static_cast<int>(slice - m.prevSliceTicks);
        m.camera.tick(m.snapshot, rise < 1 ? 1 : rise);

        // Scans from row 21 down, so the lowest-numbered row... rather, the first match found from
        // the top, the highest row on controller 1, is marked; with none found, humanRow keeps its
        // previous value (-1 at first).
        for (int r = 21; r >= 0; --r) {
            if (w.players[static_cast<size_t>(r)].controller == 1) {
                m.humanRow = r;
                break;
            }
        }
        m.snapshot.marked[0] = m.humanRow;

        if (auto line = relay.relay(m.frame, m.commentaryLoaded, w.events, *m.commentary, *m.matchAudio))
            std::cout << *line << '\n';

        render::SpriteBatch overlay;
        if (hooks.overlay(m, overlay))
            m.scene->pushOverlay(overlay);
        const render::Frame& frame = m.scene->build(m.snapshot, m.camera.camera(), true);

        const bool checked = hooks.afterBuild(m, io, frame);
        // Captures are cleared every frame, whether or not afterBuild used them.
        m.captures.clear();
        if (!checked)
            return 1;

        // A minimized window or a failed present waits 16 ms and is not counted, so a scripted
        // run's frame total counts only presented frames.
        if (io.minimized() || !io.present(frame)) {
            io.delay(16);
        } else {
            ++m.frame;
            if (m.scripted && m.frame >= run.frames)
                break;
        }
        // Updated even for frames that were not presented, so the next rise measures only new
        // ticks.
        m.prevSliceTicks = slice;
        if (m.quit)
            break;
        lastTicks = now;
    }

    saveRecording(m);
    const sim::World& w = m.world();
    std::cout << "live: sim advanced clock " << streamDouble(m.startClock) << " -> "
              << streamDouble(w.match.totalSeconds) << " events=" << w.events.size()
              << " commentary sentences=" << m.commentary->sentencesStarted
              << " decodes=" << m.commentary->phrasesDecoded << " whistle=" << m.matchAudio->whistles
              << " kicks=" << m.matchAudio->kicks << " crowd=" << (m.matchAudio->crowdVoice != 0 ? 1 : 0) << '\n';
    // A scripted run fails when a stop signal ended it or its closing checks fail; interactive
    // runs return 0 either way.
    if (m.scripted && (platform::stopRequested() || !hooks.closingChecks(m)))
        return 1;
    std::cout << run.outPrefix << ": live match ran " << m.frame << " frames\n";
    return 0;
}

namespace {

// Forwards each LiveIo call to the platform layer or to the window and renderer it holds by
// reference; both must outlive it.
class WindowIo : public LiveIo {
public:
    WindowIo(platform::Window& window, render::Renderer& renderer) : window_(window), renderer_(renderer) {}
    render::Renderer& renderer() override { return renderer_; }
    uint64_t ticks() override { return platform::ticksMs(); }
    void delay(uint32_t ms) override { platform::delayMs(ms); }
    void poll(const std::function<void(const platform::LiveEvent&)>& sink) override { platform::pollLiveEvents(sink); }
    void pushKey(int scancode, bool down) override { platform::pushKey(scancode, down); }
    bool minimized() override { return window_.minimized(); }
    bool present(const render::Frame& frame) override { return renderer_.present(frame); }

private:
    platform::Window& window_;
    render::Renderer& renderer_;
};

} // namespace

// The returned object refers to the window and renderer, which must outlive it.
std::unique_ptr<LiveIo> windowIo(platform::Window& window, render::Renderer& renderer)
{
    return std::make_unique<WindowIo>(window, renderer);
}

// Overload for callers that already have a window. It builds the menu and scripted hooks and fills
// a LiveRun with no step observer and the given settings. The menu and io live on this stack frame
// for the whole match.
int runLiveLoop(const fs::path& tree, const std::string& outPrefix, int frames, platform::Window& window,
                render::Renderer& renderer, bool recordReplay, bool pauseSmoke, int igMode,
                const config::Settings* settings, TeamPair teams)
{
    WindowIo io(window, renderer);
    const auto menu = makeMenu();
    LiveScript hooks(*menu);
    LiveRun run{tree, outPrefix, frames, recordReplay, pauseSmoke, igMode, {}, settings, teams};
    return runLiveLoop(run, io, hooks);
}

} // namespace vd26::app
