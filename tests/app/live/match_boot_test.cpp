/*
 * Tests MatchBoot, which reads a game tree into what a match plays from: two team sheets, team
 * names and abbreviations, animation clips and the global palette. Each case copies the shared
 * synthetic tree into a temporary directory and damages a file. It then runs init with standard
 * output and error captured and compares success, the one-line "skip:" reason and what was loaded.
 * Teams are chosen through chooseTeams or bootTeams. A refused pair gives way to teams 0 and 26,
 * and init then plays from the database the choice was read from.
 */
#include "app/live/match_boot.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fclg_writer.hpp"
#include "synthtree/fcdb_writer.hpp"
#include "synthtree/tree_database.hpp"
#include "formats/palette.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

// A copy of the synthetic tree that a case may damage.
struct TreeCopy {
    // dir is declared before root, and members are built in declaration order, so dir exists when
    // root is formed from it.
    fixtures::TempDir dir;
    fs::path root = dir / "tree";

    // Each case damages its own recursive copy, so the shared tree stays whole for the others.
    TreeCopy() { fs::copy(fixtures::sharedTree(), root, fs::copy_options::recursive); }

    fs::path at(const char* rel) const
    {
        // Names are found whatever their case, as with a lower-case fcdb.dbi, and a name that is
        // not there fails the case here.
        const fs::path found = findCaseInsensitive(root, rel);
        EXPECT_FALSE(found.empty()) << rel;
        return found;
    }
    void remove(const char* rel) const { fs::remove(at(rel)); }
    void replace(const char* rel, const std::vector<uint8_t>& bytes) const { writeFile(at(rel), bytes); }
};

struct Outcome {
    bool ok = false;
    std::string out, err;
};

Outcome boot(MatchBoot& b, const fs::path& root)
{
    // Only init runs between capture and read, so out and err hold what init printed and nothing
    // else.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Outcome o;
    o.ok = b.init(root);
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

formats::FcdbDatabase leagueWithTeams(size_t count)
{
    // Keeps the first count teams and drops league entries that name removed teams, so the
    // database's league lists still match its teams.
    formats::FcdbDatabase db = synthtree::syntheticLeague().db;
    db.teams.resize(count);
    for (auto& league : db.leagues)
        std::erase_if(league.teamIds, [&](uint16_t id) {
            return std::none_of(db.teams.begin(), db.teams.end(), [&](const auto& t) { return t.id == id; });
        });
    return db;
}

// Set before a run so that any write to the global palette shows as a difference.
const std::vector<formats::Rgba> kSentinel(256, formats::Rgba{1, 2, 3, 4});

TEST(MatchBoot, TheSyntheticTreePlays)
{
    TreeCopy tree;
    MatchBoot b;
    const auto o = boot(b, tree.root);
    EXPECT_TRUE(o.ok) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "");
    // With no choice made, home is database team 0 and away is team 26.
    EXPECT_EQ(b.matchData.sheets[0].team.id, synthtree::syntheticLeague().db.teams[0].id);
    EXPECT_EQ(b.matchData.sheets[1].team.id, synthtree::syntheticLeague().db.teams[26].id);
    EXPECT_EQ(b.teamAbbrev[0], synthtree::syntheticLeague().teamNames[0].abbreviation);
    EXPECT_EQ(b.teamName[1], synthtree::syntheticLeague().teamNames[26].name);
    EXPECT_FALSE(b.matchData.animData.clips.empty());
}

TEST(MatchBoot, EachMissingFileStopsAtItsCheck)
{
    for (const char* name : kMatchBootFiles) {
        SCOPED_TRACE(name);
        TreeCopy tree;
        tree.remove(name);
        formats::setGlobalPalette(kSentinel);
        MatchBoot b;
        const auto o = boot(b, tree.root);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.err, std::string("skip: missing ") + name + "\n");
        // A missing file stops init before anything is loaded, so both the palette and the sheets
        // are still untouched.
        EXPECT_TRUE(formats::globalPalette() == kSentinel) << "the palette is left alone";
        EXPECT_TRUE(b.matchData.sheets[0].players.empty()) << "the database is not read";
    }
}

TEST(MatchBoot, Variants)
{
    const auto& league = synthtree::syntheticLeague();
    struct Case {
        const char* what;
        std::function<void(TreeCopy&)> damage;
        bool ok;
        std::string err;
        std::string outPrefix; // of standard output
        std::array<std::string, 2> abbrev;
    };
    // Names for the first ten teams only: enough for home team 0, none for away team 26.
    const auto tenNames = [&] {
        std::vector<formats::FcdbTeamName> names(league.teamNames.begin(), league.teamNames.begin() + 10);
        return synthtree::writeStr0(league.leagueNames, names);
    }();
    // 26 teams are indices 0 to 25, so away team 26 is missing, and 27 is the fewest that boots.
    // Without the name file init still succeeds, prints a hud line and leaves both abbreviations
    // empty.
    const Case cases[] = {
        {"a database stored in lower case", [](TreeCopy& t) {
             const fs::path p = t.at("COMMON/FCDB.DBI");
             fs::rename(p, p.parent_path() / "fcdb.dbi");
         }, true, "", "", {league.teamNames[0].abbreviation, league.teamNames[26].abbreviation}},
        {"26 teams leave no away side", [](TreeCopy& t) { t.replace("COMMON/FCDB.DBI", synthtree::writeFcdb(leagueWithTeams(26))); },
         false, "skip: FCDB has 26 teams\n", "", {}},
        {"27 teams are enough", [](TreeCopy& t) { t.replace("COMMON/FCDB.DBI", synthtree::writeFcdb(leagueWithTeams(27))); },
         true, "", "", {league.teamNames[0].abbreviation, league.teamNames[26].abbreviation}},
        {"a home side of 10 players", [&](TreeCopy& t) {
             auto db = league.db;
             db.teams[0].roster.resize(10);
             t.replace("COMMON/FCDB.DBI", synthtree::writeFcdb(db));
         }, false, "skip: squad under 11 players\n", "", {}},
        {"formation tables that do not parse", [](TreeCopy& t) { t.replace("COMMON/GEN4TBLS.VIV", {1, 2, 3}); },
         false, "skip: GEN4TBLS.VIV formation tables unreadable\n", "", {}},
        // A count of 1000 sequences in an 8-byte table.
        {"a sequence table shorter than its count", [](TreeCopy& t) {
             t.replace("COMMON/AISEQS.TBI", {0xE8, 0x03, 0, 0, 8, 0, 0, 0});
         }, false, "skip: ANIM.MO clips unreadable\n", "", {}},
        {"no team names", [](TreeCopy& t) { t.remove("COMMON/FCDB_ENG.DBI"); },
         true, "", "hud: no STR0 abbreviations (missing game file COMMON/FCDB_ENG.DBI)", {}},
        {"ten name records name only the home side", [&](TreeCopy& t) { t.replace("COMMON/FCDB_ENG.DBI", tenNames); },
         true, "", "", {league.teamNames[0].abbreviation, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TreeCopy tree;
        c.damage(tree);
        MatchBoot b;
        const auto o = boot(b, tree.root);
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_EQ(o.err, c.err);
        // Only a prefix of standard output is compared, and an empty prefix matches any output.
        EXPECT_EQ(o.out.substr(0, c.outPrefix.size()), c.outPrefix);
        if (c.ok) {
            EXPECT_EQ(b.teamAbbrev, c.abbrev);
        }
    }
}

TEST(MatchBoot, AHomeIndexPastTheDatabaseIsSkippedNotThrown)
{
    TreeCopy tree;
    MatchBoot b;
    // 5000 is far past the synthetic database; init reports the team count and returns false
    // instead of throwing.
    b.homeTeam = 5000;
    const auto o = boot(b, tree.root);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "skip: FCDB has " + std::to_string(synthtree::syntheticLeague().db.teams.size()) + " teams\n");
}

TEST(MatchBoot, ChosenTeamsPlayOrGiveWayToTheDefaultPair)
{
    const auto& league = synthtree::syntheticLeague();
    const auto count = static_cast<int32_t>(league.db.teams.size());
    TreeCopy shortSquad;
    {
        auto db = league.db;
        db.teams[3].roster.resize(10);
        shortSquad.replace("COMMON/FCDB.DBI", synthtree::writeFcdb(db));
    }
    const fs::path& shared = fixtures::sharedTree();
    const auto refused = [](const std::string& chosen, const std::string& why) {
        return "live: teams " + chosen + " cannot play (" + why + "); playing teams 0 and 26\n";
    };
    struct Case {
        const char* what;
        // The cases refer to shared and shortSquad.root, both declared before the cases and alive
        // until the loop ends.
        const fs::path& tree;
        TeamPair chosen;
        TeamPair played;
        std::string err;
    };
    const Case cases[] = {
        {"a pair the tree plays", shared, {3, 5}, {3, 5}, ""},
        {"the default pair", shared, {}, {0, 26}, ""},
        {"a team the database lacks", shared, {-1, 5}, {0, 26},
         refused("-1 and 5", "a team is not in the team database")},
        {"one team on both sides", shared, {4, 4}, {0, 26}, refused("4 and 4", "both sides are the same team")},
        {"a team past the database", shared, {3, count}, {0, 26},
         refused("3 and " + std::to_string(count),
                 "team " + std::to_string(count) + " is past the database's " + std::to_string(count) + " teams")},
        {"a squad under 11", shortSquad.root, {5, 3}, {0, 26},
         refused("5 and 3", "team 3 has a squad under 11 players")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchBoot b;
        testing::internal::CaptureStderr();
        // bootTeams returns true even for a refused pair, since the fallback pair plays; the
        // refusal shows only on standard error.
        EXPECT_TRUE(bootTeams(b, c.tree, c.chosen));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(b.teams(), c.played);
        // Everything that reads the pair follows it: the sheets and the names.
        EXPECT_EQ(b.matchData.sheets[0].team.id, league.db.teams[size_t(c.played.home)].id);
        EXPECT_EQ(b.matchData.sheets[1].team.id, league.db.teams[size_t(c.played.away)].id);
        EXPECT_EQ(b.teamAbbrev[0], league.teamNames[size_t(c.played.home)].abbreviation);
        EXPECT_EQ(b.teamName[1], league.teamNames[size_t(c.played.away)].name);
    }
}

// init plays from the database the choice was checked against: a database
// that no longer reads by then (here: one of no teams) is never read.
TEST(MatchBoot, InitGoesOnWithTheDatabaseTheChoiceRead)
{
    const auto& league = synthtree::syntheticLeague();
    const auto count = static_cast<int32_t>(league.db.teams.size());
    struct Case {
        const char* what;
        TeamPair chosen;
        TeamPair played;
    };
    const Case cases[] = {
        {"a pair the tree plays", {3, 5}, {3, 5}},
        {"a refused pair gives way to the default one", {3, count}, {0, 26}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TreeCopy tree;
        MatchBoot b;
        // chooseTeams returns an empty string when the pair is taken and the reason otherwise.
        const bool refused = !b.chooseTeams(tree.root, c.chosen).empty();
        EXPECT_EQ(refused, c.chosen != c.played);
        tree.replace("COMMON/FCDB.DBI", synthtree::writeFcdb(leagueWithTeams(0)));
        const auto o = boot(b, tree.root);
        EXPECT_TRUE(o.ok) << o.err;
        EXPECT_EQ(b.teams(), c.played);
        EXPECT_EQ(b.matchData.sheets[0].team.id, league.db.teams[size_t(c.played.home)].id);
        EXPECT_EQ(b.matchData.sheets[1].team.id, league.db.teams[size_t(c.played.away)].id);
    }
}

TEST(MatchBoot, PaletteFromThePackOrTheTopOfTheTree)
{
    TreeCopy tree;
    // The pack's palette, read directly, is what init should install.
    const auto pack = readFile(tree.at("FE/PACK/PAL.PAK"));
    const auto fromPack = formats::vd26GlobalPaletteFromPalArchive(pack);
    ASSERT_FALSE(fromPack.empty());
    {
        SCOPED_TRACE("the pack's");
        formats::setGlobalPalette(kSentinel);
        MatchBoot b;
        EXPECT_TRUE(boot(b, tree.root).ok);
        EXPECT_TRUE(formats::globalPalette() == fromPack);
    }
    {
        SCOPED_TRACE("a copy at the top when the pack has none");
        // Moving the pack to the top of the tree removes the first place init looks, so this case
        // reaches only the fallback.
        fs::rename(tree.at("FE/PACK/PAL.PAK"), tree.root / "PAL.PAK");
        formats::setGlobalPalette(kSentinel);
        MatchBoot b;
        EXPECT_TRUE(boot(b, tree.root).ok);
        EXPECT_TRUE(formats::globalPalette() == fromPack);
    }
    {
        SCOPED_TRACE("neither: the palette stays");
        // With the top copy gone too, no palette is found; init still succeeds and leaves the
        // sentinel in place.
        fs::remove(tree.root / "PAL.PAK");
        formats::setGlobalPalette(kSentinel);
        MatchBoot b;
        EXPECT_TRUE(boot(b, tree.root).ok);
        EXPECT_TRUE(formats::globalPalette() == kSentinel);
    }
}

} // namespace
} // namespace vd26::app
