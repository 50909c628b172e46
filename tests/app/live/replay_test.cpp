/*
 * Tests the replay path end to end. ReplayRecorder turns per-step controller states into an
 * RplyFile. recordToUserDir picks a free rplyNNNN.dat number in a user folder and updates the
 * index there. readHighlightRows lists the indexed replays that exist. replayFile re-drives a
 * saved replay against a game tree and reports its step count and whether the result matched.
 * threeSteps is the shared payload, Folder gives each case a fresh temporary user folder, and the
 * failure cases compare each FormatError message and the captured stderr with exact strings.
 */
#include "app/live/replay.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/live/live_script.hpp"
#include "app/live/match_boot.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_database.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

// Builds a three-record replay whose step i carries action word 0x20 << i (0x20, 0x40, 0x80), so
// each record can be told apart by its last word.
formats::RplyFile threeSteps()
{
    ReplayRecorder rec;
    sim::ControllerState s{};
    for (uint32_t i = 0; i < 3; ++i) {
        s.actionWord = 0x20u << i;
        rec.append(i, s);
    }
    // The 64-bit value is split across header words 4 and 5, low half first: 0x55667788 and then
    // 0x11223344.
    return rec.build(kLiveSeed, 0x1122334455667788ull);
}

TEST(ReplayRecorder, HeaderAndRecords)
{
    const auto file = threeSteps();
    EXPECT_EQ(file.headerWords[0], 3u);
    EXPECT_EQ(file.headerWords[1], kLiveSeed);
    EXPECT_EQ(file.headerWords[2], 3u);
    EXPECT_EQ(file.headerWords[3], 1u);
    EXPECT_EQ(file.headerWords[4], 0x55667788u);
    EXPECT_EQ(file.headerWords[5], 0x11223344u);
    // Team words hold the team index plus one, so the default pair 0 and 26 is stored as 1 and 27,
    // and the pair {3, 5} as 4 and 6. That leaves 0 free for a replay with no teams recorded.
    EXPECT_EQ(file.headerWords[6], 1u) << "home team 0, + 1";
    EXPECT_EQ(file.headerWords[7], 27u) << "away team 26, + 1";
    for (size_t i = 8; i < file.headerWords.size(); ++i)
        EXPECT_EQ(file.headerWords[i], 0u) << i;
    const auto chosen = ReplayRecorder{}.build(kLiveSeed, 0, TeamPair{3, 5});
    EXPECT_EQ(chosen.headerWords[6], 4u);
    EXPECT_EQ(chosen.headerWords[7], 6u);
    ASSERT_EQ(file.records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& rec = file.records[i];
        // Every record is 430 bytes, and rplyRecordSize, reading the record's own prefix, must
        // agree with the vector's length.
        ASSERT_EQ(rec.size(), 430u);
        EXPECT_EQ(formats::rplyRecordSize(rec), 430u);
        EXPECT_EQ(rec[2], i) << "step number, little-endian";
        // The action word is the controller record's last word: record bytes 426..429.
        EXPECT_EQ(rec[426], static_cast<uint8_t>(0x20u << i));
    }
}

// dir is declared before user so that user's initializer can build on it. The constructor then
// creates the folder.
struct Folder {
    fixtures::TempDir dir;
    fs::path user = dir / "user";
    Folder() { fs::create_directories(user); }
    // The one-byte content is irrelevant; only the name matters to the numbering.
    void touch(const char* name) const { writeFile(user / name, std::vector<uint8_t>{0}); }
    void index(const std::vector<formats::RplyIndexEntry>& entries) const { formats::writeRplyIndex(user, entries); }
};

TEST(RecordToUserDir, NumberingAndIndex)
{
    // Each case prepares a folder, then checks the returned number, that rplyNNNN.dat parses back
    // equal to the recorded file, and whether the index names that file.
    struct Case {
        const char* what;
        std::function<void(const Folder&)> setUp;
        int number;
        bool indexed;
    };
    // An entry with number n and an empty name.
    auto entry = [](int n) { return formats::RplyIndexEntry{0, static_cast<uint8_t>(n), ""}; };
    const Case cases[] = {
        {"an empty folder", [](const Folder&) {}, 1, true},
        {"a file past the index's highest", [&](const Folder& f) {
             f.touch("rply0007.dat");
             std::vector<formats::RplyIndexEntry> e(100);
             e[2] = entry(3);
             f.index(e);
         }, 8, true},
        {"other spellings do not count", [](const Folder& f) {
             f.touch("RPLY0009.DAT");
             f.touch("rply009.dat");
             f.touch("rply0012.dat");
         }, 13, true},
        {"an index of the wrong size is ignored", [](const Folder& f) {
             // An index file of this size is treated as if there were none, so numbering starts at
             // 1.
             writeFile(f.user / "rplyindx.dat", std::vector<uint8_t>(2499, 7));
         }, 1, true},
        {"past 100 the file is kept without an entry", [](const Folder& f) { f.touch("rply0100.dat"); }, 101, false},
        {"after 9999 comes 0, without an entry", [](const Folder& f) { f.touch("rply9999.dat"); }, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        c.setUp(f);
        const int n = recordToUserDir(f.user, threeSteps());
        EXPECT_EQ(n, c.number);
        // Pads to four digits: 8 becomes "rply0008.dat" and 0 becomes "rply0000.dat".
        const std::string name = "rply" + std::string(4 - std::to_string(n).size(), '0') + std::to_string(n) + ".dat";
        EXPECT_EQ(formats::RplyFile::parse(readFile(f.user / name)), threeSteps());
        // With no index file, an empty 100-entry table stands in for it, so indexed comes out
        // false.
        std::vector<formats::RplyIndexEntry> index(100);
        if (fs::exists(f.user / "rplyindx.dat"))
            index = formats::parseRplyIndex(readFile(f.user / "rplyindx.dat"));
        const bool indexed = std::any_of(index.begin(), index.end(), [&](const auto& e) { return e.name == name; });
        EXPECT_EQ(indexed, c.indexed);
        if (c.indexed) {
            // Replay n sits in slot n - 1. This is only read when indexed is true, where n is at
            // least 1.
            const auto& e = index[static_cast<size_t>(n - 1)];
            EXPECT_EQ(e.number, n);
            EXPECT_EQ(e.reserved, 0u);
        }
    }
}

// After rply9999.dat the next number wraps to 0, but rply0000.dat is taken. The call must throw
// and leave that file's single byte 42 intact.
TEST(RecordToUserDir, NeverOverwritesAKeptReplay)
{
    Folder f;
    f.touch("rply9999.dat");
    writeFile(f.user / "rply0000.dat", std::vector<uint8_t>{42});
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
    // runtime_error.
    EXPECT_THROW(
        {
            try {
                recordToUserDir(f.user, threeSteps());
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "rply: no free replay number");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(readFile(f.user / "rply0000.dat"), std::vector<uint8_t>{42});
}

// An index spelled Rplyindx.dat is updated in place rather than joined by a lowercase copy, and
// its existing entry 0 survives.
TEST(RecordToUserDir, TheIndexKeepsTheFoldersSpelling)
{
    Folder f;
    std::vector<formats::RplyIndexEntry> e(100);
    e[0] = {0, 1, "rply0001.dat"};
    formats::writeRplyIndex(f.user, e, "Rplyindx.dat");
    f.touch("rply0001.dat");
    EXPECT_EQ(recordToUserDir(f.user, threeSteps()), 2);
    EXPECT_FALSE(fs::exists(f.user / "rplyindx.dat"));
    const auto index = formats::parseRplyIndex(readFile(f.user / "Rplyindx.dat"));
    EXPECT_EQ(index[1].name, "rply0002.dat");
    EXPECT_EQ(index[0].name, "rply0001.dat");
}

// Entry 1 is kept out because its file is gone, and entry 2 names a path outside the folder. The
// uppercase RPLY0004.DAT is listed here, unlike in numbering. A folder that does not exist gives
// no rows.
TEST(HighlightRows, OnlyReplaysThatAreThereAndNamedAsReplays)
{
    Folder f;
    std::vector<formats::RplyIndexEntry> e(100);
    e[0] = {0, 1, "rply0001.dat"};
    e[1] = {0, 2, "rply0002.dat"}; // deleted
    e[2] = {0, 3, "../escape.dat"};
    e[3] = {0, 4, "RPLY0004.DAT"};
    f.index(e);
    f.touch("rply0001.dat");
    f.touch("RPLY0004.DAT");
    const auto rows = readHighlightRows(f.user);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "rply0001.dat");
    EXPECT_EQ(rows[1].number, 4);
    EXPECT_TRUE(readHighlightRows(f.dir / "nowhere").empty());
}

TEST(ReplayFile, Failures)
{
    Folder f;
    fixtures::TempDir emptyTree;
    const fs::path tree = fixtures::sharedTree();
    const auto saved = [&](const char* name, const formats::RplyFile& file) {
        formats::writeRply(f.user, name, file);
        return f.user / name;
    };
    const auto withRecord = [](std::vector<uint8_t> record) {
        auto file = threeSteps();
        file.records[1] = std::move(record);
        return file;
    };
    const fs::path missing = f.user / "rply0001.dat";
    const fs::path good = saved("rply0002.dat", threeSteps());
    // The first record's prefix claims more bytes than the file holds.
    const fs::path pastTheEnd = f.user / "rply0003.dat";
    {
        auto bytes = threeSteps().serialize();
        bytes[formats::kRplyHeaderBytes] = 0xFF;
        writeFile(pastTheEnd, bytes);
    }
    // Built from 427 payload bytes, this record is 429 bytes against the 430 the recorder writes.
    const fs::path short429 = saved("rply0004.dat", withRecord(formats::makeRplyRecord(std::vector<uint8_t>(427, 0))));
    const auto withTeamWords = [](uint32_t home, uint32_t away) {
        auto file = threeSteps();
        file.headerWords[kReplayHomeWord] = home;
        file.headerWords[kReplayAwayWord] = away;
        return file;
    };
    // The away word is teams + 1, which means team index teams, one past the last. The expected
    // message therefore uses that count three times.
    const size_t teams = synthtree::syntheticLeague().db.teams.size();
    const fs::path pastTheDatabase = saved("rply0005.dat", withTeamWords(4, uint32_t(teams) + 1));
    // The home word minus one gives the 4294967294 named in the message.
    const fs::path pastAnyDatabase = saved("rply0006.dat", withTeamWords(0xFFFFFFFFu, 27));

    struct Case {
        const char* what;
        std::function<ReplayCheck()> play;
        std::string message;
        std::string err;
    };
    const Case cases[] = {
        {"no such file", [&] { return replayFile(tree, missing); }, "rply: cannot open " + missing.string(), ""},
        {"a prefix past the end of the file", [&] { return replayFile(tree, pastTheEnd); }, "rply: bad record size",
         ""},
        {"a tree that cannot start a match", [&] { return replayFile(emptyTree.path(), good); },
         "rply: tree unusable for re-drive", "skip: missing COMMON/FCDB.DBI\n"},
        {"a team past the tree's database", [&] { return replayFile(tree, pastTheDatabase); },
         vd26::format("rply: recorded teams 3 and {0} cannot play: team {0} is past the database's {0} teams", teams),
         ""},
        {"a team word past any database", [&] { return replayFile(tree, pastAnyDatabase); },
         "rply: recorded team 4294967294 is past any team database", ""},
        {"a 429-byte record", [&] { return replayFile(tree, short429); }, "rply: short tick record", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        std::string message = "no error";
        try {
            c.play();
        } catch (const FormatError& e) {
            message = e.what();
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(message, c.message);
    }
    // The same records whole re-simulate: each failure above is its damage.
    EXPECT_EQ(replayFile(tree, good).steps, 3u);
}

TEST(ReplayFile, PlaysBetweenTheTeamsItRecorded)
{
    Folder f;
    const fs::path tree = fixtures::sharedTree();
    // Boots a match on the tree with the given pair and records 90 steps of it.
    const auto prepared = [&](TeamPair teams) {
        MatchBoot boot;
        boot.homeTeam = teams.home;
        boot.awayTeam = teams.away;
        EXPECT_TRUE(boot.init(tree));
        return preparedReplay(boot, 90);
    };
    const auto withoutTeams = [](formats::RplyFile file) {
        file.headerWords[kReplayHomeWord] = 0;
        file.headerWords[kReplayAwayWord] = 0;
        return file;
    };
    const auto chosen = prepared({3, 5});
    const auto usual = prepared({});
    // Header word 4 holds the low half of the 64-bit value, and it differs between the two pairs.
    ASSERT_NE(chosen.headerWords[4], usual.headerWords[4]) << "the teams change the match";

    struct Case {
        const char* what;
        formats::RplyFile file;
        bool match;
    };
    // Zeroed team words fall back to the default pair. That still matches the default recording
    // but not one made with teams 3 and 5.
    const Case cases[] = {
        {"teams 3 and 5 as recorded", chosen, true},
        {"the default pair as recorded", usual, true},
        {"a replay from before teams were recorded", withoutTeams(usual), true},
        {"teams 3 and 5 taken for the default pair", withoutTeams(chosen), false},
    };
    int number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file, rply0001.dat to rply0004.dat.
        const std::string name = vd26::format("rply{:04d}.dat", number++);
        formats::writeRply(f.user, name, c.file);
        const ReplayCheck check = replayFile(tree, f.user / name);
        EXPECT_EQ(check.steps, 90u);
        EXPECT_EQ(check.match, c.match);
    }
}

} // namespace
} // namespace vd26::app
