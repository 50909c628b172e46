// The team pool on small trees written here: the head-to-head list, the team
// database and its name files, each with only what a case needs.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/frontend/fe_fixture.hpp"
#include "fixtures/temp_dir.hpp"
#include "fixtures/unknown_team_tree.hpp"
#include "synthtree/fcdb_writer.hpp"
#include "synthtree/fclg_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/zvdro_writer.hpp"

namespace vd26::app {
namespace {

using formats::FcdbDatabase;
using formats::FcdbPlayer;
using formats::FcdbTeam;
using formats::FcdbTeamName;

// rosterCount is kept equal to the roster's length.
FcdbTeam team(uint16_t id, std::vector<uint16_t> roster = {})
{
    FcdbTeam t;
    t.id = id;
    t.roster = std::move(roster);
    t.rosterCount = static_cast<uint8_t>(t.roster.size());
    return t;
}

// A player whose attributes all equal rating; the bar test sets single attributes over a rating of
// 0.
FcdbPlayer player(uint16_t id, uint8_t shirt, uint8_t rating = 7)
{
    FcdbPlayer p;
    p.id = id;
    p.shirtNumber = shirt;
    p.attributes.fill(rating);
    return p;
}

// What one case's tree holds. The head-to-head ids are always written; the database and its name
// file only when db is set; player names only when players is set, into playerFile, which defaults
// to the English name file.
struct Files {
    std::vector<uint16_t> zvdro = {};
    std::optional<FcdbDatabase> db = {};
    std::vector<std::string> teamNames = {}; // one STR0 record each
    std::optional<std::vector<std::string>> players = {};
    std::string playerFile = "COMMON/FCDBPENG.DBI";
};

struct Tree {
    fixtures::TempDir dir;
    std::filesystem::path root = dir / "tree";
};

void write(const Tree& tree, const Files& f)
{
    // Each name record gets fixed short fields and there is a single league name; only the long
    // name varies, and it is the one the pool shows.
    synthtree::TreeBuilder b(tree.root);
    b.file(synthtree::kTreeZvdroRes, synthtree::writeZvdroRes(f.zvdro));
    if (f.db) {
        b.file("COMMON/FCDB.DBI", synthtree::writeFcdb(*f.db));
        std::vector<FcdbTeamName> names;
        for (const std::string& n : f.teamNames)
            names.push_back({"ABC", "Short", n});
        b.file("COMMON/FCDB_ENG.DBI", synthtree::writeStr0({"League"}, names));
    }
    if (f.players)
        b.file(f.playerFile, synthtree::writeStr1(*f.players));
}

// One front end on a tree with layouts only; each case loads its pool again
// from a tree of its own.
FeFlow& flow()
{
    // Built on the first call and shared by every test in this file: whatever one test leaves in
    // the flow, such as teamCursor or gridTeam, the next one sees, so tests reset what they
    // change.
    static presentation::testkit::RecordingRenderer renderer;
    static const fetest::SmallTree tree;
    static const std::unique_ptr<FeFlow> fe = fetest::makeFlow(renderer, tree.root);
    return *fe;
}

// Points the shared flow at another tree and language and empties every pool field and the team
// database before loadTeams, so nothing of the previous case survives. Player names are set to the
// given list rather than emptied, which lets a case see whether loadTeams replaces them.
FeFlow& reload(const std::filesystem::path& root, std::string_view language = "eng",
               std::vector<std::string> playerNames = {})
{
    FeFlow& fe = flow();
    fe.root = root;
    fe.language = language;
    fe.poolIds.clear();
    fe.poolNames.clear();
    fe.poolArt.clear();
    fe.poolCount = 0;
    fe.teamDb.reset();
    fe.teamNames.clear();
    fe.playerNames = std::move(playerNames);
    fe.loadTeams();
    return fe;
}

FeFlow& loaded(const Files& f, std::string_view language = "eng")
{
    // The tree lives only for this call, so the checks see only what loadTeams kept in memory.
    Tree tree;
    write(tree, f);
    return reload(tree.root, language);
}

FcdbDatabase database(std::vector<FcdbTeam> teams, std::vector<FcdbPlayer> players = {})
{
    FcdbDatabase db;
    db.teams = std::move(teams);
    db.players = std::move(players);
    return db;
}

TEST(TeamPool, NamesAndFlagsComeFromTheTeamsTablePlace)
{
    // Team table: index 0 id 40, 1 id 41, 2 id 40 again, 3 id 43 (beyond the
    // three name records). The pool lists 43, 99 (unknown), 40, 41.
    const FeFlow& pool = loaded({.zvdro = {43, 99, 40, 41},
                                  .db = database({team(40), team(41), team(40), team(43)}),
                                  .teamNames = {"Forty", "Forty-one", "Second forty"}});
    // Pool order is the head-to-head list's, unknown ids included. A name comes from the record at
    // the team's place in the table: 40 is at place 0, 41 at 1, and 43 at 3, past the three
    // records, so it gets none. The flag stem is F followed by that place in three digits, empty
    // for 99.
    EXPECT_EQ(pool.poolIds, (std::vector<uint16_t>{43, 99, 40, 41}));
    EXPECT_EQ(pool.poolCount, 4);
    EXPECT_EQ(pool.poolNames, (std::vector<std::string>{"", "", "Forty", "Forty-one"}));
    EXPECT_EQ(pool.poolArt, (std::vector<std::string>{"F003", "", "F000", "F001"}));
    EXPECT_EQ(pool.teamNames, (std::vector<std::string>{"Forty", "Forty-one", "Second forty"}));
    ASSERT_TRUE(pool.teamDb);

    struct Case {
        unsigned id;
        std::string name;
        std::string flag;
    };
    const Case cases[] = {
        {40, "Forty", "F000"},     // the first of two teams with the id
        {43, "team 43", "F003"},   // a stem without a name
        {99, "team 99", ""},       // not in the database
        {7, "team 7", ""},         // not in the pool
        {70000, "team 70000", ""}, // low 16 bits 4464: not in the pool
        {65536 + 41, "Forty-one", "F001"}, // compared by its low 16 bits
    };
    // poolName falls back to "team" and the id as given, so 70000 keeps all its digits although
    // only its low 16 bits are compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(pool.poolName(c.id), c.name);
        EXPECT_EQ(pool.flagFileForTeam(c.id), c.flag);
    }
    // poolTeamFor takes a pool index: 2 is id 40, the table's first team; 1 is id 99, which the
    // database lacks.
    EXPECT_EQ(pool.poolTeamFor(2), &pool.teamDb->teams[0]);
    EXPECT_EQ(pool.poolTeamFor(1), nullptr);
    EXPECT_EQ(pool.poolTeamFor(6), &pool.teamDb->teams[0]); // modulo the pool's size
}

TEST(TeamPool, TheTwoTeamScreensPairPlaysAsDatabaseTeams)
{
    // Team table: index 0 id 40, 1 id 41, 2 id 40 again, 3 id 43. The pool
    // lists 43, 99 (unknown), 40, 41.
    struct Case {
        const char* what;
        bool withDatabase;
        bool chosenOnFeflow07;
        int home, away; // pool indices
        TeamPair teams;
    };
    // Each pair holds database places. Home 0 is id 43 at place 3 and away 3 is id 41 at place 1,
    // giving {3, 1}. A missing id or a missing database gives -1, and a set-up not chosen on
    // FEFLOW07 gives the default pair.
    const Case cases[] = {
        {"each entry's team by its place in the table", true, true, 0, 3, {3, 1}},
        {"the first of two teams with an id", true, true, 2, 0, {0, 3}},
        {"an id the database lacks", true, true, 1, 2, {-1, 0}},
        {"no database at all", false, true, 0, 3, {-1, -1}},
        {"a set-up not reached from FEFLOW07", true, false, 0, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Files files{.zvdro = {43, 99, 40, 41}};
        if (c.withDatabase)
            files.db = database({team(40), team(41), team(40), team(43)});
        FeFlow& fe = loaded(files);
        fe.teams07Chosen = c.chosenOnFeflow07;
        fe.homeTeam = c.home;
        fe.awayTeam = c.away;
        EXPECT_EQ(fe.exhibitionTeams(), c.teams);
    }
}

TEST(TeamPool, LoadingKeepsTheTeamCursorInsideThePool)
{
    // With four teams, a cursor of 3 is kept, while 4 and 9 go back to 0.
    for (auto [before, after] : {std::pair{3, 3}, std::pair{4, 0}, std::pair{9, 0}}) {
        flow().teamCursor = before;
        const FeFlow& fe = loaded({.zvdro = {1, 2, 3, 4}});
        EXPECT_EQ(fe.teamCursor, after) << before;
    }
    // Reset because the flow is shared with the tests that follow.
    flow().teamCursor = 0;
}

TEST(TeamPool, FlagStemsHaveAtLeastThreeDigits)
{
    std::vector<FcdbTeam> teams;
    // Ids 1 to 1235 sit at places 0 to 1234.
    for (uint16_t i = 0; i < 1235; ++i)
        teams.push_back(team(static_cast<uint16_t>(1 + i))); // ids have 11 bits
    const FeFlow& pool = loaded({.zvdro = {18, 1235}, .db = database(std::move(teams))});
    // Id 18 is at place 17, padded to F017; id 1235 is at place 1234, which keeps all four digits.
    // No name records were written, so both names are empty.
    EXPECT_EQ(pool.poolArt, (std::vector<std::string>{"F017", "F1234"}));
    EXPECT_EQ(pool.poolNames, (std::vector<std::string>{"", ""}));
}

TEST(TeamPool, UnreadableInputsLeaveThePoolEmptyOrNameless)
{
    const FcdbDatabase db = database({team(5)});
    FcdbDatabase wide = db;
    // The same one-team database, read with 80-byte team records.
    wide.schema = formats::FcdbSchema::Layout80;

    {
        SCOPED_TRACE("no database: ids kept, no names, stems or team database");
        const FeFlow& pool = loaded({.zvdro = {5, 6}});
        EXPECT_EQ(pool.poolCount, 2);
        EXPECT_EQ(pool.poolNames, (std::vector<std::string>{"", ""}));
        EXPECT_EQ(pool.poolArt, (std::vector<std::string>{"", ""}));
        EXPECT_FALSE(pool.teamDb);
        // Each accessor answers with its fallback: the id as text, null teams and players, zero
        // sizes.
        EXPECT_EQ(pool.poolName(5), "team 5");
        EXPECT_EQ(pool.poolTeamFor(0), nullptr);
        EXPECT_EQ(pool.cfgTeam(), nullptr);
        EXPECT_EQ(pool.gridSquad(), nullptr);
        EXPECT_EQ(pool.rosterSize(), 0);
        EXPECT_EQ(pool.gridRosterSize(), 0);
        EXPECT_EQ(pool.gridPlayer(0), nullptr);
        // Without a database every bar stays 2, even for a team handed in directly, since its
        // players cannot be found.
        EXPECT_EQ(pool.teamBars(nullptr), (std::array<int, 5>{2, 2, 2, 2, 2}));
        const FcdbTeam stray = team(5, {1, 2});
        EXPECT_EQ(pool.teamBars(&stray), (std::array<int, 5>{2, 2, 2, 2, 2}));
    }
    {
        SCOPED_TRACE("80-byte team records");
        const FeFlow& pool = loaded({.zvdro = {5, 6}, .db = wide, .teamNames = {"Five"}});
        // With 80-byte records the database is not used, and the pool is dropped altogether, ids
        // included, although the head-to-head list was written.
        EXPECT_EQ(pool.poolCount, 0);
        EXPECT_TRUE(pool.poolIds.empty() && pool.poolNames.empty() && pool.poolArt.empty());
        EXPECT_FALSE(pool.teamDb);
    }
    {
        SCOPED_TRACE("no head-to-head file");
        Tree tree;
        write(tree, {.db = db, .teamNames = {"Five"}});
        // The head-to-head file lives under FE, so this removes it; the database alone gives no
        // pool.
        std::filesystem::remove_all(tree.root / "FE");
        const FeFlow& pool = reload(tree.root);
        EXPECT_EQ(pool.poolCount, 0);
        EXPECT_FALSE(pool.teamDb);
    }
    {
        SCOPED_TRACE("head-to-head file too short for its count");
        Tree tree;
        write(tree, {.db = db, .teamNames = {"Five"}});
        // Rewriting the file after write replaces the valid list; the pool and the database are
        // then both dropped.
        synthtree::TreeBuilder(tree.root).file(synthtree::kTreeZvdroRes, std::vector<uint8_t>{3, 0, 5, 0});
        const FeFlow& pool = reload(tree.root);
        EXPECT_EQ(pool.poolCount, 0);
        EXPECT_FALSE(pool.teamDb);
    }
    {
        SCOPED_TRACE("a tree that is not there");
        // A missing tree gives an empty pool; the tests below use it to start from nothing.
        const FeFlow& pool = reload("/nonexistent/vd26-tree");
        EXPECT_EQ(pool.poolCount, 0);
    }
}

TEST(TeamPool, RostersSkipEmptySlotsAndFallBackByAccessor)
{
    // Built in code: the 68-byte file keeps only occupied slots.
    FeFlow& pool = reload("/nonexistent/vd26-tree");
    pool.teamDb = database({team(10, {0, 5, 0, 9}), team(11, {5}), team(12, {1, 2, 3})},
                           {player(9, 4), player(5, 2), player(5, 3)});
    pool.poolIds = {11, 77, 10};
    pool.poolCount = 3;
    const auto& teams = pool.teamDb->teams;
    const auto& players = pool.teamDb->players;

    // gridTeam 2 is id 10, the first team, whose roster {0, 5, 0, 9} has two players. gridPlayer
    // indexes roster slots as they stand: slot 0 is empty, slot 1 is id 5, which finds the first
    // of the two players with that id, and slot 3 is id 9; 4 and -1 are outside the roster.
    pool.gridTeam = 2;
    EXPECT_EQ(pool.gridRosterSize(), 2);
    EXPECT_EQ(pool.gridPlayer(0), nullptr);
    EXPECT_EQ(pool.gridPlayer(1), &players[1]); // the first player 5
    EXPECT_EQ(pool.gridPlayer(3), &players[0]);
    EXPECT_EQ(pool.gridPlayer(4), nullptr);
    EXPECT_EQ(pool.gridPlayer(-1), nullptr);
    // gridTeam 0 is id 11, the second team, with roster {5}.
    pool.gridTeam = 0;
    EXPECT_EQ(pool.gridPlayer(0), &players[1]);

    // An id the database lacks: the league screens see no team, the squad
    // grid the first one.
    pool.gridTeam = 1;
    // cfgTeam and rosterSize follow cfgTeamIndex, the grid calls follow gridTeam; here both point
    // at id 77.
    pool.cfgTeamIndex = 1;
    EXPECT_EQ(pool.cfgTeam(), nullptr);
    EXPECT_EQ(pool.rosterSize(), 0);
    EXPECT_EQ(pool.gridSquad(), &teams[0]);
    EXPECT_EQ(pool.gridRosterSize(), 2);
    pool.cfgTeamIndex = 5; // 5 mod 3 = 2
    EXPECT_EQ(pool.cfgTeam(), &teams[0]);
    pool.cfgTeamIndex = 0;
    EXPECT_EQ(pool.rosterSize(), 1);

    // An empty pool: the first database team, except for the pool lookup.
    pool.poolIds.clear();
    pool.poolCount = 0;
    pool.gridTeam = 3;
    EXPECT_EQ(pool.poolTeamFor(0), nullptr);
    EXPECT_EQ(pool.cfgTeam(), &teams[0]);
    EXPECT_EQ(pool.gridSquad(), &teams[0]);
    // rosterSize counts the first team's two players, not its four slots.
    EXPECT_EQ(pool.rosterSize(), 2);

    // A database without teams answers nothing.
    pool.teamDb->teams.clear();
    EXPECT_EQ(pool.cfgTeam(), nullptr);
    EXPECT_EQ(pool.gridPlayer(1), nullptr);
    // Reset for the tests that follow on the shared flow.
    pool.gridTeam = 0;
}

TEST(TeamPool, BarsAreRoundedMeansOfTheirRatings)
{
    // A player with every attribute 0 except the listed index and value pairs.
    auto rated = [](uint16_t id, std::initializer_list<std::pair<int, uint8_t>> set) {
        FcdbPlayer p = player(id, 1, 0);
        for (auto [a, v] : set)
            p.attributes[static_cast<size_t>(a)] = v;
        return p;
    };
    FeFlow& pool = reload("/nonexistent/vd26-tree");
    pool.teamDb = database({}, {
                                   rated(1, {{12, 15}, {15, 15}, {8, 9}, {14, 1}, {1, 2}, {16, 10}}),
                                   rated(2, {{12, 15}, {15, 15}, {8, 9}, {14, 1}, {1, 2}, {16, 10}}),
                                   rated(3, {{12, 9}, {15, 9}, {8, 15}}),
                               });
    struct Case {
        const char* what;
        std::vector<uint16_t> roster;
        std::array<int, 5> bars;
    };
    // Bar 4 averages all 17 ratings: players 1 and 2 sum 52 (mean 3.06 -> 2),
    // player 3 sums 33.
    const Case cases[] = {
        {"15 and 15 shoot 10, passing 9 gives 6, 1 and 2 give 1, mean 10 gives 7", {1, 2, 0}, {10, 6, 1, 7, 2}},
        {"9 and 9 give 6", {3}, {6, 10, 0, 0, 1}},
        {"missing players are skipped", {3, 44}, {6, 10, 0, 0, 1}},
        {"no player found keeps 2s", {44, 45}, {2, 2, 2, 2, 2}},
        {"an empty roster keeps 2s", {}, {2, 2, 2, 2, 2}},
    };
    // The expected bars agree with two thirds of each mean, rounded: 15 gives 10, 9 gives 6, 1.5
    // gives 1, 10 gives 6.67 and so 7, 52 / 17 gives 2.04 and so 2, 33 / 17 gives 1.29 and so 1. A
    // roster slot of 0 and an id without a player are skipped; when no player is found, every bar
    // stays 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FcdbTeam t = team(1, c.roster);
        EXPECT_EQ(pool.teamBars(&t), c.bars);
    }
}

TEST(TeamPool, PlayerNamesFollowTheLanguage)
{
    // Two players with shirts 0 and 23; the name table written below holds Ann and an empty name.
    const FcdbDatabase db = database({team(5, {70, 71})}, {player(70, 0), player(71, 23)});
    struct Case {
        const char* what;
        std::string file;
        std::string language;
        bool found;
    };
    // The name file is found with the language code and the file name matched regardless of case;
    // a code that is not a plain word, and an empty code, read the English file.
    const Case cases[] = {
        {"lower-case code", "COMMON/FCDBPENG.DBI", "eng", true},
        {"upper-case code", "COMMON/FCDBPENG.DBI", "ENG", true},
        {"lower-case file name", "COMMON/fcdbpeng.dbi", "eng", true},
        {"another language", "COMMON/FCDBPGER.DBI", "ger", true},
        {"no file for the language", "COMMON/FCDBPENG.DBI", "ger", false},
        {"a code that is no plain word reads English", "COMMON/FCDBPENG.DBI", "../x", true},
        {"an empty code reads English", "COMMON/FCDBPENG.DBI", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FeFlow& pool = loaded(
            {.zvdro = {5, 6}, .db = db, .teamNames = {"Five"}, .players = {{"Ann", ""}}, .playerFile = c.file},
            c.language);
        const std::vector<std::string> expected = c.found ? std::vector<std::string>{"Ann", ""} : std::vector<std::string>{};
        EXPECT_EQ(pool.playerNames, expected);
        ASSERT_TRUE(pool.teamDb);
        // A roster line is # and the shirt number, then a space and the name when there is one;
        // without the file, the number alone.
        EXPECT_EQ(pool.rosterText(pool.teamDb->players[0]), c.found ? "#0 Ann" : "#0");
        EXPECT_EQ(pool.rosterText(pool.teamDb->players[1]), "#23"); // an empty name
    }

    Tree tree;
    write(tree, {.zvdro = {5, 6}, .db = db, .teamNames = {"Five"}});
    // A name file that cannot be read leaves the names reload put there, and does not stop the
    // pool from loading.
    synthtree::TreeBuilder(tree.root).text("COMMON/FCDBPENG.DBI", "broken");
    const FeFlow& pool = reload(tree.root, "eng", {"kept"});
    EXPECT_EQ(pool.playerNames, std::vector<std::string>{"kept"});
    EXPECT_EQ(pool.poolNames, (std::vector<std::string>{"Five", ""}));
}

// The synthetic tree's own pool: every team a player can pick or see has a
// name, a flag and a squad. Its variant, whose first id the database lacks,
// keeps the fallbacks for the tests of what a nameless team looks like.
TEST(TeamPool, TheTreesPoolNamesEveryTeam)
{
    const FeFlow& pool = reload(fixtures::sharedTree());
    ASSERT_EQ(pool.poolCount, 40);
    for (int i = 0; i < pool.poolCount; ++i) {
        SCOPED_TRACE(i);
        const FcdbTeam* team = pool.poolTeamFor(i);
        ASSERT_NE(team, nullptr);
        EXPECT_FALSE(pool.poolNames[size_t(i)].empty());
        EXPECT_FALSE(pool.poolArt[size_t(i)].empty());
        EXPECT_EQ(pool.poolName(pool.poolIds[size_t(i)]), pool.poolNames[size_t(i)]);
        // Each team fields at least eleven players; empty slots (id 0) are not counted.
        EXPECT_GE(std::count_if(team->roster.begin(), team->roster.end(), [](uint16_t id) { return id != 0; }), 11);
    }

    const FeFlow& variant = reload(fixtures::sharedTreeWithUnknownTeam());
    ASSERT_EQ(variant.poolCount, 40);
    // Entry 0's id is missing from the database: it gets no team, name or stem, while entry 1
    // still resolves.
    EXPECT_EQ(variant.poolTeamFor(0), nullptr);
    EXPECT_EQ(variant.poolNames[0], "");
    EXPECT_EQ(variant.poolArt[0], "");
    EXPECT_EQ(variant.poolName(fixtures::kTreeUnknownTeamId), "team 5");
    EXPECT_NE(variant.poolTeamFor(1), nullptr);
}

// The tree's league as the strength bars show it: strong sides and weak ones,
// and the teams that play without being picked (database teams 0 and 1 in
// the soak, 0 and 26 in the demo and the live match) among the middle half.
TEST(TeamPool, TheTreesLeagueSpreadsItsStrengths)
{
    const FeFlow& pool = reload(fixtures::sharedTree());
    ASSERT_TRUE(pool.teamDb);
    std::vector<int> overall;
    for (const FcdbTeam& t : pool.teamDb->teams)
        overall.push_back(pool.teamBars(&t)[4]);
    ASSERT_EQ(overall.size(), 40u);
    std::vector<int> ranked = overall;
    std::sort(ranked.begin(), ranked.end());
    // At least one team reaches 8 and at least one stays at 2 or below.
    EXPECT_GE(ranked.back(), 8);
    EXPECT_LE(ranked.front(), 2);
    // Ranks 10 to 29 of 40 are the middle half; places 0, 1 and 26 must fall between the values at
    // those ranks.
    for (size_t index : {0u, 1u, 26u}) {
        SCOPED_TRACE(index);
        EXPECT_GE(overall[index], ranked[10]);
        EXPECT_LE(overall[index], ranked[29]);
    }
}

} // namespace
} // namespace vd26::app
