/*
 * Program entry for the game: gameMain answers --version and --help before anything else, then
 * runGame loads the settings, parses the whole command line and dispatches to one run by its mode.
 * With no arguments the windowed front end starts from the settings' defaults. An exception
 * escaping any run reaches gameMain, which logs it and returns 1.
 */
#include "app/shell/game_shell.hpp"

#include "app/live/live_match.hpp"
#include "app/media/video.hpp"
#include "app/shell/run_args.hpp"
#include "app/shell/self_test.hpp"
#include "app/shell/tournament_runs.hpp"
#include "app/shell/windowed_run.hpp"
#include "config/settings.hpp"
#include "core/log.hpp"
#include "platform/stop_signals.hpp"
#include "platform/window.hpp"
#include "tournament/state.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::app {

int gameMain(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            // %.* prints the string_view by its length, since its data need not end in a null.
            std::printf("%.*s\n", static_cast<int>(kVersionLine.size()), kVersionLine.data());
            return 0;
        }
        if (arg == "--help") {
            const std::string_view usage = usageText();
            std::printf("%.*s\n", static_cast<int>(usage.size()), usage.data());
            return 0;
        }
    }
    try {
        return runGame(argc, argv);
    } catch (const std::exception& e) {
        // Flushes standard output first so lines already printed come out before the error line.
        std::fflush(stdout);
        log::error("{}", e.what());
        return 1;
    }
}

int runGame(int argc, char** argv)
{
    // Warnings of a damaged settings file are the launcher's to show.
    config::Settings settings = config::load(config::defaultPath()).settings;
    if (argc < 2)
        return runWindowed(defaultRunArgs(settings), settings);

    const std::vector<std::string> args(argv + 1, argv + argc);
    const RunArgs a = parseRunArgs(args, settings);
    switch (modeOf(a)) {
    case RunMode::SaveLoadCheck:
        return runTournamentSaveLoad(a.saveLoadSlot, defaultSlotDir());
    case RunMode::SelfTest:
        return runSelfTest(a.tree, a.selfTestReport);
    case RunMode::PadCheck:
        // No gamepad subsystem counts as skipped, status 2.
        if (!platform::initGamepads())
            return 2;
        std::printf("gamepads=%d\n", platform::connectedGamepadCount());
        return 0;
    case RunMode::LiveMatch:
        // Its loop reads TERM and INT as a quit, so a stopped run still ends
        // with its status.
        platform::catchStopSignals();
        return runLiveMatch(argc, argv);
    case RunMode::Video:
        return runVideoPlay(a.videoFile, 0, a.width, a.height, a.fullscreen);
    case RunMode::Windowed:
        break;
    }
    // Only the Windowed mode breaks out to here; every other case returns from inside the switch.
    return runWindowed(a, settings);
}

} // namespace vd26::app
