// simrun: runs one whole match headless on the match-control doubles and
// prints every period start and end and the final state hash. The same run
// must print the same lines from every build (Debug, Release, sanitizers).
//
//   simrun [--seed N] [--half-minutes N] [--tie-rule N] [--game-speed N]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sim/doubles/headless_match.hpp"

namespace {

bool parseInt(const char* text, long& out)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value < -1000000 || value > 0xFFFFFFFFl)
        return false;
    out = value;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long seed = 11898;
    vd26::sim::Options options;
    options.tieRule = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        long value = 0;
        if (i + 1 >= argc || !parseInt(argv[i + 1], value)) {
            std::fprintf(stderr, "usage: simrun [--seed N] [--half-minutes N] [--tie-rule N] [--game-speed N]\n");
            return 2;
        }
        ++i;
        if (arg == "--seed")
            seed = value;
        else if (arg == "--half-minutes")
            options.halfMinutes = static_cast<int32_t>(value);
        else if (arg == "--tie-rule")
            options.tieRule = static_cast<int32_t>(value);
        else if (arg == "--game-speed")
            options.gameSpeed = static_cast<int32_t>(value);
        else {
            std::fprintf(stderr, "simrun: unknown option %s\n", argv[i - 1]);
            return 2;
        }
    }
    const auto result = vd26::sim::doubles::runHeadlessMatch(options, static_cast<unsigned>(seed), 10000000);
    for (const auto& line : result.lines)
        std::printf("%s\n", line.c_str());
    return result.finished ? 0 : 1;
}
