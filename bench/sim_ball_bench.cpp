#include <benchmark/benchmark.h>

#include <memory>

#include "sim/ball/ball.hpp"
#include "sim/world/world.hpp"

// The ball's eager forecast: the cost of a launch that integrates the whole
// ring, and of one frame's update (top-up of 8 x t entries plus t consumed).

using namespace vd26::sim;

namespace {

std::unique_ptr<World> ballWorld()
{
    auto w = std::make_unique<World>();
    w->pitch = Pitch::make(2);
    w->match.phase = kPhaseOpenPlay;
    for (int t = 0; t < 2; ++t) {
        w->teams[t].teamIndex = t;
        w->teams[t].direction = t;
        w->teams[t].keeper = t * kTeamPlayers;
    }
    Ball_init(*w);
    Ball_placeAt(*w, Vec3{0, 0, 2000}, false, 0);
    return w;
}

// A curling shot that meets the net: air, ground, frame and net steps.
void kickShot(World& w)
{
    Ball_placeAt(w, Vec3{30, 0, 2000}, false, 0);
    Ball_kick(w, 0x4000, 0x30000, 0xA0000, 1500, 180);
}

void BM_BallKick180(benchmark::State& state)
{
    auto w = ballWorld();
    for (auto _ : state) {
        kickShot(*w);
        benchmark::DoNotOptimize(w->ball.ringLast);
    }
    state.SetItemsProcessed(state.iterations() * kBallRingSize);
    state.SetLabel("items = integrated ticks");
}
BENCHMARK(BM_BallKick180);

void BM_BallUpdateFrame(benchmark::State& state)
{
    auto w = ballWorld();
    const int ticks = static_cast<int>(state.range(0));
    w->timing.ticksThisFrame = ticks;
    int frames = 0;
    for (auto _ : state) {
        // A new shot every few seconds keeps the forecast busy.
        if (frames++ % (120 / ticks) == 0) {
            state.PauseTiming();
            kickShot(*w);
            state.ResumeTiming();
        }
        Ball_update(*w);
        benchmark::DoNotOptimize(w->ball.pos16);
    }
    state.SetItemsProcessed(state.iterations() * ticks);
    state.SetLabel("items = simulated ticks");
}
BENCHMARK(BM_BallUpdateFrame)->Arg(2)->Arg(30);

} // namespace

