#pragma once
// The match demo's script on the real simulation, with nothing of a window,
// a device or an input layer: controller 0 plays for team 1 and the script
// holds its keys. S (pass) is pressed 89 steps after each kick-off begins
// and held for three steps; W (sprint) is held from step 1738 to step 3600;
// a kick-off that still stands 149 steps after it began is forced on with
// match event 11. 10740 steps with seed 11898, or until the match ends.
//
// simrun prints the bare script's lines; the game's demo run plays the same
// script through its input layer, with pictures and speech, from a hook that
// sees every step. Both reach the same final state hash.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/match/runner.hpp"
#include "sim/match/sim.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {
struct MatchData;
}

namespace vd26::demo {

using sim::ControllerState;
using sim::World;

// The name of event kind `kind`, or "kind N" for a kind without one.
std::string eventName(int kind);
// "<unit> <n> hash <16 hex digits>": where two builds part.
std::string hashLine(const char* unit, long n, World const& w);

// Speeds of team 0's outfield players in units per tick (their 16.16 speed
// words); all 0 when no row counts.
struct OutfieldSpeeds {
    double low = 0, high = 0, mean = 0;
};
OutfieldSpeeds outfieldSpeeds(World const& w);
// The shortest general form with six significant digits ("0.349976", "12").
std::string general(double value);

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

// Called around every runner tick (the benchmarks time them).
struct TickProbe {
    virtual ~TickProbe() = default;
    virtual void before(World const& w) = 0;
    virtual void after(World const& w) = 0;
};

// The match demo's bits of the action word: pass (the S key) and sprint (W).
constexpr uint32_t kActionPass = 0x20;
constexpr uint32_t kActionSprint = 0x100;
constexpr int kDemoSteps = 10740;
constexpr unsigned kDemoSeed = 11898;
// The steps that press and release W.
constexpr int kSprintFirstStep = 1738;
constexpr int kSprintLastStep = 3600;
constexpr int kPassPressDelay = 89;
constexpr int kPassHoldSteps = 3;

enum class DemoKey { S, W };

// What a caller adds to the bare script. Every member has a default that
// leaves the script alone.
struct DemoHook {
    virtual ~DemoHook() = default;
    // Once, after the match has started and controller 0 is bound.
    virtual void begin(World& w) {}
    // Before step t's tick: `filled` holds the record the script's held keys
    // give; the step writes its action word and scheme into controller 0 and
    // nothing else. A hook that feeds the keys to an input layer fills it
    // again from there.
    virtual void fill(int t, ControllerState& filled) {}
    // The script presses or releases a key after step t's tick; the record
    // of step t + 1 is the first to see it.
    virtual void key(int t, DemoKey key, bool down) {}
    // After step t and its script; `forced` when the watchdog forced a
    // kick-off on in this step.
    virtual void step(int t, World& w, bool forced) {}
    // Once, after the last step (step `t`), while the world still exists;
    // `ended` when the match itself ended in that step.
    virtual void end(int t, World& w, bool ended) {}
};

struct DemoSettings {
    long traceEvery = 0; // a hash line every N steps, 0 none
    bool lines = true;   // the report's lines (simrun's output); off, only its end
    // Played back instead of the script when not null: step t writes the
    // action word and scheme of (*playback)[t - 1] (zero past its end).
    const std::vector<ControllerState>* playback = nullptr;
    // Each step's record as the script filled it, when not null.
    std::vector<ControllerState>* record = nullptr;
    TickProbe* probe = nullptr; // called around every step's tick
    DemoHook* hook = nullptr;
};

struct DemoReport {
    std::vector<std::string> lines; // standard output
    std::string endLine;            // "match ended at tick t" when it ended early
    uint64_t hash = 0;
    int steps = 0;
    bool ended = false;
};

// `data` outlives the call. The runner is the simulation's own zero-filled
// one, built from `options` and kDemoSeed.
DemoReport playDemo(sim::MatchData const& data, sim::Options const& options, DemoSettings const& settings);

// Controller records as a replay keeps them: 424 bytes a step, in order.
std::vector<uint8_t> encodeRecords(const std::vector<ControllerState>& records);
// False when the size is not a whole number of records.
bool decodeRecords(const std::vector<uint8_t>& bytes, std::vector<ControllerState>& records);

} // namespace vd26::demo
