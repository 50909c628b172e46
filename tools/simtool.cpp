// simtool: developer harness for the match simulation.
//
//   simtool rng [--seed N] [--count N] [--words]
//       prints the generator's draws after seeding, one per line; with
//       --words also the six state words after each step.
//
//   simtool matchdata TREE [--home N] [--away N]
//       loads the match data of the data tree TREE for two teams (team indices,
//       0 and 1 by default) and prints a one-line summary of it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sim/data/data.hpp"
#include "sim/world/rng.hpp"

namespace {

// Prints both command forms to stderr and returns 2, the exit status every argument error in this
// tool uses.
int usage()
{
    std::fprintf(stderr, "usage: simtool rng [--seed N] [--count N] [--words]\n"
                         "       simtool matchdata TREE [--home N] [--away N]\n");
    return 2;
}

// Accepts the whole string or nothing: base 0 lets strtoull read decimal, 0x hex or leading-zero
// octal, so "0x10" gives 16, while overflow (errno), empty or trailing text, values above max and
// a leading minus, which strtoull would otherwise wrap to a huge value, all fail. out is written
// only on success.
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
    // argv starts after the subcommand here, so index 0 is the first option; a value flag given
    // last, with nothing after it, falls through to usage.
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--words") {
            words = true;
        } else if ((arg == "--seed" || arg == "--count") && i + 1 < argc) {
            const bool isSeed = arg == "--seed";
            // The seed is capped at 32 bits because it is narrowed to uint32_t for seeding, and
            // count at 100000000; the same ternary picks which variable receives the parsed value.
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
    // One draw per iteration, so --count 3 prints three lines; with --words each line also shows
    // the six state words as they stand after that draw.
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

int runMatchData(int argc, char** argv)
{
    if (argc < 1)
        return usage();
    const std::filesystem::path root = argv[0];
    unsigned long long teams[2] = {0, 1};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--home" || arg == "--away") && i + 1 < argc) {
            // Indexing by the comparison result sends --home to teams[0] and --away to teams[1];
            // repeating a flag keeps the last value.
            if (!parseUnsigned(argv[++i], 0xFFFFFFFFull, teams[arg == "--away"])) {
                std::fprintf(stderr, "simtool: bad value for %s: %s\n", arg.data(), argv[i]);
                return 2;
            }
        } else {
            return usage();
        }
    }

    namespace sim = vd26::sim;
    // Owned by unique_ptr so the early error returns below free it as well.
    auto data = std::make_unique<sim::MatchData>();
    // Any exception from the loaders is printed as one line and exits with 1, kept apart from the
    // usage status 2.
    try {
        const auto db = sim::loadFcdb(root);
        for (int side = 0; side < 2; ++side)
            data->sheets[side] = sim::makeTeamSheet(db, static_cast<unsigned>(teams[side]));
        if (!sim::loadFormationTables(*data, root)) {
            std::fprintf(stderr, "simtool: GEN4TBLS.VIV formation tables unreadable\n");
            return 1;
        }
        std::string why;
        if (!sim::loadMatchAnimData(*data, root, &why)) {
            std::fprintf(stderr, "simtool: animation data: %s\n", why.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simtool: %s\n", e.what());
        return 1;
    }

    // Counts loaded clips by summing each clip's loaded member, printed as "N of M clips loaded".
    size_t loaded = 0;
    for (const auto& clip : data->animData.clips)
        loaded += clip.loaded;
    const auto& home = data->sheets[0];
    const auto& away = data->sheets[1];
    std::printf("sheets %u (%zu players) v %u (%zu players), formation %s%s, %zu sequences, %zu of %zu clips "
                "loaded, rig %s\n",
                unsigned{home.team.id}, home.players.size(), unsigned{away.team.id}, away.players.size(),
                data->prefix.c_str(), data->hasAtDf ? " with AT/DF" : "", data->animData.sequences.size(), loaded,
                data->animData.clips.size(), data->playerRigLoaded ? "loaded" : "missing");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Each runner gets argc and argv with the program name and subcommand stripped, so it sees
    // only its own options.
    if (argc >= 2 && std::strcmp(argv[1], "rng") == 0)
        return runRng(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "matchdata") == 0)
        return runMatchData(argc - 2, argv + 2);
    return usage();
}
