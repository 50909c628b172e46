/*
 * Times single calls of the fixed-point routines, each benchmark drawing its arguments in step
 * from one or two of four precomputed 4096-entry tables through the shared run loop. The tables
 * are namespace-scope constants built before main, so their generation never counts toward a
 * timing. BM_ClosestApproach instead builds its own table of vector cases inside the benchmark,
 * before its timed loop. Because the generator is seeded the same way each time, every run sees
 * identical arguments and results can be compared between runs.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sim/world/fixmath.hpp"

// Cost of one call of each fixed-point routine (ns per iteration), over a
// spread of arguments so that every branch and table region is visited.

using namespace vd26::sim;

namespace {

// A fixed linear congruential stream: the same inputs on every run.
std::vector<int32_t> inputs(int32_t lo, int32_t hi)
{
    // 4096 is a power of two, so run can wrap its index with a mask instead of a modulo.
    std::vector<int32_t> out(4096);
    uint32_t x = 12345;
    // Computed in 64 bits because the full int32 range gives 2^32, which a 32-bit type cannot
    // hold; for kSmall it is 6000 - (-6000) + 1 = 12001.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    for (auto& v : out) {
        // Unsigned arithmetic wraps modulo 2^32, which serves as the generator's modulus.
        x = x * 1664525u + 1013904223u;
        // x % span lies in 0..span-1, so adding lo gives lo..hi inclusive; for the full range span
        // is 2^32 and x passes through unchanged.
        v = static_cast<int32_t>(lo + static_cast<int64_t>(x % span));
    }
    return out;
}

// Angle b sets the vertical part (sin b) and scales the horizontal pair by cos b, while angle a
// splits that pair between x (sin a) and z (cos a).
Vec3 unitVec(int32_t a, int32_t b)
{
    const int horizontal = Math_cos16(b);
    // The products are taken in 64 bits so two sine-scale values cannot overflow before the shift
    // right by 16.
    return {static_cast<int32_t>((static_cast<int64_t>(Math_sin16(a)) * horizontal) >> 16), Math_sin16(b),
            static_cast<int32_t>((static_cast<int64_t>(Math_cos16(a)) * horizontal) >> 16)};
}

template <typename F>
void run(benchmark::State& state, const std::vector<int32_t>& a, const std::vector<int32_t>& b, F f)
{
    // One index drives both tables, so each call pairs a[i] with b[i].
    size_t i = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps each result live, so the call cannot be dropped as unused.
        benchmark::DoNotOptimize(f(a[i], b[i]));
        i = (i + 1) & 4095;
    }
}

const std::vector<int32_t> kSmall = inputs(-6000, 6000);
const std::vector<int32_t> kSmall2 = inputs(-5000, 5000);
// Spans the whole int32 range, reaching both extremes and every sign and magnitude region.
const std::vector<int32_t> kWords = inputs(INT32_MIN, INT32_MAX);
const std::vector<int32_t> kFraction = inputs(-65536, 65536);

} // namespace

static void BM_Length(benchmark::State& state)
{
    run(state, kSmall, kSmall2, [](int a, int b) { return Math_length(a, b); });
}
BENCHMARK(BM_Length);

static void BM_SqrtFx(benchmark::State& state)
{
    // The cast reinterprets negative words as large unsigned ones, so the whole uint32 range is
    // covered.
    run(state, kWords, kWords, [](int a, int) { return Math_sqrtFx(static_cast<uint32_t>(a)); });
}
BENCHMARK(BM_SqrtFx);

static void BM_Isqrt(benchmark::State& state)
{
    run(state, kWords, kWords, [](int a, int) { return Math_isqrt(static_cast<uint32_t>(a)); });
}
BENCHMARK(BM_Isqrt);

static void BM_Atan2_16(benchmark::State& state)
{
    run(state, kSmall, kSmall2, [](int a, int b) { return Math_atan2_16(a, b); });
}
BENCHMARK(BM_Atan2_16);

static void BM_Sin16(benchmark::State& state)
{
    run(state, kWords, kWords, [](int a, int) { return Math_sin16(a); });
}
BENCHMARK(BM_Sin16);

static void BM_SinCos16(benchmark::State& state)
{
    run(state, kWords, kWords, [](int a, int) {
        int s = 0;
        int c = 0;
        Math_sinCos16(a, &s, &c);
        // XOR folds both outputs into one value, so neither store can be discarded.
        return s ^ c;
    });
}
BENCHMARK(BM_SinCos16);

static void BM_Asin1024(benchmark::State& state)
{
    run(state, kFraction, kFraction, [](int a, int) { return Math_asin1024(a); });
}
BENCHMARK(BM_Asin1024);

static void BM_AsinRatio(benchmark::State& state)
{
    // The second argument is kept at 1 or more: b = -5000 gives 5000 and b = 0 gives 1, so it is
    // never zero or negative.
    run(state, kSmall, kSmall2, [](int a, int b) { return Math_asinRatio(a, b < 0 ? -b : b + 1); });
}
BENCHMARK(BM_AsinRatio);

static void BM_PolarRecord(benchmark::State& state)
{
    run(state, kSmall, kWords, [](int a, int b) {
        int out[4];
        // Masking keeps the second argument in 0..1023.
        Math_polarRecord(a, b & 1023, out);
        return out[1] ^ out[2];
    });
}
BENCHMARK(BM_PolarRecord);

static void BM_VecLength3(benchmark::State& state)
{
    run(state, kWords, kSmall, [](int a, int b) { return Math_vecLength3({a >> 4, b << 12, a >> 6}); });
}
BENCHMARK(BM_VecLength3);

static void BM_Normalize3(benchmark::State& state)
{
    run(state, kWords, kSmall, [](int a, int b) {
        Vec3 out;
        // Setting the low bit keeps y odd and therefore nonzero, so the vector is never all zero.
        Math_normalize3({a >> 4, (b << 12) | 1, a >> 6}, out);
        return out.x ^ out.y ^ out.z;
    });
}
BENCHMARK(BM_Normalize3);

static void BM_ClosestApproach(benchmark::State& state)
{
    // A ball's step past a limb: both directions unit vectors, positions a few
    // units apart, so most calls go through the full crossing branch.
    struct Case { Vec3 P, U, Q, V; };
    // Cases are built before the timed loop, so only the solver call itself is measured.
    std::vector<Case> cases;
    for (size_t i = 0; i < kWords.size(); ++i) {
        const int32_t a = kWords[i];
        const int32_t b = kSmall[i];
        cases.push_back({{b << 10, 20 << 16, (b << 8) - (40 << 16)}, unitVec(a, a >> 16), {0, 10 << 16, 0},
                         unitVec(a >> 8, 0x3000)});
    }
    size_t i = 0;
    for (auto _ : state) {
        const Case& c = cases[i];
        int t1 = 0;
        int t2 = 0;
        Vec3 point;
        benchmark::DoNotOptimize(Math_closestApproach(c.P, c.U, c.Q, c.V, 8 << 16, &t1, &t2, &point));
        // The output point is kept live as well as the return value.
        benchmark::DoNotOptimize(point);
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_ClosestApproach);
