// Simulated ticks per second of the time loop and the real match control,
// with the player-motion and player-state subsystems stood in for by the weak
// doubles of tests/sim/doubles (so this measures the frame order, the split
// list, the clock, periods, restarts, sequences and the shoot-out, not the
// players).
#include <benchmark/benchmark.h>

#include <memory>

#include "sim/control/input.hpp"
#include "sim/data/data.hpp"
#include "sim/doubles/headless_human.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/match/match_events.hpp"

namespace {

using namespace vd26::sim;

void BM_TickWholeMatches(benchmark::State& state)
{
    const auto data = std::make_unique<MatchData>();
    const Options options = headless::defaultOptions();
    int64_t ticks = 0;
    for (auto _ : state) {
        const headless::Result result = headless::runMatch(*data, options, 11898, 2000000);
        if (!result.finished)
            state.SkipWithError("the headless match did not end");
        ticks += 2 * result.ticks;
    }
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickWholeMatches)->Unit(benchmark::kMillisecond);

// The same match with controller 0 bound to team 1 and fed the human
// scene's word stream every tick, as the input layer would.
void BM_TickWholeMatchesHuman(benchmark::State& state)
{
    const auto data = std::make_unique<MatchData>();
    const Options options = headless::defaultOptions();
    const headless::TickHook feed = [](World& w, long tick) {
        if (tick == 0)
            Input_assignController(w, 0, 1, 0);
        w.controllers[0].scheme = 0;
        w.controllers[0].actionWord = headless::humanMatchWord(tick);
    };
    int64_t ticks = 0;
    for (auto _ : state) {
        const headless::Result result = headless::runMatch(*data, options, 11898, 2000000, feed);
        if (!result.finished)
            state.SkipWithError("the headless match did not end");
        ticks += 2 * result.ticks;
    }
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickWholeMatchesHuman)->Unit(benchmark::kMillisecond);

void BM_ScheduleAndRunSplits(benchmark::State& state)
{
    const auto data = std::make_unique<MatchData>();
    headless::RunnerPtr runner = headless::makeRunner(*data, Options{}, 11898);
    World& w = runner->world;
    Match_dispatchEvent(w, kMatchEventOpenPlay, 0);
    int64_t ticks = 0;
    for (auto _ : state) {
        for (int n = 1; n <= 20; n += 3)
            Sim_scheduleSplit(w, n);
        Sim_advance(w, 0x20000, 0x20000);
        ticks += 2;
    }
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScheduleAndRunSplits);

} // namespace
