#pragma once
// The launcher's own places and the game program it starts.
#include <filesystem>

namespace vd26::launcher {

struct Paths {
    std::filesystem::path config; // the settings file shared with the game
    std::filesystem::path game;   // the launcher's folder for game data
    std::filesystem::path log;    // the game's log files; also its working folder
};

// Lets the error of the user-folder lookup pass (no HOME, no XDG variable).
Paths paths();

// The launcher's own program, empty when /proc/self/exe cannot be read.
std::filesystem::path selfExe();

// vd26-native beside the launcher, in ../app, or on PATH: the first regular
// file the user may execute; empty when there is none. Never throws.
std::filesystem::path findGame();
// The same lookup for a launcher at `self` (empty: unknown) and a PATH value
// (null: unset). Relative PATH entries are skipped, so the result is always
// absolute: the game is started from another working folder.
std::filesystem::path findGameIn(const std::filesystem::path& self, const char* pathVariable);

} // namespace vd26::launcher
