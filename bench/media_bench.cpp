// Commentary and video playback. The commentary's pump pushes a gain to every
// voice each tick; a phrase is decoded when it starts, its segment unpacked
// on first use only. Video playback off screen against decoding alone.
// Run with ALSOFT_DRIVERS=null and VK_ICD_FILENAMES naming Mesa's lavapipe.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/media/commentary.hpp"
#include "app/media/media_kit.hpp"
#include "app/media/video.hpp"
#include "audio/mixer.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/bank_writer.hpp"
#include "formats/dct.hpp"

using namespace vd26;

namespace {

void BM_CommentaryPump20Voices(benchmark::State& state)
{
    audio::Mixer mixer;
    app::Commentary c(&mixer);
    // One minute of speech per voice, so all twenty sound throughout.
    if (!c.loadBank(media_kit::bank(media_kit::sentences({1}, 'b', 60 * media_kit::kRate)))) {
        state.SkipWithError("bank");
        return;
    }
    for (int slot = 0; slot < app::Commentary::kSlots; ++slot)
        c.onStart(slot, 0);
    for (auto _ : state)
        c.pump(1);
    int voices = 0;
    for (int slot = 0; slot < app::Commentary::kSlots; ++slot)
        voices += mixer.playing(c.voice(slot));
    state.counters["voices"] = voices;
}
BENCHMARK(BM_CommentaryPump20Voices);

// The synthetic tree's phrases: Loquel speech, 432 frames a speech frame;
// sentence 1 (ids 110-112) is RefPack-packed.
std::shared_ptr<const std::vector<uint8_t>> treeBank()
{
    static const auto bytes = std::make_shared<const std::vector<uint8_t>>(
        readFile(findCaseInsensitive(fixtures::sharedTree(), "AUDIO/PHRS/PHRS.PBK")));
    return bytes;
}

void BM_CommentaryOnStart(benchmark::State& state)
{
    const auto id = static_cast<unsigned short>(state.range(0));
    app::Commentary c(nullptr);
    c.loadBank(treeBank());
    c.onStart(0, id);  // the segment is unpacked here, once
    for (auto _ : state)
        c.onStart(0, id);
    state.counters["frames"] = c.lastPhraseFrames;
}
BENCHMARK(BM_CommentaryOnStart)->Arg(100)->Arg(110)->Arg(112);

void BM_CommentaryOnStartFirstUse(benchmark::State& state)
{
    const auto id = static_cast<unsigned short>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<app::Commentary>(nullptr);
        c->loadBank(treeBank());
        state.ResumeTiming();
        c->onStart(0, id);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommentaryOnStartFirstUse)->Arg(100)->Arg(110);

constexpr int kMovieFrames = 30;

// Every block coded with a dozen coefficients, as busy as the game's movies.
std::vector<uint8_t> movie(uint16_t width, uint16_t height, int count = kMovieFrames)
{
    std::vector<std::vector<uint8_t>> chunks;
    uint32_t s = 1;
    for (int f = 0; f < count; ++f) {
        synthtree::DctFrameWriter w(width, height, 66);
        for (int mb = 0; mb < (width / 8) * (height / 8); ++mb) {
            w.prefix();
            for (int b = 0; b < 6; ++b) {
                s = s * 1103515245u + 12345u;
                std::vector<std::pair<int, int>> pairs{{0, static_cast<int>(s >> 27) - 16}};
                for (int i = 0; i < 12; ++i)
                    pairs.push_back({static_cast<int>((s >> i) & 1), 1 + static_cast<int>((s >> (i + 3)) % 3)});
                w.block(pairs);
            }
        }
        w.bits(0, 32);
        chunks.push_back(w.chunk());
    }
    return synthtree::dctFile(chunks);
}

void BM_VideoOffscreen(benchmark::State& state)
{
    const auto width = static_cast<uint16_t>(state.range(0));
    const auto height = static_cast<uint16_t>(state.range(1));
    const auto count = static_cast<int>(state.range(2));
    fixtures::TempDir dir;
    const auto file = dir / "BENCH.DCT";
    writeFile(file, movie(width, height, count));
    std::FILE* quiet = std::fopen("/dev/null", "w");
    app::VideoPlayHooks hooks;
    hooks.out = quiet;
    for (auto _ : state) {
        if (app::runVideoPlay(file.string(), 1, width, height, false, hooks) != 0) {
            state.SkipWithError("no Vulkan device");
            break;
        }
    }
    std::fclose(quiet);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
// A whole run includes creating and destroying the renderer: the one-frame
// runs give that cost, to be taken off the thirty-frame ones.
BENCHMARK(BM_VideoOffscreen)
    ->Args({320, 240, 1})
    ->Args({320, 240, kMovieFrames})
    ->Args({640, 480, 1})
    ->Args({640, 480, kMovieFrames})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_VideoDecodeOnly(benchmark::State& state)
{
    const auto width = static_cast<uint16_t>(state.range(0));
    const auto height = static_cast<uint16_t>(state.range(1));
    const auto bytes = movie(width, height);
    const auto frames = formats::dctScan(bytes);
    std::vector<uint8_t> rgba;
    for (auto _ : state) {
        for (const auto& h : frames) {
            const auto frame = formats::dctDecode(std::span<const uint8_t>(bytes).subspan(h.offset, h.size), h);
            formats::dctToRgba(frame, rgba);
            benchmark::DoNotOptimize(rgba.data());
        }
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(kMovieFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VideoDecodeOnly)->Args({320, 240})->Args({640, 480})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
