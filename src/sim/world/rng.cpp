#include "sim/world/rng.hpp"

namespace vd26::sim {

void Rng_seed(Rng& rng, uint32_t seed)
{
    const uint32_t b = seed << 25;
    rng.r0 = b + 65;
    rng.r1 = b + 114;
    rng.r2 = b + 67;
    rng.r3 = b + 97;
    rng.r4 = b + 68;
    rng.r5 = b + 101;
}

uint32_t Rng_step(Rng& rng)
{
    // All sums wrap in 32 bits; the carry into each word is the high half of
    // the previous sum, and the carry out of r0 is dropped.
    uint32_t s = rng.r4 + rng.r5;
    rng.r5 = (rng.r5 + 1) & 0xFFFF;
    rng.r4 = s & 0xFFFF;
    s = (s >> 16) + rng.r4 + rng.r3;
    rng.r3 = s & 0xFFFF;
    s = (s >> 16) + rng.r3 + rng.r2;
    rng.r2 = s & 0xFFFF;
    s = (s >> 16) + rng.r2 + rng.r1;
    rng.r1 = s & 0xFFFF;
    s = (s >> 16) + rng.r1 + rng.r0;
    rng.r0 = s & 0xFFFF;

    // When the counter wraps, the increment ripples up only while each word
    // itself wraps to 0.
    if (rng.r5 == 0) {
        uint32_t* const chain[] = {&rng.r4, &rng.r3, &rng.r2, &rng.r1, &rng.r0};
        for (uint32_t* word : chain) {
            *word = (*word + 1) & 0xFFFF;
            if (*word != 0)
                break;
        }
    }
    rng.last = rng.r0;
    return rng.r0;
}

} // namespace vd26::sim
