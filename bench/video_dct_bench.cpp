/*
 * Times DCT frame decoding on synthetic chunks, conversion of one decoded frame to RGBA, and
 * parsing of a nested phrase bank. Every input is built once, before its timed loop, by the
 * synthtree writers, so only the decode, the conversion or the parse is measured. The dense and
 * sparse frames at two sizes show how decode time depends on how many blocks are coded.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "synthtree/audio_writer.hpp"
#include "synthtree/bank_writer.hpp"
#include "synthtree/big_writer.hpp"
#include "formats/dct.hpp"
#include "formats/phrase_bank.hpp"

using namespace vd26::synthtree;
using namespace vd26::formats;

namespace {

// Dense: every block coded with 24 coefficients. Sparse: one block in four
// coded, with its DC term only (the transform is skipped).
std::vector<uint8_t> frameChunk(uint16_t width, uint16_t height, bool dense)
{
    DctFrameWriter w(width, height, 66);
    uint32_t s = 1;
    // There is one macroblock for each 8x8 area: 320x240 gives 40 * 30 = 1200.
    const int macroblocks = (width / 8) * (height / 8);
    for (int mb = 0; mb < macroblocks; ++mb) {
        w.prefix();
        // Each macroblock carries six blocks, each either coded or skipped.
        for (int b = 0; b < 6; ++b) {
            // One generator step per block, seeded the same way each time, so every run builds the
            // same chunk.
            s = s * 1103515245u + 12345u;
            if (dense) {
                std::vector<std::pair<int, int>> pairs;
                for (int i = 0; i < 24; ++i)
                    pairs.push_back({static_cast<int>((s >> (i % 16)) & 1), 1 + static_cast<int>((s >> i) % 5)});
                w.block(pairs);
            } else if ((mb + b) % 4 == 0) {
                w.block({{0, static_cast<int>(s >> 28) - 8}});
            } else {
                w.skip();
            }
        }
    }
    w.bits(0, 32);
    return w.chunk();
}

void decode(benchmark::State& state, uint16_t width, uint16_t height, bool dense)
{
    const auto chunk = frameChunk(width, height, dense);
    // The header carries the frame size and the chunk's byte length.
    const DctFrameHeader header{width, height, static_cast<uint32_t>(chunk.size()), 0};
    for (auto _ : state) {
        auto frame = dctDecode(chunk, header);
        benchmark::DoNotOptimize(frame.y.data());
    }
    // An iteration-invariant rate of 1e-3, inverted, gives elapsed time / (1e-3 * iterations),
    // that is milliseconds per frame.
    state.counters["ms/frame"] = benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

} // namespace

static void BM_DctDecode320Dense(benchmark::State& s) { decode(s, 320, 240, true); }
static void BM_DctDecode320Sparse(benchmark::State& s) { decode(s, 320, 240, false); }
static void BM_DctDecode640Dense(benchmark::State& s) { decode(s, 640, 480, true); }
static void BM_DctDecode640Sparse(benchmark::State& s) { decode(s, 640, 480, false); }
BENCHMARK(BM_DctDecode320Dense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DctDecode320Sparse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DctDecode640Dense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DctDecode640Sparse)->Unit(benchmark::kMillisecond);

static void BM_DctToRgba640(benchmark::State& state)
{
    const auto chunk = frameChunk(640, 480, false);
    // The sparse frame is decoded once, outside the loop, so only the colour conversion is timed.
    const auto frame = dctDecode(chunk, {640, 480, static_cast<uint32_t>(chunk.size()), 0});
    std::vector<uint8_t> rgba;
    int64_t pixels = 0;
    for (auto _ : state) {
        dctToRgba(frame, rgba);
        // Counts 307200 pixels per iteration; the rate counter divides the total, in millions, by
        // the elapsed time.
        pixels += 640 * 480;
        benchmark::DoNotOptimize(rgba.data());
    }
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DctToRgba640);

// 1,000 phrases in 100 sentences of 10.
static void BM_PhraseBankParse1000(benchmark::State& state)
{
    BigWriter bank;
    // Builds an archive of 100 segment archives, each holding 10 phrases.
    for (int s = 0; s < 100; ++s) {
        BigWriter segment;
        for (int p = 0; p < 10; ++p) {
            // Each phrase is a 20-byte prefix with its index in byte 18, followed by the sound
            // payload.
            std::vector<uint8_t> phrase(20, 0);
            phrase[18] = static_cast<uint8_t>(p);
            const auto sound =
                ptSound(PtWriter().codec1(9).count(432).record(6, 'a'), std::vector<uint8_t>(200, 0x55), 20);
            phrase.insert(phrase.end(), sound.begin(), sound.end());
            segment.add("P" + std::to_string(p), phrase);
        }
        bank.add("S" + std::to_string(s), segment.build());
    }
    // The bank is serialised once; the loop times only the parse.
    const auto bytes = bank.build();
    for (auto _ : state) {
        auto b = PhraseBank::parse(bytes, false);
        benchmark::DoNotOptimize(b.phrases.data());
    }
}
BENCHMARK(BM_PhraseBankParse1000)->Unit(benchmark::kMicrosecond);
