#include <benchmark/benchmark.h>

#include <memory>

#include "sim/ball/ball.hpp"
#include "sim/ball/ball_fixture.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_fixture.hpp"
#include "sim/keeper/keeper_states.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/world/world.hpp"

// The goalkeeper: the move-table rebuild of every match and period start, and
// the per-tick reaction of both keepers with a shot in flight just past one
// of them (the skeleton's capsules are all tested, none is touched).

using namespace vd26::sim;
using namespace vd26::sim::testing;

namespace {

void BM_KeeperTableReset(benchmark::State& state)
{
    KeeperAnim a;
    for (int id = 140; id < 230; id += 3)
        a.save(id, id - 100, id - 140);
    auto w = keeperWorld(*a.data);
    for (auto _ : state) {
        PlayerAI_reset_4BEC34(*w);
        benchmark::DoNotOptimize(w->keeperMoves.bytes[10]);
    }
}
BENCHMARK(BM_KeeperTableReset);

void BM_KeeperReactTick(benchmark::State& state)
{
    auto w = makeBallWorld();
    w->match.keeperHoldOff = 0;
    w->players[0].pos = Vec3{0, 0, -kHL + 20};
    w->players[11].pos = Vec3{0, 0, kHL - 20};
    Ball_placeAt(*w, Vec3{60, 40, kHL - 200}, false, 0);
    w->ball.lastKicker = w->ball.lastPossessor = 9;
    Ball_kick(*w, 0, 0x8000, 16 * kFx, 0, 180);
    // The step that takes the ball past him, 60 units wide of his body.
    w->ball.prevPos16 = Vec3{60 * kFx, 40 * kFx, (kHL - 30) * kFx};
    w->ball.pos16 = Vec3{60 * kFx, 40 * kFx, (kHL - 14) * kFx};
    w->ball.pos = Vec3{60, 40, kHL - 14};
    w->ball.velocity = Vec3{0, 0, 16 * kFx};
    for (auto _ : state) {
        Keeper_reactToBall(*w, 0);
        Keeper_reactToBall(*w, 11);
        benchmark::DoNotOptimize(w->ball.pathCounter);
    }
    state.SetLabel("both keepers, one consumed tick");
}
BENCHMARK(BM_KeeperReactTick);

// Both keepers' default state for one tick of open play with a ball in
// flight toward one goal: the save plans asked in order, then the standing
// point taken up.
void BM_KeeperDefaultStateTick(benchmark::State& state)
{
    kicktest::KickWorld kw;
    World& w = kw.w;
    for (int row : {0, 11}) {
        PlayerState& p = w.players[row];
        p.stateId = p.handlerState = 0x200;
        p.pos = Vec3{0, 0, (row == 0 ? -1 : 1) * (w.pitch.halfLength - 20)};
    }
    Ball_placeAt(w, Vec3{200, 40, w.pitch.halfLength - 900}, false, 0);
    Ball_kick(w, 0, 0x8000, 12 * kFx, 0, 180);
    for (PlayerState& p : w.players)
        p.ballDist = 800;
    for (auto _ : state) {
        State200(w, 0);
        State200(w, 11);
        benchmark::DoNotOptimize(w.players[11].target);
    }
    state.SetLabel("both keepers");
}
BENCHMARK(BM_KeeperDefaultStateTick);

} // namespace
