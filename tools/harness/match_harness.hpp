#pragma once
// Whole matches on the real simulation, headless: the computer plays both
// sides (playMatch), or the match demo's script plays controller 0 for team 1
// (playDemo, from src/demo), whose per-step controller records can be kept
// and played back.
// Nothing stands in for the players: the harness only ticks the runner, and
// forces a kick-off on the way once it has stood for 149 steps (in the
// computer's matches, 149 steps after its line-up), printing a line each time
// (a working match never needs it). The lines name every
// event and period change and end with the state hash, so two builds or two
// runs can be compared line by line.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demo/match_demo.hpp"
#include "harness/tree_data.hpp"
#include "sim/match/runner.hpp"
#include "sim/match/sim.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {
struct MatchData;
}

namespace vd26::sim::harness {

// The simulation's own zero-filled runner and event names, and the match
// demo's script (src/demo), which the game's demo run shares.
using sim::makeRunner;
using sim::RunnerPtr;
using sim::kNamedEventKinds;
using demo::eventName;
using demo::kWatchdogLine;
using demo::kWatchdogSteps;
using demo::KickOffWatchdog;
using demo::TickProbe;
using demo::kActionPass;
using demo::kActionSprint;
using demo::kDemoSteps;
using demo::kDemoSeed;
using demo::DemoSettings;
using demo::DemoReport;
using demo::playDemo;
using demo::encodeRecords;
using demo::decodeRecords;

// What a football fan reads off a match: kicks at goal and what became of
// them, the woodwork, and the restarts they led to.
struct PlayTally {
    long shots = 0;         // kicks whose aim lies in the goal frame
    long onTarget = 0;      // of those, the ones whose path reaches the net
    long goals = 0;
    long saves = 0;
    long savesThenGoal = 0; // saves followed within 100 ticks by a goal against the saver
    long woodworkContacts = 0; // ball ticks that reach a post or the bar (a run of them counts once)
    long woodworkEvents = 0;   // post and crossbar events
    long corners = 0;
    long goalKicks = 0;
    long headers = 0;         // kicks that meet a high ball (headers and air kicks)
    long restartTimeouts = 0; // throw-ins, corners, goal kicks, penalties and free kicks not taken in time

    PlayTally& operator+=(PlayTally const& o);
};

// Ticks after a save within which a goal against the saving team counts as
// the save's.
constexpr uint32_t kSaveGoalTicks = 100;
// Ticks a restart may stand before play resumes: the 30 clock seconds the
// takers give a human before they kick for him.
constexpr uint32_t kRestartTicks = 30 * 60;

struct MatchReport {
    std::vector<std::string> lines;
    uint64_t hash = 0;
    bool finished = false; // the runner reported the match over
    bool capped = false;   // stopped by the tick cap instead
    long ticks = 0;        // runner ticks (two simulation ticks each)
    int goals[2] = {0, 0};
    int watchdogFired = 0;
    // Runner ticks the longest kick-off line-up waited for its walkers.
    long longestLineUp = 0;
    bool inShootout = false; // the last period played was the shoot-out
    // Ticks spent at the fast-forward frame limit in a row, the longest run,
    // and whether one such run lasted a whole period (a stalled match).
    long longestFastForwardRun = 0;
    bool fastForwardStalled = false;
    // Arrivals of a player in RunSettings::fallbackSequence, sampled every
    // runner tick.
    long fallbackStarts = 0;
    // Events by kind; the last entry counts kinds without a name.
    std::array<long, kNamedEventKinds + 1> events{};
    PlayTally play;
};

struct RunSettings {
    long maxTicks = 2000000; // runner ticks
    long traceEvery = 0;     // a hash line every N runner ticks, 0 none
    bool eventLines = true;  // one line per event (the counts are kept anyway)
    TickProbe* probe = nullptr;
    // A sequence id nothing starts on purpose, whose starts are counted (the
    // synthetic tree's fallback sequence), or -1.
    int fallbackSequence = -1;
};

// The options a whole match uses unless told otherwise (default Options).
Options defaultOptions();

// Computer against computer until the match is over or the cap.
MatchReport playMatch(MatchData const& data, Options const& options, unsigned seed, RunSettings const& settings);

} // namespace vd26::sim::harness

namespace vd26::sim::harness {

// The soak's verdict on a set of whole matches. A match must finish, within
// the tick cap and without skipping a whole period at the fast-forward frame
// limit, not score like a degenerate game, and show the play of a working
// game: passes, kicks at goal and possession changes in every match; goals,
// saves, catches, corners, throw-ins and goal kicks in the totals; at least a
// kick at goal a match. No kick-off may need the watchdog or wait so long
// for its line-up that a walker gives up (900 simulation ticks), and every
// shoot-out must be decided within the tick cap.
constexpr long kLineUpLimit = 450; // runner ticks

struct SoakVerdict {
    std::vector<std::string> failures;
    bool ok() const { return failures.empty(); }
};

using EventCounts = std::array<long, kNamedEventKinds + 1>;

void checkSoakMatch(const MatchReport& report, const std::string& name, SoakVerdict& verdict);
void checkSoakTotals(const EventCounts& totals, int matches, SoakVerdict& verdict);
// "name: kind=count ..." for the kinds that occurred.
std::string countsLine(const std::string& name, const EventCounts& counts);
// "name: shots S on-target T goals G ..." in PlayTally's order.
std::string tallyLine(const std::string& name, const PlayTally& tally);
// The soak's checks of the tally totals: few saves followed by a goal, and
// one woodwork event per contact.
void checkSoakTally(const PlayTally& totals, SoakVerdict& verdict);

} // namespace vd26::sim::harness
