#pragma once
// The simulation's one random generator: a chain of 16-bit accumulators with
// a 16-bit counter, stepped inline by every rule that draws. The number and
// order of steps is part of the replay contract.
#include <cstdint>

#include "sim/world/records_match.hpp"

namespace vd26::sim {

// Only the low seven bits of the seed survive: it is shifted left by 25 and
// the constants added on top, so each word may exceed 16 bits until the
// first step masks it. `last` keeps its value.
void Rng_seed(Rng& rng, uint32_t seed);

// One step. Returns the new r0 (a 16-bit value) and always stores it in
// `last`, also for draws whose caller throws the value away, so that the
// stored word is the same however a caller uses the draw.
uint32_t Rng_step(Rng& rng);

} // namespace vd26::sim
