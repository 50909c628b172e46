/*
 * Benchmarks FSH parsing for an 8-bit paletted and an ARGB8888 image: image() builds one 512 × 512
 * single-entry file in memory before timing, and decode() parses it once per iteration and reports
 * megapixels decoded per second.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "synthtree/fsh_writer.hpp"
#include "formats/fsh.hpp"

using namespace vd26::synthtree;
using namespace vd26::formats;

namespace {

// A 512 x 512 gradient in the given format, paletted ones with their own palette.
std::vector<uint8_t> image(uint8_t type)
{
    constexpr uint16_t kSide = 512;
    std::vector<FshRecord> chain;
    if (type == 0x7B) {
        std::vector<uint8_t> indices(size_t{kSide} * kSide);
        // i >> 9 is the row, since a row holds 512 pixels; e.g. i = 513 gives 513 ^ 1 = 512,
        // stored as 0.
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<uint8_t>(i ^ (i >> 9));
        std::vector<Rgba> pal;
        for (unsigned i = 0; i < 256; ++i)
            pal.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 64, 255});
        chain = {fshBitmapRecord(0x7B, kSide, kSide, indices), fshPaletteRecord(0x2A, pal)};
    } else {
        std::vector<Rgba> px(size_t{kSide} * kSide);
        // Red follows the column's low byte, green the row's low byte.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 9), 32, 255};
        chain = {fshBitmapRecord(type, kSide, kSide, fshEncodeDirect(type, px))};
    }
    const FshEntrySpec spec{"img", chain};
    return fshFile(std::span(&spec, 1));
}

void decode(benchmark::State& state, uint8_t type)
{
    const auto bytes = image(type);
    size_t pixels = 0;
    for (auto _ : state) {
        auto file = FshFile::parse(bytes);
        // Four bytes per decoded pixel, so each parse adds 262,144.
        pixels += file.entries[0].bitmap->rgba.size() / 4;
        benchmark::DoNotOptimize(file);
    }
    // kIsRate divides the total by elapsed seconds, giving Mpx per second.
    state.counters["Mpx"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
}

} // namespace

static void BM_FshDecode8BitPaletted(benchmark::State& state) { decode(state, 0x7B); }
static void BM_FshDecodeArgb8888(benchmark::State& state) { decode(state, 0x7D); }
BENCHMARK(BM_FshDecode8BitPaletted);
BENCHMARK(BM_FshDecodeArgb8888);
