#pragma once
// The headless match demo: one whole match without a window or a player. The
// match demo's script (src/demo) presses S and W through the game's input
// layer, the camera follows the play, commentary speaks when a device and a
// phrase bank exist, and the 3D picture is rendered off screen at three
// fixed steps. One status line per step on the output stream.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "sim/world/records_input.hpp"

namespace vd26::app {

// What a check reads back of a run: each step's controller record as the
// input layer filled it, and the final state hash.
struct MatchDemoTrace {
    std::vector<sim::ControllerState> records;
    uint64_t hash = 0;
};

struct MatchDemoOptions {
    // Stem of the three captures: <prefix>_kickoff.png, _midplay.png, _sprint.png.
    std::string outPrefix;
    std::filesystem::path tree;
    MatchDemoTrace* trace = nullptr; // filled when not null
};

// Reads "<out-prefix> [--tree DIR]..." (argv[0] is the program): the tree
// is VD26_TREE when set and not empty, and each --tree pair replaces it.
// On a bad line prints the usage or "unknown option: <arg>" on `err` and
// returns false with status 2.
bool parseMatchDemoArgs(int argc, const char* const* argv, MatchDemoOptions& options, int& status,
                        std::ostream& err);

// Plays the demo. Status: 0 done, 1 failure (a capture of the wrong size or
// that cannot be written, any other error), 2 skipped (no tree, a missing
// match file, no Vulkan device), 3 done with Vulkan validation messages.
// Lines on `out`, failures on `err`; MatchBoot's own skip line goes to
// standard error.
int runMatchDemo(const MatchDemoOptions& options, std::ostream& out, std::ostream& err);

// The command-line form the front end and vd26-match-demo call: the
// arguments as above, standard streams.
int runMatchDemo(int argc, const char* const* argv);

} // namespace vd26::app
