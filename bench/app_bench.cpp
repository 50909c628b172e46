// The game program's front-end loop on the synthetic tree and this machine's
// Vulkan driver, drawn off screen as a scripted run draws it: start-up to the
// first frame (palette, front end, mixer, one drawn frame), the frame time
// over 300 frames with its p50 and p99, and what a capture adds per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/frontend/fe_flow.hpp"
#include "audio/mixer.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/palette.hpp"
#include "formats/png.hpp"
#include "render/batches.hpp"
#include "render/renderer.hpp"

using namespace vd26;

namespace {

std::unique_ptr<render::Renderer> offscreenRenderer()
{
    render::VulkanConfig config;
    return render::createVulkanRenderer(config, {});
}

void installPalette(const std::filesystem::path& tree)
{
    const auto pal = findCaseInsensitive(tree, "FE/PACK/PAL.PAK");
    if (!pal.empty())
        formats::setGlobalPalette(formats::vd26GlobalPaletteFromPalArchive(readFile(pal)));
}

// The frame the loop draws: the current screen into a fresh batch, shown off
// screen at the capture size.
render::Image drawFrame(app::FeFlow& fe, render::Renderer& renderer, render::SpriteBatch& batch)
{
    fe.drawCurrent(batch);
    render::Frame frame;
    frame.ui = &batch;
    return renderer.renderOffscreen(frame, 640, 480);
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    const auto& tree = fixtures::sharedTree();
    auto renderer = offscreenRenderer();
    for (auto _ : state) {
        installPalette(tree);
        app::FeFlow fe(*renderer, tree, "eng");
        std::unique_ptr<audio::Mixer> mixer;
        try {
            mixer = std::make_unique<audio::Mixer>();
        } catch (const std::exception&) {
            // Without a sound device the loop runs silent too.
        }
        fe.mixer = mixer.get();
        render::SpriteBatch batch;
        benchmark::DoNotOptimize(drawFrame(fe, *renderer, batch));
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

// 300 frames per iteration; p50 and p99 of one frame over all of them.
void BM_FrameTime(benchmark::State& state)
{
    const auto& tree = fixtures::sharedTree();
    auto renderer = offscreenRenderer();
    installPalette(tree);
    app::FeFlow fe(*renderer, tree, "eng");
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) {
            const auto start = std::chrono::steady_clock::now();
            render::SpriteBatch batch;
            benchmark::DoNotOptimize(drawFrame(fe, *renderer, batch));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}
BENCHMARK(BM_FrameTime)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a scripted run adds per presented frame: the off-screen picture,
// its PNG and the file.
void BM_CapturePerFrame(benchmark::State& state)
{
    const auto& tree = fixtures::sharedTree();
    auto renderer = offscreenRenderer();
    installPalette(tree);
    app::FeFlow fe(*renderer, tree, "eng");
    render::SpriteBatch batch;
    fe.drawCurrent(batch);
    fixtures::TempDir dir;
    for (auto _ : state) {
        render::Frame frame;
        frame.ui = &batch;
        const render::Image image = renderer->renderOffscreen(frame, 640, 480);
        const std::vector<uint8_t> png = formats::encodePng(image.width, image.height, image.pixels);
        writeFile(dir / "capture.png", png);
    }
}
BENCHMARK(BM_CapturePerFrame)->Unit(benchmark::kMillisecond);

} // namespace
