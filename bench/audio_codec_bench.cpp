/*
 * Decode speed of the two audio codecs, each fed data built once by the synthtree writers before
 * timing starts. QK-XA gets ten seconds of a tone encoded mono, or copied into both channels for
 * stereo, and decodes it in one call per iteration. Loquel gets one block of 50 frames in either
 * the residual or the pulse model, full or reduced. The six registered benchmarks at the end each
 * fix one of these choices.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "synthtree/audio_writer.hpp"
#include "formats/lqk.hpp"
#include "formats/qkxa.hpp"

using namespace vd26::synthtree;
using namespace vd26::formats;

namespace {

// Ten seconds of a wobbling tone at 22050 Hz, in QK-XA frames.
std::vector<uint8_t> qkxaFrames(bool stereo)
{
    std::vector<int16_t> tone;
    for (int i = 0; i < 22050 * 10; ++i)
        tone.push_back(static_cast<int16_t>(((i * 131) % 4000 - 2000) * (1 + (i / 3000) % 5)));
    const auto mono = qkxa::encodeMono(tone);
    return stereo ? qkxaStereoFromMono(mono, mono) : mono;
}

void qkxaDecode(benchmark::State& state, uint32_t channels)
{
    const auto frames = qkxaFrames(channels == 2);
    // The frame count takes 15 bytes per channel per frame, so a stereo input of 30000 bytes gives
    // 1000 frames.
    const size_t count = frames.size() / (15 * channels);
    std::vector<int16_t> out;
    size_t samples = 0;
    for (auto _ : state) {
        out.clear();
        // History starts at zero on every pass, so each iteration decodes from the same state.
        int32_t history[4] = {};
        qkxa::decodeFrames(frames, channels, count, history, out);
        samples += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["samples/s"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
    // Two bytes per decoded 16-bit sample.
    state.SetBytesProcessed(static_cast<int64_t>(samples * 2));
}

// 50 frames of speech-like content in one header block: the residual model
// (coefficient 0 code at or above the threshold) or the pulse model.
std::vector<uint8_t> speech(bool pulse, bool reduced, int frames)
{
    LoquelWriter w;
    w.header(reduced, 0, 3, 20);
    for (int f = 0; f < frames; ++f) {
        // Pulse blocks keep coefficient 0 at 20..27 and residual blocks keep it at 36..43, which
        // picks the model named in the comment above.
        const int code0 = pulse ? 20 + f % 8 : 36 + f % 8;
        w.coefficients({code0, 30 + f % 5, 34, 29, 31, 33, 30, 35, 28, 32, 36, 27});
        for (int s = 0; s < 4; ++s) {
            const int n = reduced ? 54 : 108;
            if (reduced)
                w.reducedSubframe(40 + 30 * s, 8, 4 + s, s % 2, 0);
            else
                w.subframe(40 + 30 * s, 8, 4 + s);
            // Each of the four subframes carries 108 values, or 54 when reduced; v cycles through
            // -2..2, and the residual writer gets only its sign.
            for (int i = 0; i < n; ++i) {
                const int v = ((i * 7 + f) % 5) - 2;
                if (pulse)
                    w.pulse(v);
                else
                    w.residual(v > 0 ? 1 : v < 0 ? -1 : 0);
            }
        }
    }
    return w.block(true);
}

void loquelDecode(benchmark::State& state, bool pulse, bool reduced)
{
    constexpr int kFrames = 50;
    const auto block = speech(pulse, reduced, kFrames);
    std::vector<int16_t> out;
    // Reserving the full 50-frame output keeps vector growth out of the timed loop.
    out.reserve(kFrames * lqk::kFrameSamples);
    int64_t frames = 0;
    for (auto _ : state) {
        out.clear();
        // A fresh decoder on each pass, so no decoder state carries between iterations.
        lqk::Decoder d;
        d.decodeBlock(block, kFrames * lqk::kFrameSamples, out);
        frames += kFrames;
        benchmark::DoNotOptimize(out.data());
    }
    // A rate of frames/1e6, inverted, is microseconds per frame: 50 frames in 1 ms gives 0.05 per
    // second, which inverts to 20.
    state.counters["us/frame"] = benchmark::Counter(static_cast<double>(frames) / 1e6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of 22050 Hz speech decoded per second.
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) * lqk::kFrameSamples / 22050.0,
                                                    benchmark::Counter::kIsRate);
}

} // namespace

static void BM_QkXaDecodeMono(benchmark::State& s) { qkxaDecode(s, 1); }
static void BM_QkXaDecodeStereo(benchmark::State& s) { qkxaDecode(s, 2); }
static void BM_LoquelResidualFull(benchmark::State& s) { loquelDecode(s, false, false); }
static void BM_LoquelResidualReduced(benchmark::State& s) { loquelDecode(s, false, true); }
static void BM_LoquelPulseFull(benchmark::State& s) { loquelDecode(s, true, false); }
static void BM_LoquelPulseReduced(benchmark::State& s) { loquelDecode(s, true, true); }
BENCHMARK(BM_QkXaDecodeMono);
BENCHMARK(BM_QkXaDecodeStereo);
BENCHMARK(BM_LoquelResidualFull);
BENCHMARK(BM_LoquelResidualReduced);
BENCHMARK(BM_LoquelPulseFull);
BENCHMARK(BM_LoquelPulseReduced);
