#pragma once
// The hand-over from the front end to a run that plays what the player chose.
// The runs are injected so the hand-over is tested without playing matches.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/live/team_pair.hpp"

namespace vd26::platform {
class Window;
}
namespace vd26::render {
class Renderer;
}
namespace vd26::config {
struct Settings;
}

namespace vd26::app {

struct EntryRuns {
    // The interactive match on the front end's own window and renderer
    // (never null when called).
    std::function<int(const std::filesystem::path& tree, const std::string& outPrefix, platform::Window* window,
                      render::Renderer* renderer, bool recordReplay, TeamPair teams)>
        liveLoop;
    // The headless demo, given a program-style argument list.
    std::function<int(const std::vector<std::string>& args)> matchDemo;
    std::function<int(int pick)> tournamentDemo;
    std::function<int(int slot)> tournamentLoadVerify;
};

// The runs the game itself plays. A live match plays with `current`, the
// front end's settings as they stand when it starts, when given.
EntryRuns gameEntryRuns(const config::Settings* current = nullptr);

// Entry 0 exhibition, 1 league, 2 tournament, 3 practise; anything else runs
// nothing and gives 1. An exhibition is played live only when interactive
// and both the window and the renderer are there, between `teams`; otherwise
// every match entry is the headless demo, told apart by its output names.
int launchEntry(int entry, const std::filesystem::path& tree, const std::string& outPrefix, int pick,
                bool interactive, platform::Window* window, render::Renderer* renderer, bool recordReplay,
                const EntryRuns& runs, TeamPair teams = {});

// 0, 2 and 77 are acceptable results under command-line navigation; any
// other ends the run with that status.
inline bool entryResultGoesOn(int result)
{
    return result == 0 || result == 2 || result == 77;
}

// The entry a focused hub button starts: fe07 exhibition, fe11 tournament,
// fe32 practise, compared without case; -1 otherwise.
int entryOfHubButton(const std::string& name);

} // namespace vd26::app
