#include <benchmark/benchmark.h>

#include <memory>

#include "sim/ball/ball.hpp"
#include "sim/ball/ball_fixture.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_fixture.hpp"
#include "sim/keeper/keeper_plan.hpp"
#include "sim/keeper/keeper_states.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/world/world.hpp"

// The goalkeeper: the move-table rebuild of every match and period start,
// the per-tick reaction of both keepers with a shot in flight just past one
// of them (the skeleton's capsules are all tested, none is touched), and one
// round of every save planner on the synthetic tree's clips.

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

// Every planner once, as the keeper asks them in open play, with a shot at
// the corner in flight. Arg 0: every cache is emptied first, so each round
// is the first tick of the path (the dive waits for the crossing found this
// tick); arg 1: the later ticks, the crossing cached and the dive searched.
void BM_KeeperPlanRound(benchmark::State& state)
{
    auto w = planWorld();
    w->teams[0].controlledPlayer = kAttacker;
    shoot(*w, Vec3{0, 30, kHL - 700}, Vec3{-180, 0, kHL}, 20);
    const bool fresh = state.range(0) == 0;
    KeeperShared& ks = w->shared.keeperShared[1];
    Vec3 ball, stand;
    int t = 0, lead = 0, seq = 0, dive = 0;
    for (auto _ : state) {
        if (fresh) {
            ks.catchCache[0] = ks.crossCache[0] = ks.lowCache[0] = ks.shotCrossCache[0] = -1;
            for (auto& plan : ks.shotPlans)
                plan[3] = -1;
            w->timing.tickCount += 20; // past the claims' throttle
        }
        benchmark::DoNotOptimize(Keeper_rushOut_4C03F4(*w, kKeeper));
        benchmark::DoNotOptimize(Keeper_catchPlan_4BFD60(*w, kKeeper, &ball, &t));
        benchmark::DoNotOptimize(Keeper_crossPlan_4BF830(*w, kKeeper, &t, &ball, &lead, &stand, &seq));
        benchmark::DoNotOptimize(Keeper_lowShot_4C2688(*w, kKeeper, &ball, &t));
        for (int s = 0x209; s <= 0x20B; ++s)
            benchmark::DoNotOptimize(Keeper_planShot_4C182C(*w, kKeeper, s, &stand, &lead, &ball));
        benchmark::DoNotOptimize(Keeper_divePlan_4C0688(*w, kKeeper, &dive));
    }
    state.SetLabel(fresh ? "first tick of a path" : "later ticks: dive search");
}
BENCHMARK(BM_KeeperPlanRound)->Arg(0)->Arg(1);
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
