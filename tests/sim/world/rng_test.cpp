/*
 * Checks Rng_seed and Rng_step against fixed word states: what known seeds put in the words, the
 * first draws, the words a step leaves, and how an increment of r5 ripples into the lower words.
 * The helpers set and compare all six words at once, so a step can start from any hand-made state.
 */
#include "sim/world/rng.hpp"

#include <gtest/gtest.h>

using namespace vd26::sim;

namespace {

struct Words {
    uint32_t r0, r1, r2, r3, r4, r5;
};

// Writes the six words straight into a default Rng, skipping Rng_seed, so a test can step from a
// state no seed gives; last keeps its default.
Rng withWords(const Words& w)
{
    Rng rng;
    rng.r0 = w.r0;
    rng.r1 = w.r1;
    rng.r2 = w.r2;
    rng.r3 = w.r3;
    rng.r4 = w.r4;
    rng.r5 = w.r5;
    return rng;
}

void expectWords(const Rng& rng, const Words& w)
{
    EXPECT_EQ(rng.r0, w.r0);
    EXPECT_EQ(rng.r1, w.r1);
    EXPECT_EQ(rng.r2, w.r2);
    EXPECT_EQ(rng.r3, w.r3);
    EXPECT_EQ(rng.r4, w.r4);
    EXPECT_EQ(rng.r5, w.r5);
}

} // namespace

// Only seed & 0x7F reaches the words, shifted into their top bits: 11898 is 0x2E7A, its low seven
// bits are 0x7A = 122, and 122 << 25 is 0xF4000000, so 11898 and 122 seed alike; 0xFFFFFFFF gives
// 127 << 25 = 0xFE000000.
TEST(Rng, SeedingKeepsOnlyTheLowSevenBitsAndLeavesLast)
{
    struct Case {
        uint32_t seed;
        Words words;
    };
    const Case cases[] = {
        {0, {65, 114, 67, 97, 68, 101}},
        {11898, {0xF4000041, 0xF4000072, 0xF4000043, 0xF4000061, 0xF4000044, 0xF4000065}},
        {122, {0xF4000041, 0xF4000072, 0xF4000043, 0xF4000061, 0xF4000044, 0xF4000065}},
        {0xFFFFFFFF, {0xFE000041, 0xFE000072, 0xFE000043, 0xFE000061, 0xFE000044, 0xFE000065}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        Rng rng;
        // A marker value, so the check after seeding shows that seeding leaves last alone.
        rng.last = 0x1234;
        Rng_seed(rng, c.seed);
        expectWords(rng, c.words);
        EXPECT_EQ(rng.last, 0x1234u);
    }
}

TEST(Rng, FirstDrawsOfKnownSeeds)
{
    struct Case {
        uint32_t seed;
        uint32_t draws[3];
    };
    const Case cases[] = {
        {0, {512, 1829, 4927}},
        {11898, {50690, 24362, 43848}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        Rng rng;
        Rng_seed(rng, c.seed);
        for (uint32_t expected : c.draws) {
            EXPECT_EQ(Rng_step(rng), expected);
            // Each draw is also kept in last.
            EXPECT_EQ(rng.last, expected);
        }
    }
}

TEST(Rng, FirstStepOfSeedZeroSettlesEveryWord)
{
    Rng rng;
    Rng_seed(rng, 0);
    Rng_step(rng);
    expectWords(rng, {512, 447, 333, 266, 169, 102});
}

// Seed 11898 leaves 0xF4 in the top byte of every word; after one step each word fits in 16 bits.
TEST(Rng, SeedWordsAboveSixteenBitsAreMaskedByTheFirstStep)
{
    Rng rng;
    Rng_seed(rng, 11898);
    Rng_step(rng);
    expectWords(rng, {0xC602, 0xD1C0, 0xDD4D, 0xE90A, 0xA9, 0x66});
}

TEST(Rng, CounterWrapRipplesOnlyWhileWordsWrap)
{
    struct Case {
        const char* what;
        Words before;
        Words after;
        uint32_t output;
    };
    const Case cases[] = {
        // The chain leaves r4..r0 at 0xFFFF, so the increment runs through all.
        {"full ripple", {0, 0, 0, 0, 0, 0xFFFF}, {0, 0, 0, 0, 0, 0}, 0},
        // r2 does not wrap to 0 on increment, so r1 and r0 stay as the chain left them.
        {"stops at r2", {0, 0, 1, 0, 0, 0xFFFF}, {1, 1, 1, 0, 0, 0}, 1},
        // The chain leaves r4 at 1; its increment to 2 ends the ripple there.
        {"r4 only", {0, 0, 0, 0, 2, 0xFFFF}, {2, 2, 2, 2, 2, 0}, 2},
        {"no wrap", {0, 0, 0, 0, 0, 0xFFFE}, {0xFFFE, 0xFFFE, 0xFFFE, 0xFFFE, 0xFFFE, 0xFFFF}, 0xFFFE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rng rng = withWords(c.before);
        EXPECT_EQ(Rng_step(rng), c.output);
        expectWords(rng, c.after);
    }
}
