// simrun: plays whole matches headless on the real simulation and prints one
// line per match event and per period change, then the final state hash. The
// same run must print the same lines from every build (Debug under the
// sanitizers, Release, clang) and on every run.
//
//   simrun [--tree DIR [--home N] [--away N]] [--seed N] [--half-minutes N]
//          [--tie-rule N] [--game-speed N] [--max-ticks N] [--trace-hash N]
//          [--fallbacks 1] [--watch N]
//
// The computer plays both sides on the match data of the data tree DIR (the
// teams of the two database indices, 0 and 1 by default; without a tree, on
// empty match data) until the match is over. --trace-hash N adds the state
// hash every N runner ticks, to find where two builds part. --fallbacks 1 adds
// a line with the number of clip starts that fell back to the synthetic tree's
// fallback sequence (zero when every clip is there). --watch N prints match
// control, the ball and every player's state on standard error every N runner
// ticks, to find where a match stands still.
//
//   simrun --demo [--tree DIR] [--trace-hash N] [--watch N] [--record FILE | --play FILE]
//
// The match demo without a window: controller 0 plays for team 1 and a script
// presses its keys (seed 11898, 10740 steps or until the match ends). --record
// keeps each step's 424-byte controller record in FILE; --play takes the
// action words from FILE instead of the script.
//
//   simrun --soak [--tree DIR] [--first N] [--last N] [--max-ticks N]
//
// Plays seeds N..M (0..127 by default; every fourth seed with tie rule 1,
// 200000 runner ticks at most), prints the event counts by kind and the
// match tally (shots, on target, goals, saves and saves beaten within 100
// ticks, woodwork contacts and events, corners, goal kicks) per seed and in
// total, then the shape of play over all seeds (where the attack's front
// player, the defence's deepest and the ball carrier stand), and fails
// (status 1) when a soak check fails (a match that does not end, needs the
// kick-off watchdog or waits out a line-up, skips a whole period at the
// fast-forward frame limit, scores like a degenerate game or lacks the play
// of a working one).
//
// A build configured with -DCMAKE_CXX_FLAGS=-DVD26_SLOT_WATCH also prints on
// standard error, at the end, how often the match words kept under two names
// in one storage word were written over each other's live value or read
// from each other (src/sim/world/slot_watch.hpp); its other lines are the
// same.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "synthtree/tree_clips.hpp"
#include "harness/match_harness.hpp"
#include "sim/data/data.hpp"

namespace {

namespace sim = vd26::sim;
namespace harness = vd26::sim::harness;

int usage()
{
    std::fprintf(stderr,
                 "usage: simrun [--tree DIR [--home N] [--away N]] [--seed N] [--half-minutes N]\n"
                 "              [--tie-rule N] [--game-speed N] [--max-ticks N] [--trace-hash N]\n"
                 "              [--fallbacks 1] [--watch N]\n"
                 "       simrun --demo [--tree DIR] [--trace-hash N] [--record FILE | --play FILE]\n"
                 "       simrun --soak [--tree DIR] [--first N] [--last N] [--max-ticks N]\n");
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

void printLines(const std::vector<std::string>& lines)
{
    for (const auto& line : lines)
        std::printf("%s\n", line.c_str());
}

// Eight times a match through extra time: a match still going is stuck.
constexpr long kSoakMaxTicks = 200000;

struct Args {
    enum Mode { kMatch, kDemo, kSoak } mode = kMatch;
    long seed = harness::kDemoSeed;
    long teams[2] = {0, 1};
    long first = 0, last = 127;
    const char* tree = nullptr;
    const char* record = nullptr;
    const char* play = nullptr;
    sim::Options options = harness::defaultOptions();
    harness::RunSettings run;
    long watchEvery = 0;
};

// --watch N: a line of match control, ball and every player's state
// (b busy, w walking to his place) on
// standard error every N runner ticks, for finding where a match stands
// still.
struct Watch : harness::TickProbe {
    long every = 0;
    long ticks = 0;
    void before(sim::World const&) override {}
    void after(sim::World const& w) override
    {
        if (++ticks % every != 0)
            return;
        const sim::MatchState& m = w.match;
        std::fprintf(stderr, "tick %u phase %d seq %d/%d status %x run %x clock %d ball %d,%d,%d own %d flags %x |",
                     w.timing.tickCount, m.phase, m.sequence, m.sequenceStep, m.status, m.runFlags, m.totalSeconds,
                     w.ball.pos.x, w.ball.pos.y, w.ball.pos.z, w.ball.possessor, w.ball.ballFlags);
        for (int row = 0; row < sim::kRowCount; ++row)
            std::fprintf(stderr, " %x%s", static_cast<unsigned>(w.players[row].stateId),
                         (w.players[row].flags & 0x100) != 0  ? "b"
                         : (w.players[row].flags & 0x80) != 0 ? "w"
                                                              : "");
        std::fprintf(stderr, "\n");
    }
};

// The soak's look at the shape of play: in open play with a player on the
// ball, every eighth runner tick, how far from the goal it attacks the
// possessing team's most advanced outfield player and the defending team's
// deepest one stand, and the ball carrier himself (pitch units from the goal
// line). Forwards who never reach the defensive line leave a gap between the
// first two; a team that never gets near goal shows it in the third.
struct Shape : harness::TickProbe {
    std::vector<int32_t> advanced, deepest, carrier;
    long ticks = 0;
    void before(sim::World const&) override {}
    void after(sim::World const& w) override
    {
        const int row = w.ball.possessor;
        if (++ticks % 8 != 0 || w.match.phase != sim::kPhaseOpenPlay || row < 0 || row >= 2 * sim::kTeamPlayers)
            return;
        const int team = row / sim::kTeamPlayers;
        // Direction 0 attacks the goal at +z.
        const int32_t sign = w.teams[static_cast<size_t>(team)].direction == 0 ? 1 : -1;
        const auto fromGoal = [&](int r) { return w.pitch.halfLength - sign * w.players[r].pos.z; };
        const auto nearest = [&](int t) {
            int32_t best = INT32_MAX;
            for (int r = t * sim::kTeamPlayers; r < (t + 1) * sim::kTeamPlayers; ++r)
                if (w.players[r].slotRole != 0)
                    best = std::min(best, fromGoal(r));
            return best;
        };
        advanced.push_back(nearest(team));
        deepest.push_back(nearest(1 - team));
        carrier.push_back(fromGoal(row));
    }
    static int32_t median(std::vector<int32_t> v)
    {
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    std::string line() const
    {
        long beyond = 0, far = 0, close = 0;
        for (size_t i = 0; i < advanced.size(); ++i)
            beyond += advanced[i] < deepest[i] ? 1 : 0;
        for (const int32_t d : carrier) {
            far += d > 2400 ? 1 : 0;
            close += d <= 800 ? 1 : 0;
        }
        const auto permille = [&](long n) { return carrier.empty() ? 0 : 1000 * n / static_cast<long>(carrier.size()); };
        return "shape: samples " + std::to_string(carrier.size()) + " median most-advanced " +
               std::to_string(median(advanced)) + " deepest-defender " + std::to_string(median(deepest)) +
               " carrier " + std::to_string(median(carrier)) + "; per mille: beyond the defender " +
               std::to_string(permille(beyond)) + ", carrier past 2400 " + std::to_string(permille(far)) +
               ", within 800 " + std::to_string(permille(close));
    }
};

// 0 when parsed, else the exit status.
int parse(int argc, char** argv, Args& a)
{
    int i = 1;
    if (argc >= 2 && std::string_view(argv[1]) == "--demo") {
        a.mode = Args::kDemo;
        i = 2;
    } else if (argc >= 2 && std::string_view(argv[1]) == "--soak") {
        a.mode = Args::kSoak;
        a.run.maxTicks = kSoakMaxTicks;
        i = 2;
    }
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* text = argv[++i];
        if (arg == "--tree") {
            a.tree = text;
            continue;
        }
        if (a.mode == Args::kDemo && (arg == "--record" || arg == "--play")) {
            (arg == "--record" ? a.record : a.play) = text;
            continue;
        }
        long value = 0;
        if (!parseInt(text, value)) {
            std::fprintf(stderr, "simrun: bad value for %s: %s\n", arg.data(), text);
            return 2;
        }
        const bool match = a.mode == Args::kMatch;
        if (arg == "--trace-hash" && value >= 0 && a.mode != Args::kSoak)
            a.run.traceEvery = value;
        else if (arg == "--max-ticks" && value > 0 && a.mode != Args::kDemo)
            a.run.maxTicks = value;
        else if (a.mode != Args::kSoak && arg == "--watch" && value > 0)
            a.watchEvery = value;
        else if (match && arg == "--fallbacks")
            a.run.fallbackSequence = value != 0 ? vd26::synthtree::kTreeFallbackSeq : -1;
        else if (match && arg == "--seed")
            a.seed = value;
        else if (match && arg == "--half-minutes")
            a.options.halfMinutes = static_cast<int32_t>(value);
        else if (match && arg == "--tie-rule")
            a.options.tieRule = static_cast<int32_t>(value);
        else if (match && arg == "--game-speed")
            a.options.gameSpeed = static_cast<int32_t>(value);
        else if (match && (arg == "--home" || arg == "--away") && value >= 0)
            a.teams[arg == "--away"] = value;
        else if (a.mode == Args::kSoak && (arg == "--first" || arg == "--last") && value >= 0 && value < 128)
            (arg == "--first" ? a.first : a.last) = value;
        else
            return usage();
    }
    if (a.record && a.play)
        return usage();
    return 0;
}

int playDemo(const Args& a, const sim::MatchData& data)
{
    std::vector<sim::ControllerState> records;
    harness::DemoSettings settings;
    settings.traceEvery = a.run.traceEvery;
    if (a.play) {
        std::ifstream in(a.play, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "simrun: cannot read %s\n", a.play);
            return 1;
        }
        if (!harness::decodeRecords(bytes, records)) {
            std::fprintf(stderr, "simrun: %s: not a whole number of %zu-byte controller records\n", a.play,
                         sizeof(sim::ControllerState));
            return 1;
        }
        settings.playback = &records;
    }
    // Opened first, so that a path that cannot be written is reported before
    // the match is played.
    std::ofstream out;
    if (a.record) {
        out.open(a.record, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "simrun: cannot write %s\n", a.record);
            return 1;
        }
        settings.record = &records;
    }
    Watch watch;
    watch.every = a.watchEvery;
    if (a.watchEvery > 0)
        settings.probe = &watch;
    const harness::DemoReport report = harness::playDemo(data, harness::defaultOptions(), settings);
    printLines(report.lines);
    if (report.ended)
        std::fprintf(stderr, "%s\n", report.endLine.c_str());
    if (a.record) {
        const std::vector<uint8_t> bytes = harness::encodeRecords(records);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "simrun: cannot write %s\n", a.record);
            return 1;
        }
    }
    return 0;
}

int soak(const Args& a, const sim::MatchData& data)
{
    harness::SoakVerdict verdict;
    harness::EventCounts totals{};
    harness::PlayTally play;
    int matches = 0;
    harness::RunSettings run = a.run;
    run.eventLines = false;
    Shape shape;
    run.probe = &shape;
    for (long seed = a.first; seed <= a.last; ++seed) {
        sim::Options options = a.options;
        if (seed % 4 == 3)
            options.tieRule = 1;
        const harness::MatchReport report = harness::playMatch(data, options, static_cast<unsigned>(seed), run);
        const std::string name = "seed " + std::to_string(seed);
        std::printf("%s\n", harness::countsLine(name, report.events).c_str());
        std::printf("%s\n", harness::tallyLine(name, report.play).c_str());
        std::printf("%s\n", report.lines.back().c_str());
        harness::checkSoakMatch(report, name, verdict);
        play += report.play;
        for (size_t k = 0; k < totals.size(); ++k)
            totals[k] += report.events[k];
        matches += 1;
    }
    harness::checkSoakTotals(totals, matches, verdict);
    harness::checkSoakTally(play, verdict);
    std::printf("%s\n", harness::countsLine("total", totals).c_str());
    std::printf("%s\n", harness::tallyLine("total", play).c_str());
    std::printf("%s\n", shape.line().c_str());
    for (const auto& line : verdict.failures)
        std::printf("FAILED: %s\n", line.c_str());
    std::printf("%d matches, %zu failure(s)\n", matches, verdict.failures.size());
    return verdict.ok() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Args a;
    if (const int status = parse(argc, argv, a))
        return status;
    auto data = std::make_unique<sim::MatchData>();
    std::string why;
    if (a.tree && !harness::loadTreeData(*data, a.tree, static_cast<unsigned>(a.teams[0]),
                                         static_cast<unsigned>(a.teams[1]), why)) {
        std::fprintf(stderr, "simrun: %s: %s\n", a.tree, why.c_str());
        return 1;
    }
    if (a.mode == Args::kDemo)
        return playDemo(a, *data);
    if (a.mode == Args::kSoak)
        return soak(a, *data);
    Watch watch;
    watch.every = a.watchEvery;
    if (a.watchEvery > 0)
        a.run.probe = &watch;
    const harness::MatchReport report =
        harness::playMatch(*data, a.options, static_cast<unsigned>(a.seed), a.run);
    printLines(report.lines);
    if (a.run.fallbackSequence >= 0)
        std::printf("fallback clip starts %ld\n", report.fallbackStarts);
    return report.finished ? 0 : 1;
}
