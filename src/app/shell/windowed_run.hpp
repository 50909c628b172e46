#pragma once
// The game's windowed run: the window, the renderer and, in front-end mode,
// the menus with their music, driven one presented frame at a time until the
// window closes, the frame budget is spent or the player quits.
#include "app/shell/launch_entry.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window.hpp"

namespace vd26::config {
struct Settings;
}

namespace vd26::app {

struct RunArgs;
class FeFlow;

// What a test puts in place of the game's own: the entries' runs, and a look
// at each iteration's events (and the front end, null without one) before
// they are acted on.
struct WindowedHooks {
    const EntryRuns* runs = nullptr;
    std::function<void(int iteration, FeFlow* fe, platform::Window::Events& events)> events;
    // The renderer's count of validation messages, once the renderer is made:
    // a test raises it where no driver would report anything.
    std::function<void(const std::shared_ptr<uint32_t>& counter)> validation;
};

// settings is the run's own copy: the front end edits it and it is saved back
// when the front end changed it.
int runWindowed(const RunArgs& args, config::Settings& settings, const WindowedHooks& hooks = {});

// The command line's screen jumps in their fixed order; a screen that is not
// there is reported on standard error and the rest still apply.
void applyScreenJumps(const RunArgs& args, FeFlow& fe);

// The capture of frame n: "<prefix>_fe" and n in at least two digits.
std::string captureFileName(const std::string& outPrefix, int frame);

// The settings ask for it, or VD26_VK_VALIDATE is set to anything, even
// nothing.
bool validationWanted(const config::Settings& settings);

} // namespace vd26::app
