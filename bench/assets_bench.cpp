#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/manifest_builder.hpp"
#include "assets/validate.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"

namespace fs = std::filesystem;
using namespace vd26::assets;

namespace {

// A tree shaped like the CD's data by size: many small files, some of a few
// MiB and one near 90 MiB, about 256 MiB in all. Kept in
// $VD26_ASSETS_BENCH_TREE when set (scripts/bench hashes the same files with
// sha256sum), otherwise in a temporary folder.
struct DigestTree {
    std::unique_ptr<vd26::fixtures::TempDir> temp;
    fs::path root;
    uint64_t bytes = 0;
    GeneratedManifest manifest;

    DigestTree()
    {
        if (const char* keep = std::getenv("VD26_ASSETS_BENCH_TREE"); keep && *keep) {
            root = fs::path(keep) / "tree";
        } else {
            temp = std::make_unique<vd26::fixtures::TempDir>();
            root = temp->path() / "tree";
        }
        vd26::synthtree::TreeBuilder tree(root);
        tree.text("ZARNVD.EXE", "placeholder");
        uint64_t seed = 0x9E3779B97F4A7C15ull;
        auto fill = [&](std::string_view path, size_t size) {
            std::vector<uint8_t> b(size);
            for (size_t i = 0; i + 8 <= size; i += 8) {
                seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
                for (int k = 0; k < 8; ++k)
                    b[i + k] = static_cast<uint8_t>(seed >> (8 * k));
            }
            tree.file(path, b);
            bytes += size;
        };
        for (int i = 0; i < 3000; ++i)
            fill("AUDIO/PBP/F" + std::to_string(i) + ".BNK", 4096 + (i % 64) * 1024);
        for (int i = 0; i < 16; ++i)
            fill("FE/PACK/M" + std::to_string(i) + ".BIG", (3u << 20) + i * 65536);
        fill("AUDIO/PHRS/PHRS.PBK", 90u << 20);
        manifest = manifestOfTree(root);
    }
};

DigestTree& digestTree()
{
    static DigestTree tree;
    return tree;
}

} // namespace

// Validation of a complete tree against digests: every file read once.
static void BM_ValidateDigests(benchmark::State& state)
{
    DigestTree& t = digestTree();
    for (auto _ : state) {
        const Report r = validate(t.root, t.manifest.entries());
        if (!r.playable)
            state.SkipWithError("tree did not validate");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.bytes));
    state.counters["files"] = static_cast<double>(t.manifest.entries().size());
}
BENCHMARK(BM_ValidateDigests)->Unit(benchmark::kMillisecond)->Iterations(3);

// Validation of the synthetic tree against the built-in manifest, where the
// files without a digest go through their readers.
static void BM_ValidateStructure(benchmark::State& state)
{
    const fs::path& root = vd26::fixtures::sharedTree();
    uint64_t bytes = 0;
    for (auto _ : state) {
        const Report r = validate(root);
        bytes = 0;
        for (const FileResult& f : r.files)
            bytes += f.size;
        benchmark::DoNotOptimize(r.files.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ValidateStructure)->Unit(benchmark::kMillisecond);
