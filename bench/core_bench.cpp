#include <benchmark/benchmark.h>

#include <vector>

#include "core/reader.hpp"

// Throughput of the bounds-checked reader on the word reads every parser uses.
static void BM_ReaderU32(benchmark::State& state)
{
    std::vector<uint8_t> data(1 << 20, 0x5A);
    for (auto _ : state) {
        vd26::Reader r(data);
        uint32_t sum = 0;
        while (r.remaining() >= 4)
            sum += r.u32le();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ReaderU32);
