// Replay driver for builds without libFuzzer: runs every file of the corpus
// folders given on the command line through the target, then a bounded number
// of deterministic mutations of them (bit flips, truncations, insertions,
// splices), so a crash once found in the corpus stays fixed and nearby inputs
// are exercised on every test run. Accepts libFuzzer's -runs=N.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Defined by whichever fuzz target is linked with this driver; main calls it once per corpus file
// and once per mutation.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Xorshift generator whose whole state is s; a zero state would stay zero and return 0 forever, so
// main seeds it with a nonzero constant.
struct Rng {
    uint64_t s;
    uint64_t next()
    {
        // The 13, 7, 17 shift triple makes up one 64-bit xorshift step.
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Maps next() into [0, n) by modulo; n = 0 returns 0 instead of dividing by zero.
    size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
};

// Applies one to four random edits to d in place; pool supplies the bytes that case 5 splices in.
void mutate(std::vector<uint8_t>& d, const std::vector<std::vector<uint8_t>>& pool, Rng& rng)
{
    const int steps = 1 + static_cast<int>(rng.below(4));
    for (int i = 0; i < steps; ++i) {
        // below(7) yields 0 to 6; cases 0 to 5 are listed and 6 falls to the swap in default.
        switch (rng.below(7)) {
        case 0:
            if (!d.empty()) d[rng.below(d.size())] ^= static_cast<uint8_t>(1u << rng.below(8));
            break;
        case 1:
            if (!d.empty()) d[rng.below(d.size())] = static_cast<uint8_t>(rng.next());
            break;
        case 2:
            // The new length is in [0, size), so the input always gets shorter: size 10 gives a
            // length from 0 to 9.
            if (!d.empty()) d.resize(rng.below(d.size()));
            break;
        case 3:
            // Position d.size() is allowed, so the byte can also be appended at the end.
            d.insert(d.begin() + static_cast<long>(rng.below(d.size() + 1)), static_cast<uint8_t>(rng.next()));
            break;
        case 4: {
            // Interesting values in a random 32-bit field.
            static const uint32_t kValues[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
            if (d.size() >= 4) {
                const uint32_t v = kValues[rng.below(std::size(kValues))];
                // The offset stays below size - 3 so all four bytes fit; size 4 allows only offset
                // 0. The value is copied in host byte order.
                std::memcpy(d.data() + rng.below(d.size() - 3), &v, 4);
            }
            break;
        }
        case 5:
            if (!pool.empty()) {
                const auto& other = pool[rng.below(pool.size())];
                if (!other.empty()) {
                    const size_t from = rng.below(other.size());
                    // Length runs from 1 to the smaller of 64 and the bytes left after from, so
                    // the copy never passes the end of other; from = other.size() - 1 gives length
                    // 1.
                    const size_t len = 1 + rng.below(std::min<size_t>(64, other.size() - from));
                    d.insert(d.begin() + static_cast<long>(rng.below(d.size() + 1)), other.begin() + static_cast<long>(from),
                             other.begin() + static_cast<long>(from + len));
                }
            }
            break;
        default:
            // The two positions may be the same, which leaves d unchanged.
            if (d.size() > 1) {
                const size_t a = rng.below(d.size()), b = rng.below(d.size());
                std::swap(d[a], d[b]);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Without -runs= this stays 0 and only the corpus is replayed; a negative or non-numeric value
    // also skips the mutation loop.
    long runs = 0;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) {
            runs = std::strtol(arg.c_str() + 6, nullptr, 10);
            continue;
        }
        // Other dash options, such as libFuzzer flags, are ignored.
        if (arg[0] == '-')
            continue;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& e : std::filesystem::directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
            // Sorting makes the replay order independent of the directory iteration order.
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(arg);
        }
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // With no files given, one empty input still runs, and the corpus stays non-empty so
    // corpus[rng.below(...)] has an entry to pick.
    if (corpus.empty())
        corpus.emplace_back();
    for (const auto& c : corpus)
        LLVMFuzzerTestOneInput(c.data(), c.size());
    // A fixed seed makes every run try the same mutations, so a failure reproduces.
    Rng rng{0x9E3779B97F4A7C15ull};
    for (long i = 0; i < runs; ++i) {
        // Each mutation starts from a fresh copy, so corpus entries stay unchanged and edits do
        // not build up across runs.
        auto d = corpus[rng.below(corpus.size())];
        mutate(d, corpus, rng);
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    // Reaching this line means no input aborted or trapped.
    std::printf("%zu corpus inputs and %ld mutations ran clean\n", corpus.size(), runs);
    return 0;
}
