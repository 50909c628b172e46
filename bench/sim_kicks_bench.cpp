#include <benchmark/benchmark.h>

#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/players/player_helpers.hpp"

// Cost of one call of the intercept solver at its longest (a search through
// all 179 ticks), of the computer's tackle choice through its risk test, and
// of planning a kick of each type in turn (ns per call).

using namespace vd26::sim;

namespace {

void BM_SolveInterceptTo179(benchmark::State& state)
{
    kicktest::KickWorld k;
    const Vec3 from{0, 0, 0};
    const Vec3 target{0, 0, -500};
    Vec3 out;
    for (auto _ : state) {
        const int t = Player_solveIntercept(k.w, from, 0x10000, target, 0, -0x10000, 100000, 100000, out);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SolveInterceptTo179);

void BM_TacklePickMove(benchmark::State& state)
{
    kicktest::KickWorld k;
    World& w = k.w;
    Tackle_buildMoves(w);
    PlayerState& T = k.at(3, 0, -100);
    k.at(14, 0, 0).animFacing = 0;
    T.heading = 512;
    T.ballAngle = 300;
    T.ballDist = 100;
    w.ball.possessor = 14;
    k.placeBall(0, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Tackle_pickMove_4D1A68(w, 3, 14, 3));
}
BENCHMARK(BM_TacklePickMove);

void BM_ExecuteKick(benchmark::State& state)
{
    kicktest::KickWorld k;
    World& w = k.w;
    k.at(3, 0, 0);
    k.at(5, 300, 900);
    k.at(7, -500, 1400);
    k.at(9, 200, 2100);
    k.placeBall(0, 0, 0);
    w.ball.possessor = 3;
    int type = 0;
    for (auto _ : state) {
        Player_executeKick(w, 3, type, 0);
        benchmark::DoNotOptimize(w.players[3].kick);
        type = type == 25 ? 0 : type + 1;
    }
}
BENCHMARK(BM_ExecuteKick);

} // namespace
