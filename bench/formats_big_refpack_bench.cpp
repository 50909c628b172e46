#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/big_writer.hpp"
#include "fixtures/refpack_writer.hpp"
#include "formats/big.hpp"
#include "formats/refpack.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kStreamSize = 1 << 20;

struct Rng {
    uint32_t s = 20260;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

Bytes literalHeavy()
{
    Rng rng;
    Bytes out(kStreamSize);
    for (auto& b : out)
        b = static_cast<uint8_t>(rng.next());
    return out;
}

// Long runs and large blocks repeated from far back: mostly 4-byte copies.
Bytes longCopies()
{
    Rng rng;
    Bytes block(8192);
    for (auto& b : block)
        b = static_cast<uint8_t>(rng.next());
    Bytes out;
    while (out.size() < kStreamSize) {
        if (rng.next() % 2)
            out.insert(out.end(), 500 + rng.next() % 3000, static_cast<uint8_t>(rng.next()));
        else
            out.insert(out.end(), block.begin(), block.end());
    }
    out.resize(kStreamSize);
    return out;
}

// Noise, runs and short echoes of recent bytes in equal measure.
Bytes mixed()
{
    Rng rng;
    Bytes out;
    while (out.size() < kStreamSize) {
        const uint32_t kind = rng.next() % 3;
        const size_t n = 8 + rng.next() % 120;
        for (size_t i = 0; i < n; ++i) {
            if (kind == 0 || out.size() < 2048)
                out.push_back(static_cast<uint8_t>(rng.next()));
            else if (kind == 1)
                out.push_back(static_cast<uint8_t>(n));
            else
                out.push_back(out[out.size() - 1 - (rng.next() % 2048)]);
        }
    }
    out.resize(kStreamSize);
    return out;
}

// Words from a small vocabulary with a sprinkling of noise, about what the
// game's tables and art pack to (roughly 2:1).
Bytes realistic()
{
    Rng rng;
    std::vector<std::string> words;
    for (int w = 0; w < 2000; ++w) {
        std::string word;
        for (size_t i = 0, n = 3 + rng.next() % 8; i < n; ++i)
            word.push_back(static_cast<char>('a' + rng.next() % 26));
        words.push_back(word + ' ');
    }
    Bytes out;
    while (out.size() < kStreamSize) {
        const auto& w = words[rng.next() % words.size()];
        out.insert(out.end(), w.begin(), w.end());
        for (uint32_t i = rng.next() % 5; i < 2; ++i)
            out.push_back(static_cast<uint8_t>(rng.next()));
    }
    out.resize(kStreamSize);
    return out;
}

void unpack(benchmark::State& state, Bytes (*make)())
{
    const Bytes packed = vd26::fixtures::refpackCompress(make());
    for (auto _ : state) {
        auto out = vd26::formats::refpack::decompress(packed);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kStreamSize));
    state.counters["ratio"] = double(kStreamSize) / double(packed.size());
}

void BM_BigDirectory(benchmark::State& state)
{
    vd26::fixtures::BigWriter writer;
    const auto count = static_cast<size_t>(state.range(0));
    const uint8_t member[16] = {};
    for (size_t i = 0; i < count; ++i)
        writer.add("FE\\ART\\SHAPE" + std::to_string(i) + ".FSH", member);
    const Bytes archive = writer.build();
    const std::string last = "fe/art/shape" + std::to_string(count - 1) + ".fsh";
    for (auto _ : state) {
        const auto big = vd26::formats::BigArchive::parse(archive);
        benchmark::DoNotOptimize(big.find(last));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK_CAPTURE(unpack, literal_heavy, literalHeavy);
BENCHMARK_CAPTURE(unpack, long_copies, longCopies);
BENCHMARK_CAPTURE(unpack, mixed, mixed);
BENCHMARK_CAPTURE(unpack, realistic, realistic);
BENCHMARK(BM_BigDirectory)->Arg(1000)->Arg(5000);
