// rplycheck TREE FILE [OTHER] [--trace]
//
// Re-simulates a saved replay on a data tree and says whether it ends on the
// hash it stored. With OTHER, a second replay is re-simulated beside it and
// the first step at which the two matches part is named; --trace prints the
// state hash of every step (both, with OTHER).
//
// Exit status: 0 every replay ends on its stored hash, 1 one does not, 2 a
// replay or the tree could not be used.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/live/replay.hpp"

using namespace vd26;

namespace {

std::string fmtHash(uint64_t hash)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    return text;
}

struct Played {
    app::ReplayCheck check;
    std::vector<uint64_t> hashes;
};

Played play(const std::string& tree, const std::string& file)
{
    Played p;
    p.check = app::replayFile(tree, file, [&](uint64_t, uint64_t hash) { p.hashes.push_back(hash); });
    std::printf("%s: steps=%llu stored=0x%016llx computed=0x%016llx match=%d\n", file.c_str(),
                static_cast<unsigned long long>(p.check.steps), static_cast<unsigned long long>(p.check.storedHash),
                static_cast<unsigned long long>(p.check.computedHash), p.check.match ? 1 : 0);
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--trace")
            trace = true;
        else
            files.emplace_back(a);
    }
    if (files.size() < 2 || files.size() > 3) {
        std::fprintf(stderr, "usage: rplycheck TREE FILE [OTHER] [--trace]\n");
        return 2;
    }
    try {
        const Played a = play(files[0], files[1]);
        if (files.size() == 2) {
            if (trace)
                for (size_t i = 0; i < a.hashes.size(); ++i)
                    std::printf("step %zu %s\n", i + 1, fmtHash(a.hashes[i]).c_str());
            return a.check.match ? 0 : 1;
        }
        const Played b = play(files[0], files[2]);
        const size_t n = std::max(a.hashes.size(), b.hashes.size());
        size_t parted = 0;
        for (size_t i = 0; i < n; ++i) {
            const bool both = i < a.hashes.size() && i < b.hashes.size();
            if (trace)
                std::printf("step %zu %s %s\n", i + 1,
                            i < a.hashes.size() ? fmtHash(a.hashes[i]).c_str() : "-",
                            i < b.hashes.size() ? fmtHash(b.hashes[i]).c_str() : "-");
            if (!parted && both && a.hashes[i] != b.hashes[i])
                parted = i + 1;
        }
        if (parted)
            std::printf("first differing step %zu\n", parted);
        else
            std::printf("no differing step in %zu\n", std::min(a.hashes.size(), b.hashes.size()));
        return a.check.match && b.check.match ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rplycheck: %s\n", e.what());
        return 2;
    }
}
