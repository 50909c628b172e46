// The competition and slot screens of the front end on the synthetic tree:
// the first build of the tournament model (four layouts read and a whole
// competition played), one frame of the group draw (its draw is dealt again
// every frame), the load manager with ten slot files (each visible row loads
// its file every frame), the six-slot screen and the knockout tree.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_slot_store.hpp"
#include "app/frontend/fe_tourney.hpp"
#include "core/format.hpp"
#include "fixtures/allocations.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/slot.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "render/batches.hpp"

namespace {

using namespace vd26;

struct Front {
    presentation::testkit::RecordingRenderer renderer;
    std::unique_ptr<app::FeFlow> fe = std::make_unique<app::FeFlow>(renderer, fixtures::sharedTree(), "eng");
    Front()
    {
        // Ids 0..39 with the tree's flags, as the tests use them.
        fe->poolIds.clear();
        fe->poolArt.clear();
        for (int i = 0; i < 40; ++i) {
            fe->poolIds.push_back(uint16_t(i));
            fe->poolArt.push_back(vd26::format("F{:03d}", i));
        }
        fe->poolNames.assign(40, "");
        fe->poolCount = 40;
    }
};

// Time a frame of a painter and report its allocations per frame.
template <typename Paint>
void frames(benchmark::State& state, Paint&& paint)
{
    render::SpriteBatch batch;
    paint(batch); // warm: art looked up, model built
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

void BM_EnsureTourneyFirst(benchmark::State& state)
{
    Front f;
    for (auto _ : state) {
        state.PauseTiming();
        f.fe->tourney.reset();
        f.fe->tourneyReady = false;
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.fe->ensureTourney());
    }
}
BENCHMARK(BM_EnsureTourneyFirst)->Unit(benchmark::kMillisecond);

void BM_DrawVdFamily18(benchmark::State& state)
{
    Front f;
    f.fe->openVdCfg(18);
    frames(state, [&](render::SpriteBatch& b) { return f.fe->drawVdFamily(b); });
}
BENCHMARK(BM_DrawVdFamily18)->Unit(benchmark::kMicrosecond);

void BM_DrawLoadSaveTenSlots(benchmark::State& state)
{
    fixtures::TempDir data;
    fixtures::ScopedEnv env{{"XDG_DATA_HOME", data.path().string()}};
    const auto folder = data / "vd26-native" / "user";
    for (int s = 0; s < 10; ++s)
        app::saveTournament(folder / formats::slotFileName(s), app::fixtureSlotState(s % 2));
    Front f;
    f.fe->openLoadGame();
    frames(state, [&](render::SpriteBatch& b) { return f.fe->drawLoadSave(b); });
}
BENCHMARK(BM_DrawLoadSaveTenSlots)->Unit(benchmark::kMicrosecond);

void BM_DrawSaveLoad(benchmark::State& state)
{
    fixtures::TempDir data;
    fixtures::ScopedEnv env{{"XDG_DATA_HOME", data.path().string()}};
    Front f;
    f.fe->ensureFixtureSlots();
    f.fe->openSaveLoad();
    frames(state, [&](render::SpriteBatch& b) { return f.fe->drawSaveLoad(b); });
}
BENCHMARK(BM_DrawSaveLoad)->Unit(benchmark::kMicrosecond);

void BM_DrawTourneyPresentTree(benchmark::State& state)
{
    Front f;
    frames(state, [&](render::SpriteBatch& b) { return f.fe->drawTourneyPresent(b, 3); });
}
BENCHMARK(BM_DrawTourneyPresentTree)->Unit(benchmark::kMicrosecond);

} // namespace
