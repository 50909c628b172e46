#pragma once
// A SimRunner on zero-filled heap storage, so that the bytes between the
// World's members are defined too (the state hash reads them). The live match,
// the demos, replay playback and the tools all make their runners here.
#include <memory>

#include "sim/match/sim.hpp"

namespace vd26::sim {

struct RunnerDeleter {
    void operator()(SimRunner* runner) const;
};
using RunnerPtr = std::unique_ptr<SimRunner, RunnerDeleter>;

// `data` must outlive the runner.
RunnerPtr makeRunner(MatchData const& data, Options const& options, unsigned seed);

// The name of match event kind 0..33 ("kickoff" .. "substitution"); nullptr
// for any other kind.
const char* simEventName(int kind);
constexpr int kNamedEventKinds = 34;

} // namespace vd26::sim
