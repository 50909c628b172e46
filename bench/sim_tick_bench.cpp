// Whole matches on the real simulation and the synthetic tree's match data,
// computer against computer: simulated ticks per second, the time of each
// runner tick (p50, p99, the worst and the phase of play it ran in; the live
// match steps every 20 ms) and the heap allocations a tick makes, counted by
// the replaced operator new. The only allocation a tick may make is the event
// list growing; the others are reported apart. The match demo's steps are
// timed too, with controller 0 playing the script's words.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "synthtree/tree.hpp"
#include "harness/match_harness.hpp"
#include "tools/tree_match_data.hpp"
#include "sim/data/data.hpp"

namespace {

long g_allocations = 0;

} // namespace

// All three out of line: inlined into one function, GCC pairs the malloc()
// and free() inside with the new and delete around them and warns of a
// mismatch.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vd26::sim;
using namespace vd26::sim::harness;

struct Timer : TickProbe {
    std::vector<double> micros;
    std::vector<int> phases;
    std::chrono::steady_clock::time_point start;
    long allocationsBefore = 0;
    size_t capacityBefore = 0;
    long growth = 0; // ticks whose allocations were the event list growing
    long other = 0;  // allocations besides those

    void before(World const& w) override
    {
        phases.push_back(w.match.phase);
        capacityBefore = w.events.capacity();
        allocationsBefore = g_allocations;
        start = std::chrono::steady_clock::now();
    }
    void after(World const& w) override
    {
        const auto end = std::chrono::steady_clock::now();
        const long made = g_allocations - allocationsBefore;
        const long grew = w.events.capacity() != capacityBefore ? 1 : 0;
        growth += grew;
        other += made - grew;
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
};

void BM_WholeMatchTicks(benchmark::State& state)
{
    const MatchData& data = treeMatchData();
    int64_t ticks = 0;
    Timer timer;
    for (auto _ : state) {
        RunSettings settings;
        settings.eventLines = false;
        settings.probe = &timer;
        const MatchReport r = playMatch(data, defaultOptions(), kDemoSeed, settings);
        if (!r.finished)
            state.SkipWithError("the match did not end");
        ticks += 2 * r.ticks; // a runner tick is two simulation ticks
    }
    std::vector<double> sorted = timer.micros;
    std::sort(sorted.begin(), sorted.end());
    const auto worst = std::max_element(timer.micros.begin(), timer.micros.end());
    const auto at = [&](double q) { return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]; };
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = *worst;
    state.counters["max_phase"] = timer.phases[static_cast<size_t>(worst - timer.micros.begin())];
    const double frames = static_cast<double>(timer.micros.size());
    state.counters["event_growth/frame"] = static_cast<double>(timer.growth) / frames;
    state.counters["other_allocs/frame"] = static_cast<double>(timer.other) / frames;
}
BENCHMARK(BM_WholeMatchTicks)->Unit(benchmark::kMillisecond);

// The match demo: controller 0 bound to team 1 and fed the script's words
// every step, as the input layer would.
void BM_DemoSteps(benchmark::State& state)
{
    const MatchData& data = treeMatchData();
    int64_t steps = 0;
    for (auto _ : state)
        steps += playDemo(data, defaultOptions(), DemoSettings{}).steps;
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(2 * steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoSteps)->Unit(benchmark::kMillisecond);

} // namespace
