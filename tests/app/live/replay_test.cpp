#include "app/live/replay.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/files.hpp"
#include "synthtree/tree.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

formats::RplyFile threeSteps()
{
    ReplayRecorder rec;
    sim::ControllerState s{};
    for (uint32_t i = 0; i < 3; ++i) {
        s.actionWord = 0x20u << i;
        rec.append(i, s);
    }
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
    for (size_t i = 6; i < file.headerWords.size(); ++i)
        EXPECT_EQ(file.headerWords[i], 0u) << i;
    ASSERT_EQ(file.records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& rec = file.records[i];
        ASSERT_EQ(rec.size(), 430u);
        EXPECT_EQ(formats::rplyRecordSize(rec), 430u);
        EXPECT_EQ(rec[2], i) << "step number, little-endian";
        // The action word is the controller record's last word: record bytes 426..429.
        EXPECT_EQ(rec[426], static_cast<uint8_t>(0x20u << i));
    }
}

struct Folder {
    synthtree::TempDir dir;
    fs::path user = dir / "user";
    Folder() { fs::create_directories(user); }
    void touch(const char* name) const { writeFile(user / name, std::vector<uint8_t>{0}); }
    void index(const std::vector<formats::RplyIndexEntry>& entries) const { formats::writeRplyIndex(user, entries); }
};

TEST(RecordToUserDir, NumberingAndIndex)
{
    struct Case {
        const char* what;
        std::function<void(const Folder&)> setUp;
        int number;
        bool indexed;
    };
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
        const std::string name = "rply" + std::string(4 - std::to_string(n).size(), '0') + std::to_string(n) + ".dat";
        EXPECT_EQ(formats::RplyFile::parse(readFile(f.user / name)), threeSteps());
        std::vector<formats::RplyIndexEntry> index(100);
        if (fs::exists(f.user / "rplyindx.dat"))
            index = formats::parseRplyIndex(readFile(f.user / "rplyindx.dat"));
        const bool indexed = std::any_of(index.begin(), index.end(), [&](const auto& e) { return e.name == name; });
        EXPECT_EQ(indexed, c.indexed);
        if (c.indexed) {
            const auto& e = index[static_cast<size_t>(n - 1)];
            EXPECT_EQ(e.number, n);
            EXPECT_EQ(e.reserved, 0u);
        }
    }
}

TEST(RecordToUserDir, NeverOverwritesAKeptReplay)
{
    Folder f;
    f.touch("rply9999.dat");
    writeFile(f.user / "rply0000.dat", std::vector<uint8_t>{42});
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
    synthtree::TempDir emptyTree;
    const fs::path tree = synthtree::sharedTree();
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
    const fs::path short429 = saved("rply0004.dat", withRecord(formats::makeRplyRecord(std::vector<uint8_t>(427, 0))));
    // A prefix of 430 on 431 bytes: only a replay built in memory can hold
    // one, the container's parser splits records at their prefixes.
    auto longer = formats::makeRplyRecord(std::vector<uint8_t>(kStepRecordBytes, 0));
    longer.push_back(0);
    const formats::RplyFile mismatched = withRecord(longer);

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
        {"a record longer than its prefix", [&] { return replayRecords(tree, mismatched); },
         "rply: record size mismatch", ""},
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
    EXPECT_EQ(replayRecords(tree, threeSteps()).steps, 3u);
}

} // namespace
} // namespace vd26::app
