// The in-game boards: one paused frame of each painter (the record filled as
// the live match fills it, then the board drawn into a fresh sprite batch) on
// the synthetic tree's layouts, and the highlights frame over a full replay
// index of 100 entries, which reads the index and looks for every file.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "app/live/ig_menu.hpp"
#include "app/live/match_boot.hpp"
#include "app/live/replay.hpp"
#include "fixtures/temp_dir.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "render/batches.hpp"
#include "sim/world/world.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26::app;

class Port : public IgMatchPort {
public:
    IgMgmtData buildMgmt() override { return {}; }
    void setCamera(vd26::presentation::CameraMode) override {}
    vd26::formats::RplyFile recording() override { return ReplayRecorder{}.build(kLiveSeed, 0); }
    ReplayCheck replay(const fs::path&) override { return {}; }
};

struct Bench {
    explicit Bench(const fs::path& user) : menu(renderer, vd26::fixtures::sharedTree(), user, port, out, out)
    {
        menu.loadLayouts();
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 14; ++i)
                (i < 11 ? menu.mgmt.teams[t].starters : menu.mgmt.teams[t].substitutes)
                    .push_back({i + 1, "Player " + std::to_string(i + 1), 100});
        world.match.goalCount = 3;
        world.match.goalList[0] = int32_t(600u << 16 | 9u << 8);
        world.match.goalList[1] = int32_t(1200u << 16 | 4u << 8 | 3u);
        world.match.goalList[2] = int32_t(2400u << 16 | 7u << 8 | 5u);
    }
    // One paused frame: the record as the live match fills it, the board drawn.
    size_t frame()
    {
        vd26::render::SpriteBatch batch;
        menu.overlay(batch, 1, [&] { return matchDataOf(boot, world, 570, 430); });
        return batch.vertices.size();
    }

    vd26::presentation::testkit::RecordingRenderer renderer;
    Port port;
    std::ostringstream out;
    IgMenu menu;
    MatchBoot boot;
    vd26::sim::World world;
};

void boardFrame(benchmark::State& state, const char* name)
{
    vd26::fixtures::TempDir user;
    Bench b(user.path());
    b.menu.openBoard(name, kModeTeam);
    b.frame(); // art, fonts and text textures made once
    for (auto _ : state)
        benchmark::DoNotOptimize(b.frame());
    state.counters["quads"] = double(b.frame() / 6);
}

BENCHMARK_CAPTURE(boardFrame, statistics, "igstats");
BENCHMARK_CAPTURE(boardFrame, summary, "igscsum");
BENCHMARK_CAPTURE(boardFrame, formation, "igteam72");
BENCHMARK_CAPTURE(boardFrame, substitution, "igteam73");
BENCHMARK_CAPTURE(boardFrame, marking_list, "manmarks");
BENCHMARK_CAPTURE(boardFrame, camera, "igcamera");
BENCHMARK_CAPTURE(boardFrame, practice, "igpract1");

// The save board over a full index: 100 replays, one a slot.
void highlightsFrame(benchmark::State& state)
{
    vd26::fixtures::TempDir user;
    ReplayRecorder empty;
    for (int i = 0; i < 100; ++i)
        recordToUserDir(user.path(), empty.build(kLiveSeed, 0));
    Bench b(user.path());
    b.menu.openBoard("ighilsav", kModeHighlightSave);
    b.menu.boards->hl = 57;
    b.frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.frame());
    state.counters["quads"] = double(b.frame() / 6);
}

BENCHMARK(highlightsFrame);

} // namespace
