/*
 * Runs a headless scripted match and records it: runMatchDemo checks the game tree, boots the
 * match data, creates an offscreen Vulkan renderer and scene, then passes a DemoRun to
 * demo::playDemo as its hook. DemoRun implements the hook's begin, fill, key, step and end: it
 * turns scripted keys into input events, feeds match events to the commentary, prints a speed line
 * each step and the score at each period end, and saves PNG captures at fixed steps. A DemoStop
 * thrown from a step ends the run with its status; other exceptions give 2 when their message
 * reports missing data, else 1, and validation messages turn success into 3.
 */
#include "app/shell/match_demo.hpp"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/live/loop_parts.hpp"
#include "app/live/match_boot.hpp"
#include "app/live/scancodes.hpp"
#include "app/live/snapshot.hpp"
#include "app/shell/quoted_path.hpp"
#include "app/media/commentary.hpp"
#include "audio/mixer.hpp"
#include "config/settings.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "demo/match_demo.hpp"
#include "formats/png.hpp"
#include "input/input.hpp"
#include "platform/live_events.hpp"
#include "platform/stop_signals.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/scene.hpp"
#include "presentation/match/text.hpp"
#include "render/renderer.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] = "usage: vd26-match-demo <out-prefix> [--tree DIR]\n";
// The only size capture accepts; any other image size the renderer returns ends the run.
constexpr int kCaptureWidth = 640;
constexpr int kCaptureHeight = 480;

// Ends the run from inside a step with a status, its message already printed.
struct DemoStop {
    // The value runMatchDemo returns when it catches this.
    int status;
};

// Everything of one run that outlives the steps; released in the reverse of
// the order it was made.
class DemoRun final : public demo::DemoHook {
public:
    // Holds references only, so the options, boot, renderer, scene and streams must outlive the
    // run, as runMatchDemo's scopes ensure.
    DemoRun(const MatchDemoOptions& options, MatchBoot& boot, render::Renderer& renderer,
            presentation::MatchScene& scene, std::ostream& out, std::ostream& err)
        : options_(options), boot_(boot), renderer_(renderer), scene_(scene), out_(out), err_(err)
    {
    }

    void setUp();
    void begin(sim::World& w) override;
    void fill(int t, sim::ControllerState& filled) override;
    void key(int t, demo::DemoKey key, bool down) override;
    void step(int t, sim::World& w, bool forced) override;
    void end(int t, sim::World& w, bool ended) override;
    void finish();

private:
    void commentary(int t, sim::World& w, int ticks);
    void speedLine(int t, const sim::World& w);
    void periodReport(const sim::World& w, int period);
    void capture(const char* label);

    const MatchDemoOptions& options_;
    MatchBoot& boot_;
    render::Renderer& renderer_;
    presentation::MatchScene& scene_;
    std::ostream& out_;
    std::ostream& err_;

    config::Settings settings_;
    std::unique_ptr<input::Input> input_;
    presentation::MatchCamera camera_;
    std::unique_ptr<audio::Mixer> mixer_;
    std::unique_ptr<Commentary> commentary_;
    bool commentaryLoaded_ = false;

    // Scancode and pressed flag of each scripted key since the last fill, which delivers and
    // clears them.
    std::vector<std::pair<int, bool>> pendingKeys_;
    // Index of the first world event not yet given to the commentary.
    size_t readPosition_ = 0;
    // The period whose end is still to be reported; a report is printed when the world's period
    // index moves off it.
    int reportedPeriod_ = 0;
    // Row of the last player found with controller 1; -1 until one is found, and kept across steps
    // where none is.
    int controlled_ = -1;
    // World tick count at the previous step, used to get each step's tick delta.
    uint32_t lastTickCount_ = 0;
    presentation::MatchSnapshot snapshot_;
};

// Must run before play: loads the settings (printing their warnings), builds input and HUD from
// them, then opens audio and commentary. A missing audio device is not fatal: mixer_ stays null
// and Commentary gets a null mixer.
void DemoRun::setUp()
{
    const auto loaded = config::load(config::defaultPath());
    for (const auto& warning : loaded.warnings)
        out_ << "settings: " << warning << '\n';
    settings_ = loaded.settings;
    input_ = std::make_unique<input::Input>(settings_);
    input_->assign(1, 0);
    scene_.setHudGeometry(hudFromSettings(settings_));

    try {
        mixer_ = std::make_unique<audio::Mixer>();
    } catch (const std::exception& e) {
        out_ << "commentary: no audio device (" << e.what() << ")\n";
    }
    commentary_ = std::make_unique<Commentary>(mixer_.get());
    // When the phrase bank does not load, commentary() below only advances its read position.
    commentaryLoaded_ = commentary_->loadTree(options_.tree);
    if (!commentaryLoaded_)
        out_ << "commentary: AUDIO/PHRS/PHRS.PBK unavailable, queue idle\n";
}

// Starts period and tick tracking from the world at the start, so the first step's delta counts
// only ticks played since.
void DemoRun::begin(sim::World& w)
{
    reportedPeriod_ = w.match.periodIndex;
    lastTickCount_ = w.timing.tickCount;
}

void DemoRun::fill(int, sim::ControllerState& filled)
{
    // The keys the script pushed after the last step reach the input layer
    // now, as a polled event would at the top of a frame.
    for (const auto& [code, down] : pendingKeys_)
        platform::withKeyEvent(code, down, [&](const SDL_Event& e) { input_->handle(e); });
    // Cleared so each scripted key reaches the input layer exactly once.
    pendingKeys_.clear();
    // Starts zeroed, so any field fill leaves alone reads as zero.
    sim::ControllerState state{};
    input_->fill(1, state);
    filled = state;
}

void DemoRun::key(int, demo::DemoKey key, bool down)
{
    // Only two keys are mapped: S sends the S scancode and any other DemoKey sends W.
    pendingKeys_.emplace_back(key == demo::DemoKey::S ? scancode::S : scancode::W, down);
}

void DemoRun::commentary(int t, sim::World& w, int ticks)
{
    const auto& events = w.events;
    if (!commentaryLoaded_) {
        // Events are still consumed without a bank, so the read position stays at the end of the
        // list.
        readPosition_ = events.size();
        return;
    }
    const unsigned before = commentary_->sentencesStarted;
    int lastKind = -1;
    // Feeds every new event in order; lastKind ends as the last one's kind, which names the line
    // printed below.
    for (; readPosition_ < events.size(); ++readPosition_) {
        lastKind = events[readPosition_].kind;
        commentary_->trigger(events[readPosition_]);
    }
    // Prints only when some trigger started a sentence; t / 30 scales the step, e.g. step 1800
    // prints t=60.
    if (commentary_->sentencesStarted != before)
        out_ << vd26::format("t={} commentary {} -> phrase {}\n", t / 30, demo::eventName(lastKind),
                             commentary_->currentSentence);
    // Pumps at least one tick, so a step where the world did not advance still moves the queue.
    commentary_->pump(std::max(ticks, 1));
}

void DemoRun::periodReport(const sim::World& w, int period)
{
    // The period index is zero-based and is printed plus one, e.g. index 0 prints "period 1".
    out_ << vd26::format("hud: period {} ended {} {}-{} {} clock {}\n", period + 1, boot_.teamAbbrev[0],
                         w.match.goals[0], w.match.goals[1], boot_.teamAbbrev[1],
                         presentation::formatClock(w.match.totalSeconds));
}

void DemoRun::speedLine(int t, const sim::World& w)
{
    using demo::general;
    const demo::OutfieldSpeeds s = demo::outfieldSpeeds(w);
    out_ << vd26::format("t={} spd[{}..{}] avg{} ctrl={} poss={} phase={} ball[{},{}]\n", t / 30, general(s.low),
                         general(s.high), general(s.mean), controlled_, snapshot_.focus, w.match.phase,
                         general(snapshot_.ball.position.x), general(snapshot_.ball.position.z));
}

void DemoRun::capture(const char* label)
{
    // Builds the frame from the latest snapshot and camera, so a capture must follow step's
    // snapshot update.
    const render::Frame& frame = scene_.build(snapshot_, camera_.camera(), true);
    const fs::path path = options_.outPrefix + "_" + label + ".png";
    const render::Image image = renderer_.renderOffscreen(frame, kCaptureWidth, kCaptureHeight);
    // A size mismatch or a failed write ends the demo with status 1 through DemoStop, its message
    // already on the error stream.
    if (image.width != kCaptureWidth || image.height != kCaptureHeight) {
        err_ << vd26::format("unexpected image size {}x{}\n", image.width, image.height);
        throw DemoStop{1};
    }
    const std::vector<uint8_t> png = formats::encodePng(image.width, image.height, image.pixels);
    try {
        writeFile(path, png);
    } catch (const std::exception&) {
        err_ << "cannot write " << quotedPath(path.string()) << '\n';
        throw DemoStop{1};
    }
    out_ << path.string() << ": " << png.size() << " bytes\n";
}

void DemoRun::step(int t, sim::World& w, bool forced)
{
    // TERM or INT: the demo did not play its match out.
    if (platform::stopRequested())
        throw DemoStop{1};
    if (forced)
        out_ << demo::kWatchdogLine << '\n';
    // Unsigned difference of tick counts, then narrowed; e.g. 1002 after 1000 gives 2.
    const int ticks = static_cast<int>(w.timing.tickCount - lastTickCount_);
    lastTickCount_ = w.timing.tickCount;
    commentary(t, w, ticks);

    snapshot_ = snapshotFromWorld(w, boot_.matchData);
    snapshot_.names = boot_.teamAbbrev;
    // A step in which no ticks elapsed still advances the camera by 2.
    camera_.tick(snapshot_, ticks != 0 ? ticks : 2);
    // Scans every row of both teams; the last row with controller 1 wins, and controlled_ keeps
    // its old value when none has it.
    for (int row = 0; row < 2 * sim::kTeamPlayers; ++row)
        if (w.players[static_cast<size_t>(row)].controller == 1)
            controlled_ = row;
    snapshot_.marked[0] = controlled_;

    // A change of period index reports the period just left, with the score and clock as they
    // stand at this step.
    if (w.match.periodIndex != reportedPeriod_) {
        periodReport(w, reportedPeriod_);
        reportedPeriod_ = w.match.periodIndex;
    }
    speedLine(t, w);

    // Captures at fixed steps: 30 as kickoff, 1800 as midplay, demo::kSprintLastStep as sprint; if
    // two of these were equal, the earlier label would win.
    const char* label = t == 30 ? "kickoff" : t == 1800 ? "midplay" : t == demo::kSprintLastStep ? "sprint" : nullptr;
    if (label)
        capture(label);
}

void DemoRun::end(int t, sim::World& w, bool ended)
{
    // The end of play by the match is noted on the error stream; the last period's report is
    // printed either way.
    if (ended)
        err_ << "match ended at tick " << t << '\n';
    periodReport(w, reportedPeriod_);
}

void DemoRun::finish()
{
    out_ << vd26::format("commentary: {} sentence(s), {} segment decode(s)\n", commentary_->sentencesStarted,
                         commentary_->phrasesDecoded);
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words)
{
    // Case-sensitive substring test; an empty word list gives false.
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return text.find(w) != text.npos; });
}

} // namespace

bool parseMatchDemoArgs(int argc, const char* const* argv, MatchDemoOptions& options, int& status, std::ostream& err)
{
    // Every failure here leaves status 2, so a bad line counts as skipped; only success sets 0.
    status = 2;
    if (argc < 2) {
        err << kUsage;
        return false;
    }
    options.outPrefix = argv[1];
    // VD26_TREE gives the default tree when set and non-empty; any --tree overrides it, the last
    // one winning.
    const char* env = std::getenv("VD26_TREE");
    options.tree = env && *env ? fs::path(env) : fs::path();
    for (int i = 2; i < argc; i += 2) {
        // Options come in pairs: anything other than --tree, or a --tree with no value after it,
        // is rejected.
        if (std::string_view(argv[i]) != "--tree" || i + 1 >= argc) {
            err << "unknown option: " << argv[i] << '\n';
            return false;
        }
        options.tree = argv[i + 1];
    }
    status = 0;
    return true;
}

int runMatchDemo(const MatchDemoOptions& options, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    // An empty path or one that is not a directory counts as skipped; the error_code overload of
    // is_directory reports failure instead of throwing.
    if (options.tree.empty() || !fs::is_directory(options.tree, ec)) {
        err << "game tree not found: " << quotedPath(options.tree.string()) << '\n';
        return 2;
    }
    MatchBoot boot;
    if (!boot.init(options.tree))
        return 2;

    // The renderer config holds a share of this counter as its validation counter; it is read
    // after the renderer is gone.
    std::shared_ptr<uint32_t> validation = std::make_shared<uint32_t>(0);
    try {
        render::VulkanConfig config;
        // Validation is on whenever VD26_VK_VALIDATE is set, whatever its value.
        config.validation = std::getenv("VD26_VK_VALIDATE") != nullptr;
        config.validationCounter = validation;
        std::unique_ptr<render::Renderer> renderer = createVulkanRenderer(config, {0, 0, true});
        renderer->setSettings({1, 1, false});
        {
            presentation::MatchSetup setup;
            setup.pitchType = static_cast<uint8_t>(boot.options.pitchSize);
            setup.homeTeam = static_cast<uint32_t>(boot.homeTeam);
            setup.awayTeam = static_cast<uint32_t>(boot.awayTeam);
            setup.loadStadium = 1;
            presentation::MatchScene scene(*renderer, *boot.gameData, setup);

            DemoRun run(options, boot, *renderer, scene, out, err);
            run.setUp();
            demo::DemoSettings settings;
            settings.lines = false;
            settings.hook = &run;
            // With a trace requested, the demo records into it, and the report's hash is stored
            // there after play.
            if (options.trace)
                settings.record = &options.trace->records;
            const demo::DemoReport report = demo::playDemo(boot.matchData, boot.options, settings);
            if (options.trace)
                options.trace->hash = report.hash;
            run.finish();
        }
        // Reset inside the try, so an exception while tearing down is caught like the others.
        renderer.reset();
    } catch (const DemoStop& stop) {
        return stop.status;
    } catch (const render::NoVulkanDevice& e) {
        // Like a missing display: nothing to draw the captures with.
        err << "match-demo: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "match-demo: " << e.what() << '\n';
        // A message that mentions missing, not loaded or unreadable data counts as skipped (2);
        // anything else fails (1).
        return containsAny(e.what(), {"missing", "not loaded", "unreadable"}) ? 2 : 1;
    }
    // Reached only by a run that otherwise succeeded; any validation message turns its 0 into 3.
    if (*validation != 0) {
        err << *validation << " validation message(s)\n";
        return 3;
    }
    return 0;
}

int runMatchDemo(int argc, const char* const* argv)
{
    MatchDemoOptions options;
    int status = 0;
    // On a bad line the parser's status, 2, is returned; the usage text or the unknown option is
    // already on standard error.
    if (!parseMatchDemoArgs(argc, argv, options, status, std::cerr))
        return status;
    return runMatchDemo(options, std::cout, std::cerr);
}

} // namespace vd26::app
