#pragma once
// How the front-end loop routes keys, pad buttons and the pointer to the front
// end, and when a chosen entry is launched. Written over any front-end type
// with FeFlow's members, so the routing is tested with a recording stand-in.
#include "app/live/scancodes.hpp"
#include "app/shell/launch_entry.hpp"
#include "platform/window.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vd26::app {

// What the routing needs of the run besides the front end.
struct FrontEndRun {
    std::filesystem::path tree;
    std::string outPrefix;
    int frameBudget = 0;
    bool navGiven = false;
    bool recordReplay = false;
    platform::Window* window = nullptr;
    render::Renderer* renderer = nullptr;
    const EntryRuns* runs = nullptr;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    int entryResult = -1; // -1: nothing launched yet

    // A person at the controls: no frame budget and no scripted navigation.
    bool interactive() const { return frameBudget == 0 && !navGiven; }
};

// The pointer in the 640 x 480 canvas, from a position in a window of w x h of
// the same units; nothing when the window has no size.
inline std::optional<std::pair<int, int>> canvasPointer(int mouseX, int mouseY, int w, int h)
{
    if (w == 0 || h == 0)
        return std::nullopt;
    const long long x = static_cast<long long>(mouseX) * 640 / w;
    const long long y = static_cast<long long>(mouseY) * 480 / h;
    return std::pair<int, int>{static_cast<int>(std::clamp<long long>(x, 0, 639)),
                               static_cast<int>(std::clamp<long long>(y, 0, 479))};
}

// The entry the front end's state points at: the focused hub button while the
// hub is showing, else the start menu's row.
template <class Flow>
int chosenEntry(const Flow& fe)
{
    if (fe.hubShowing())
        return entryOfHubButton(std::string(Flow::hubButtonName(fe.hubCursor)));
    return fe.startRow;
}

// Return, keypad Enter and the pads' accept buttons. False stops the loop; the
// run's status is then the entry result.
template <class Flow>
bool acceptEntry(Flow& fe, FrontEndRun& run)
{
    const bool chosen = fe.enter();
    if (fe.quitRequested) {
        run.entryResult = 0;
        return false;
    }
    if (!chosen)
        return true;
    const int result = launchEntry(chosenEntry(fe), run.tree, run.outPrefix, fe.pickedTeam, run.interactive(),
                                   run.window, run.renderer, run.recordReplay, *run.runs, fe.exhibitionTeams());
    run.entryResult = result;
    std::fprintf(run.out, "fe: entry %d returned %d\n", chosenEntry(fe), result);
    std::fflush(run.out);
    if (run.navGiven && !entryResultGoesOn(result))
        return false;
    fe.back();
    fe.resetCursor();
    return true;
}

// A new left-button press. A click leaves the front end where it is.
template <class Flow>
bool pointerPress(Flow& fe, FrontEndRun& run)
{
    const int entry = fe.pointerActivate();
    if (entry < 0)
        return true;
    const int result = launchEntry(entry, run.tree, run.outPrefix, fe.pickedTeam, run.interactive(), run.window,
                                   run.renderer, run.recordReplay, *run.runs, fe.exhibitionTeams());
    run.entryResult = result;
    std::fprintf(run.out, "fe: entry %d returned %d\n", entry, result);
    std::fflush(run.out);
    return !(run.navGiven && !entryResultGoesOn(result));
}

// One pressed key (SDL scancode). False stops the loop.
template <class Flow>
bool frontEndKey(Flow& fe, int scancode, FrontEndRun& run)
{
    // Left and right change a value on the screens that hold values.
    const bool valueScreen = fe.setupOpen || fe.optionsOpen || fe.setup07Open;
    switch (scancode) {
    case scancode::Return:
    case scancode::KeypadEnter:
        return acceptEntry(fe, run);
    case scancode::Escape:
        fe.back();
        break;
    case scancode::Tab:
        fe.cycleTab(1);
        break;
    case scancode::F9:
        if (!fe.openCheats(0)) {
            std::fprintf(run.err, "cheats: %s\n", fe.loadError.c_str());
            std::fflush(run.err);
        }
        break;
    case scancode::Right:
        if (valueScreen || fe.stadOpen)
            fe.adjustValue(1);
        else
            fe.move(1);
        break;
    case scancode::Left:
        if (valueScreen || fe.stadOpen)
            fe.adjustValue(-1);
        else
            fe.move(-1);
        break;
    case scancode::Down:
        fe.move(1);
        break;
    case scancode::Up:
        fe.move(-1);
        break;
    default:
        break;
    }
    return true;
}

// A pad's menu direction: 1 up, 2 down, 3 left, 4 right, as the arrow keys.
template <class Flow>
bool frontEndDirection(Flow& fe, int direction, FrontEndRun& run)
{
    static constexpr int kScancodes[] = {0, scancode::Up, scancode::Down, scancode::Left, scancode::Right};
    if (direction < 1 || direction > 4)
        return true;
    return frontEndKey(fe, kScancodes[direction], run);
}

// A pad button: south and start accept, east and back go back.
template <class Flow>
bool frontEndPadButton(Flow& fe, int button, FrontEndRun& run)
{
    if (button == 0 || button == 6)
        return acceptEntry(fe, run);
    if (button == 1 || button == 4)
        fe.back();
    return true;
}

// Where the left button clicked in one poll, in the window's points: at each
// button-down event among the poll's events, where that button went down (a
// tap released before the poll shows only there, and the pointer may have
// moved on since); with none, the button held now and not at the previous
// poll clicks where the pointer is now. A button held over many frames clicks
// once.
struct ClickEdge {
    bool wasDown = false;

    std::vector<std::pair<int, int>> clicks(bool down, const std::vector<std::pair<int, int>>& downEvents,
                                            std::pair<int, int> now)
    {
        std::vector<std::pair<int, int>> at = downEvents;
        if (at.empty() && down && !wasDown)
            at.push_back(now);
        wasDown = down;
        return at;
    }
};

// The pointer of one poll: each click acts where it was made, then the front
// end's pointer rests where the window's is now. False stops the loop.
template <class Flow>
bool pointerPoll(Flow& fe, ClickEdge& click, const platform::Window::Events& events, FrontEndRun& run)
{
    auto pointTo = [&](std::pair<int, int> at) {
        if (const auto p = canvasPointer(at.first, at.second, events.pointWidth, events.pointHeight)) {
            fe.pointerX = p->first;
            fe.pointerY = p->second;
        }
    };
    const std::pair<int, int> now{events.mouseX, events.mouseY};
    for (const auto& at : click.clicks(events.leftButton, events.leftPresses, now)) {
        pointTo(at);
        if (!pointerPress(fe, run))
            return false;
    }
    pointTo(now);
    fe.leftHeld = events.leftButton;
    return true;
}

} // namespace vd26::app
