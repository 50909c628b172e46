/*
 * Tests team sheets built from a player database, raw byte reads from a sheet, finding the
 * database file under a tree, formation table loading, and checksums of the fixed sequence tables.
 * player and database build small in-memory databases; ids flattens a sheet so its player ids can
 * be compared. Loads that fail are checked to leave earlier data unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fcdb_writer.hpp"
#include "synthtree/gen4_writer.hpp"
#include "sim/data/data.hpp"

using namespace vd26::sim;
namespace fx = vd26::synthtree;
namespace fs = std::filesystem;
using vd26::formats::FcdbDatabase;
using vd26::formats::FcdbPlayer;
using vd26::formats::FcdbTeam;
using testing::ThrowsMessage;

namespace {

FcdbPlayer player(uint16_t id, uint8_t position = 3)
{
    FcdbPlayer p;
    p.id = id;
    p.position = position;
    for (size_t a = 0; a < p.attributes.size(); ++a)
        p.attributes[a] = static_cast<uint8_t>((a + 1) % 16); // the database holds 4 bits
    p.rating = 77;
    return p;
}

FcdbDatabase database(std::vector<std::vector<uint16_t>> rosters, std::vector<uint16_t> playerIds)
{
    FcdbDatabase db;
    for (auto& roster : rosters) {
        FcdbTeam t;
        // Team ids follow list order: the first team is 100, the second 101.
        t.id = static_cast<uint16_t>(100 + db.teams.size());
        t.roster = std::move(roster);
        db.teams.push_back(std::move(t));
    }
    for (uint16_t id : playerIds)
        db.players.push_back(player(id));
    return db;
}

std::vector<uint16_t> ids(const TeamSheet& sheet)
{
    std::vector<uint16_t> out;
    for (const auto& p : sheet.players)
        out.push_back(p.id);
    return out;
}

TEST(TeamSheet, CopiesTheTeamAndItsRosteredPlayers)
{
    {
        const FcdbDatabase db = database({{12, 99, 12}}, {7, 12});
        const TeamSheet sheet = makeTeamSheet(db, 0);
        // The roster is walked in order, and each id copies every database player with that id; 99
        // has no player and adds nothing.
        EXPECT_THAT(ids(sheet), testing::ElementsAre(12, 12)) << "twice for a repeated id, none for an unknown one";
        EXPECT_EQ(sheet.team.roster, (std::vector<uint16_t>{12, 99, 12}));
    }
    // An empty roster, or a roster whose ids have no players, gives an empty sheet without an
    // error.
    EXPECT_TRUE(makeTeamSheet(database({{}}, {1, 2}), 0).players.empty());
    EXPECT_TRUE(makeTeamSheet(database({{1, 2}}, {}), 0).players.empty());

    auto db = std::make_unique<FcdbDatabase>(database({{1}, {2, 3}}, {1, 2, 3}));
    const TeamSheet last = makeTeamSheet(*db, 1);
    EXPECT_THAT([&] { makeTeamSheet(*db, 2); },
                ThrowsMessage<std::runtime_error>(testing::StrEq("team index out of range")));
    // The sheet checked below must still hold its team, roster and players after the database is
    // destroyed, so it cannot point into it.
    db.reset();
    EXPECT_EQ(last.team.id, 101);
    EXPECT_EQ(last.team.roster, (std::vector<uint16_t>{2, 3}));
    EXPECT_THAT(ids(last), testing::ElementsAre(2, 3));
}

TEST(TeamSheet, ByteOffsetsReadTheDatabaseFields)
{
    TeamSheet sheet;
    sheet.players = {player(5, 0), player(6, 14)};
    struct Case {
        size_t index;
        unsigned offset;
        uint8_t value;
    };
    // Offset 4 reads the rating 77 and offset 48 the position (0 and 14). Indexes past the players
    // (2, 99) read 0 rather than throwing.
    const Case cases[] = {
        {0, 4, 77},  {0, 11, 1},  {0, 25, 15}, {0, 27, 1}, {0, 48, 0}, {1, 48, 14},
        {1, 10, 0},  {1, 28, 0},  {1, 0, 0},   {1, 63, 0},  {2, 11, 0}, {99, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " offset " << c.offset);
        EXPECT_EQ(sheetByte(sheet, c.index, c.offset), c.value);
    }
}

TEST(MatchDataFiles, FindsTheDatabaseInAnyCase)
{
    vd26::fixtures::TempDir dir;
    const FcdbDatabase db = database({{1, 2}}, {1, 2});
    // Written under a lowercase "common/fcdb.dbi", so the lookup must ignore case.
    vd26::writeFile(dir / "tree/common/fcdb.dbi", fx::writeFcdb(db));
    const FcdbDatabase loaded = loadFcdb(dir / "tree");
    ASSERT_EQ(loaded.teams.size(), 1u);
    EXPECT_EQ(loaded.teams[0].roster, (std::vector<uint16_t>{1, 2}));

    const fs::path empty = dir / "no tree here";
    fs::create_directories(empty);
    // An empty tree throws with a message naming the root it searched.
    EXPECT_THAT([&] { loadFcdb(empty); },
                ThrowsMessage<std::runtime_error>(testing::StrEq("FCDB.DBI not found under " + empty.string())));
}

TEST(MatchDataFiles, FormationTablesLoadWholeOrNotAtAll)
{
    MatchData data;
    ASSERT_TRUE(loadFormationTables(data, vd26::fixtures::sharedTree()));
    const auto expected = fx::syntheticGen4Tables();
    EXPECT_EQ(data.prefix, "G98");
    EXPECT_EQ(data.header, expected.header);
    EXPECT_EQ(data.pl, expected.pl);
    EXPECT_EQ(data.fk, expected.fk);
    EXPECT_EQ(data.hasAtDf, expected.hasAtDf);
    EXPECT_EQ(data.at, expected.at);

    vd26::fixtures::TempDir dir;
    data.header = "kept";
    EXPECT_FALSE(loadFormationTables(data, dir.path()));
    auto members = fx::gen4Members(expected);
    for (auto& m : members)
        if (m.name.find("PL") != std::string::npos)
            m.bytes.pop_back();
    vd26::writeFile(dir / "Common/Gen4Tbls.viv", fx::gen4Archive(members));
    EXPECT_FALSE(loadFormationTables(data, dir.path()));
    // The whole load fails, so the header and PL table keep their earlier values.
    EXPECT_EQ(data.header, "kept");
    EXPECT_EQ(data.pl, expected.pl);
}

TEST(MatchDataFiles, FixedTablesMatchTheirChecksums)
{
    auto sum = [](const auto& table) {
        uint64_t plain = 0, weighted = 0;
        for (size_t r = 0; r < table.size(); ++r)
            for (size_t c = 0; c < table[r].size(); ++c) {
                plain += table[r][c];
                // The weighted sum multiplies each value by (r + 1)(c + 1), so it changes when
                // values move between cells even if the plain sum stays the same.
                weighted += (r + 1) * (c + 1) * table[r][c];
            }
        return std::pair{plain, weighted};
    };
    using Sums = std::pair<uint64_t, uint64_t>;
    EXPECT_EQ(sum(kInitialGaitTypes), Sums(1005, 94280));
    EXPECT_EQ(sum(kInitialLocomotion), Sums(18506, 382930));
    EXPECT_EQ(sum(kInitialLocomotionTurnNeg), Sums(19081, 388072));
    EXPECT_EQ(sum(kInitialLocomotionTurnPos), Sums(19089, 388164));
    EXPECT_EQ(sum(kInitialSkillMoves), Sums(25460, 597900));
    EXPECT_EQ(sum(kInitialSkillMovesAlt), Sums(23949, 582107));
}

} // namespace
