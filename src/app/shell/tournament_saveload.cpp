/*
 * Plays a tournament between team ids 0..kSlotTotal-1 without game data, with user team 7. After
 * each group matchday, each knockout stage and the final it saves the TournamentState to one slot
 * file, loads it back and compares. A failed comparison or check prints a quoted reason and
 * counts, and the count decides the status. runTournamentLoadVerify reads a slot file the way the
 * load screen does, re-encodes it and checks that the decoded state survives. It first creates the
 * slot with this scenario if the file does not exist.
 */
#include <array>
#include <iostream>
#include <vector>

#include "app/shell/tournament_runs.hpp"
#include "app/shell/tournament_steps.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "formats/slot.hpp"
#include "tournament/bracket.hpp"
#include "tournament/run.hpp"
#include "tournament/schedule.hpp"
#include "tournament/standings.hpp"
#include "tournament/state.hpp"

namespace vd26::app {

namespace fs = std::filesystem;
using namespace vd26::tournament;

namespace {

// Any team other than kNoTeam will do, because the load check only needs a user team to be set.
constexpr uint32_t kSaveLoadUserTeam = 7;

class SaveLoad {
public:
    SaveLoad(int slot, fs::path path, std::ostream& out) : slot_(slot), path_(std::move(path)), out_(out) {}

    int run();

private:
    void fail(const char* reason)
    {
        out_ << vd26::format("saveload: FAIL \"{}\"\n", reason);
        ++failures_;
    }
    // Saves the state, loads it back and compares every field.
    bool roundTrip()
    {
        saveTournament(path_, state_);
        return loadTournament(path_) == state_;
    }

    int slot_;
    fs::path path_;
    std::ostream& out_;
    int failures_ = 0;
    TournamentState state_;
    std::array<std::vector<MatchResult>, kGroupCount> groups_;
    std::array<Fixture, kKnockoutCount> knockouts_{};
    TopTwo topTwo_{};
    KnockoutBracket bracket_;
};

// One generator seeded with kResultSeed draws the group results by matchday, then fixture order
// within it, and then carries on into the knockouts.
int SaveLoad::run()
{
    for (size_t i = 0; i < kSlotTotal; ++i)
        state_.teams[i] = static_cast<uint16_t>(i);
    state_.scheduleSeed = kDefaultScheduleSeed;
    state_.koWinners.fill(kNoTeam);
    state_.koLosers.fill(kNoTeam);
    state_.champion = kNoTeam;
    state_.userTeam = kSaveLoadUserTeam;

    const std::vector<Fixture> fixtures = generateSchedule(state_.teams, kDefaultScheduleSeed);
    if (fixtures.size() != kFixtureCount)
        fail("schedule size");
    std::mt19937 gen(kResultSeed);
    // Knockout fixtures with an out-of-range koIndex are dropped without a failure.
    for (const Fixture& f : fixtures)
        if (f.group < 0 && f.koIndex >= 0 && f.koIndex < static_cast<int32_t>(kKnockoutCount))
            knockouts_[static_cast<size_t>(f.koIndex)] = f;

    for (int round = 1; round <= 3; ++round) {
        for (const Fixture& f : fixtures) {
            if (f.group < 0 || f.matchday != round)
                continue;
            const ResultDraw d = drawResult(gen);
            const MatchResult r{state_.teams.at(static_cast<size_t>(f.home.index)),
                                state_.teams.at(static_cast<size_t>(f.away.index)),
                                static_cast<uint8_t>(d.homeGoals), static_cast<uint8_t>(d.awayGoals)};
            groups_.at(static_cast<size_t>(f.group)).push_back(r);
            // groups_ feeds the standings; state_.groupResults, in play order, is what gets saved.
            state_.groupResults.push_back(r);
        }
        const bool same = roundTrip();
        if (!same)
            fail("group stage round state identical");
        out_ << vd26::format("saveload: slot {:02d} round {} saved+loaded, matches={} identical={}\n", slot_, round,
                             state_.groupResults.size(), same ? 1 : 0);
    }

    for (size_t g = 0; g < kGroupCount; ++g)
        topTwo_[g] = topTwoOf(groupTable(state_.teams, g, groups_[g]));
    // All koWinners and koLosers are still kNoTeam here, which is fine because matches 0..7 name
    // group positions only.
    std::vector<uint32_t> entrants(16, kNoTeam);
    for (size_t k = 0; k < 8; ++k) {
        entrants[2 * k] = expectedTeam(knockouts_[k].home, false, topTwo_, state_.koWinners, state_.koLosers);
        entrants[2 * k + 1] = expectedTeam(knockouts_[k].away, false, topTwo_, state_.koWinners, state_.koLosers);
    }
    bracket_ = KnockoutBracket::makeTree(entrants, true);

    // Writes results straight into state_, so each stage-end round trip includes the knockout
    // results played so far.
    walkKnockouts(bracket_, knockouts_, topTwo_, state_.koWinners, state_.koLosers, gen, [this](const KnockoutStep& s) {
        if (s.home == kNoTeam || s.match.teamA != s.home)
            fail("bracket fixture home");
        if (s.away == kNoTeam || s.match.teamB != s.away)
            fail("bracket fixture away");
        if (!s.winnerTaken)
            fail("setWinner");
        if (!s.loserTaken)
            fail("setLoser");
        // Stage ends fall after matches 7, 11, 13 and 15, so the final's result is only
        // round-tripped below.
        if (s.stageEnd && !roundTrip())
            fail("knockout round state identical");
    });

    state_.champion = bracket_.champion;
    if (state_.champion == kNoTeam)
        fail("champion recorded");
    const bool same = roundTrip();
    out_ << vd26::format("saveload: slot {:02d} '{}' final saved+loaded champion={} identical={}\n", slot_,
                         path_.filename().string(), state_.champion, same ? 1 : 0);
    if (!same)
        fail("final state identical");
    return failures_ != 0 ? 1 : 0;
}

} // namespace

int runTournamentSaveLoad(int slot, const fs::path& slotDir, std::ostream& out)
{
    SaveLoad run(slot, slotDir / formats::slotFileName(slot), out);
    return run.run();
}

int runTournamentSaveLoad(int slot, const fs::path& slotDir)
{
    return runTournamentSaveLoad(slot, slotDir, std::cout);
}

int runTournamentLoadVerify(int slot, const fs::path& slotDir, std::ostream& out)
{
    const fs::path path = slotDir / formats::slotFileName(slot);
    std::error_code ec;
    // symlink_status looks at a link itself rather than following it. A missing slot file is first
    // made by playing the scenario.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        out << vd26::format("fe-load: no save in {}, running new-game scenario first\n", slotDir.string());
        // If building the save fails, that failure status is returned and nothing is read.
        if (const int made = runTournamentSaveLoad(slot, slotDir, out))
            return made;
    }
    const std::vector<uint8_t> bytes = readFile(path);
    const formats::SlotSave container = formats::SlotSave::parse(bytes);
    const TournamentState a = decodeState(container.body);
    // Decode, re-encode and decode again: the two decoded states must be equal.
    const TournamentState b = decodeState(encodeState(a));
    // Also needs a champion and a user team, which a finished scenario save always has.
    const bool same = a == b && a.champion != kNoTeam && a.userTeam != kNoTeam;
    const auto& s = container.summary;
    out << vd26::format("fe-load: slot {:02d} summary=[{},{},{},{},{},{}] matches={} champion={} userTeam={} "
                        "identical={}\n",
                        slot, s[0], s[1], s[2], s[3], s[4], s[5], a.groupResults.size(), a.champion, a.userTeam,
                        same ? 1 : 0);
    return same ? 0 : 1;
}

int runTournamentLoadVerify(int slot)
{
    return runTournamentLoadVerify(slot, defaultSlotDir(), std::cout);
}

} // namespace vd26::app
