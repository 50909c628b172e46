/*
 * Plays a whole tournament from the data tree's head-to-head resource and checks the competition
 * library at each stage. Each failed check prints a numbered line through Failures and adds to its
 * count, so run returns 1 once any check fails. The stages share Demo's members and need run's
 * order: scanFixtures builds goal-less group results and the knockout fixtures, playGroups fills
 * in the goals, closeGroups takes each group's top two, seedBracket builds the bracket,
 * playKnockouts plays it and finish records the champion. save runs between stages, and a stop
 * request there throws Stopped, which runTournamentDemo turns into status 1.
 */
#include "app/shell/tournament_runs.hpp"

#include <array>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <vector>

#include "app/shell/run_args.hpp"
#include "app/shell/tournament_steps.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "formats/fcdb.hpp"
#include "formats/fcdb_names.hpp"
#include "formats/slot.hpp"
#include "platform/stop_signals.hpp"
#include "tournament/bracket.hpp"
#include "tournament/run.hpp"
#include "tournament/schedule.hpp"
#include "tournament/standings.hpp"
#include "tournament/state.hpp"
#include "tournament/zvdro.hpp"

namespace vd26::app {

namespace fs = std::filesystem;
using namespace vd26::tournament;

// The three gen() calls run in statement order: home, away, coin. Shifting right by 30 keeps the
// top two bits, so 0xC0000000 gives 3 goals and anything below 0x40000000 gives 0.
ResultDraw drawResult(std::mt19937& gen)
{
    ResultDraw d;
    d.homeGoals = static_cast<uint32_t>(gen()) >> 30;
    d.awayGoals = static_cast<uint32_t>(gen()) >> 30;
    d.coin = static_cast<uint32_t>(gen()) & 1u;
    return d;
}

namespace {

// Starts each of the demo's own status lines.
constexpr char kPrefix[] = "vd26-tournament-demo: ";
// A resource of any other size is failure 79, but parsing still goes ahead.
constexpr size_t kResourceSize = 2422;
constexpr uint16_t kResourceTeams = 40;
// Compared against pairs.size() * 3, so it holds for 780 pairs.
constexpr size_t kResourcePairBytes = 2340;
// Slots 0 to this value are saved; any other slot, negative ones included, saves nothing.
constexpr int kLastSavedSlot = 19;

// Finds the team's row in the database and takes the name at the same index in the name table. A
// missing file, an id not in the database, a name table too short for that index, or any exception
// all give "team <id>".
std::string userTeamName(const fs::path& tree, uint16_t id)
{
    try {
        const fs::path db = findCaseInsensitive(tree, "COMMON/FCDB.DBI");
        const fs::path names = findCaseInsensitive(tree, "COMMON/FCDB_ENG.DBI");
        if (!db.empty() && !names.empty()) {
            const auto database = formats::FcdbDatabase::parse(readFile(db), formats::FcdbSchema::Layout68);
            const auto table = formats::FcdbNames::parse(readFile(names));
            for (size_t i = 0; i < database.teams.size(); ++i) {
                if (database.teams[i].id != id)
                    continue;
                if (i < table.teamNames.size())
                    return table.teamNames[i].name;
                break;
            }
        }
    } catch (const std::exception&) {
        // A name is only shown; any trouble falls back to the id.
    }
    return vd26::format("team {}", id);
}

// Thrown by a stage when the program is asked to stop.
struct Stopped {};

// A failure line numbered by the rule it breaks, counted per run.
struct Failures {
    std::ostream& err;
    int count = 0;

    void operator()(int line)
    {
        err << vd26::format("FAIL: tournament_demo line {}\n", line);
        ++count;
    }
};

// One demo run. The stage methods read and write the members below and must run in the order run()
// calls them.
class Demo {
public:
    Demo(const TournamentDemoOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), fail_{err}
    {
    }

    int run();

private:
    bool readResource(const fs::path& path, ZvdroRes& res);
    void scanFixtures();
    void playGroups();
    void closeGroups();
    void seedBracket();
    void playKnockouts();
    void finish();
    void pinnedFixture();
    void save(const char* stage);

    const TournamentDemoOptions& options_;
    std::ostream& out_;
    Failures fail_;

    // Team ids by slot. Slots the resource cannot fill stay 0.
    std::array<uint16_t, kSlotTotal> slots_{};
    int32_t pick_ = -1; // as a 16-bit id, -1 none
    std::vector<Fixture> fixtures_;
    // One row per group fixture, in schedule order. Teams are filled in by scanFixtures and goals
    // by playGroups.
    std::array<std::vector<MatchResult>, kGroupCount> groupResults_;
    // Indexed by each knockout fixture's koIndex.
    std::array<Fixture, kKnockoutCount> knockouts_{};
    TopTwo topTwo_{};
    // Round-of-16 entrants: 2k and 2k + 1 are the home and away sides of knockout match k.
    std::vector<uint32_t> entrants_;
    KnockoutBracket bracket_;
    KnockoutTeams winners_{};
    KnockoutTeams losers_{};
    TournamentState state_;
    // Reseeded by playGroups. The knockout walk then carries on the same stream, so knockout draws
    // depend on how many group draws came first.
    std::mt19937 gen_;
};

// False when the resource does not parse; a size other than the game's is
// failure 79 and the parse still decides.
bool Demo::readResource(const fs::path& path, ZvdroRes& res)
{
    const std::vector<uint8_t> bytes = readFile(path);
    if (bytes.size() != kResourceSize)
        fail_(79);
    // The parse decides the result even after a size failure.
    return parseZvdroRes(bytes, res);
}

// A knockout fixture whose koIndex is outside 0..15 or already seen fails 138, and only in-range
// ones are stored. Each group fixture appends a result whose team ids are looked up by slot index;
// .at throws on a group or slot index out of range.
void Demo::scanFixtures()
{
    std::array<bool, kKnockoutCount> seen{};
    int groupFixtures = 0;
    for (const Fixture& f : fixtures_) {
        if (f.group < 0) {
            if (f.koIndex < 0 || f.koIndex > 15 || seen[static_cast<size_t>(f.koIndex)]) {
                fail_(138);
            }
            if (f.koIndex >= 0 && f.koIndex <= 15) {
                seen[static_cast<size_t>(f.koIndex)] = true;
                knockouts_[static_cast<size_t>(f.koIndex)] = f;
            }
            continue;
        }
        ++groupFixtures;
        groupResults_.at(static_cast<size_t>(f.group))
            .push_back({slots_.at(static_cast<size_t>(f.home.index)), slots_.at(static_cast<size_t>(f.away.index)), 0,
                        0});
    }
    // Every knockout index 0..15 must also appear; each missing one fails 144 once.
    if (groupFixtures != static_cast<int>(kGroupFixtureCount))
        fail_(143);
    for (bool s : seen)
        if (!s)
            fail_(144);
}

// Draws in the same fixture order scanFixtures used, so next[g] pairs each draw with the row
// appended for that fixture.
void Demo::playGroups()
{
    gen_.seed(kResultSeed);
    std::array<size_t, kGroupCount> next{};
    for (const Fixture& f : fixtures_) {
        if (f.group < 0)
            continue;
        const ResultDraw d = drawResult(gen_);
        const auto g = static_cast<size_t>(f.group);
        MatchResult& r = groupResults_[g].at(next[g]++);
        // Goals are 0..3, so the narrowing to uint8_t cannot lose anything.
        r.homeGoals = static_cast<uint8_t>(d.homeGoals);
        r.awayGoals = static_cast<uint8_t>(d.awayGoals);
    }
}

// Every group needs six results and a four-row table. Each row must show three games played, a
// consistent goal difference and 3-for-a-win points. Goals for and against must balance across the
// group. The top two are recorded even when a check fails.
void Demo::closeGroups()
{
    const int win = winPoints(PointsSystem::ThreeForWin);
    const int draw = drawPoints(PointsSystem::ThreeForWin);
    for (size_t g = 0; g < kGroupCount; ++g) {
        if (groupResults_[g].size() != 6)
            fail_(167);
        const auto table = groupTable(slots_, g, groupResults_[g]);
        if (table.size() != 4)
            fail_(169);
        int goalsFor = 0, goalsAgainst = 0;
        for (const StandingsRow& r : table) {
            if (r.played != 3 || r.won + r.drawn + r.lost != 3)
                fail_(172);
            if (r.goalDiff != r.goalsFor - r.goalsAgainst)
                fail_(173);
            if (r.points != r.won * win + r.drawn * draw)
                fail_(174);
            goalsFor += r.goalsFor;
            goalsAgainst += r.goalsAgainst;
        }
        if (goalsFor != goalsAgainst)
            fail_(178);
        topTwo_[g] = topTwoOf(table);
    }
}

void Demo::seedBracket()
{
    // Starts as kNoTeam, so a slot that is never filled shows up as a duplicate in the check
    // below.
    entrants_.assign(16, kNoTeam);
    // Knockout matches 0 to 7 must name group winners or runners-up (191, 192). Matches 8 onward
    // must name earlier knockout results (197).
    for (size_t k = 0; k < 8; ++k) {
        const Fixture& f = knockouts_[k];
        if (f.home.kind != SideKind::GroupPosition || f.away.kind != SideKind::GroupPosition)
            fail_(191);
        const auto placeOk = [](const FixtureSide& s) { return s.position == 1 || s.position == 2; };
        if (!placeOk(f.home) || !placeOk(f.away))
            fail_(192);
        entrants_[2 * k] = groupPlace(topTwo_, f.home);
        entrants_[2 * k + 1] = groupPlace(topTwo_, f.away);
    }
    for (size_t k = 8; k < kKnockoutCount; ++k)
        if (knockouts_[k].home.kind != SideKind::KnockoutResult || knockouts_[k].away.kind != SideKind::KnockoutResult)
            fail_(197);
    // All 16 entrants must differ: 120 pairs, each duplicate pair failing 200.
    for (size_t i = 0; i < entrants_.size(); ++i)
        for (size_t j = i + 1; j < entrants_.size(); ++j)
            if (entrants_[i] == entrants_[j])
                fail_(200);

    bracket_ = KnockoutBracket::makeTree(entrants_, true);
    // The walk and finish rely on the final being match 14 and the third-place match being 15.
    if (bracket_.matches.size() != 16 || bracket_.finalIndex != 14 || bracket_.thirdPlaceIndex != 15)
        fail_(205);
    // Entrant k plays bracket match k / 2, so entrant 5 must sit in match 2. Only the first
    // entrant equal to the pick is checked.
    if (pick_ >= 0) {
        for (size_t k = 0; k < entrants_.size(); ++k) {
            if (entrants_[k] != static_cast<uint32_t>(pick_))
                continue;
            const size_t m = k / 2;
            if (m >= bracket_.matches.size() ||
                (bracket_.matches[m].teamA != entrants_[k] && bracket_.matches[m].teamB != entrants_[k]))
                fail_(210);
            break;
        }
    }
}

void Demo::playKnockouts()
{
    // Reset so a failed or partial bracket leaves kNoTeam rather than the previous run's teams.
    winners_.fill(kNoTeam);
    losers_.fill(kNoTeam);
    walkKnockouts(bracket_, knockouts_, topTwo_, winners_, losers_, gen_, [this](const KnockoutStep& s) {
        // Each knockout match needs both teams known (215), the same teams the schedule's sides
        // name (225) and the bracket accepting its winner (229) and, in a semi-final, its loser
        // (231).
        if (s.match.teamA == kNoTeam || s.match.teamB == kNoTeam)
            fail_(215);
        if (s.match.teamA != s.home || s.match.teamB != s.away)
            fail_(225);
        if (!s.winnerTaken)
            fail_(229);
        if (!s.loserTaken)
            fail_(231);
        // Saves after the last match of each stage.
        if (s.stageEnd)
            save(s.stageEnd);
    });
}

void Demo::save(const char* stage)
{
    // The stages are the demo's steps: TERM or INT ends it before the next.
    if (platform::stopRequested())
        throw Stopped{};
    // The unsigned cast turns -1 into 4294967295, so negative slots fail the same bound as slots
    // above 19.
    if (static_cast<unsigned>(options_.saveSlot) > static_cast<unsigned>(kLastSavedSlot))
        return;
    // The saved results are grouped by group 0..7, not in fixture order.
    state_.groupResults.clear();
    for (const auto& list : groupResults_)
        state_.groupResults.insert(state_.groupResults.end(), list.begin(), list.end());
    state_.koWinners = winners_;
    state_.koLosers = losers_;
    // An exception from saving is not Stopped, so it propagates out of runTournamentDemo.
    saveTournament(options_.slotDir / formats::slotFileName(options_.saveSlot), state_);
    out_ << vd26::format("{}saved slot {:02d} after {}\n", kPrefix, options_.saveSlot, stage);
}

void Demo::finish()
{
    // An out-of-range third-place index from the bracket falls back to the last knockout index.
    const size_t third = bracket_.thirdPlaceIndex < kKnockoutCount ? bracket_.thirdPlaceIndex : kKnockoutCount - 1;
    if (bracket_.champion == kNoTeam)
        fail_(241);
    // The champion must have won match 12 or 13, one of the two matches before the final.
    if (bracket_.champion != winners_[12] && bracket_.champion != winners_[13])
        fail_(242);
    if (winners_[third] == kNoTeam)
        fail_(243);
    state_.champion = bracket_.champion;
    save("final");
}

// A fresh generator with the group seed reproduces the first group draw, which playGroups gives to
// the first group fixture when fixtures_ starts with one. The fixture's group and teams and its
// score are compared with fixed expected values (256, 257).
void Demo::pinnedFixture()
{
    const Fixture& f = fixtures_.front();
    if (f.group < 0) {
        fail_(250);
        return;
    }
    std::mt19937 fresh(kResultSeed);
    const ResultDraw d = drawResult(fresh);
    const uint16_t home = slots_.at(static_cast<size_t>(f.home.index));
    const uint16_t away = slots_.at(static_cast<size_t>(f.away.index));
    out_ << vd26::format("pinned fixture: g{} {} {}-{} {}\n", f.group, home, d.homeGoals, d.awayGoals, away);
    if (f.group != 7 || home != 35 || away != 36)
        fail_(256);
    if (d.homeGoals != 1 || d.awayGoals != 3)
        fail_(257);
}

int Demo::run()
{
    // Status 77 marks a skipped run: no tree, or no resource in it.
    if (!options_.tree) {
        out_ << kPrefix << "VD26_TREE unset, skipping\n";
        return 77;
    }
    const fs::path& tree = *options_.tree;
    ZvdroRes res;
    // The game data comes from a Windows CD: any letter case names the file.
    const fs::path path = findCaseInsensitive(tree, "FE/TEAMHIST.ENG/ZVDRO.RES");
    if (path.empty()) {
        out_ << kPrefix << (tree / "FE" / "TEAMHIST.ENG" / "ZVDRO.RES").string() << " missing, skipping\n";
        return 77;
    }
    // A resource that does not parse ends the run at once with 1, before any numbered check.
    if (!readResource(path, res))
        return 1;

    if (res.teamCount != kResourceTeams || res.teamIds.size() != kResourceTeams ||
        res.pairs.size() * 3 != kResourcePairBytes)
        fail_(82);
    {
        ResPairRec pair;
        // The pair lookup must succeed both ways between the first and tenth team ids.
        const bool both = res.teamIds.size() >= 10 && res.findPair(res.teamIds[0], res.teamIds[9], pair) &&
                          res.findPair(res.teamIds[9], res.teamIds[0], pair);
        if (!both)
            fail_(84);
    }
    // Ids above 255 are skipped; the first kSlotTotal ids that remain fill the slots in order.
    size_t taken = 0;
    for (uint16_t id : res.teamIds) {
        if (taken == kSlotTotal)
            break;
        if (id <= 255)
            slots_[taken++] = id;
    }

    if (options_.pick >= 0) {
        // The pick is taken modulo 65536, so 65543 becomes 7. It must be one of the slots (95).
        pick_ = static_cast<uint16_t>(options_.pick);
        bool among = false;
        for (uint16_t s : slots_)
            among = among || s == pick_;
        if (!among)
            fail_(95);
        out_ << kPrefix << "user team = " << userTeamName(tree, static_cast<uint16_t>(pick_)) << '\n';
    }

    fixtures_ = generateSchedule(slots_, kDefaultScheduleSeed);
    // A second schedule from the same seed must be equal, which checks determinism (102).
    if (fixtures_.size() != kFixtureCount || generateSchedule(slots_, kDefaultScheduleSeed) != fixtures_)
        fail_(102);

    state_.teams = slots_;
    state_.scheduleSeed = kDefaultScheduleSeed;
    state_.koWinners.fill(kNoTeam);
    state_.koLosers.fill(kNoTeam);
    state_.champion = kNoTeam;
    state_.userTeam = pick_ >= 0 ? static_cast<uint32_t>(pick_) : kNoTeam;

    scanFixtures();
    playGroups();
    closeGroups();
    // Filled before the group-stage save so it writes kNoTeam, not zero, for knockout results not
    // yet played.
    winners_.fill(kNoTeam);
    losers_.fill(kNoTeam);
    save("group stage");
    seedBracket();
    playKnockouts();
    finish();
    if (!fixtures_.empty())
        pinnedFixture();
    else
        fail_(250);

    const size_t third = bracket_.thirdPlaceIndex < kKnockoutCount ? bracket_.thirdPlaceIndex : kKnockoutCount - 1;
    out_ << vd26::format("{}champion = {}, third-place winner = {}\n", kPrefix, bracket_.champion, winners_[third]);
    for (size_t g = 0; g < kGroupCount; ++g)
        out_ << vd26::format("group {} winner: {}\n", static_cast<char>('A' + g), topTwo_[g][0]);
    // Failure lines already went to err; the status reflects the count.
    return fail_.count != 0 ? 1 : 0;
}

} // namespace

TournamentDemoOptions tournamentDemoOptionsFromEnv(int pick)
{
    TournamentDemoOptions o;
    o.pick = pick;
    // An empty VD26_TREE counts as unset.
    if (const char* tree = std::getenv("VD26_TREE"); tree && *tree)
        o.tree = fs::path(tree);
    o.saveSlot = saveSlotFrom(std::getenv("VD26_SAVE_SLOT")).value_or(-1);
    // Same unsigned bound as save, so the slot folder is set only for slots 0..19.
    if (static_cast<unsigned>(o.saveSlot) <= static_cast<unsigned>(kLastSavedSlot))
        o.slotDir = defaultSlotDir();
    return o;
}

int runTournamentDemo(const TournamentDemoOptions& options, std::ostream& out, std::ostream& err)
{
    Demo demo(options, out, err);
    try {
        // Only Stopped is turned into 1 here; any other exception reaches the caller.
        return demo.run();
    } catch (const Stopped&) {
        return 1;
    }
}

int runTournamentDemo(int pick)
{
    return runTournamentDemo(tournamentDemoOptionsFromEnv(pick), std::cout, std::cerr);
}

} // namespace vd26::app
