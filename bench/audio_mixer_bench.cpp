// The mixer's pump and render paths on loopback, and call latency and dry
// restarts on OpenAL's null output device with the pump thread running.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/mixer.hpp"
#include "synthtree/audio_writer.hpp"
#include "formats/qkxa.hpp"

using namespace vd26;
using namespace vd26::audio;

namespace {

// OpenAL reads its settings once, at first use.
const bool kNullDevice = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

constexpr unsigned kRate = 22050;

std::vector<int16_t> noise(size_t n, uint32_t seed)
{
    std::vector<int16_t> out(n);
    for (auto& s : out) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        s = static_cast<int16_t>(seed % 8000) - 4000;
    }
    return out;
}

// Ten seconds of stereo QK-XA music in quarter-second blocks.
std::shared_ptr<const std::vector<uint8_t>> music(unsigned rate)
{
    const size_t block = rate / 4;
    synthtree::SchlWriter w;
    w.header(synthtree::PtWriter().channels(2).rate(rate).codec1(7).count(static_cast<uint32_t>(block * 40)));
    const int16_t history[4] = {};
    for (int b = 0; b < 40; ++b) {
        const auto l = formats::qkxa::encodeMono(noise(block, 3 + b));
        const auto r = formats::qkxa::encodeMono(noise(block, 90 + b));
        w.block(static_cast<uint32_t>(block), synthtree::qkxaBlockPayload(history, synthtree::qkxaStereoFromMono(l, r)));
    }
    return std::make_shared<const std::vector<uint8_t>>(w.end().build());
}

formats::Pcm sound(uint32_t channels, size_t frames, uint32_t seed)
{
    return formats::Pcm{kRate, channels, noise(frames * channels, seed)};
}

// One pump step after `frames` frames were played without one.
void pumpStep(benchmark::State& state, int kind, size_t frames)
{
    (void)kNullDevice;
    Mixer m(kRate);
    const auto bytes = music(kRate);
    if (kind == 0)
        m.stream(bytes, formats::scanSchl(*bytes).at(0), 1.0f, true);
    else if (kind == 1)
        m.play(sound(2, 5000, 1), 1.0f, true);
    else
        for (int i = 0; i < 20; ++i)
            m.play(sound(1 + i % 2, 30000, static_cast<uint32_t>(i)), 0.1f, true);
    std::vector<int16_t> out(2 * frames);
    for (auto _ : state) {
        state.PauseTiming();
        MixerTestAccess::renderWithoutPump(m, out);
        state.ResumeTiming();
        MixerTestAccess::pumpStep(m);
    }
    state.counters["refills"] = static_cast<double>(m.stats().refills);
}

} // namespace

static void BM_PumpStepStream(benchmark::State& s) { pumpStep(s, 0, 8192); }
static void BM_PumpStepLoop(benchmark::State& s) { pumpStep(s, 1, 256); }
static void BM_PumpStep20Voices(benchmark::State& s) { pumpStep(s, 2, 256); }
BENCHMARK(BM_PumpStepStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PumpStepLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PumpStep20Voices)->Unit(benchmark::kMicrosecond);

// Seconds of mix rendered per second: a stream and ten voices.
static void BM_RenderRealtime(benchmark::State& state)
{
    Mixer m(kRate);
    const auto bytes = music(kRate);
    m.stream(bytes, formats::scanSchl(*bytes).at(0), 0.5f, true);
    for (int i = 0; i < 10; ++i)
        m.play(sound(1 + i % 2, 20000, static_cast<uint32_t>(i)), 0.1f, true);
    std::vector<int16_t> out(2 * kRate);
    double seconds = 0;
    for (auto _ : state) {
        m.render(out);
        seconds += 1.0;
    }
    state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderRealtime)->Unit(benchmark::kMillisecond);

// How long the main thread waits on the mixer's lock while the pump decodes
// a 48 kHz stream.
static void BM_SetGainWait(benchmark::State& state)
{
    Mixer m;
    const auto bytes = music(48000);
    const unsigned id = m.stream(bytes, formats::scanSchl(*bytes).at(0), 0.5f, true);
    std::vector<double> waits;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        m.setGain(id, 0.5f);
        waits.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::sort(waits.begin(), waits.end());
    state.counters["p50_us"] = waits[waits.size() / 2];
    state.counters["p99_us"] = waits[waits.size() * 99 / 100];
    state.counters["max_us"] = waits.back();
}
BENCHMARK(BM_SetGainWait)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// Restarts of a stream that ran dry during a minute of play.
static void BM_DryRestartsPerMinute(benchmark::State& state)
{
    for (auto _ : state) {
        Mixer m;
        const auto bytes = music(44100);
        m.stream(bytes, formats::scanSchl(*bytes).at(0), 0.5f, true);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        state.counters["dryRestarts"] = static_cast<double>(m.stats().dryRestarts);
        state.counters["refills"] = static_cast<double>(m.stats().refills);
        state.counters["passes"] = static_cast<double>(m.stats().passes);
    }
}
BENCHMARK(BM_DryRestartsPerMinute)->Iterations(1)->Unit(benchmark::kSecond);
