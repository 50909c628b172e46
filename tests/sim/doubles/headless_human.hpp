#pragma once
// The human scene: a match on the synthetic tree with controller 0 bound to
// team 1 in scheme 0, as the demo binds it, fed one action word a frame the
// way the input layer writes it (only the word and the scheme). Staged
// moments put the controlled player where each button means something: the
// ball at his feet for a pass tap, a loose ball for a held sprint, an
// opponent on the ball for a switch, then a throw-in and a corner.
#include <cstdint>
#include <string>
#include <vector>

namespace vd26::sim {
struct MatchData;
}

namespace vd26::sim::headless {

struct HumanRun {
    std::vector<std::string> lines;
    std::vector<uint32_t> words; // the word of every frame, for a replay
    uint64_t hash = 0;
    bool ok = false; // the scene could be built
    // What the staged moments did.
    int passState = -1;      // the passer's state after the tap
    int passKickFlags = 0;   // his kick flags then
    bool sprinted = false;   // the sprint request reached the player
    int switchedFrom = -1, switchedTo = -1;
    int throwInContext = -99, cornerContext = -99;
};

// `replay` null: the scene's own words; else exactly those words, frame by
// frame. `data` must outlive the call.
HumanRun runHumanScene(MatchData const& data, std::vector<uint32_t> const* replay);

// The word the whole-match stream feeds at runner tick `tick`: a repeating
// minute of taps, holds, directions and skill presses.
uint32_t humanMatchWord(long tick);

} // namespace vd26::sim::headless
