// Per-frame and per-load costs of the player pictures: sampling and chaining
// every figure's pose, skinning a model into meshes, a kit's images for one
// look, and laying out a line of text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/pcmd_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/ffn.hpp"
#include "presentation/match/kits.hpp"
#include "presentation/match/pose.hpp"
#include "presentation/match/skin.hpp"
#include "presentation/match/text.hpp"
#include "sim/data/data.hpp"

namespace {

using namespace vd26;
using namespace vd26::presentation;

// The match data is loaded from the shared tree on the first call only and kept on the heap for
// the rest of the run, so every benchmark in this file reuses one copy.
const sim::MatchData& treeData()
{
    static const auto data = [] {
        auto d = std::make_unique<sim::MatchData>();
        sim::loadMatchAnimData(*d, fixtures::sharedTree());
        return d;
    }();
    return *data;
}

// 23 figures a frame, each at its own clip and between two keys.
void BM_PoseAndPalettePerFrame(benchmark::State& state)
{
    const auto& data = treeData();
    const bool mirror = state.range(0) != 0;
    // Only clips with a payload and at least two keys are kept, so each sampled position can fall
    // between two keys.
    std::vector<const formats::AnimClip*> clips;
    for (const auto& c : data.animData.clips)
        if (c.payload && c.payload->keyCount > 1)
            clips.push_back(c.payload.get());
    float t = 0;
    for (auto _ : state) {
        // With fewer than 23 usable clips, figure % clips.size() wraps round and several figures
        // share a clip while their times still differ.
        for (size_t figure = 0; figure < 23; ++figure) {
            const auto& clip = *clips[figure % clips.size()];
            // Each figure is offset in time by its own index, and t moves on by 0.5 each
            // iteration. With 23 figures and 0.5 steps, no two figures ever ask for the same time.
            const float position = clipKey(clip, t + static_cast<float>(figure), true);
            const auto palette = jointPalette(samplePose(data.playerRig, clip, position, {.mirror = mirror}));
            benchmark::DoNotOptimize(palette);
        }
        t += 0.5f;
    }
    // One item is one figure's pose and palette, so items/s is figures per second.
    state.SetItemsProcessed(state.iterations() * 23);
}
BENCHMARK(BM_PoseAndPalettePerFrame)->ArgName("mirror")->Arg(0)->Arg(1);

// A skinned mesh of 250 quads (1,000 corners), two joints on every vertex.
void BM_BuildSkinnedParts(benchmark::State& state)
{
    formats::PcmdModel model = synthtree::playerModel();
    // The rig is taken from the untouched model before any weights are cleared below.
    const auto rig = formats::PlayerRig::fromModel(model);
    // Every joint node's weights are emptied, so only the weights added in the loop below reach
    // the skinning.
    for (size_t j = 0; j < formats::PlayerRig::kJoints; ++j)
        model.nodes[j].weights.clear();
    auto& mesh = model.nodes[synthtree::kPlayerMeshNode];
    mesh.polygons.clear();
    for (uint32_t q = 0; q < 250; ++q) {
        // Each quad gets four fresh corner indices, 4q to 4q+3, so no corner is shared. The second
        // argument cycles through 0, 1 and 2.
        mesh.polygons.push_back(synthtree::pcmdPolygon({4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3}, q % 3));
        for (uint32_t c = 0; c < 4; ++c) {
            // Corner c of quad q goes to joint (q + c) mod kJoints, with 70 of the weight, and to
            // the next node mod 15, with 30. For example, q = 1 and c = 2 give joints 3 and 4.
            const size_t joint = (q + c) % formats::PlayerRig::kJoints;
            model.nodes[joint].weights.push_back({{1, 2, 3}, synthtree::kPlayerMeshNode, 4 * q + c, 70});
            model.nodes[(joint + 1) % 15].weights.push_back({{3, 2, 1}, synthtree::kPlayerMeshNode, 4 * q + c, 30});
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(buildSkinnedParts(model, rig, {}, {}, {}));
    // One item is one of the 1,000 corners.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BuildSkinnedParts);

// A kit of 16 shapes of 64 × 64, a common file of 8 and high and medium face
// strips of 32 × 32, read once; what is measured is building the map.
void BM_ImagesForOneLook(benchmark::State& state)
{
    // The files are written into a temporary folder once, before timing starts, and the folder is
    // removed when the benchmark ends.
    fixtures::TempDir dir;
    synthtree::TreeBuilder tree(dir.path());
    std::vector<formats::Rgba> palette(256, {90, 60, 30, 255});
    const auto shape = [&](std::string name, uint16_t side) {
        std::vector<uint8_t> indices(size_t{side} * side);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<uint8_t>(i % 7 == 0 ? 255 : i);
        return synthtree::FshEntrySpec{std::move(name), {synthtree::fshBitmapRecord(0x7B, side, side, indices),
                                                        synthtree::fshPaletteRecord(0x2A, palette)}};
    };
    const auto write = [&](const std::string& stem, const std::vector<synthtree::FshEntrySpec>& entries) {
        tree.file("INGAME/PLAYER/TEXTURES/" + stem + ".FSH", synthtree::fshFile(entries));
    };
    // The kit holds 16 entries: hjbk at 64, mjbk at 32 and fourteen more at 64.
    std::vector<synthtree::FshEntrySpec> kit{shape("hjbk", 64), shape("mjbk", 32)};
    for (int i = 0; i < 14; ++i)
        kit.push_back(shape("k" + std::to_string(i), 64));
    write("PK001H", kit);
    std::vector<synthtree::FshEntrySpec> common{shape("hhdc", 32), shape("mhdc", 16)};
    for (int i = 0; i < 6; ++i)
        common.push_back(shape("c" + std::to_string(i), 64));
    write("COM_30", common);
    std::vector<synthtree::FshEntrySpec> strips;
    // The three parts with 13 numbers each make 39 entries, zero-padded to two digits: fa00 to
    // fa12, hr00 to hr12 and fh00 to fh12. The same list is written as both the high and the
    // medium file.
    for (const char* part : {"fa", "hr", "fh"})
        for (int i = 0; i < 13; ++i)
            strips.push_back(shape(part + std::string(i < 10 ? "0" : "") + std::to_string(i), 32));
    write("HHIG_30", strips);
    write("HMED_30", strips);

    const GameData data(dir.path());
    const KitTextures kits(data);
    const Look look{.keyLow = 1, .aux = 0, .hair = 4, .facialHair = 2, .face = 7, .shirtNumber = 9};
    (void)kits.imagesFor("PK001H", 30, look); // the files enter the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(kits.imagesFor("PK001H", 30, look));
}
BENCHMARK(BM_ImagesForOneLook);

void BM_LayoutText20Bytes(benchmark::State& state)
{
    formats::FfnFont font;
    font.cellHeight = 16;
    font.atlas.width = 256;
    font.atlas.height = 128;
    // Codes 32 to 127 each get a 16 × 16 cell, sixteen to a row. For example, 'A' (65) sits at x =
    // 16 and y = 64. The last row starts at y = 112, which still fits the 128-pixel atlas.
    for (uint16_t c = 32; c < 128; ++c)
        font.glyphs.push_back({.code = c, .width = 8, .height = 12, .x = static_cast<uint16_t>(c % 16 * 16),
                               .y = static_cast<uint16_t>(c / 16 * 16), .advance = 8, .offsetX = 0, .offsetY = 1});
    const std::string text = "HOME UNITED 2-1 AWAY";
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutText(font, text, 100, 20, 14, 0xFFFFFFFFu));
    // Throughput is counted in bytes of text, 20 per layout.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LayoutText20Bytes);

} // namespace
