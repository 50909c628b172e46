#pragma once
// The live match from the command line: its own options, a window and a
// Vulkan renderer, the loop, and the exit status that tells a scripted run's
// outcome; and the PNG captures of scripted runs.
#include <filesystem>
#include <string>

#include "app/live/replay.hpp"
#include "config/settings.hpp"
#include "render/renderer.hpp"

namespace vd26::app {

struct LiveArgs {
    std::filesystem::path tree; // empty: none
    std::string outPrefix = "/tmp/vd26port-out/live";
    int frames = 0;
    int igMode = 0;
    bool pauseSmoke = false;
    bool recordReplay = false;
    bool operator==(const LiveArgs&) const = default;
};

// argv[0] is skipped; later options win; unknown arguments and a value-taking
// option without its value are ignored. The tree defaults to VD26_TREE when
// that is set and not empty. Counts read as strtol reads them, clamped to int.
LiveArgs parseLiveArgs(int argc, const char* const* argv);

// What the window and the renderer are made with.
struct LiveWindowPlan {
    int width = 1280;
    int height = 960;
    bool fullscreen = false;
    render::RenderSettings render;
    bool validation = false;
};

// From the settings (0 × 0 stands for 1280 × 960) and VD26_VK_VALIDATE, which
// turns validation on whenever it exists, also empty.
LiveWindowPlan liveWindowPlan(const config::Settings& settings);

// 0 success, 1 a scripted check failed, 2 skipped (no tree, no display, the
// match could not be set up), 3 the run succeeded but the Vulkan validation
// layer reported messages. `onStep` sees every fixed step (see LiveRun).
int runLiveMatch(int argc, char** argv, const StepObserver& onStep = {});

// The frame drawn off-screen at 640 × 480 and written as a PNG file, folders
// made as needed. False when the image came back in another size or the file
// could not be written.
bool savePng(render::Renderer& renderer, const render::Frame& frame, const std::filesystem::path& path);

} // namespace vd26::app
