// The match scene on this machine's Vulkan driver over the synthetic tree
// (run with VK_ICD_FILENAMES naming lavapipe to compare with the figures in
// the notes): construction, building a frame of 23 figures, drawing it
// off-screen, and the textures that forty matches leave with one renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "fixtures/temp_dir.hpp"
#include "presentation/match/game_data.hpp"
#include "presentation/match/scene.hpp"
#include "render/probe.hpp"
#include "render/renderer.hpp"

using namespace vd26;
using namespace vd26::presentation;

namespace {

std::unique_ptr<render::Renderer> make(const render::RenderSettings& s = {})
{
    return render::createVulkanRenderer(render::VulkanConfig{}, s);
}

const GameData& data()
{
    static const GameData d(fixtures::sharedTree());
    return d;
}

MatchSetup setup(uint32_t home = 0, uint32_t away = 1)
{
    MatchSetup s;
    s.pitchType = 2;
    s.turf = 1;
    s.homeTeam = home;
    s.awayTeam = away;
    return s;
}

// Two lines across the halfway line, keys unset: looks by shirt number.
MatchSnapshot lineUp()
{
    MatchSnapshot s;
    for (int i = 0; i < 22; ++i) {
        auto& p = s.players[size_t(i)];
        p.side = uint8_t(i / 11);
        p.role = i % 11 == 0 ? 1 : 0;
        p.shirtNumber = uint8_t(i % 11 + 1);
        p.position = {float(-1500 + 300 * (i % 11)), 0, i < 11 ? -400.0f : 400.0f};
        p.clipTime = float(i);
        p.clip = 1;
    }
    s.players[22].role = 2;
    s.ball.position = {100, 120, 100};
    return s;
}

render::Camera camera()
{
    render::Camera c;
    c.eye = {2400, 650, -300};
    c.target = {0, 0, 0};
    c.fovY = 30;
    c.nearZ = 10;
    c.farZ = 30000;
    c.leftHanded = true;
    return c;
}

void Construction(benchmark::State& state)
{
    // Range 0: the first scene on a renderer (everything uploaded); 1: a
    // second scene over the same data (every object found by name).
    const bool again = state.range(0) != 0;
    auto r = make();
    if (again)
        MatchScene warm(*r, data(), setup());
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            r = make();
            state.ResumeTiming();
        }
        MatchScene scene(*r, data(), setup());
        benchmark::DoNotOptimize(&scene);
    }
}
BENCHMARK(Construction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BuildSteady(benchmark::State& state)
{
    auto r = make();
    MatchScene scene(*r, data(), setup());
    const MatchSnapshot snap = lineUp();
    const render::Camera cam = camera();
    scene.build(snap, cam, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(&scene.build(snap, cam, true));
}
BENCHMARK(BuildSteady)->Unit(benchmark::kMicrosecond);

void BuildFirstFrame(benchmark::State& state)
{
    // The first frame also makes every kit texture its figures need.
    const MatchSnapshot snap = lineUp();
    const render::Camera cam = camera();
    for (auto _ : state) {
        state.PauseTiming();
        auto r = make();
        auto scene = std::make_unique<MatchScene>(*r, data(), setup());
        state.ResumeTiming();
        benchmark::DoNotOptimize(&scene->build(snap, cam, true));
        state.PauseTiming();
        scene.reset();
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildFirstFrame)->Unit(benchmark::kMillisecond);

void RenderOffscreen(benchmark::State& state)
{
    // Range 0: 640 x 480 original; 1: 1920 x 1080 wide with 4x multisampling.
    const bool big = state.range(0) != 0;
    render::RenderSettings settings;
    if (big) {
        settings.presentation = 1;
        settings.wide = 1;
        settings.msaa = true;
    }
    auto r = make(settings);
    MatchScene scene(*r, data(), setup());
    const MatchSnapshot snap = lineUp();
    const render::Frame& frame = scene.build(snap, camera(), true);
    const unsigned w = big ? 1920 : 640, h = big ? 1080 : 480;
    (void)r->renderOffscreen(frame, w, h);
    for (auto _ : state)
        benchmark::DoNotOptimize(r->renderOffscreen(frame, w, h));
}
BENCHMARK(RenderOffscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void FortyMatches(benchmark::State& state)
{
    // One renderer for forty matches of different teams, each drawing its
    // figures once at every level: what stays alive afterwards.
    for (auto _ : state) {
        auto r = make();
        for (uint32_t m = 0; m < 40; ++m) {
            MatchScene scene(*r, data(), setup(m, (m + 1) % 40));
            MatchSnapshot snap = lineUp();
            for (int8_t level = 0; level < 4; ++level) {
                for (auto& p : snap.players)
                    p.lodOverride = level;
                scene.build(snap, camera(), true);
            }
        }
        state.counters["live_textures"] = double(render::Probe::liveTextures(*r));
        state.counters["texture_pools"] = double(render::Probe::texturePools(*r));
    }
}
BENCHMARK(FortyMatches)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
