// One frame of the player driver: both teams' updates (movement, sprint
// upkeep, look, request words) and the referee's move, on the walk scene of
// the synthetic tree where every player has a walk to his formation point.
// The behaviour states are stand-ins, so this measures the driver and
// motion. Reported as nanoseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "sim/doubles/headless_walk.hpp"
#include "sim/players/player.hpp"

namespace {

using namespace vd26::sim;

// Frames walked before the scene is put back to its start, so that the
// players are on the move in every measured frame.
constexpr int kFramesPerWalk = 200;

void BM_PlayerFrame(benchmark::State& state)
{
    headless::WalkScene scene;
    std::string why;
    if (!headless::makeWalkScene(scene, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    World& w = scene.world();
    for (PlayerState& p : w.players)
        p.animFlags |= 0x9;
    w.timing.ticksThisFrame = 2;
    const auto start = std::make_unique<World>(w);
    int frames = 0;
    for (auto _ : state) {
        if (++frames == kFramesPerWalk) {
            state.PauseTiming();
            w = *start;
            frames = 0;
            state.ResumeTiming();
        }
        w.timing.teamOrder ^= 1;
        w.timing.tickCount += 2;
        const int first = w.timing.teamOrder == 0 ? 1 : 0;
        Team_updatePlayers(w, first);
        Team_updatePlayers(w, 1 - first);
        Player_frameMove(w, kRefereeRow, 1, 1, 0);
        benchmark::DoNotOptimize(w.players[5].pos);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kNanosecond);

} // namespace
