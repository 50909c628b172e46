// Replays over the synthetic tree: re-simulating a prepared replay of 270
// steps (the boot included), the per-step hash observer's cost, saving into a
// folder whose index is full, and writing a capture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "app/live/live_match.hpp"
#include "app/live/live_script.hpp"
#include "app/live/match_boot.hpp"
#include "app/live/replay.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/rply.hpp"

using namespace vd26;
namespace fs = std::filesystem;

namespace {

// The third prepared replay, written once.
const fs::path& replay270()
{
    static const fixtures::TempDir dir;
    static const fs::path file = [] {
        app::MatchBoot boot;
        boot.init(fixtures::sharedTree());
        formats::writeRply(dir.path(), "rply0003.dat", app::preparedReplay(boot, 270));
        return dir / "rply0003.dat";
    }();
    return file;
}

// Range 0: no observer; 1: the state hash after every step.
void BM_ReplayFile270(benchmark::State& state)
{
    const bool observed = state.range(0) != 0;
    uint64_t last = 0;
    app::StepObserver observer;
    if (observed)
        observer = [&](uint64_t, uint64_t hash) { last = hash; };
    for (auto _ : state) {
        const auto check = app::replayFile(fixtures::sharedTree(), replay270(), observer);
        if (!check.match)
            state.SkipWithError("no match");
    }
    benchmark::DoNotOptimize(last);
    state.counters["steps/s"] = benchmark::Counter(270, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReplayFile270)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BootAlone(benchmark::State& state)
{
    for (auto _ : state) {
        app::MatchBoot boot;
        benchmark::DoNotOptimize(boot.init(fixtures::sharedTree()));
    }
}
BENCHMARK(BM_BootAlone)->Unit(benchmark::kMillisecond);

// Saving a 600-step replay into a folder whose index has all 100 entries
// taken (and their files there): every save reads the index and lists the
// folder. The folder is refilled outside the timing every 50 saves.
void BM_RecordToFullFolder(benchmark::State& state)
{
    app::ReplayRecorder recorder;
    sim::ControllerState s{};
    for (uint32_t i = 0; i < 600; ++i)
        recorder.append(i, s);
    const auto replay = recorder.build(app::kLiveSeed, 1);
    fixtures::TempDir dir;
    const fs::path user = dir / "user";
    auto refill = [&] {
        fs::remove_all(user);
        fs::create_directories(user);
        std::vector<formats::RplyIndexEntry> index(100);
        for (int n = 1; n <= 100; ++n) {
            index[size_t(n - 1)] = {0, uint8_t(n), vd26::format("rply{:04d}.dat", n)};
            formats::writeRply(user, index[size_t(n - 1)].name, replay);
        }
        formats::writeRplyIndex(user, index);
    };
    int saved = 0;
    for (auto _ : state) {
        if (saved++ % 50 == 0) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(app::recordToUserDir(user, replay));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(replay.serialize().size()));
}
BENCHMARK(BM_RecordToFullFolder)->Unit(benchmark::kMicrosecond);

// A renderer whose off-screen picture is a fixed 640 × 480 image: the PNG
// encoding and the atomic write alone.
class PictureRenderer : public render::Renderer {
public:
    unsigned createTexture(const render::Image&, render::Wrap, std::string_view) override { return 1; }
    unsigned createMesh(const render::MeshData&, std::string_view) override { return 1; }
    void destroyTexture(unsigned) override {}
    void destroyMesh(unsigned) override {}
    void setSettings(const render::RenderSettings& s) override { settings_ = s; }
    const render::RenderSettings& settings() const override { return settings_; }
    bool present(const render::Frame&) override { return true; }
    render::Image renderOffscreen(const render::Frame&, unsigned, unsigned) override
    {
        render::Image image{640, 480, std::vector<uint8_t>(640 * 480 * 4)};
        // A pitch-like picture: bands of green with lines, not a flat colour.
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            const size_t px = i / 4, x = px % 640, y = px / 640;
            const bool line = x % 160 == 0 || y % 120 == 0;
            image.pixels[i] = line ? 255 : uint8_t(40 + (y / 40) % 2 * 20);
            image.pixels[i + 1] = line ? 255 : 140;
            image.pixels[i + 2] = line ? 255 : 40;
            image.pixels[i + 3] = 255;
        }
        return image;
    }
    unsigned validationMessageCount() const override { return 0; }
    std::string deviceName() const override { return "picture"; }

private:
    render::RenderSettings settings_;
};

void BM_SavePng(benchmark::State& state)
{
    PictureRenderer r;
    fixtures::TempDir dir;
    const render::Frame frame;
    for (auto _ : state)
        benchmark::DoNotOptimize(app::savePng(r, frame, dir / "shots" / "live_mid.png"));
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);

} // namespace
