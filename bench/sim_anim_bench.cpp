// The animation engine on the synthetic tree's clips: frames of the pool
// clock and all 23 players' steps (locomotion choice, advance, callbacks and
// root motion), and the posed skeleton with and without the rig.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "sim/anim/anim.hpp"
#include "sim/data/data.hpp"
#include "sim/world/world.hpp"

namespace {

using namespace vd26::sim;

// The animation data is loaded once into a heap object shared by all benchmarks here. The error
// text is not read.
MatchData const& treeData()
{
    static const auto data = [] {
        auto d = std::make_unique<MatchData>();
        std::string why;
        loadMatchAnimData(*d, vd26::fixtures::sharedTree(), &why);
        return d;
    }();
    return *data;
}

// The world keeps a pointer to data, so data must outlive it. The tables are set up before each
// row's Anim_init.
std::unique_ptr<World> movingWorld(MatchData const& data)
{
    auto w = std::make_unique<World>();
    w->matchData = &data;
    Anim_initTables_4CC6B0(*w);
    for (int row = 0; row < kRowCount; ++row) {
        PlayerState& p = w->players[static_cast<size_t>(row)];
        // Rows are spaced 40 apart along x.
        p.pos = {row * 40, 0, 0};
        Anim_init(*w, row, true);
        // Every gait from standing to sprinting, some of them turning.
        p.velocity.speed = (row % 10) * 0x10000;
        p.turnClass = row % 3 == 2 ? 1 : 0;
    }
    return w;
}

void BM_AnimateFrame(benchmark::State& state)
{
    auto w = movingWorld(treeData());
    int64_t frames = 0;
    for (auto _ : state) {
        // tickCount and ticksThisFrame both move by 2, so each iteration is one two-tick frame.
        w->timing.tickCount += 2;
        w->timing.ticksThisFrame = 2;
        Players_animate(*w, 0x20000);
        for (int row = 0; row < kRowCount; ++row)
            Anim_moveStep(*w, row);
        ++frames;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnimateFrame);

void skeletons(benchmark::State& state, MatchData const& data)
{
    auto w = movingWorld(data);
    // Thirty frames are played before timing so that the skeletons are not evaluated in their
    // first pose. Time does not advance during the measured loop.
    for (int f = 0; f < 30; ++f) {
        Players_animate(*w, 0x20000);
        for (int row = 0; row < kRowCount; ++row)
            Anim_moveStep(*w, row);
    }
    Vec3 points[kBodyPoints];
    int64_t bodies = 0;
    for (auto _ : state) {
        for (int row = 0; row < kRowCount; ++row) {
            Anim_evalSkeleton(*w, row, points);
            benchmark::DoNotOptimize(points);
        }
        bodies += kRowCount;
    }
    state.counters["bodies/s"] = benchmark::Counter(static_cast<double>(bodies), benchmark::Counter::kIsRate);
}

void BM_SkeletonWithRig(benchmark::State& state)
{
    skeletons(state, treeData());
}
BENCHMARK(BM_SkeletonWithRig);

void BM_SkeletonStanding(benchmark::State& state)
{
    // Only animData is copied, and every other MatchData field keeps its default, so the skeleton
    // is evaluated without the tree's rig.
    static const auto noRig = [] {
        auto d = std::make_unique<MatchData>();
        d->animData = treeData().animData;
        return d;
    }();
    skeletons(state, *noRig);
}
BENCHMARK(BM_SkeletonStanding);

} // namespace
