#pragma once
// This folder: set-up, the runner and the time loop, the frame, clock,
// periods and outcome; ball out, restarts and the referee; fouls and offside;
// match events, match sequences and the shoot-out.
//
// The headless driver of one match and the time loop beneath it, with match
// set-up. Host time arrives as 16.16 ticks (0x20000 = 2 ticks), is scaled by
// the game speed, cut into frames of whole ticks and run through the fixed
// per-frame order of every subsystem.
#include <cstdint>

#include "sim/world/world.hpp"

namespace vd26::sim {

struct MatchData;

// Owns the World; the live match, the demos and replay playback read it
// directly. Callers zero-fill its storage before construction and keep it in
// place for the whole match: `data` must outlive it.
struct SimRunner {
    World world;
    int32_t periodsStarted = 0;
    bool finished = false;

    SimRunner(MatchData const& data, Options const& options, unsigned seed);
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    // Two ticks of simulation and clock time. False once the match is over
    // (and from then on without doing anything).
    bool tick();
};

// Match set-up.
void Match_setupOptions(World& w);
void Match_init(World& w, unsigned seed);
void Match_handicap(World& w, int stretch);
// End of every frame: repeats the handicap when a controller changed hands.
void Match_frameFlags(World& w);
// The referee's fixed movement words (4.0 base speed and the like).
void Referee_setMotionWords(World& w);

// The time loop.
void Sim_advance(World& w, int dt, int clockDt);
void Sim_dispatchTimeSlice(World& w, int dt, int clockDt, int maxSlice);
void Sim_frame(World& w, int dt, int clockDt);
void Sim_initSplitList(World& w);
// Asks that a slice end exactly ticksAhead whole ticks after the current one.
// False when 20 points are pending or ticksAhead is not between 1 and 32767.
bool Sim_scheduleSplit(World& w, int ticksAhead);
// The per-frame match-control step.
void Match_updateRules(World& w);

// A single call of Sim_advance runs at most this many fast-forward frames;
// the rest follow on the next call, frame for frame the same.
constexpr int kFastForwardFrameLimit = 1000;

} // namespace vd26::sim
