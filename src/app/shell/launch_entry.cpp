/*
 * Maps a chosen front-end entry to the run that plays it, and a hub button's name to its entry;
 * launchEntry starts runs only through the injected EntryRuns.
 */
#include "app/shell/launch_entry.hpp"

#include "formats/layout.hpp"

namespace vd26::app {

int launchEntry(int entry, const std::filesystem::path& tree, const std::string& outPrefix, int pick,
                bool interactive, platform::Window* window, render::Renderer* renderer, bool recordReplay,
                const EntryRuns& runs, TeamPair teams)
{
    auto demo = [&](const char* suffix) {
        // The demo's arguments mirror a command line: a program name, the output prefix plus the
        // entry's suffix, then --tree; for example, prefix "out" with the league entry gives
        // "out_fe_league".
        return runs.matchDemo({"vd26-native", outPrefix + suffix, "--tree", tree.string()});
    };
    switch (entry) {
    case 0:
        if (interactive && window && renderer)
            return runs.liveLoop(tree, outPrefix + "_fe_live", window, renderer, recordReplay, teams);
        return demo("_fe_exhibition");
    case 1:
        return demo("_fe_league");
    case 2:
        return runs.tournamentDemo(pick);
    case 3:
        return demo("_fe_practise");
    default:
        return 1;
    }
}

int entryOfHubButton(const std::string& name)
{
    if (formats::iequals(name, "fe07"))
        return 0;
    if (formats::iequals(name, "fe11"))
        return 2;
    if (formats::iequals(name, "fe32"))
        return 3;
    return -1;
}

} // namespace vd26::app
