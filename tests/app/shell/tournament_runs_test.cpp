// The tournament demo on the synthetic tree's head-to-head resource, and the
// save/load checks: every expected team is worked out again through the
// competition library's TournamentRun, not copied from a run's output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/tournament_runs.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/zvdro_writer.hpp"
#include "formats/fcdb_names.hpp"
#include "formats/slot.hpp"
#include "platform/stop_signals.hpp"
#include "tournament/run.hpp"
#include "tournament/state.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26;
using namespace vd26::app;
using testing::HasSubstr;

// Collects one demo run: the status it returned and everything written to its out and err streams;
// status stays -1 until demo() fills it in.
struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

// Builds demo options for a tree. Pick and slot default to -1, which the tests use for no picked
// team and no save (slots outside 0..19 save nothing), and an empty slotDir.
TournamentDemoOptions onTree(const fs::path& tree, int pick = -1, int slot = -1, const fs::path& slotDir = {})
{
    TournamentDemoOptions o;
    o.tree = tree;
    o.pick = pick;
    o.saveSlot = slot;
    o.slotDir = slotDir;
    return o;
}

// Runs the demo against string streams instead of the console, so tests can compare its output
// exactly or search it for substrings.
Output demo(TournamentDemoOptions options)
{
    std::ostringstream out, err;
    Output o;
    o.status = runTournamentDemo(options, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

// Splits on '\n' with getline, so a trailing newline adds no empty last line and empty text gives
// no lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// rfind(start, 0) only looks for a match at position 0, so this is a prefix test; an empty prefix
// matches every line.
std::vector<std::string> linesStarting(const std::string& text, const std::string& start)
{
    std::vector<std::string> found;
    for (const auto& line : linesOf(text))
        if (line.rfind(start, 0) == 0)
            found.push_back(line);
    return found;
}

// The demo's 32 slots: the resource's ids in file order, 255 or below.
std::array<uint16_t, tournament::kSlotTotal> treeSlots()
{
    // Zero-initialised, so if the resource yields fewer than kSlotTotal usable ids, the remaining
    // slots hold 0.
    std::array<uint16_t, tournament::kSlotTotal> slots{};
    size_t n = 0;
    // Ids above 255 are skipped rather than truncated, and once every slot is filled any further
    // ids are ignored.
    for (uint16_t id : synthtree::treeZvdroTeams())
        if (id <= 255 && n < slots.size())
            slots[n++] = id;
    return slots;
}

// The tournament the demo plays, through the library's own runner: group
// matches in schedule order, then the knockout fixtures by index.
tournament::TournamentRun playedInScheduleOrder()
{
    // Default-constructed SeededResults is expected to give the same scores the demo gets, which
    // is what lets this run stand in for the demo's answer.
    tournament::TournamentRun run(treeSlots());
    tournament::SeededResults results;
    for (size_t i = 0; i < run.fixtures().size(); ++i)
        run.playGroupFixture(i, results);
    // Groups must be closed after every group fixture and before any knockout is played, since the
    // knockout draws on the final standings.
    run.closeGroups();
    for (size_t k = 0; k < tournament::kKnockoutCount; ++k)
        run.playKnockout(k, results);
    return run;
}

TEST(TournamentDemo, PlaysTheTreesCompetitionAndAgreesWithTheLibrary)
{
    // Only the tree is set, so the demo runs with no pick and no save slot.
    const Output o = demo(onTree(fixtures::sharedTree()));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const auto run = playedInScheduleOrder();
    EXPECT_THAT(o.out, HasSubstr("pinned fixture: g7 35 1-3 36\n"));
    EXPECT_THAT(o.out, HasSubstr(format("vd26-tournament-demo: champion = {}, third-place winner = {}\n",
                                        run.champion(), run.koWinners()[15])));
    std::string winners;
    // 'A' + g names the groups A, B, C and so on; front() of the standings is the team the demo
    // must print as that group's winner.
    for (size_t g = 0; g < tournament::kGroupCount; ++g)
        winners += format("group {} winner: {}\n", static_cast<char>('A' + g), run.standings(g).front().team);
    EXPECT_THAT(o.out, HasSubstr(winners));
    // The figures a person checks the run against.
    EXPECT_THAT(o.out, HasSubstr("champion = 28, third-place winner = 11"));
    EXPECT_THAT(o.out, HasSubstr("group A winner: 8\ngroup B winner: 10\ngroup C winner: 14\ngroup D winner: 20\n"
                                 "group E winner: 23\ngroup F winner: 28\ngroup G winner: 31\ngroup H winner: 35\n"));
    // With no slot and no pick, neither saved lines nor a user-team line may appear.
    EXPECT_TRUE(linesStarting(o.out, "vd26-tournament-demo: saved").empty());
    EXPECT_TRUE(linesStarting(o.out, "vd26-tournament-demo: user team").empty());
}

TEST(TournamentDemo, SkipsWithoutATreeOrResource)
{
    // Default options carry no tree; the demo reports the unset variable and returns 77 as a skip,
    // not as a failure.
    Output o = demo(TournamentDemoOptions());
    EXPECT_EQ(o.status, 77);
    EXPECT_EQ(o.out, "vd26-tournament-demo: VD26_TREE unset, skipping\n");

    fixtures::TempDir empty;
    // An existing but empty tree still skips, and the message names the expected resource path in
    // upper case.
    o = demo(onTree(empty.path()));
    EXPECT_EQ(o.status, 77);
    EXPECT_EQ(o.out, "vd26-tournament-demo: " + (empty.path() / "FE/TEAMHIST.ENG/ZVDRO.RES").string() +
                         " missing, skipping\n");
}

TEST(TournamentDemo, FindsTheResourceInAnyLetterCase)
{
    fixtures::TempDir dir;
    const auto res = synthtree::writeZvdroRes(synthtree::treeZvdroTeams());
    // Written under a mixed-case path, so the demo must match path parts without regard to letter
    // case.
    writeFile(dir / "fe/TeamHist.eng/zvdro.res", res);
    const Output o = demo(onTree(dir.path()));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_THAT(o.out, HasSubstr("pinned fixture: g7 35 1-3 36\n"));
}

TEST(TournamentDemo, ReportsAResourceOfTheWrongShape)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int status;
        std::string failures;
    };
    // Three damaged resources: one byte short, one byte long, and one holding only 36 teams. Each
    // must give status 1 and exactly the listed failure lines on err.
    auto ids = synthtree::treeZvdroTeams();
    auto full = synthtree::writeZvdroRes(ids);
    auto shortByOne = full;
    shortByOne.pop_back();
    auto longer = full;
    longer.push_back(0);
    // The first 36 ids, fewer than the full list, giving a resource that is well formed but has
    // the wrong team count.
    std::vector<uint16_t> fewer(ids.begin(), ids.begin() + 36);
    const Case cases[] = {
        {"a byte short: no parse", shortByOne, 1, "FAIL: tournament_demo line 79\n"},
        {"a byte over: parses", longer, 1, "FAIL: tournament_demo line 79\n"},
        {"36 teams", synthtree::writeZvdroRes(fewer), 1,
         "FAIL: tournament_demo line 79\nFAIL: tournament_demo line 82\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempDir dir;
        // Each case gets a fresh directory with the bytes at the resource's standard place in the
        // tree.
        writeFile(dir / synthtree::kTreeZvdroRes, c.bytes);
        const Output o = demo(onTree(dir.path()));
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.failures);
    }
}

TEST(TournamentDemo, APickedTeamIsNamedAndCheckedAmongTheSlots)
{
    // Team names come from the tree's FCDB_ENG.DBI, found case-insensitively like the resource.
    const auto names = formats::FcdbNames::parse(
        readFile(findCaseInsensitive(fixtures::sharedTree(), "COMMON/FCDB_ENG.DBI")));
    // The tree's team at index i has id 45 - i; the slots hold the resource's
    // first 32 ids (6 to 37), so team 40 (index 5) is named but has no slot.
    ASSERT_GE(names.teamNames.size(), 40u);
    struct Case {
        int pick;
        int status;
        std::string failures;
        std::string userLine;
    };
    // 99 has neither name nor slot and is printed as "team 99". 40 is named but has no slot. 10 +
    // 65536 is expected to name index 35; by the 45 - i rule that is team 10, so the pick is taken
    // modulo 65536. It also passes, since team 10 holds a slot.
    const Case cases[] = {
        {99, 1, "FAIL: tournament_demo line 95\n", "user team = team 99\n"},
        {40, 1, "FAIL: tournament_demo line 95\n", "user team = " + names.teamNames[5].name + "\n"},
        {10 + 65536, 0, "", "user team = " + names.teamNames[35].name + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        const Output o = demo(onTree(fixtures::sharedTree(), c.pick));
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.failures);
        EXPECT_THAT(o.out, HasSubstr("vd26-tournament-demo: " + c.userLine));
    }
    // A failed run does not make the next one fail.
    EXPECT_EQ(demo(onTree(fixtures::sharedTree())).status, 0);
}

TEST(TournamentDemo, SavesEveryStageToAConfiguredSlot)
{
    fixtures::TempDir dir;
    // Pick 10 and slot 7 saved into a temp folder, so the file can be loaded back below.
    const Output o = demo(onTree(fixtures::sharedTree(), 10, 7, dir.path()));
    ASSERT_EQ(o.status, 0) << o.err;
    // Six saves, one after each stage, with the slot printed as two digits.
    EXPECT_EQ(linesStarting(o.out, "vd26-tournament-demo: saved"),
              (std::vector<std::string>{"vd26-tournament-demo: saved slot 07 after group stage",
                                        "vd26-tournament-demo: saved slot 07 after R16",
                                        "vd26-tournament-demo: saved slot 07 after QF",
                                        "vd26-tournament-demo: saved slot 07 after SF",
                                        "vd26-tournament-demo: saved slot 07 after third-place",
                                        "vd26-tournament-demo: saved slot 07 after final"}));
    // The last save, after the final, must hold the whole tournament.
    const TournamentState saved = loadTournament(dir / "SLOT07.SAV");
    const auto run = playedInScheduleOrder();
    EXPECT_EQ(saved.teams, treeSlots());
    EXPECT_EQ(saved.scheduleSeed, tournament::kDefaultScheduleSeed);
    // 48 group results: 32 teams in 8 groups of 4, with each group playing 6 matches.
    EXPECT_EQ(saved.groupResults.size(), 48u);
    std::vector<tournament::MatchResult> groups;
    // The library keeps results per group, so they are concatenated in group order to match the
    // saved flat list.
    for (size_t g = 0; g < tournament::kGroupCount; ++g)
        groups.insert(groups.end(), run.groupResults(g).begin(), run.groupResults(g).end());
    EXPECT_EQ(saved.groupResults, groups);
    EXPECT_EQ(saved.koWinners, run.koWinners());
    EXPECT_EQ(saved.koLosers, run.koLosers());
    EXPECT_EQ(saved.champion, run.champion());
    EXPECT_EQ(saved.userTeam, 10u);
}

TEST(TournamentDemo, SlotAndTreeFromTheEnvironment)
{
    fixtures::TempDir data;
    struct Case {
        std::optional<std::string> slot;
        int expected;
    };
    // Unset or empty gives -1. "abc" gives 0 and "12x" gives 12, taking only the leading digits.
    // "20" is kept even though it is out of save range. "4294967303", which would wrap to 7 if cut
    // to 32 bits, gives -1 instead.
    const Case cases[] = {{std::nullopt, -1}, {"", -1}, {"7", 7}, {"abc", 0}, {"20", 20}, {"-1", -1}, {"12x", 12},
                          {"4294967303", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot.value_or("(unset)"));
        fixtures::ScopedEnv env({{"VD26_SAVE_SLOT", c.slot}, {"XDG_DATA_HOME", data.path().string()},
                                 {"VD26_TREE", fixtures::sharedTree().string()}});
        const TournamentDemoOptions o = tournamentDemoOptionsFromEnv(3);
        EXPECT_EQ(o.saveSlot, c.expected);
        EXPECT_EQ(o.pick, 3);
        EXPECT_EQ(o.tree, fixtures::sharedTree());
        // The slot folder, XDG_DATA_HOME/vd26-native/user, is only checked for slots the demo
        // would actually save to.
        if (c.expected >= 0 && c.expected <= 19) {
            EXPECT_EQ(o.slotDir, data.path() / "vd26-native" / "user");
        }
    }
    // Slots outside 0..19 save nothing.
    for (int slot : {20, -1}) {
        fixtures::TempDir dir;
        const Output o = demo(onTree(fixtures::sharedTree(), -1, slot, dir.path()));
        EXPECT_TRUE(linesStarting(o.out, "vd26-tournament-demo: saved").empty());
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
    // An empty tree variable is no tree.
    fixtures::ScopedEnv env({{"VD26_TREE", ""}});
    EXPECT_FALSE(tournamentDemoOptionsFromEnv(-1).tree);
}

TEST(TournamentDemo, TermOrIntEndTheDemoBeforeItsNextStageAsAFailure)
{
    fixtures::TempDir dir;
    // Installs the stop handling, then raises SIGINT before the run starts, so the demo sees a
    // pending stop before its first stage.
    platform::catchStopSignals();
    std::raise(SIGINT);
    const Output o = demo(onTree(fixtures::sharedTree(), -1, 7, dir.path()));
    platform::catchStopSignals();
    // The stop ends the run as a failure, before any stage is saved, so the slot folder stays
    // empty.
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(linesStarting(o.out, "vd26-tournament-demo: saved").empty()) << o.out;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The tournament the save/load check plays: ids 0..31, the group matches
// matchday by matchday.
tournament::TournamentRun playedByMatchday()
{
    // Ids 0 to 31 instead of the tree's, so this run does not depend on any resource.
    std::array<uint16_t, tournament::kSlotTotal> ids{};
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<uint16_t>(i);
    tournament::TournamentRun run(ids);
    tournament::SeededResults results;
    // Each pass walks every fixture but plays only that matchday's, giving the
    // matchday-by-matchday order that the save/load run uses.
    for (int day = 1; day <= 3; ++day)
        for (size_t i = 0; i < run.fixtures().size(); ++i)
            if (run.fixtures()[i].matchday == day)
                run.playGroupFixture(i, results);
    run.closeGroups();
    for (size_t k = 0; k < tournament::kKnockoutCount; ++k)
        run.playKnockout(k, results);
    return run;
}

TEST(TournamentSaveLoad, EightSavesEachLoadedBackIdentical)
{
    fixtures::TempDir dir;
    std::ostringstream out;
    EXPECT_EQ(runTournamentSaveLoad(3, dir.path(), out), 0);
    const auto run = playedByMatchday();
    // The champion is pinned here as well, so the expected output is not taken only from the same
    // library it checks.
    EXPECT_EQ(run.champion(), 22u);
    // After each matchday the match count climbs 16, 32, 48, and the final save reports the
    // champion.
    EXPECT_EQ(out.str(), format("saveload: slot 03 round 1 saved+loaded, matches=16 identical=1\n"
                                "saveload: slot 03 round 2 saved+loaded, matches=32 identical=1\n"
                                "saveload: slot 03 round 3 saved+loaded, matches=48 identical=1\n"
                                "saveload: slot 03 'SLOT03.SAV' final saved+loaded champion={} identical=1\n",
                                run.champion()));
    const TournamentState saved = loadTournament(dir / "SLOT03.SAV");
    EXPECT_EQ(saved.koWinners, run.koWinners());
    EXPECT_EQ(saved.koLosers, run.koLosers());
    EXPECT_EQ(saved.userTeam, 7u);

    // A second run on the same slot must write a byte-identical file, so the save contents are
    // fully deterministic.
    const auto first = readFile(dir / "SLOT03.SAV");
    std::ostringstream again;
    EXPECT_EQ(runTournamentSaveLoad(3, dir.path(), again), 0);
    EXPECT_EQ(readFile(dir / "SLOT03.SAV"), first);

    std::ostringstream wide;
    // The save/load run accepts slot 100 and names its file with three digits, unlike the demo's
    // 0..19 range.
    EXPECT_EQ(runTournamentSaveLoad(100, dir.path(), wide), 0);
    EXPECT_TRUE(fs::exists(dir / "SLOT100.SAV"));
    EXPECT_THAT(wide.str(), HasSubstr("saveload: slot 100 'SLOT100.SAV' final"));
}

TEST(TournamentSaveLoad, AnUnwritableFolderThrows)
{
    fixtures::TempDir dir;
    // A regular file passed as the folder makes writing impossible, and the run must throw.
    writeFile(dir / "file", std::vector<uint8_t>{1});
    std::ostringstream out;
    EXPECT_ANY_THROW(runTournamentSaveLoad(1, dir / "file", out));
}

TEST(TournamentLoadVerify, MakesAMissingSlotThenVerifiesIt)
{
    fixtures::TempDir dir;
    std::ostringstream out;
    // With no save present, it prints a notice, runs the save/load scenario, and then verifies the
    // result: six lines in all, ending with the summary.
    EXPECT_EQ(runTournamentLoadVerify(7, dir.path(), out), 0);
    const auto lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 6u) << out.str();
    EXPECT_EQ(lines[0], "fe-load: no save in " + dir.path().string() + ", running new-game scenario first");
    EXPECT_EQ(lines[4].rfind("saveload: slot 07 'SLOT07.SAV' final", 0), 0u);
    EXPECT_EQ(lines[5], "fe-load: slot 07 summary=[1,48,16,22,160242088,7] matches=48 champion=22 userTeam=7 "
                        "identical=1");

    // An existing slot is only read.
    std::ostringstream again;
    // Once the slot exists, only the summary line is printed and the scenario is not run again.
    EXPECT_EQ(runTournamentLoadVerify(7, dir.path(), again), 0);
    EXPECT_EQ(again.str(), lines[5] + "\n");
}

TEST(TournamentLoadVerify, WithoutAChampionOrUserTeamItIsNotIdentical)
{
    fixtures::TempDir dir;
    // The demo without a pick saves user team -1.
    std::ostringstream ignored, err;
    // Pick -1 is stored in the unsigned userTeam and reads back as 4294967295, which makes
    // verification report identical=0 and return 1.
    ASSERT_EQ(runTournamentDemo(onTree(fixtures::sharedTree(), -1, 4, dir.path()), ignored, err),
              0);
    std::ostringstream out;
    EXPECT_EQ(runTournamentLoadVerify(4, dir.path(), out), 1);
    EXPECT_THAT(out.str(), HasSubstr("userTeam=4294967295 identical=0\n"));

    // A default state with a user team but no played tournament must also fail verification.
    TournamentState unfinished;
    unfinished.userTeam = 3;
    saveTournament(dir / "SLOT05.SAV", unfinished);
    std::ostringstream out5;
    EXPECT_EQ(runTournamentLoadVerify(5, dir.path(), out5), 1);
    EXPECT_THAT(out5.str(), HasSubstr("identical=0\n"));
}

TEST(TournamentRuns, TheFrontEndFormsUseTheUsersFolderAndTheEnvironment)
{
    fixtures::TempDir data;
    fixtures::ScopedEnv env({{"XDG_DATA_HOME", data.path().string()},
                             {"VD26_TREE", fixtures::sharedTree().string()},
                             {"VD26_SAVE_SLOT", "6"}});
    // The overloads without streams write to stdout, so it is captured and checked as one block
    // for both calls.
    testing::internal::CaptureStdout();
    const int demoStatus = runTournamentDemo(10);
    const int verifyStatus = runTournamentLoadVerify(6);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(demoStatus, 0);
    EXPECT_EQ(verifyStatus, 0) << out;
    EXPECT_THAT(out, HasSubstr("vd26-tournament-demo: saved slot 06 after final\n"));
    EXPECT_THAT(out, HasSubstr("fe-load: slot 06 summary=[1,48,16,"));
    EXPECT_THAT(out, HasSubstr(" userTeam=10 identical=1\n"));
    EXPECT_TRUE(fs::exists(data / "vd26-native/user/SLOT06.SAV"));

    // A slot that is no number saves to slot 0.
    fixtures::ScopedEnv word({{"VD26_SAVE_SLOT", "abc"}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(runTournamentDemo(-1), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("saved slot 00 after group stage\n"));
    EXPECT_TRUE(fs::exists(data / "vd26-native/user/SLOT00.SAV"));
}

TEST(TournamentLoadVerify, ADamagedSlotThrows)
{
    fixtures::TempDir dir;
    std::ostringstream out;
    ASSERT_EQ(runTournamentSaveLoad(2, dir.path(), out), 0);
    auto bytes = readFile(dir / "SLOT02.SAV");
    // Cutting the file in half must make loading throw before anything is printed.
    bytes.resize(bytes.size() / 2);
    writeFile(dir / "SLOT02.SAV", bytes);
    std::ostringstream verify;
    EXPECT_THROW(runTournamentLoadVerify(2, dir.path(), verify), std::exception);
    EXPECT_EQ(verify.str(), "");
}

} // namespace
