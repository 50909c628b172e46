#pragma once
// The state every page edits. It belongs to the main window and lives exactly
// as long as it; pages keep a reference in their slots.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "config/settings.hpp"
#include "launcher/paths.hpp"

namespace vd26::launcher {

struct Context {
    config::Settings settings;
    // The warnings of loading the settings file, or the one error that made
    // loading fail.
    std::vector<std::string> loadWarnings;
    Paths paths;
    // One line per data feature the last validation found missing.
    std::vector<std::string> missingFeatures;
    std::function<void()> markDirty;
    std::function<void(const QString&)> status;
    // Called after the game has ended, when set.
    std::function<void()> onGameFinished;
};

} // namespace vd26::launcher
