// Painters of the options screen, an in-game option page, the controller
// pop-up and the largest league-configuration screen, one frame per
// iteration, on the synthetic tree with a renderer that only records; and
// the reading of a "ROWS" list of 1,000 numbers.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/pad_axes.hpp"
#include "config/settings.hpp"
#include "fixtures/temp_dir.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "render/batches.hpp"

namespace {

using vd26::app::FeFlow;
using vd26::presentation::testkit::RecordingRenderer;

// One pad whose stick sits half way.
class OnePad : public vd26::app::PadAxisSource {
public:
    std::vector<int> openPads() const override { return {3}; }
    std::optional<int> axis(int id, int) const override { return id == 3 ? std::optional<int>(16384) : std::nullopt; }
};

void paintFrames(benchmark::State& state, const std::function<void(FeFlow&)>& open,
                 vd26::presentation::FeDrawStats (FeFlow::*painter)(vd26::render::SpriteBatch&) const)
{
    RecordingRenderer renderer;
    FeFlow fe(renderer, vd26::fixtures::sharedTree(), "eng");
    vd26::config::Settings settings;
    fe.settings = &settings;
    OnePad pad;
    fe.padAxes = &pad;
    open(fe);
    vd26::render::SpriteBatch batch;
    size_t quads = 0;
    for (auto _ : state) {
        batch.vertices.clear();
        batch.draws.clear();
        benchmark::DoNotOptimize((fe.*painter)(batch));
        quads = batch.vertices.size() / 6;
    }
    state.counters["quads"] = double(quads);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawOptions(benchmark::State& state)
{
    paintFrames(state, [](FeFlow& fe) { fe.openOptions(); fe.optRow = 1; }, &FeFlow::drawOptions);
}
BENCHMARK(BM_DrawOptions);

void BM_DrawIgOptns(benchmark::State& state)
{
    paintFrames(state, [](FeFlow& fe) { fe.openIgOptns(1); fe.igCursor = 7; }, &FeFlow::drawIgOptns);
}
BENCHMARK(BM_DrawIgOptns);

void BM_DrawPopupControl1(benchmark::State& state)
{
    paintFrames(state, [](FeFlow& fe) { fe.openPopup("control1", false); }, &FeFlow::drawPopup);
}
BENCHMARK(BM_DrawPopupControl1);

void BM_DrawLeagueCfg80(benchmark::State& state)
{
    paintFrames(state, [](FeFlow& fe) { fe.openLeagueCfg(80); fe.cfgTeamRow = 14; }, &FeFlow::drawLeagueCfg);
}
BENCHMARK(BM_DrawLeagueCfg80);

void BM_ParseIgRows(benchmark::State& state)
{
    // 1,000 numbers: a count, then rows of text id, 0, two choices.
    std::string rows = "199";
    for (int r = 0; r < 199; ++r)
        rows += ",1" + std::to_string(r) + ", 0,2,  7,-8";
    rows += ",1,2,3,4";
    for (auto _ : state)
        benchmark::DoNotOptimize(FeFlow::parseIgRows(rows));
    state.counters["numbers/s"] = benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseIgRows);

} // namespace
