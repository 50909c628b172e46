// The team pool's lookups and the set-up, team-pick, squad and hub painters
// of the front end on the synthetic tree: the strength bars of one team (a
// two-team frame computes them twice, with linear searches over the team and
// player tables), and one frame of each painter with its allocations.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/frontend/fe_flow.hpp"
#include "fixtures/allocations.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_fe_setup.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "render/batches.hpp"

namespace {

using namespace vd26;

struct Front {
    presentation::testkit::RecordingRenderer renderer;
    std::unique_ptr<app::FeFlow> fe = std::make_unique<app::FeFlow>(renderer, fixtures::sharedTree(), "eng");
};

// Time a frame of a painter and report its allocations per frame.
template <typename Paint>
void frames(benchmark::State& state, Paint&& paint)
{
    render::SpriteBatch batch;
    paint(batch); // warm: art and fonts looked up
    const auto before = fixtures::allocationCount();
    size_t n = 0;
    for (auto _ : state) {
        batch.vertices.clear();
        batch.draws.clear();
        benchmark::DoNotOptimize(paint(batch));
        ++n;
    }
    state.counters["allocs/frame"] = double(fixtures::allocationCount() - before) / double(std::max<size_t>(n, 1));
}

void BM_TeamBarsTwoTeams(benchmark::State& state)
{
    Front f;
    // The last teams of the table: the longest searches.
    const formats::FcdbTeam* home = f.fe->poolTeamFor(1);
    const formats::FcdbTeam* away = f.fe->poolTeamFor(39);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.fe->teamBars(home));
        benchmark::DoNotOptimize(f.fe->teamBars(away));
    }
}
BENCHMARK(BM_TeamBarsTwoTeams)->Unit(benchmark::kMicrosecond);

void BM_DrawSetup07(benchmark::State& state)
{
    Front f;
    f.fe->homeTeam = 1;
    f.fe->awayTeam = 39;
    frames(state, [&](render::SpriteBatch& b) { return f.fe->drawSetup07(b); });
}
BENCHMARK(BM_DrawSetup07)->Unit(benchmark::kMicrosecond);

void BM_DrawTeamsGrid(benchmark::State& state)
{
    Front f;
    f.fe->teamCursor = 12;
    frames(state, [&](render::SpriteBatch& b) { return f.fe->drawTeamsGrid(b); });
}
BENCHMARK(BM_DrawTeamsGrid)->Unit(benchmark::kMicrosecond);

void BM_DrawMgmtGrid(benchmark::State& state)
{
    Front f;
    f.fe->gridTeam = synthtree::kSquadPoolIndex;
    f.fe->gridRow = 5;
    frames(state, [&](render::SpriteBatch& b) { return f.fe->drawMgmtGrid(b); });
}
BENCHMARK(BM_DrawMgmtGrid)->Unit(benchmark::kMicrosecond);

void BM_DrawHub(benchmark::State& state)
{
    Front f;
    f.fe->pointerX = 100;
    f.fe->pointerY = 130;
    frames(state, [&](render::SpriteBatch& b) { return f.fe->drawHub(b); });
}
BENCHMARK(BM_DrawHub)->Unit(benchmark::kMicrosecond);

} // namespace
