/*
 * Runs the live match from the command line. parseLiveArgs reads the tree, output prefix,
 * recording flag and a scripted-run option with its frame count. runLiveMatch checks the tree,
 * loads the settings, and turns them into a window plan through liveWindowPlan. It then opens the
 * window and a Vulkan renderer and hands both to runLiveLoop with the scripted hooks. The result
 * is the loop's status, 2 for a missing tree or a scripted run without display, or 3 when a clean
 * run drew validation messages; savePng renders a frame off-screen for captures.
 */
#include "app/live/live_match.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>
#include <system_error>

#include "app/live/live_loop.hpp"
#include "app/live/live_script.hpp"
#include "core/files.hpp"
#include "formats/png.hpp"
#include "platform/vulkan_surface.hpp"
#include "platform/window.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

// As strtol reads it (blanks, a sign, digits up to the first other byte, none
// gives 0), held to the range of an int rather than cut to its low bits.
int countOf(const char* text)
{
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    // With a 64-bit long, "3000000000" reads as 3000000000 and becomes INT_MAX rather than
    // wrapping to a negative count.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

struct SmokeOption {
    std::string_view name;
    int igMode; // -1: the pause run
};

// Every option takes a frame count; igMode is the scripted in-game mode it selects, 0 for the
// plain live-match run.
constexpr SmokeOption kSmokeOptions[] = {
    {"--live-match-smoke", 0},   {"--ig-pause-smoke", -1},   {"--ig-stats-smoke", 1},
    {"--ig-half-smoke", 2},      {"--ig-full-smoke", 3},     {"--ig-hlite-smoke", 4},
    {"--ig-hlsav-smoke", 5},     {"--ig-mgmt-smoke", 6},     {"--ig-manmarks-smoke", 7},
    {"--ig-camera-smoke", 8},    {"--ig-practise-smoke", 9},
};

} // namespace

LiveArgs parseLiveArgs(int argc, const char* const* argv)
{
    LiveArgs args;
    // VD26_TREE supplies the default tree, an empty value counts as unset, and a later --tree
    // still wins.
    if (const char* env = std::getenv("VD26_TREE"); env && *env)
        args.tree = env;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--record-replay") {
            args.recordReplay = true;
            continue;
        }
        // A value-taking option that is last on the line has no value; it is skipped and nothing
        // further is consumed.
        const bool hasValue = i + 1 < argc;
        if (a == "--tree") {
            if (hasValue)
                args.tree = argv[++i];
            continue;
        }
        if (a == "--out-prefix") {
            if (hasValue)
                args.outPrefix = argv[++i];
            continue;
        }
        for (const SmokeOption& o : kSmokeOptions) {
            if (a != o.name)
                continue;
            // A smoke option takes effect only with a count. The plain match option sets frames
            // but keeps any earlier igMode; e.g. "--ig-half-smoke 50 --live-match-smoke 80" gives
            // 80 frames in mode 2.
            if (hasValue) {
                args.frames = countOf(argv[++i]);
                // The pause run keeps the in-game mode; the others replace it.
                if (o.igMode < 0)
                    args.pauseSmoke = true;
                else if (o.name != "--live-match-smoke")
                    args.igMode = o.igMode;
            }
            break;
        }
    }
    return args;
}

LiveWindowPlan liveWindowPlan(const config::Settings& s)
{
    LiveWindowPlan plan;
    // A zero width or height keeps the plan's default for that side alone.
    if (s.width != 0)
        plan.width = static_cast<int>(s.width);
    if (s.height != 0)
        plan.height = static_cast<int>(s.height);
    plan.fullscreen = s.windowMode == config::WindowMode::Borderless || s.windowMode == config::WindowMode::Fullscreen;
    // Enhanced presentation maps to 1 and anything else to 0; wide is set only for the 16:9, 16:10
    // and 21:9 aspects.
    plan.render.presentation = s.presentation == config::Presentation::Enhanced ? 1 : 0;
    plan.render.wide = s.aspect == config::Aspect::Ratio16x9 || s.aspect == config::Aspect::Ratio16x10 ||
                               s.aspect == config::Aspect::Ratio21x9
                           ? 1
                           : 0;
    // Multisampling is on for any sample count above 1.
    plan.render.msaa = s.msaa > 1;
    plan.validation = s.validation || std::getenv("VD26_VK_VALIDATE") != nullptr;
    return plan;
}

bool savePng(render::Renderer& renderer, const render::Frame& frame, const fs::path& path)
{
    // A renderer that returns another size counts as a failure rather than being scaled.
    const render::Image image = renderer.renderOffscreen(frame, 640, 480);
    if (image.width != 640 || image.height != 480)
        return false;
    const auto png = formats::encodePng(640, 480, image.pixels);
    // Only write errors turn into false; exceptions from rendering or encoding pass through.
    try {
        writeFile(path, png);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

int runLiveMatch(int argc, char** argv, const StepObserver& onStep)
{
    const LiveArgs args = parseLiveArgs(argc, argv);
    std::error_code ec;
    // A missing or unreadable tree skips with status 2; ec keeps is_directory from throwing.
    if (args.tree.empty() || !fs::is_directory(args.tree, ec)) {
        std::cout << "skip: game tree not found\n";
        return 2;
    }
    // Load warnings are dropped here, and runLiveLoop is given null settings, so it loads the file
    // again and prints them.
    const config::Settings settings = config::load(config::defaultPath()).settings;
    const LiveWindowPlan plan = liveWindowPlan(settings);

    std::unique_ptr<platform::Window> window;
    try {
        window = std::make_unique<platform::Window>("Vendaro", plan.width, plan.height, plan.fullscreen);
    } catch (const std::exception& e) {
        // Without a display an interactive run rethrows, while a scripted run reports a skip with
        // status 2.
        if (args.frames == 0)
            throw;
        std::cout << "skip: no display (" << e.what() << ")\n";
        return 2;
    }

    render::VulkanConfig config;
    config.validation = plan.validation;
    // This function keeps its own handle on the counter so it can read it after the renderer is
    // destroyed.
    config.validationCounter = std::make_shared<uint32_t>(0);
    config.instanceExtensions = window->vulkanInstanceExtensions();
    platform::Window& w = *window;
    // Both callbacks capture the window by reference; it outlives the renderer because it is reset
    // only after the renderer's block ends.
    config.createSurface = [&w](VkInstance instance) { return platform::createVulkanSurface(w, instance); };
    config.drawableSize = [&w] { return w.pixelSize(); };
    const std::shared_ptr<uint32_t> counter = config.validationCounter;

    int result = 0;
    {
        auto renderer = render::createVulkanRenderer(config, plan.render);
        auto io = windowIo(w, *renderer);
        const auto menu = makeMenu();
        LiveScript hooks(*menu);
        LiveRun run{args.tree, args.outPrefix, args.frames, args.recordReplay, args.pauseSmoke, args.igMode,
                    onStep, nullptr, {}};
        result = runLiveLoop(run, *io, hooks);
    }
    // Read after the renderer is gone: messages raised while it shut down count.
    if (*counter != 0 && result == 0) {
        std::cerr << *counter << " validation message(s)\n";
        // Validation messages change only a successful result; a failed or skipped run keeps its
        // own status.
        result = 3;
    }
    window.reset();
    return result;
}

} // namespace vd26::app
