// simtool: developer harness for the match simulation.
//
//   simtool rng [--seed N] [--count N] [--words]
//       prints the generator's draws after seeding, one per line; with
//       --words also the six state words after each step.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "sim/rng.hpp"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: simtool rng [--seed N] [--count N] [--words]\n");
    return 2;
}

bool parseUnsigned(const char* text, unsigned long long max, unsigned long long& out)
{
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value > max || text[0] == '-')
        return false;
    out = value;
    return true;
}

int runRng(int argc, char** argv)
{
    unsigned long long seed = 11898;
    unsigned long long count = 10;
    bool words = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--words") {
            words = true;
        } else if ((arg == "--seed" || arg == "--count") && i + 1 < argc) {
            const bool isSeed = arg == "--seed";
            if (!parseUnsigned(argv[++i], isSeed ? 0xFFFFFFFFull : 100000000ull, isSeed ? seed : count)) {
                std::fprintf(stderr, "simtool: bad value for %s: %s\n", arg.data(), argv[i]);
                return 2;
            }
        } else {
            return usage();
        }
    }

    vd26::sim::Rng rng;
    vd26::sim::Rng_seed(rng, static_cast<uint32_t>(seed));
    for (unsigned long long n = 0; n < count; ++n) {
        const uint32_t draw = vd26::sim::Rng_step(rng);
        if (words)
            std::printf("%llu %u  r0..r5 %04x %04x %04x %04x %04x %04x\n", n, draw, rng.r0, rng.r1,
                        rng.r2, rng.r3, rng.r4, rng.r5);
        else
            std::printf("%u\n", draw);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "rng") == 0)
        return runRng(argc - 2, argv + 2);
    return usage();
}
