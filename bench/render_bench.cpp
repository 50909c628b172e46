// The Vulkan renderer on this machine's driver (run with VK_ICD_FILENAMES
// naming lavapipe to compare with the figures in the notes): construction,
// first pipeline builds, uploads, captures and frame recording.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "render/probe.hpp"
#include "render/renderer.hpp"

using namespace vd26::render;

namespace {

// Each benchmark builds its own renderer with the default Vulkan config.
std::unique_ptr<Renderer> make(const RenderSettings& s = {})
{
    return createVulkanRenderer(VulkanConfig{}, s);
}

Image gradient(uint32_t w, uint32_t h)
{
    // The buffer holds four bytes per pixel. size_t(w) makes the product size_t wide before it is
    // multiplied.
    Image img{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (size_t i = 0; i < img.pixels.size(); ++i)
        img.pixels[i] = uint8_t(i * 7);
    return img;
}

MeshData quad()
{
    MeshData m;
    const glm::vec3 n(0, 0, 1);
    // Four corners face +z, with v flipped so that the top edge has v = 0. The two triangles share
    // the 0–2 diagonal.
    m.vertices = {Vertex{{-1, -1, 0}, n, {0, 1}, ~0u}, Vertex{{1, -1, 0}, n, {1, 1}, ~0u},
                  Vertex{{1, 1, 0}, n, {1, 0}, ~0u}, Vertex{{-1, 1, 0}, n, {0, 0}, ~0u}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

void Construction(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(make());
}
BENCHMARK(Construction)->Unit(benchmark::kMillisecond);

void FirstPipeline(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    // A fresh renderer is made for every iteration so that the pipeline build is always the first
    // of its kind. Only that build is timed.
    for (auto _ : state) {
        state.PauseTiming();
        auto r = make();
        state.ResumeTiming();
        Probe::buildPipeline(*r, kind, 1);
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPipeline)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void Capture(benchmark::State& state)
{
    // Wide is set only with a presentation mode and a size that is not 4:3. For 1440 × 1080, 1440
    // × 3 equals 1080 × 4, so wide stays 0. For 1920 × 1080, 5760 differs from 4320, so wide is 1.
    const RenderSettings s{int32_t(state.range(2)), int32_t(state.range(2) && state.range(0) * 3 != state.range(1) * 4),
                           state.range(3) != 0};
    auto r = make(s);
    const unsigned tex = r->createTexture(gradient(64, 64), Wrap::Repeat, {});
    SpriteBatch ui;
    // The frame holds just one sprite covering 640 × 480, so the capture cost comes mostly from
    // the target size and settings.
    ui.draw(tex, {0, 0, 640, 480}, {0, 0, 1, 1}, ~0u);
    Frame f;
    f.ui = &ui;
    for (auto _ : state)
        benchmark::DoNotOptimize(r->renderOffscreen(f, unsigned(state.range(0)), unsigned(state.range(1))));
}
// width, height, presentation, msaa; 100 captures each, as a scripted run
// makes them one a frame.
BENCHMARK(Capture)
    ->Args({640, 480, 0, 0})
    ->Args({1440, 1080, 1, 0})
    ->Args({1920, 1080, 1, 1})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

void Upload640x480(benchmark::State& state)
{
    auto r = make();
    const Image img = gradient(640, 480);
    for (auto _ : state) {
        const unsigned id = r->createTexture(img, Wrap::Repeat, {});
        // The texture is freed outside the timing, so only the upload is measured, and textures
        // never build up.
        state.PauseTiming();
        r->destroyTexture(id);
        state.ResumeTiming();
    }
}
BENCHMARK(Upload640x480)->Unit(benchmark::kMillisecond);

void RecordFrame500Items(benchmark::State& state)
{
    auto r = make();
    const unsigned mesh = r->createMesh(quad(), {});
    std::vector<DrawItem> items(500);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].mesh = mesh;
        items[i].blend = i % 2 ? Blend::Translucent : Blend::Opaque;
        // The items form a grid 20 wide and 25 high, at x from −10 to 9 and y from −12 to 12. Each
        // sits at z from −30 to −36, in front of a camera looking down −z. Opaque and translucent
        // items alternate.
        items[i].model[3] = glm::vec4(float(i % 20) - 10.0f, float(i / 20) - 12.0f, -30.0f - float(i % 7), 1.0f);
    }
    Frame f;
    f.camera.eye = {0, 0, 0};
    f.camera.target = {0, 0, -1};
    f.items = items;
    // KeepRunning is handed in as the loop condition, so the probe decides how each recorded frame
    // is repeated.
    Probe::recordRepeatedly(*r, f, 640, 480, [&] { return state.KeepRunning(); });
}
BENCHMARK(RecordFrame500Items)->Unit(benchmark::kMicrosecond);

} // namespace
