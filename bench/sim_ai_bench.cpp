// One frame of both teams' AI tick and support targets on the defending
// scene of the synthetic tree: a team-0 holder still near team 1's goal,
// both teams' key players, possession, attack-shape and marking passes, and
// the support runs. Reported as nanoseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "sim/ai/team_ai.hpp"
#include "sim/doubles/headless_defend.hpp"

namespace {

using namespace vd26::sim;

void BM_TeamAiFrame(benchmark::State& state)
{
    headless::DefendScene scene;
    std::string why;
    if (!headless::makeDefendScene(scene, 2, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Let the shape settle so the measured frames see pairs and runs.
    for (int frame = 0; frame < 300; ++frame)
        headless::defendFrame(scene);
    World& w = scene.world();
    w.timing.ticksThisFrame = 2;
    const auto start = std::make_unique<World>(w);
    int frames = 0;
    for (auto _ : state) {
        if (++frames == 1000) {
            state.PauseTiming();
            w = *start;
            frames = 0;
            state.ResumeTiming();
        }
        w.timing.teamOrder ^= 1;
        w.timing.tickCount += 2;
        Team_updateSupportTargets(w, 0);
        Team_updateSupportTargets(w, 1);
        const int first = w.timing.teamOrder == 0 ? 1 : 0;
        Team_updateTactics(w, first);
        Team_updateTactics(w, 1 - first);
        benchmark::DoNotOptimize(w.teams[0].controlledPlayer);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TeamAiFrame)->Unit(benchmark::kNanosecond);

} // namespace
