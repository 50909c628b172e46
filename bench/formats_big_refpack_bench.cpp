/*
 * Measures RefPack decompression and the parsing of a BIG archive's directory. Synthetic 1 MiB
 * inputs of differing compressibility are packed by the fixture packer outside the timing and
 * unpacked on each iteration by `unpack`, which reports output bytes per second and the pack
 * ratio. A corpus of files found on the machine plus generated tables and art is built once on
 * first use. It is then unpacked by the checked decoder, by a bare pointer-walking decoder and by
 * plain memcpy, so the three throughputs compare on identical output sizes. A BIG archive of 1000
 * or 5000 members is parsed and searched for its last member.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "formats/big.hpp"
#include "formats/refpack.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kStreamSize = 1 << 20;

struct Rng {
    // A fixed seed makes every generator produce the same bytes on each run.
    uint32_t s = 20260;
    uint32_t next()
    {
        // Xorshift with shifts 13, 17 and 5; a nonzero state never becomes zero.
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
    // Uniform random bytes leave the packer few matches, so most of the output comes from
    // literals.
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
        // Each step appends either a run of 500 to 3499 copies of one random byte or the whole
        // 8192-byte block again.
        if (rng.next() % 2)
            out.insert(out.end(), 500 + rng.next() % 3000, static_cast<uint8_t>(rng.next()));
        else
            out.insert(out.end(), block.begin(), block.end());
    }
    // The last step can overshoot; trimming keeps every input exactly kStreamSize.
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
        // Each chunk holds 8 to 127 bytes of one kind: noise, a run of the chunk length itself, or
        // bytes copied from up to 2048 back.
        const size_t n = 8 + rng.next() % 120;
        for (size_t i = 0; i < n; ++i) {
            // Until 2048 bytes exist, an echo could reach before the start, so those first bytes
            // are always noise; after that, out.size() - 1 - (r % 2048) stays in range.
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
        // Words are 3 to 10 lowercase letters followed by a space.
        for (size_t i = 0, n = 3 + rng.next() % 8; i < n; ++i)
            word.push_back(static_cast<char>('a' + rng.next() % 26));
        words.push_back(word + ' ');
    }
    Bytes out;
    while (out.size() < kStreamSize) {
        const auto& w = words[rng.next() % words.size()];
        out.insert(out.end(), w.begin(), w.end());
        // The noise after a word depends on r % 5: 0 adds two bytes, 1 adds one, and 2 to 4 add
        // none.
        for (uint32_t i = rng.next() % 5; i < 2; ++i)
            out.push_back(static_cast<uint8_t>(rng.next()));
    }
    out.resize(kStreamSize);
    return out;
}

// Eight realistic streams in a row: an output far larger than the caches, as
// the biggest archives unpack to.
Bytes realisticLarge()
{
    const Bytes one = realistic();
    Bytes out;
    for (int i = 0; i < 8; ++i)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

void unpack(benchmark::State& state, Bytes (*make)())
{
    const Bytes plain = make();
    // Packing happens once, outside the timing; only decompression is measured, and throughput
    // counts the unpacked size.
    const Bytes packed = vd26::synthtree::refpackCompress(plain);
    for (auto _ : state) {
        auto out = vd26::formats::refpack::decompress(packed);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
    state.counters["ratio"] = double(plain.size()) / double(packed.size());
}

// A corpus that resembles game data: text, images and program bytes the
// machine already has (whatever of them is present), beside generated tables
// and art, each packed on its own as archive members are.
struct Corpus {
    // plain and packed are parallel: index i of each is the same member, and bytes is the sum of
    // the plain sizes.
    std::vector<Bytes> plain;
    std::vector<Bytes> packed;
    size_t bytes = 0;
};

const Corpus& corpus()
{
    static const Corpus c = [] {
        Corpus out;
        auto add = [&](Bytes b) {
            // A file missing on this machine reads as empty and is skipped. This keeps the two
            // vectors aligned and makes the member count depend on what is installed.
            if (b.empty())
                return;
            out.bytes += b.size();
            out.packed.push_back(vd26::synthtree::refpackCompress(b));
            out.plain.push_back(std::move(b));
        };
        auto file = [](const std::filesystem::path& path, size_t limit) {
            std::ifstream in(path, std::ios::binary);
            Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Each file is capped at 1 MiB.
            if (b.size() > limit)
                b.resize(limit);
            return b;
        };
        for (const char* name : {"GPL-3", "GPL-2", "LGPL-2.1", "Apache-2.0", "GFDL-1.3"})
            add(file(std::filesystem::path("/usr/share/common-licenses") / name, 1 << 20));
        for (const char* path : {"/usr/share/pixmaps/debian-logo.png", "/usr/share/X11/rgb.txt"})
            add(file(path, 1 << 20));
        add(file("/bin/bash", 1 << 20));
        // Eight-bit images: flat areas, gradients and a dithered band, as the
        // front-end art has them.
        Bytes image(640 * 480);
        for (size_t y = 0; y < 480; ++y)
            for (size_t x = 0; x < 640; ++x)
                image[y * 640 + x] = static_cast<uint8_t>(y < 160 ? 12 : y < 320 ? (x / 5) : ((x ^ y) & 3) + 200);
        add(image);
        add(realistic());
        add(mixed());
        return out;
    }();
    return c;
}

// An unchecked decoder in the common public style (pointer walk, byte-wise
// copies, output sized from the header and trusted): the speed a checked
// decoder is measured against. Only ever fed the fixture packer's output.
size_t uncheckedDecode(const uint8_t* in, uint8_t* out)
{
    // The header length comes from the first byte: bits 0x80 and 0x01 pick 5, 6, 8 or 10 bytes to
    // skip, so 0x81 skips 10.
    const bool wide = in[0] & 0x80;
    in += (in[0] & 0x01) ? (wide ? 10 : 8) : (wide ? 6 : 5);
    uint8_t* o = out;
    for (;;) {
        const uint8_t b0 = *in++;
        size_t lit, len = 0, dist = 0;
        // Below 0x80 is a two-byte command: 0 to 3 literals, a copy of 3 to 10 and a distance up
        // to 1024. For example, 0x25 followed by 0x00 gives one literal, length 4 and distance
        // 257.
        if (b0 < 0x80) {
            lit = b0 & 3;
            len = ((b0 >> 2) & 7) + 3;
            dist = ((b0 & 0x60) << 3) + *in++ + 1;
        } else if (b0 < 0xC0) {
            const uint8_t b1 = *in++, b2 = *in++;
            lit = b1 >> 6;
            len = (b0 & 0x3F) + 4;
            dist = ((b1 & 0x3F) << 8) + b2 + 1;
        } else if (b0 < 0xE0) {
            const uint8_t b1 = *in++, b2 = *in++, b3 = *in++;
            lit = b0 & 3;
            len = ((b0 & 0x0C) << 6) + b3 + 5;
            dist = ((b0 & 0x10) << 12) + (b1 << 8) + b2 + 1;
        } else if (b0 < 0xFC) {
            // 0xE0 to 0xFB are literal runs only, 4 to 112 bytes: 0xE0 gives 4 and 0xFB gives (27
            // + 1) * 4 = 112.
            lit = ((b0 & 0x1F) + 1) * 4;
        } else {
            // From 0xFC up, the last 0 to 3 literals end the stream, and the number of bytes
            // written is returned.
            lit = b0 & 3;
            while (lit--)
                *o++ = *in++;
            return static_cast<size_t>(o - out);
        }
        while (lit--)
            *o++ = *in++;
        // Copying byte by byte and forward lets a copy overlap its own output when dist is less
        // than len, repeating recent bytes.
        const uint8_t* src = o - dist;
        while (len--)
            *o++ = *src++;
    }
}

void BM_CorpusChecked(benchmark::State& state)
{
    const Corpus& c = corpus();
    for (auto _ : state)
        for (const auto& p : c.packed) {
            auto out = vd26::formats::refpack::decompress(p);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
    // Only the members actually present are counted, so this varies by machine.
    state.counters["members"] = double(c.packed.size());
    size_t packedBytes = 0;
    for (const auto& p : c.packed)
        packedBytes += p.size();
    state.counters["ratio"] = double(c.bytes) / double(packedBytes);
}

void BM_CorpusUnchecked(benchmark::State& state)
{
    const Corpus& c = corpus();
    for (auto _ : state)
        for (size_t i = 0; i < c.packed.size(); ++i) {
            // The output buffer is sized from the known plain size, and its allocation falls
            // inside the timing, as it does in the memcpy ceiling.
            Bytes out(c.plain[i].size());
            benchmark::DoNotOptimize(uncheckedDecode(c.packed[i].data(), out.data()));
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

// The ceiling: copying the same output bytes into fresh buffers.
void BM_CorpusMemcpy(benchmark::State& state)
{
    const Corpus& c = corpus();
    for (auto _ : state)
        for (const auto& plain : c.plain) {
            Bytes out(plain.size());
            std::memcpy(out.data(), plain.data(), plain.size());
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

void BM_BigDirectory(benchmark::State& state)
{
    vd26::synthtree::BigWriter writer;
    const auto count = static_cast<size_t>(state.range(0));
    // Every member has the same 16 zero bytes; only the size of the directory varies.
    const uint8_t member[16] = {};
    for (size_t i = 0; i < count; ++i)
        writer.add("FE\\ART\\SHAPE" + std::to_string(i) + ".FSH", member);
    const Bytes archive = writer.build();
    // The lookup uses the last member's name, written in lower case with forward slashes.
    const std::string last = "fe/art/shape" + std::to_string(count - 1) + ".fsh";
    for (auto _ : state) {
        const auto big = vd26::formats::BigArchive::parse(archive);
        benchmark::DoNotOptimize(big.find(last));
    }
    // Items are archive members, so items per second counts the directory entries parsed.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

} // namespace

// Each of the five synthetic inputs gets its own unpack run.
BENCHMARK_CAPTURE(unpack, literal_heavy, literalHeavy);
BENCHMARK_CAPTURE(unpack, long_copies, longCopies);
BENCHMARK_CAPTURE(unpack, mixed, mixed);
BENCHMARK_CAPTURE(unpack, realistic, realistic);
BENCHMARK_CAPTURE(unpack, realistic_8mib, realisticLarge);
BENCHMARK(BM_CorpusChecked);
BENCHMARK(BM_CorpusUnchecked);
BENCHMARK(BM_CorpusMemcpy);
BENCHMARK(BM_BigDirectory)->Arg(1000)->Arg(5000);
