// The front end: construction on the synthetic tree (one read of the packed
// layout archive per screen, 33 of them), the precedence queries and the
// cursor moves of every frame (which must not allocate), and a click on the
// hub.
#include <benchmark/benchmark.h>

#include "app/frontend/fe_flow.hpp"
#include "fixtures/allocations.hpp"
#include "fixtures/temp_dir.hpp"
#include "presentation/compositor/recording_renderer.hpp"

namespace {

using vd26::app::FeFlow;
using vd26::presentation::testkit::RecordingRenderer;

void BM_Construction(benchmark::State& state)
{
    const auto& tree = vd26::fixtures::sharedTree();
    for (auto _ : state) {
        RecordingRenderer renderer;
        FeFlow fe(renderer, tree, "eng");
        benchmark::DoNotOptimize(fe.hubLoaded);
    }
    state.counters["screens/s"] = benchmark::Counter(33.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Construction)->Unit(benchmark::kMillisecond);

// A frame's worth of queries on a front end with a screen open over the hub.
void BM_NameBackMove(benchmark::State& state)
{
    RecordingRenderer renderer;
    FeFlow fe(renderer, vd26::fixtures::sharedTree(), "eng");
    const size_t before = vd26::fixtures::allocationCount();
    for (auto _ : state) {
        fe.openHistory(3);
        fe.move(+1);
        benchmark::DoNotOptimize(fe.screenName());
        fe.back();
        fe.move(-1);
        benchmark::DoNotOptimize(fe.screenName());
    }
    state.counters["allocs/iter"] =
        double(vd26::fixtures::allocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_NameBackMove);

void BM_PointerOnHub(benchmark::State& state)
{
    RecordingRenderer renderer;
    FeFlow fe(renderer, vd26::fixtures::sharedTree(), "eng");
    // The last button in hit order, on a button that only moves the cursor.
    const vd26::formats::LayoutObject* repl = fe.layout06.object("repl");
    fe.pointerX = repl->x + repl->width / 2;
    fe.pointerY = repl->y + repl->height / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(fe.pointerActivate());
}
BENCHMARK(BM_PointerOnHub);

} // namespace
