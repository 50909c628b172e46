// The screen compositor: a warm frame of a 40-object screen (time and
// allocations per call, and no art file read after the first frame), the
// first art lookup that has to walk the tree for its index, and the drawing
// of such a UI frame off screen.
#include <benchmark/benchmark.h>

#include <string>

#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/allocations.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/objects.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "render/batches.hpp"
#include "render/renderer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26::presentation;

// Ten buttons, ten flags, ten labelled boxes, five frames and five labels.
vd26::formats::ScreenLayout fortyObjects()
{
    vd26::formats::ScreenLayout s;
    // Each button takes its own SHAPEID from this list by index; all ten share the same
    // highlighted and pushed shapes.
    const char* buttons[] = {"bt0n", "bt1n", "bt2n", "bt3n", "bt4n", "bt5n", "bt6n", "bt7n", "btnn", "btnd"};
    for (int i = 0; i < 10; ++i)
        s.objects.push_back(testkit::layoutObject(
            2, vd26::format("b{}", i), 16, 16 + 28 * i, 96, 24,
            {{"FNAME", "INGAME"}, {"VPATH", "..\\..\\GLOBAL\\"}, {"SHAPEID", buttons[i]}, {"HILITEDSHAPEID", "bt1n"},
             {"PUSHEDSHAPEID", "bt0d"}}));
    // Flags sit in one row, 32 apart from x = 128, with zero size, and name files F000 to F009
    // through the three-digit format.
    for (int i = 0; i < 10; ++i)
        s.objects.push_back(testkit::layoutObject(0, vd26::format("f{}", i), 128 + 32 * i, 16, 0, 0,
                                   {{"FNAME", vd26::format("F{:03}", i)}, {"VPATH", "..\\..\\GLOBAL\\"},
                                    {"SHAPEID", "f000"}}));
    // The labelled boxes take text ids 20 to 29.
    for (int i = 0; i < 10; ++i)
        s.objects.push_back(testkit::layoutObject(12, vd26::format("x{}", i), 128, 48 + 24 * i, 200, 20,
                                   {{"FNAME", "nullbox"}, {"COLOUR", "0xFF204060"},
                                    {"TEXTID", std::to_string(20 + i)}, {"NORMALCOLOUR", "215"}}));
    for (int i = 0; i < 5; ++i)
        s.objects.push_back(testkit::layoutObject(13, vd26::format("r{}", i), 340, 48 + 30 * i, 120, 24, {{"BOXCOLOUR", "0xFFFFFF00"}}));
    // Label text ids pair i + 1 with i % 3, so i = 4 gives "5,1".
    for (int i = 0; i < 5; ++i)
        s.objects.push_back(testkit::layoutObject(1, vd26::format("t{}", i), 340, 220 + 30 * i, 0, 0,
                                   {{"TEXTID", vd26::format("{},{}", i + 1, i % 3)}}));
    s.hilitePane = "b0";
    return s;
}

// Everything one composite call needs, built around a recording renderer constructed with the
// optional `inner`. Members are constructed in declaration order, so `recorder` must stay declared
// before `text`, which the initializer list hands it.
struct Kit {
    explicit Kit(vd26::render::Renderer* inner = nullptr)
        : recorder(inner), text(recorder, vd26::fixtures::sharedTree(), "eng")
    {
        art.renderer = &recorder;
        art.indexRoot = vd26::fixtures::sharedTree();
        // Layout art comes from FE/PACK/LAYOUTS, found case-insensitively, while indexRoot keeps
        // the whole tree for references that miss there.
        art.base = vd26::findCaseInsensitive(art.indexRoot, "FE/PACK/LAYOUTS");
        // A fixed pointer position and pressed button give every frame the same input state.
        ui.pointerX = 20;
        ui.pointerY = 50;
        ui.pressed = "b3";
    }
    testkit::RecordingRenderer recorder;
    ScreenArt art;
    FeText text;
    FeUiState ui;
    vd26::formats::ScreenLayout screen = fortyObjects();
    vd26::render::SpriteBatch batch;

    FeDrawStats frame()
    {
        // Clearing vertices and draws leaves only the latest frame in the batch; the quads counter
        // depends on that.
        batch.vertices.clear();
        batch.draws.clear();
        return composite(screen, batch, art, &text, nullptr, &ui);
    }
};

void BM_CompositeWarm(benchmark::State& state)
{
    Kit kit;
    // The first frame, outside the timing, fills the file cache and makes the textures. The counts
    // taken here let the counters show anything a warm frame still loads or creates.
    kit.frame();
    const size_t files = kit.art.fileCache.size();
    const int textures = kit.recorder.calls;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = vd26::fixtures::allocationCount();
        benchmark::DoNotOptimize(kit.frame());
        // Allocations are the change in the fixture's counter around each call, averaged per
        // iteration below.
        allocations += vd26::fixtures::allocationCount() - before;
    }
    state.counters["allocs/call"] = double(allocations) / double(state.iterations());
    state.counters["files_after_first"] = double(kit.art.fileCache.size() - files);
    state.counters["textures_after_first"] = double(kit.recorder.calls - textures);
    // Six vertices make one quad.
    state.counters["quads"] = double(kit.batch.vertices.size() / 6);
}
BENCHMARK(BM_CompositeWarm)->Unit(benchmark::kMicrosecond);

// A reference the exact place cannot satisfy: the whole tree is walked.
void BM_FirstLookupWithIndex(benchmark::State& state)
{
    testkit::RecordingRenderer recorder;
    const fs::path tree = vd26::fixtures::sharedTree();
    size_t indexed = 0;
    for (auto _ : state) {
        // A new ScreenArt on each pass starts with an empty index, so every iteration pays for the
        // whole walk.
        ScreenArt art;
        art.renderer = &recorder;
        art.indexRoot = tree;
        art.base = vd26::findCaseInsensitive(tree, "FE/PACK/LAYOUTS");
        benchmark::DoNotOptimize(art.shape("..\\..\\ANIMS\\", "SYNANIM", "an01", -1));
        indexed = art.index.size();
    }
    // The index size after the lookup is reported as the number of stems.
    state.counters["stems"] = double(indexed);
}
BENCHMARK(BM_FirstLookupWithIndex)->Unit(benchmark::kMicrosecond);

void BM_RenderOffscreenUi(benchmark::State& state)
{
    std::unique_ptr<vd26::render::Renderer> renderer;
    // Without a usable Vulkan renderer the benchmark is skipped with the exception's message.
    try {
        renderer = vd26::render::createVulkanRenderer({}, {});
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // The kit records through the Vulkan renderer, so the textures made while compositing are made
    // through it. One frame is composited before timing, so the loop measures only the off-screen
    // draw.
    Kit kit(renderer.get());
    kit.frame();
    vd26::render::Frame frame;
    frame.ui = &kit.batch;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->renderOffscreen(frame, 640, 480));
}
BENCHMARK(BM_RenderOffscreenUi)->Unit(benchmark::kMillisecond);

} // namespace
