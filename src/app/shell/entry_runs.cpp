/*
 * Fills the EntryRuns table that launchEntry calls through with the game's own runs: the live
 * match, the headless demo and the tournament runs.
 */
#include "app/shell/launch_entry.hpp"

#include "app/live/live_loop.hpp"
#include "app/shell/match_demo.hpp"
#include "app/shell/tournament_runs.hpp"

namespace vd26::app {

EntryRuns gameEntryRuns(const config::Settings* current)
{
    EntryRuns runs;
    runs.liveLoop = [current](const std::filesystem::path& tree, const std::string& outPrefix,
                              platform::Window* window, render::Renderer* renderer, bool recordReplay,
                              TeamPair teams) {
        // Dereferences both pointers, relying on launchEntry to call the live slot only with a
        // window and renderer; `current` is captured as a pointer and must outlive the returned
        // runs.
        return runLiveLoop(tree, outPrefix, 0, *window, *renderer, recordReplay, false, 0, current, teams);
    };
    runs.matchDemo = [](const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        // A C-style argv of pointers into `args`, which lives for the call, closed by a null entry
        // that argc does not count.
        argv.push_back(nullptr);
        return runMatchDemo(static_cast<int>(args.size()), argv.data());
    };
    runs.tournamentDemo = [](int pick) { return runTournamentDemo(pick); };
    runs.tournamentLoadVerify = [](int slot) { return runTournamentLoadVerify(slot); };
    return runs;
}

} // namespace vd26::app
