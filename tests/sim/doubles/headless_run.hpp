#pragma once
// A whole match run headless on the real simulation, with a few stoppages
// staged on top of the play (a goal, a throw-in, a foul, a corner, a goal
// kick, each raised in open play at a fixed tick) so that match control's
// sequences run in every match; the players take every restart and the
// clock ends the periods. The lines name every SimEvent, every period change
// and the final state hash, so two builds or two runs can be compared line
// by line.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/world/world.hpp"

#include "sim/match/sim.hpp"

namespace vd26::sim {
struct MatchData;
}

namespace vd26::sim::headless {

struct RunnerDeleter {
    void operator()(SimRunner* runner) const;
};
using RunnerPtr = std::unique_ptr<SimRunner, RunnerDeleter>;

// A runner on zero-filled storage (so the bytes between the World's members
// are defined too) whose teams are set up as the player set-up would: tactics
// block, list places and the squad bound to the formation slots of the team
// sheet. `data` must outlive it.
RunnerPtr makeRunner(MatchData const& data, Options const& options, unsigned seed);

struct Result {
    std::vector<std::string> lines;
    uint64_t hash = 0;
    bool finished = false; // the runner reported the match over
    bool capped = false;   // stopped by maxTicks instead
    long ticks = 0;
    int goals[2] = {0, 0};
    // Clip starts that played the synthetic tree's fallback sequence (a
    // sequence without its clip), sampled every runner tick.
    long fallbackStarts = 0;
    std::set<int> sequencesPlayed; // by any player, sampled every runner tick
};

// A match on `data` (which must outlive the call). Stops after maxTicks
// runner ticks at the latest.
Result runMatch(MatchData const& data, Options const& options, unsigned seed, long maxTicks);
// The same with `beforeTick` called before every runner tick (tick 0 first),
// where a caller feeds the controllers as the input layer would.
using TickHook = std::function<void(World& w, long tick)>;
Result runMatch(MatchData const& data, Options const& options, unsigned seed, long maxTicks,
                TickHook const& beforeTick);

// Loads the match data of the data tree at `root` with the game's loaders:
// the team sheets of the teams with database indices home and away, the
// formation tables and the animation data. False with the reason in `why`
// when the tree cannot give them.
bool loadTreeData(MatchData& data, const std::filesystem::path& root, unsigned home, unsigned away,
                  std::string& why);

// Raises match event `code` for `team` as the players would in open play:
// `row` (or -1) is the scorer (an own goal when of the other team), or the
// offender of a booking foul in the other team's half.
void raiseStoppage(World& w, int code, int team, int row);

// The harness takes restarts itself: every taker steps out of his set-piece
// state, the ball counts as untouched, as before he took it, and whoever
// walks to his place for the restart is taken to have arrived.
void takersStandAside(World& w);

// The options a headless run uses unless told otherwise: a draw goes to
// extra time and a shoot-out.
Options defaultOptions();

} // namespace vd26::sim::headless
