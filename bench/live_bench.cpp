// The live match over the synthetic tree on this machine's Vulkan driver (run
// with VK_ICD_FILENAMES naming lavapipe and ALSOFT_DRIVERS=null to compare
// with the figures in the notes): the boot, set-up to the first frame, 600
// frames split into their steps, snapshot and camera, and scene build, and
// one frame drawn off-screen at 640 × 480.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/live/live_loop.hpp"
#include "app/live/match_boot.hpp"
#include "app/live/snapshot.hpp"
#include "fixtures/temp_dir.hpp"
#include "platform/live_events.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/scene.hpp"
#include "render/renderer.hpp"
#include "sim/control/input.hpp"
#include "sim/match/runner.hpp"

using namespace vd26;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<render::Renderer> renderer()
{
    return render::createVulkanRenderer(render::VulkanConfig{}, render::RenderSettings{});
}

// The private settings file that every run reads: none, so the defaults.
void noSettings()
{
    static const fixtures::TempDir home;
    ::setenv("VD26_CONFIG", (home / "settings.ini").c_str(), 1);
}

void BM_Boot(benchmark::State& state)
{
    (void)fixtures::sharedTree(); // written once per process, not timed
    for (auto _ : state) {
        app::MatchBoot boot;
        benchmark::DoNotOptimize(boot.init(fixtures::sharedTree()));
    }
}
BENCHMARK(BM_Boot)->Unit(benchmark::kMillisecond);

// The loop's window half: SDL's queue, a clock that owes one step a frame,
// presents that show nothing.
class QuietIo : public app::LiveIo {
public:
    explicit QuietIo(render::Renderer& r) : renderer_(r) {}
    render::Renderer& renderer() override { return renderer_; }
    uint64_t ticks() override { return now_ += 20; }
    void delay(uint32_t) override {}
    void poll(const std::function<void(const platform::LiveEvent&)>& sink) override { platform::pollLiveEvents(sink); }
    void pushKey(int scancode, bool down) override { platform::pushKey(scancode, down); }
    bool minimized() override { return false; }
    bool present(const render::Frame&) override { return true; }

private:
    render::Renderer& renderer_;
    uint64_t now_ = 0;
};

// Everything from the boot to the first frame built, then the closing lines.
void BM_SetUpToFirstFrame(benchmark::State& state)
{
    noSettings();
    auto r = renderer();
    QuietIo io(*r);
    app::LiveHooks hooks;
    app::LiveRun run;
    run.tree = fixtures::sharedTree();
    run.outPrefix = "bench";
    run.frames = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(app::runLiveLoop(run, io, hooks));
}
BENCHMARK(BM_SetUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

struct Spread {
    std::vector<double> ms;
    double at(double q)
    {
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
    }
};

// 600 frames of one step each, as a scripted run plays them, timed part by
// part; counters in milliseconds. Each pass starts from a new renderer and
// scene, so that its first frame is a match's first frame, and does before it
// what the live loop does at the end of its set-up.
void BM_Frames600(benchmark::State& state)
{
    app::MatchBoot boot;
    if (!boot.init(fixtures::sharedTree())) {
        state.SkipWithError("boot");
        return;
    }
    presentation::MatchSetup setup;
    setup.pitchType = static_cast<uint8_t>(boot.options.pitchSize);
    setup.homeTeam = static_cast<uint32_t>(boot.homeTeam);
    setup.awayTeam = static_cast<uint32_t>(boot.awayTeam);
    setup.loadStadium = 1;
    Spread step, view, build, frame, rest;
    double first = 0, kits = 0;
    // Made and released untimed: the scene before its renderer.
    std::unique_ptr<render::Renderer> r;
    std::unique_ptr<presentation::MatchScene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        r = renderer();
        scene = std::make_unique<presentation::MatchScene>(*r, *boot.gameData, setup);
        auto runner = sim::makeRunner(boot.matchData, boot.options, app::kLiveSeed);
        sim::Input_assignController(runner->world, 0, 1, 0);
        presentation::MatchCamera camera;
        const auto kickOff = app::snapshotFromWorld(runner->world, boot.matchData);
        camera.tick(kickOff, 600);
        const auto tKits = Clock::now();
        scene->prepareKits(kickOff);
        kits = std::max(kits, msSince(tKits));
        state.ResumeTiming();
        for (int f = 0; f < 600; ++f) {
            const auto t0 = Clock::now();
            // The kick-off assist's press, so the match gets going.
            runner->world.controllers[0].actionWord = f >= 39 && f < 46 ? 0x20u : 0u;
            runner->tick();
            const double tStep = msSince(t0);
            const auto t1 = Clock::now();
            auto snap = app::snapshotFromWorld(runner->world, boot.matchData);
            camera.tick(snap, 2);
            const double tView = msSince(t1);
            const auto t2 = Clock::now();
            benchmark::DoNotOptimize(scene->build(snap, camera.camera(), true));
            const double tBuild = msSince(t2);
            step.ms.push_back(tStep);
            view.ms.push_back(tView);
            build.ms.push_back(tBuild);
            frame.ms.push_back(tStep + tView + tBuild);
            if (f == 0)
                first = std::max(first, tStep + tView + tBuild);
            else
                rest.ms.push_back(tStep + tView + tBuild);
        }
    }
    state.counters["kits_before_first"] = kits;
    state.counters["step_p50"] = step.at(0.5);
    state.counters["step_p99"] = step.at(0.99);
    state.counters["step_max"] = step.at(1.0);
    state.counters["view_p50"] = view.at(0.5);
    state.counters["view_max"] = view.at(1.0);
    state.counters["build_p50"] = build.at(0.5);
    state.counters["build_max"] = build.at(1.0);
    state.counters["frame_p50"] = frame.at(0.5);
    state.counters["frame_p99"] = frame.at(0.99);
    state.counters["frame_first"] = first;
    state.counters["frame_max_after_first"] = rest.at(1.0);
    scene.reset();
}
BENCHMARK(BM_Frames600)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RenderOffscreen640x480(benchmark::State& state)
{
    auto r = renderer();
    app::MatchBoot boot;
    if (!boot.init(fixtures::sharedTree())) {
        state.SkipWithError("boot");
        return;
    }
    presentation::MatchSetup setup;
    setup.pitchType = static_cast<uint8_t>(boot.options.pitchSize);
    setup.homeTeam = static_cast<uint32_t>(boot.homeTeam);
    setup.awayTeam = static_cast<uint32_t>(boot.awayTeam);
    setup.loadStadium = 1;
    presentation::MatchScene scene(*r, *boot.gameData, setup);
    auto runner = sim::makeRunner(boot.matchData, boot.options, app::kLiveSeed);
    presentation::MatchCamera camera;
    auto snap = app::snapshotFromWorld(runner->world, boot.matchData);
    camera.tick(snap, 600);
    const render::Frame& frame = scene.build(snap, camera.camera(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(r->renderOffscreen(frame, 640, 480));
    state.counters["Mpx/s"] = benchmark::Counter(640.0 * 480.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderOffscreen640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
