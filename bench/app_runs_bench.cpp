// The game's scripted runs over the synthetic tree: the match demo's steps
// (the bare simulation, then with a snapshot and the camera every step, and
// one capture drawn off screen on this machine's Vulkan driver and encoded),
// the self-test, the tournament demo, and the eight saves and loads of a
// save/load check.
#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>

#include "app/live/match_boot.hpp"
#include "app/live/snapshot.hpp"
#include "app/shell/self_test.hpp"
#include "app/shell/tournament_runs.hpp"
#include "demo/match_demo.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/png.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/scene.hpp"
#include "render/renderer.hpp"

using namespace vd26;

namespace {

// Output nobody reads.
std::ostream& discard()
{
    static std::ostream sink(nullptr);
    return sink;
}

const app::MatchBoot& boot()
{
    static const std::unique_ptr<app::MatchBoot> b = [] {
        auto made = std::make_unique<app::MatchBoot>();
        made->init(fixtures::sharedTree());
        return made;
    }();
    return *b;
}

void BM_DemoSimulation(benchmark::State& state)
{
    int64_t steps = 0;
    demo::DemoSettings settings;
    settings.lines = false;
    boot(); // the tree and the match data, outside the timing
    for (auto _ : state)
        steps += demo::playDemo(boot().matchData, boot().options, settings).steps;
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(2 * steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoSimulation)->Unit(benchmark::kMillisecond);

// What the demo adds to every step besides its lines: the world's snapshot
// and the camera following it.
struct FollowCamera final : demo::DemoHook {
    presentation::MatchCamera camera;
    void step(int, sim::World& w, bool) override
    {
        const presentation::MatchSnapshot s = app::snapshotFromWorld(w, boot().matchData);
        camera.tick(s, 2);
        benchmark::DoNotOptimize(camera.camera());
    }
};

void BM_DemoSnapshotAndCamera(benchmark::State& state)
{
    int64_t steps = 0;
    for (auto _ : state) {
        FollowCamera hook;
        demo::DemoSettings settings;
        settings.lines = false;
        settings.hook = &hook;
        steps += demo::playDemo(boot().matchData, boot().options, settings).steps;
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoSnapshotAndCamera)->Unit(benchmark::kMillisecond);

// One capture: the frame built from a kick-off snapshot, drawn at 640 x 480
// and encoded as PNG.
void BM_DemoCapture(benchmark::State& state)
{
    std::unique_ptr<render::Renderer> renderer;
    try {
        renderer = render::createVulkanRenderer(render::VulkanConfig{}, {0, 0, true});
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    renderer->setSettings({1, 1, false});
    presentation::MatchSetup setup;
    setup.pitchType = static_cast<uint8_t>(boot().options.pitchSize);
    setup.homeTeam = static_cast<uint32_t>(boot().homeTeam);
    setup.awayTeam = static_cast<uint32_t>(boot().awayTeam);
    setup.loadStadium = 1;
    presentation::MatchScene scene(*renderer, *boot().gameData, setup);
    auto runner = sim::makeRunner(boot().matchData, boot().options, demo::kDemoSeed);
    presentation::MatchSnapshot snapshot = app::snapshotFromWorld(runner->world, boot().matchData);
    presentation::MatchCamera camera;
    camera.tick(snapshot, 600);
    for (auto _ : state) {
        const render::Frame& frame = scene.build(snapshot, camera.camera(), true);
        const render::Image image = renderer->renderOffscreen(frame, 640, 480);
        benchmark::DoNotOptimize(formats::encodePng(image.width, image.height, image.pixels));
    }
    state.counters["captures/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoCapture)->Unit(benchmark::kMillisecond);

void BM_SelfTest(benchmark::State& state)
{
    fixtures::TempDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(app::runSelfTest(fixtures::sharedTree(), dir / "report.json", discard(), discard()));
}
BENCHMARK(BM_SelfTest)->Unit(benchmark::kMillisecond);

void BM_TournamentDemo(benchmark::State& state)
{
    app::TournamentDemoOptions options;
    options.tree = fixtures::sharedTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(app::runTournamentDemo(options, discard(), discard()));
}
BENCHMARK(BM_TournamentDemo)->Unit(benchmark::kMillisecond);

// Plays a tournament and saves, loads and compares it eight times.
void BM_SaveLoadEightSaves(benchmark::State& state)
{
    fixtures::TempDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(app::runTournamentSaveLoad(3, dir.path(), discard()));
    state.counters["saves/s"] = benchmark::Counter(static_cast<double>(8 * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveLoadEightSaves)->Unit(benchmark::kMillisecond);

} // namespace
