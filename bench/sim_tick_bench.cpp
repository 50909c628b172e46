// Simulated ticks per second of the time loop and match control, with the
// player-motion and player-state subsystems stood in for by the weak doubles
// of tests/sim/doubles (so this measures the frame order, the split list,
// the clock and the period logic, not the players).
#include <benchmark/benchmark.h>

#include "sim/doubles/headless_match.hpp"

namespace {

using namespace vd26::sim;

void BM_TickWholeMatches(benchmark::State& state)
{
    Options options;
    options.tieRule = 1;
    doubles::RunnerPtr runner = doubles::makeRunner(options, 11898);
    int64_t ticks = 0;
    for (auto _ : state) {
        World& w = runner->world;
        if ((w.match.status & 0x2u) && !(w.match.status & 0x20u))
            Match_dispatchEvent(w, 11, w.match.restartTeam);
        if (!runner->tick()) {
            state.PauseTiming();
            runner = doubles::makeRunner(options, 11898);
            state.ResumeTiming();
        }
        ticks += 2;
    }
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickWholeMatches);

void BM_ScheduleAndRunSplits(benchmark::State& state)
{
    doubles::RunnerPtr runner = doubles::makeRunner(Options{}, 11898);
    World& w = runner->world;
    Match_dispatchEvent(w, 11, 0);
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
