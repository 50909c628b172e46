/*
 * Times the flight model against a World built by flightWorld: the lob table rebuild, five solvers
 * and seven launchers. The solver benchmarks run through a template that changes the target every
 * iteration, so calls do not repeat the same input. BM_Launch picks its launcher from the
 * benchmark argument and puts the ball back at the origin before every kick, so each launch starts
 * from the same state.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/world/world.hpp"

// The flight model: the set-up cost of the tables, one call of each solver,
// and each launcher with the 60 forecast entries it integrates.

using namespace vd26::sim;

namespace {

// Scales whole values into the 16-fraction-bit form the solvers take, as in 30 * kFx.
constexpr int32_t kFx = 65536;

std::unique_ptr<World> flightWorld()
{
    // Each team gets its own index and direction and has no keeper (-1); Ball_init runs last,
    // after the pitch and teams are set.
    auto w = std::make_unique<World>();
    w->pitch = Pitch::make(2);
    w->match.phase = kPhaseOpenPlay;
    for (int t = 0; t < 2; ++t) {
        w->teams[t].teamIndex = t;
        w->teams[t].direction = t;
        w->teams[t].keeper = -1;
    }
    Ball_init(*w);
    return w;
}

void BM_BuildLobTable(benchmark::State& state)
{
    auto w = flightWorld();
    for (auto _ : state) {
        Ball_buildLobTable(*w);
        // Reading one table entry keeps the rebuild from being optimised away.
        benchmark::DoNotOptimize(w->ball.lobTable[11].reach);
    }
}
BENCHMARK(BM_BuildLobTable);

template <typename F>
void solver(benchmark::State& state, F f)
{
    auto w = flightWorld();
    Vec3 out;
    int i = 0;
    for (auto _ : state) {
        // The masks sweep x over 200..711 and z over 645..900 in whole units; at i = 300, x = 500
        // and z = 900 - 44 = 856.
        const Vec3 to{(200 + (i & 511)) * kFx, 0, (900 - (i & 255)) * kFx};
        benchmark::DoNotOptimize(f(*w, to, out));
        ++i;
    }
}

void BM_SolveGroundPass(benchmark::State& s)
{
    solver(s, [](World& w, Vec3 const& to, Vec3& out) { return Ball_solveGroundPass(w, {}, to, 40, 30 * kFx, out); });
}
void BM_SolveTimedFlight(benchmark::State& s)
{
    solver(s, [](World& w, Vec3 const& to, Vec3& out) { return Ball_solveTimedFlight(w, {}, to, 1500, 80, out); });
}
void BM_SolveFlightLowArc(benchmark::State& s)
{
    solver(s, [](World& w, Vec3 const& to, Vec3& out) {
        return Ball_solveFlightLowArc(w, {}, to, 0, 22 * kFx, 25 * kFx, out);
    });
}
void BM_SolveFlightToTarget(benchmark::State& s)
{
    solver(s, [](World& w, Vec3 const& to, Vec3& out) {
        return Ball_solveFlightToTarget(w, {}, to, 0, 120 * kFx, 0, 30 * kFx, 25 * kFx, out);
    });
}
void BM_SolveKick(benchmark::State& s)
{
    solver(s, [](World& w, Vec3 const& to, Vec3&) {
        int vec[4];
        int apex;
        // The target's x is shifted back to whole units and its z shifted right by 12 before being
        // passed to the kick solver.
        return Ball_solveKick(w, to.x >> 16, 14 * kFx, to.z >> 12, 0, vec, &apex);
    });
}
BENCHMARK(BM_SolveGroundPass);
BENCHMARK(BM_SolveTimedFlight);
BENCHMARK(BM_SolveFlightLowArc);
BENCHMARK(BM_SolveFlightToTarget);
BENCHMARK(BM_SolveKick);

void BM_Launch(benchmark::State& state)
{
    auto w = flightWorld();
    const int kind = static_cast<int>(state.range(0));
    const Vec3 target{500, 0, 700};
    const OctDist d{860, 500, 700};
    for (auto _ : state) {
        // Putting the ball back before every kick means each launch begins from the origin and not
        // from where the previous one left it.
        Ball_placeAt(*w, Vec3{}, false, 0);
        switch (kind) {
        case kLaunchLob: Ball_kickLob(*w, 9, d); break;
        case kLaunchVelocity: Ball_kickWithVelocity(*w, 9, Vec3{5 * kFx, 4 * kFx, 8 * kFx}, 0, 1, 0); break;
        case kLaunchGroundPass: Ball_kickGroundPass(*w, 9, target, 40, 1); break;
        case kLaunchTimed: Ball_kickTimed(*w, 9, target, 80, 1500, 1); break;
        case kLaunchLofted: Ball_kickLofted(*w, 9, target, 0, 0, 120, 1); break;
        case kLaunchDriven: Ball_kickDriven(*w, 9, target, 22 * kFx, 0, 1); break;
        // Any argument that matches none of the named kinds lands here.
        default: Ball_kickToTarget(*w, 9, d, 0, 90, 0, 1); break;
        }
        benchmark::DoNotOptimize(w->ball.ringLast);
    }
}
// Runs once for each argument from 0 to 6 inclusive.
BENCHMARK(BM_Launch)->DenseRange(0, 6);

} // namespace
