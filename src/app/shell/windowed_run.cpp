/*
 * Runs the game in a window. start() finds the data tree, plays the intro films and opens the
 * window and the Vulkan renderer; in front-end mode it also opens the menus, the mixer and the
 * command line's screen jumps. loop() polls events, hands them to the front end, draws and
 * presents frames. afterLoop() saves changed settings, may launch a navigated entry and checks the
 * tournament presentation screens. Each step returns a status to end the run early, or nullopt to
 * go on, and runWindowed calls them strictly in that order. A scripted run (frame budget or
 * navigation given) turns a missing tree or display into status 2 and checks and captures its
 * presented frames.
 */
#include "app/shell/windowed_run.hpp"

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/pad_axes.hpp"
#include "app/media/match_audio.hpp"
#include "app/media/video.hpp"
#include "app/shell/fe_input.hpp"
#include "app/shell/front_end_mixer.hpp"
#include "app/shell/quoted_path.hpp"
#include "app/shell/run_args.hpp"
#include "audio/mixer.hpp"
#include "config/settings.hpp"
#include "core/files.hpp"
#include "core/log.hpp"
#include "formats/palette.hpp"
#include "formats/png.hpp"
#include "platform/playback_events.hpp"
#include "platform/stop_signals.hpp"
#include "platform/vulkan_surface.hpp"
#include "platform/window.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "render/batches.hpp"
#include "render/renderer.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

#include <unistd.h>

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

// Indexed by the setting's aspect value; only the widescreen choices give 1, and auto counts as
// not wide.
constexpr int kAspectWide[] = {0, 0, 1, 1, 1}; // auto, 4:3, 16:9, 16:10, 21:9

// Enhanced presentation gives 1 and anything else 0. An aspect value past the table's five entries
// falls back to 0, so 16:9 (index 2) gives wide 1. An msaa of 0 or 1 leaves multisampling off.
render::RenderSettings renderSettingsOf(const config::Settings& s)
{
    render::RenderSettings r;
    r.presentation = s.presentation == config::Presentation::Enhanced ? 1 : 0;
    const auto aspect = static_cast<size_t>(s.aspect);
    r.wide = aspect < std::size(kAspectWide) ? kAspectWide[aspect] : 0;
    r.msaa = s.msaa > 1;
    return r;
}

// False for an empty path and for any filesystem error, which the error_code absorbs instead of
// throwing.
bool isFolder(const fs::path& p)
{
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// The search is case-insensitive and prefers FE/PACK/PAL.PAK over a PAL.PAK at the top; with
// neither found, the global palette is left as it was.
void installPalette(const fs::path& tree)
{
    fs::path pal = findCaseInsensitive(tree, "FE/PACK/PAL.PAK");
    if (pal.empty())
        pal = findCaseInsensitive(tree, "PAL.PAK");
    if (pal.empty())
        return;
    const std::vector<uint8_t> bytes = readFile(pal);
    const auto palette = formats::vd26GlobalPaletteFromPalArchive(bytes);
    formats::setGlobalPalette(palette);
}

void playIntros(const RunArgs& a, const fs::path& tree)
{
    for (const char* name : {"VIDEO/INT_QKLB.DCT", "VIDEO/INT_ZARN.DCT"}) {
        const fs::path film = findCaseInsensitive(tree, name);
        // The stop check runs before each film, so a signal during the first film skips the
        // second; a missing film is simply passed over.
        if (film.empty() || platform::stopRequested())
            continue;
        std::printf("intro: playing %s\n", name);
        std::fflush(stdout);
        runVideoPlay(film.string(), 0, a.width, a.height, a.fullscreen);
    }
}

// Flushed at once so each line reaches its stream immediately, in order with lines on the other
// stream.
void say(std::FILE* to, const std::string& text)
{
    std::fputs(text.c_str(), to);
    std::fflush(to);
}

} // namespace

// Each jump works on whatever screen the earlier ones left, so the order below is part of the
// behaviour; steps(n) sends n forward moves to the screen just opened.
void applyScreenJumps(const RunArgs& a, FeFlow& fe)
{
    auto unavailable = [](const std::string& what) { say(stderr, what + "\n"); };
    auto steps = [&fe](int n) {
        for (int i = 0; i < n; ++i)
            fe.move(1);
    };
    if (a.jumpTeam) {
        fe.selectNav(2);
        fe.enter();
    }
    if (a.jumpSetup >= 0) {
        fe.selectNav(a.jumpSetup);
        fe.enter();
    }
    if (a.jumpLeague) {
        fe.selectNav(1);
        // enter is sent only when the hub is not already up, so a run that is already there is not
        // entered a second time.
        if (!fe.hubShowing())
            fe.enter();
    }
    // The same navigation item is selected first, so a league config jump works even without the
    // league jump.
    if (a.jumpLeagueCfg != 0) {
        fe.selectNav(1);
        if (!fe.openLeagueCfg(a.jumpLeagueCfg))
            unavailable(format("fe: league config {} unavailable", a.jumpLeagueCfg));
    }
    if (a.jumpVdCfg != 0 && !fe.openVdCfg(a.jumpVdCfg))
        unavailable(format("fe: vendaro config {} unavailable", a.jumpVdCfg));
    if (a.jumpCheats >= 0 && !fe.openCheats(a.jumpCheats))
        unavailable("fe: cheats screen unavailable");
    if (a.jumpHistory >= 0 && !fe.openHistory(a.jumpHistory))
        unavailable("fe: history board unavailable");
    // This jump always opens board 0, walks n entries and enters only when it then stands on
    // history screen 90.
    if (a.jumpNavHistory >= 0) {
        if (fe.openHistory(0)) {
            steps(a.jumpNavHistory);
            if (fe.historyScreen == 90)
                fe.enter();
        } else {
            unavailable("fe: history board unavailable");
        }
    }
    if (a.jumpSetup07 >= 0) {
        if (fe.openSetup07())
            steps(a.jumpSetup07);
        else
            unavailable("fe: setup07 unavailable");
    }
    // Reuses the setup07 screen and presses enter twice before its moves.
    if (a.jumpStadium08 >= 0) {
        if (fe.openSetup07()) {
            fe.enter();
            fe.enter();
            steps(a.jumpStadium08);
        } else {
            unavailable("fe: setup07 unavailable");
        }
    }
    if (a.jumpMgmtGrid >= 0) {
        if (fe.openMgmtGrid(0))
            steps(a.jumpMgmtGrid);
        else
            unavailable("fe: mgmt grid unavailable");
    }
    if (a.jumpLoadGame >= 0) {
        fe.ensureFixtureSlots();
        if (fe.openLoadGame())
            steps(a.jumpLoadGame);
        else
            unavailable("fe: load game unavailable");
    }
    if (a.jumpSaveManager >= 0) {
        if (fe.openSaveGame()) {
            steps(a.jumpSaveManager);
            fe.enter();
        } else {
            unavailable("fe: save manager unavailable");
        }
    }
    if (a.jumpIgOptns != 0 && !fe.openIgOptns(a.jumpIgOptns))
        unavailable("fe: igoptns popup unavailable");
    // The options screen is opened first, whether or not the control1 popup then exists.
    if (a.jumpControl >= 0) {
        fe.openOptions();
        if (fe.openPopup("control1", false))
            steps(a.jumpControl);
        else
            unavailable("fe: control1 page unavailable");
    }
    // A named popup gets popupKeys moves, then optionally enter and then back, in that order.
    if (!a.jumpPopup.empty()) {
        if (fe.openPopup(a.jumpPopup, false)) {
            steps(a.popupKeys);
            if (a.popupEnter)
                fe.enter();
            if (a.popupBack)
                fe.back();
        } else {
            unavailable(format("fe: popup {} unavailable", a.jumpPopup));
        }
    }
    // These last three only open screens and print nothing when one is absent.
    if (a.jumpOptions)
        fe.openOptions();
    if (a.jumpSaveLoad)
        fe.openSaveLoad();
    if (a.jumpCredits)
        fe.openCredits();
}

namespace {

// Totals of what the first presented frame drew, checked once by reportFirstFrame.
struct FirstFrame {
    long long shapes = 0;
    long long texts = 0;
    long long cursors = 0;
};

// The first presented frame's report; false when the screen drew nothing a
// person could see.
bool reportFirstFrame(const RunArgs& a, const FeFlow& fe, const FirstFrame& totals)
{
    std::string line = format("{}: shapes={} texts={} cursors={} faces={} lang={}", fe.screenName(), totals.shapes,
                              totals.texts, totals.cursors, fe.text ? fe.text->fontsLoaded : 0,
                              fe.text ? fe.text->language : std::string());
    if (!fe.loadError.empty())
        line += " load-error=" + fe.loadError;
    say(stdout, line + "\n");
    // Naming a capture screen skips both emptiness checks, and the text check is also skipped
    // while the league is open.
    const bool captureNamed = !a.captureScreen.empty();
    if (totals.shapes <= 0 && !captureNamed) {
        say(stderr, "FE screen drew no shapes\n");
        return false;
    }
    if (totals.texts <= 0 && !captureNamed && !fe.leagueOpen) {
        say(stderr, "FE screen drew no text quads\n");
        return false;
    }
    return true;
}

// The frame as a picture file; false (after its message) when it cannot be.
bool captureFrame(const RunArgs& a, render::Renderer& renderer, const render::SpriteBatch& batch, int frame)
{
    render::Frame shot;
    shot.ui = &batch;
    // Rendered offscreen at a fixed 640 by 480, whatever the window's size, from the same UI batch
    // that was just presented.
    const render::Image image = renderer.renderOffscreen(shot, 640, 480);
    const std::vector<uint8_t> png = formats::encodePng(image.width, image.height, image.pixels);
    // A PNG under 1024 bytes is taken as an empty frame and fails the run.
    if (png.size() < 1024) {
        say(stderr, format("fe capture frame {}: trivial PNG ({} bytes)\n", frame, png.size()));
        return false;
    }
    const std::string path = captureFileName(a.outPrefix, frame);
    try {
        // Written the safe way: the prefix may lie in a folder others can
        // write to, so never through a link planted at the name.
        writeFile(path, png);
    } catch (const std::exception&) {
        say(stderr, "cannot write " + quotedPath(path) + "\n");
        return false;
    }
    return true;
}

} // namespace

// Frame 3 under prefix out gives out_fe03.png; frame 123 keeps all three digits.
std::string captureFileName(const std::string& outPrefix, int frame)
{
    return format("{}_fe{:02d}.png", outPrefix, frame);
}

bool validationWanted(const config::Settings& settings)
{
    return settings.validation || std::getenv("VD26_VK_VALIDATE") != nullptr;
}

namespace {

// One windowed run, in three steps: start-up, the main loop and what
// follows it. Each step answers a status when the run ends there. The
// members are made in the order below and go in the reverse order: the
// mixer and the front end before the renderer they play and draw through,
// the renderer before the window.
class WindowedRun {
public:
    // gameRuns_ is built only when the hooks bring no runs, and runs_ binds to one or the other.
    // Because gameRuns_ is declared before runs_, it already exists when runs_ refers to it. Any
    // frame budget or any navigation makes the run scripted.
    WindowedRun(const RunArgs& a, config::Settings& settings, const WindowedHooks& hooks)
        : a_(a), settings_(settings), hooks_(hooks),
          gameRuns_(hooks.runs ? EntryRuns{} : gameEntryRuns(&settings)),
          runs_(hooks.runs ? *hooks.runs : gameRuns_), scripted_(a.frameBudget != 0 || a.navGiven)
    {
    }

    std::optional<int> start();
    std::optional<int> loop();
    int afterLoop();

private:
    std::optional<int> findTree();
    std::optional<int> openWindow();
    void openRenderer();
    std::optional<int> openFrontEnd();
    // The way out of a run that got as far as its renderer: the front end,
    // the mixer and the renderer released, then a status of 0 becomes 3 when
    // the validation layer reported messages.
    int finish(int status);
    // A stop asked for by the accept handler (the quit pop-up, or a failed
    // entry under navigation): the settings a player changed are still saved
    // and validation messages still counted, so the status stays honest.
    int stopNow(int status);
    void saveChangedSettings();

    const RunArgs& a_;
    config::Settings& settings_;
    const WindowedHooks& hooks_;
    const EntryRuns gameRuns_;
    const EntryRuns& runs_;
    const bool scripted_;
    fs::path tree_;

    std::unique_ptr<platform::Window> window_;
    // A shared handle on the validation count, kept so finish can still read it after the renderer
    // is released.
    std::shared_ptr<uint32_t> counter_;
    std::unique_ptr<render::Renderer> renderer_;
    // The controller pop-up reads the window's pads through this.
    std::unique_ptr<WindowPadAxes> padAxes_;
    std::unique_ptr<FeFlow> fe_;
    std::unique_ptr<audio::Mixer> mixer_;
    // Filled at the end of start() and passed to every front-end input handler. Its entryResult
    // carries an entry's status, and afterLoop treats -1 there as no entry having run.
    FrontEndRun run_;
};

std::optional<int> WindowedRun::findTree()
{
    // The command line's tree wins over VD26_TREE, and an empty variable counts as unset.
    tree_ = a_.tree;
    if (tree_.empty()) {
        const char* env = std::getenv("VD26_TREE");
        if (env && *env)
            tree_ = env;
    }
    if (!isFolder(tree_)) {
        say(stdout, "skip: game tree not found: " + tree_.string() + "\n");
        if (scripted_)
            return 2;
        log::error("FE mode needs --tree / $VD26_TREE");
        return 1;
    }
    ::setenv("VD26_TREE", tree_.c_str(), 1);
    // The environment now names the chosen tree, overwriting any earlier value; the palette is
    // installed before the films and the renderer start.
    installPalette(tree_);
    // Intros play only in an interactive run that is neither told to skip them nor asked for the
    // presentation check.
    if (!a_.noIntro && !a_.present && !scripted_)
        playIntros(a_, tree_);
    return std::nullopt;
}

std::optional<int> WindowedRun::openWindow()
{
    try {
        window_ = std::make_unique<platform::Window>("Vendaro", static_cast<int>(a_.width),
                                                     static_cast<int>(a_.height), a_.fullscreen);
    } catch (const std::exception& e) {
        // Interactive runs let the exception through to the caller; scripted ones report a skip
        // instead.
        if (!scripted_)
            throw;
        say(stdout, format("skip: no display ({})\n", e.what()));
        return 2;
    }
    return std::nullopt;
}

void WindowedRun::openRenderer()
{
    render::VulkanConfig config;
    config.validation = validationWanted(settings_);
    // The counter starts at 0 and is shared by the config, the run and the test hook, so all of
    // them see one count.
    config.validationCounter = std::make_shared<uint32_t>(0);
    config.instanceExtensions = window_->vulkanInstanceExtensions();
    // The surface and size callbacks keep a raw window pointer; the window is declared before the
    // renderer and so outlives it.
    platform::Window* w = window_.get();
    config.createSurface = [w](VkInstance instance) { return platform::createVulkanSurface(*w, instance); };
    config.drawableSize = [w] { return w->pixelSize(); };
    counter_ = config.validationCounter;
    if (hooks_.validation)
        hooks_.validation(counter_);

    renderer_ = render::createVulkanRenderer(config, renderSettingsOf(settings_));
    log::info("device: {}", renderer_->deviceName());
}

std::optional<int> WindowedRun::openFrontEnd()
{
    // The front end draws through the renderer and reads the tree chosen in findTree.
    fe_ = std::make_unique<FeFlow>(*renderer_, tree_, a_.language);
    if (!a_.captureScreen.empty()) {
        std::string error;
        if (!fe_->loadCaptureScreen(a_.captureScreen, error)) {
            say(stderr, "fe-screen " + a_.captureScreen + ": " + error + "\n");
            return 2;
        }
    }
    // A missing audio device is not fatal: mixer_ stays null, the front end gets a null mixer and
    // no menu music starts.
    try {
        mixer_ = openFrontEndMixer(settings_);
    } catch (const std::exception& e) {
        say(stdout, format("audio: no output device ({})\n", e.what()));
    }
    if (mixer_) {
        std::string chosen;
        if (startMenuMusic(*mixer_, tree_, &chosen))
            say(stdout, "fe: menu music " + chosen + "\n");
    }
    // Wired in before applyScreenJumps so the screens it opens see them; start() creates padAxes_
    // before calling this.
    fe_->settings = &settings_;
    fe_->mixer = mixer_.get();
    fe_->padAxes = padAxes_.get();
    applyScreenJumps(a_, *fe_);
    return std::nullopt;
}

std::optional<int> WindowedRun::start()
{
    // From here on TERM and INT are a quit, from the intro films on.
    platform::catchStopSignals();
    // Outside front-end mode there is no tree and no front end, and the loop presents empty frames
    // until a quit or the end of the budget.
    if (a_.feMode)
        if (const auto status = findTree())
            return status;
    // Stopped during the films: nothing was changed, nothing is left to show.
    if (platform::stopRequested())
        return scripted_ ? 1 : 0;

    if (const auto status = openWindow())
        return status;
    openRenderer();
    // Made after the window it reads from and before openFrontEnd, which hands it to the front
    // end.
    padAxes_ = std::make_unique<WindowPadAxes>(*window_);
    if (a_.feMode)
        if (const auto status = openFrontEnd())
            return status;

    // run_ is filled only once everything it points at exists; those pointers stay valid until
    // finish releases the objects.
    run_.tree = tree_;
    run_.outPrefix = a_.outPrefix;
    run_.frameBudget = a_.frameBudget;
    run_.navGiven = a_.navGiven;
    run_.recordReplay = a_.recordReplay;
    run_.window = window_.get();
    run_.renderer = renderer_.get();
    run_.runs = &runs_;
    return std::nullopt;
}

std::optional<int> WindowedRun::loop()
{
    // frame counts presented frames and iteration counts every poll, so the two drift apart
    // whenever a frame is skipped.
    int frame = 0;
    int iteration = 0;
    FirstFrame totals;
    ClickEdge click;
    for (;;) {
        // A budget of 0 runs until a quit, and a negative one stops before any frame. A positive N
        // stops after frames 0 to N-1 are presented, so 3 gives three captures.
        if (a_.frameBudget != 0 && (a_.frameBudget < 0 || frame >= a_.frameBudget))
            break;
        platform::Window::Events events = window_->poll();
        // The test hook sees, and may change, the events before anything acts on them.
        if (hooks_.events)
            hooks_.events(iteration, fe_.get(), events);
        ++iteration;
        if (events.quit || platform::stopRequested())
            break;

        render::Frame shown;
        render::SpriteBatch batch;
        if (fe_) {
            FeFlow& fe = *fe_;
            // A handler answering false means its accept action asked to stop; the run ends at
            // once with the entry's status, and the settings are still saved.
            if (!pointerPoll(fe, click, events, run_))
                return stopNow(run_.entryResult);

            // The batch is drawn before this iteration's keys are handled, so a key's effect shows
            // from the next frame on.
            const presentation::FeDrawStats stats = fe.drawCurrent(batch);
            shown.ui = &batch;
            // Stats are added on every iteration while frame is still 0, including iterations
            // whose present was then skipped.
            if (frame == 0) {
                totals.shapes += stats.shapes;
                totals.texts += stats.texts;
                totals.cursors += stats.cursors;
            }
            for (int key : events.keys)
                if (!frontEndKey(fe, key, run_))
                    return stopNow(run_.entryResult);
            for (int d : events.menuDirections)
                if (!frontEndDirection(fe, d, run_))
                    return stopNow(run_.entryResult);
            for (int b : events.padButtons)
                if (!frontEndPadButton(fe, b, run_))
                    return stopNow(run_.entryResult);
            // A signal that ended a launched entry ends the run before another
            // frame is drawn.
            if (fe.quitRequested || platform::stopRequested())
                break;
        }

        // A minimized window or a refused present waits about 16 ms and polls again, without
        // counting or capturing a frame.
        if (window_->minimized() || !renderer_->present(shown)) {
            ::usleep(16000);
            continue;
        }
        // Reports and captures happen only in a budgeted front-end run; the first presented frame
        // is checked before it is captured.
        if (fe_ && a_.frameBudget != 0) {
            if (frame == 0 && !reportFirstFrame(a_, *fe_, totals))
                return 1;
            if (!captureFrame(a_, *renderer_, batch, frame))
                return 1;
        }
        ++frame;
    }
    return std::nullopt;
}

int WindowedRun::afterLoop()
{
    // A signal ends the run as a closed window would, without the entry and
    // checks that follow; a scripted run did not get to show what it was
    // asked to.
    if (platform::stopRequested())
        return stopNow(scripted_ ? 1 : 0);
    saveChangedSettings();

    // A navigated entry runs here only when no entry ran during the loop. The slot comes from
    // VD26_SAVE_SLOT, else 7, and entry 2 runs the tournament load check instead of a launch.
    if (a_.navEntry != -1 && run_.entryResult == -1) {
        const int slot = saveSlotFrom(std::getenv("VD26_SAVE_SLOT")).value_or(7);
        const int result = a_.navEntry == 2 ? runs_.tournamentLoadVerify(slot)
                                            : launchEntry(a_.navEntry, tree_, a_.outPrefix, a_.pick, false, nullptr,
                                                          nullptr, false, runs_);
        say(stdout, format("fe: entry {} returned {}\n", a_.navEntry, result));
        // A result that does not let the run go on is returned directly as the run's status.
        if (!entryResultGoesOn(result))
            return result;
    }

    // Each tournament presentation screen is drawn once into a throwaway batch and must produce
    // both shapes and text; with no such screen the status is 2.
    if (a_.present && fe_) {
        const int n = fe_->tourneyPresentCount();
        if (n == 0)
            return 2;
        for (int i = 0; i < n; ++i) {
            render::SpriteBatch batch;
            const presentation::FeDrawStats stats = fe_->drawTourneyPresent(batch, i);
            say(stdout, format("FE-PRESENT {}: shapes={} texts={} cursors={}\n", fe_->tourneyPresentName(i),
                               stats.shapes, stats.texts, stats.cursors));
            if (stats.shapes == 0 || stats.texts == 0) {
                say(stderr, "presentation screen drew nothing\n");
                return 1;
            }
        }
    }
    return finish(0);
}

// A write happens only when a front end marked its settings changed, and it goes to the default
// settings path.
void WindowedRun::saveChangedSettings()
{
    if (fe_ && fe_->settingsDirty)
        config::save(config::defaultPath(), settings_);
}

int WindowedRun::stopNow(int status)
{
    saveChangedSettings();
    return finish(status);
}

int WindowedRun::finish(int status)
{
    // counter_ is not reset here, so the count can still be read after the renderer is gone; the
    // window stays until the run object is destroyed.
    mixer_.reset();
    fe_.reset();
    renderer_.reset();
    if (status == 0 && *counter_ != 0) {
        log::error("{} validation messages", *counter_);
        return 3;
    }
    return status;
}

} // namespace

// Any step's status ends the run at that step; afterLoop decides the status only when start and
// loop both go on.
int runWindowed(const RunArgs& a, config::Settings& settings, const WindowedHooks& hooks)
{
    WindowedRun run(a, settings, hooks);
    if (const auto status = run.start())
        return *status;
    if (const auto status = run.loop())
        return *status;
    return run.afterLoop();
}

} // namespace vd26::app
