#pragma once
// Whole matches on the real simulation, headless: the computer plays both
// sides (playMatch), or the match demo's script plays controller 0 for team 1
// (playDemo), whose per-step controller records can be kept and played back.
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

#include "harness/tree_data.hpp"
#include "sim/match/runner.hpp"
#include "sim/match/sim.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {
struct MatchData;
}

namespace vd26::sim::harness {

// The simulation's own zero-filled runner and event names.
using sim::makeRunner;
using sim::RunnerPtr;
using sim::kNamedEventKinds;

// The name of event kind `kind`, or "kind N" for a kind without one.
std::string eventName(int kind);

constexpr char kWatchdogLine[] = "restart forced via Match_dispatchEvent(0xb)";
constexpr int kWatchdogSteps = 149;

// The watchdog of a kick-off that nobody takes: armed when a kick-off
// begins, it forces the restart with match event 11 once it runs out while
// the kick-off still stands. The match demo counts every step. The computer
// matches count only the steps after the line-up: walking back after a goal
// or on from the bench takes about as long as the whole count, and the
// line-up bounds that wait itself.
struct KickOffWatchdog {
    explicit KickOffWatchdog(bool countsLineUp) : countsLineUp(countsLineUp) {}

    // After each step's tick; true when it forced the restart.
    bool step(World& w);

    bool countsLineUp;
    int previousPhase = -1;
    int left = 0;
    bool began = false; // a kick-off began in the last step
    long lineUp = 0;    // steps the current kick-off's line-up has waited
};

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

    PlayTally& operator+=(PlayTally const& o);
};

// Ticks after a save within which a goal against the saving team counts as
// the save's.
constexpr uint32_t kSaveGoalTicks = 100;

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

// Called around every runner tick of playMatch (the benchmark times them).
struct TickProbe {
    virtual ~TickProbe() = default;
    virtual void before(World const& w) = 0;
    virtual void after(World const& w) = 0;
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

// The match demo's bits of the action word: pass (the S key) and sprint (W).
constexpr uint32_t kActionPass = 0x20;
constexpr uint32_t kActionSprint = 0x100;
constexpr int kDemoSteps = 10740;
constexpr unsigned kDemoSeed = 11898;

struct DemoSettings {
    long traceEvery = 0; // a hash line every N steps, 0 none
    // Played back instead of the script when not null: step t writes the
    // action word and scheme of (*playback)[t - 1] (zero past its end).
    const std::vector<ControllerState>* playback = nullptr;
    // Each step's record as the script filled it, when not null.
    std::vector<ControllerState>* record = nullptr;
    TickProbe* probe = nullptr; // called around every step's tick
};

struct DemoReport {
    std::vector<std::string> lines; // standard output
    std::string endLine;            // "match ended at tick t" when it ended early
    uint64_t hash = 0;
    int steps = 0;
    bool ended = false;
};

// The match demo headless: controller 0 plays player 0 of team 1; the script
// presses pass 89 steps after each kick-off begins for three steps and holds
// sprint from step 1738 to step 3600; 10740 steps or until the match ends.
DemoReport playDemo(MatchData const& data, Options const& options, DemoSettings const& settings);

// Controller records as a replay keeps them: 424 bytes a step, in order.
std::vector<uint8_t> encodeRecords(const std::vector<ControllerState>& records);
// False when the size is not a whole number of records.
bool decodeRecords(const std::vector<uint8_t>& bytes, std::vector<ControllerState>& records);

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
