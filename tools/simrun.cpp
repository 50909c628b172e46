// simrun: runs one whole match headless on the real match control and
// animation, with the players and ball stood in for, and prints one line per match
// event and per period change, then the final state hash. The same run must
// print the same lines from every build (Debug, Release, sanitizers).
//
//   simrun [--tree DIR [--home N] [--away N]] [--seed N] [--half-minutes N]
//          [--tie-rule N] [--game-speed N] [--max-ticks N]
//
// With --tree the match data (team sheets, formation tables, animation data)
// is loaded from the data tree DIR for the teams of the two indices (0 and 1
// by default); without it the match runs on empty match data.
//
//   simrun --script events|laws|anim|walk|ball|flight|kick|onball
//
// plays one of the scripted matches instead (the ones the simulation tests
// check) and prints its lines, the last one with the final state hash.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/data/data.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/doubles/headless_scripts.hpp"

namespace {

constexpr long kDefaultMaxTicks = 2000000;

int usage()
{
    std::fprintf(stderr, "usage: simrun [--tree DIR [--home N] [--away N]] [--seed N] [--half-minutes N]\n"
                         "              [--tie-rule N] [--game-speed N] [--max-ticks N]\n"
                         "       simrun --script events|laws|anim|walk|ball|flight|kick|onball\n");
    return 2;
}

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

int printScript(std::string_view name)
{
    namespace headless = vd26::sim::headless;
    std::vector<std::string> lines;
    if (name == "events")
        lines = headless::playEventsScript();
    else if (name == "laws")
        lines = headless::playLawsScript();
    else if (name == "anim")
        lines = headless::playAnimScript();
    else if (name == "walk")
        lines = headless::playWalkScript();
    else if (name == "ball")
        lines = headless::playBallScript();
    else if (name == "flight")
        lines = headless::playFlightScript();
    else if (name == "kick")
        lines = headless::playKickScript();
    else if (name == "onball")
        lines = headless::playOnBallScript();
    else
        return usage();
    for (const auto& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    namespace sim = vd26::sim;
    long seed = 11898;
    long maxTicks = kDefaultMaxTicks;
    long teams[2] = {0, 1};
    const char* tree = nullptr;
    sim::Options options = sim::headless::defaultOptions();
    if (argc >= 2 && std::string_view(argv[1]) == "--script")
        return argc == 3 ? printScript(argv[2]) : usage();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (arg == "--tree") {
            tree = argv[++i];
            continue;
        }
        long value = 0;
        if (!parseInt(argv[i + 1], value)) {
            std::fprintf(stderr, "simrun: bad value for %s: %s\n", argv[i], argv[i + 1]);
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
        else if (arg == "--max-ticks" && value > 0)
            maxTicks = value;
        else if ((arg == "--home" || arg == "--away") && value >= 0)
            teams[arg == "--away"] = value;
        else
            return usage();
    }

    auto data = std::make_unique<sim::MatchData>();
    std::string why;
    if (tree && !sim::headless::loadTreeData(*data, tree, static_cast<unsigned>(teams[0]),
                                             static_cast<unsigned>(teams[1]), why)) {
        std::fprintf(stderr, "simrun: %s: %s\n", tree, why.c_str());
        return 1;
    }
    const auto result = sim::headless::runMatch(*data, options, static_cast<unsigned>(seed), maxTicks);
    for (const auto& line : result.lines)
        std::printf("%s\n", line.c_str());
    return result.finished ? 0 : 1;
}
