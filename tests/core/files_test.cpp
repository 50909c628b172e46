#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/files.hpp"
#include "fixtures/tree.hpp"

namespace fs = std::filesystem;
using vd26::findCaseInsensitive;
using vd26::fixtures::TempDir;

namespace {
void touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}
} // namespace

TEST(Files, ReadWriteRoundTripLeavesNoTemporary)
{
    TempDir dir;
    const std::vector<uint8_t> data = {0, 1, 2, 255};
    vd26::writeFile(dir / "a/b/c.bin", data);
    EXPECT_EQ(vd26::readFile(dir / "a/b/c.bin"), data);
    EXPECT_FALSE(fs::exists(dir / "a/b/c.bin.tmp"));

    // A stale temporary from an earlier crash is simply overwritten.
    touch(dir / "a/b/c.bin.tmp");
    vd26::writeFile(dir / "a/b/c.bin", std::vector<uint8_t>{7});
    EXPECT_EQ(vd26::readFile(dir / "a/b/c.bin"), std::vector<uint8_t>{7});
    EXPECT_FALSE(fs::exists(dir / "a/b/c.bin.tmp"));

    vd26::writeFile(dir / "empty", {});
    EXPECT_TRUE(vd26::readFile(dir / "empty").empty());
}

TEST(Files, WriteToBareNameCreatesNoFolders)
{
    TempDir dir;
    const auto old = fs::current_path();
    fs::current_path(dir.path());
    vd26::writeFile("bare.bin", std::vector<uint8_t>{1});
    fs::current_path(old);
    EXPECT_TRUE(fs::is_regular_file(dir / "bare.bin"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Files, ErrorsNameThePath)
{
    TempDir dir;
    const auto missing = dir / "missing";
    EXPECT_THAT([&] { vd26::readFile(missing); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("cannot open " + missing.native())));
    // A folder where the temporary file should go: the open fails, the target stays.
    vd26::writeFile(dir / "t", std::vector<uint8_t>{9});
    fs::create_directory(dir / "t.tmp");
    EXPECT_THAT([&] { vd26::writeFile(dir / "t", std::vector<uint8_t>{1}); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("cannot write " + (dir / "t.tmp").native())));
    EXPECT_EQ(vd26::readFile(dir / "t"), std::vector<uint8_t>{9});
}

TEST(Files, FullDeviceFailsAndKeepsTarget)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full accepts the open and fails every write with ENOSPC; writing
    // through a symlink named like the temporary reproduces a full disk.
    TempDir dir;
    vd26::writeFile(dir / "t", std::vector<uint8_t>{9});
    fs::create_symlink("/dev/full", dir / "t.tmp");
    std::vector<uint8_t> big(1 << 16, 1);
    EXPECT_THAT([&] { vd26::writeFile(dir / "t", big); },
                testing::ThrowsMessage<std::runtime_error>(testing::StartsWith("write failed ")));
    EXPECT_EQ(vd26::readFile(dir / "t"), std::vector<uint8_t>{9});
}

TEST(FindCaseInsensitive, ResolvesAnyCase)
{
    TempDir dir;
    touch(dir / "COMMON/FCDB.DBI");
    EXPECT_EQ(findCaseInsensitive(dir.path(), "common/fcdb.dbi"), dir / "COMMON/FCDB.DBI");
    EXPECT_EQ(findCaseInsensitive(dir.path(), ""), dir.path());
    EXPECT_EQ(findCaseInsensitive(dir / "nowhere", ""), dir / "nowhere");
    EXPECT_TRUE(findCaseInsensitive(dir.path(), "common/missing.dbi").empty());
}

TEST(FindCaseInsensitive, ExactSpellingWinsAndHighBytesMatchExactly)
{
    TempDir dir;
    touch(dir / "Data/a.txt");
    touch(dir / "DATA/b.txt");
    EXPECT_EQ(findCaseInsensitive(dir.path(), "Data"), dir / "Data");
    EXPECT_EQ(findCaseInsensitive(dir.path(), "DATA"), dir / "DATA");
    const auto either = findCaseInsensitive(dir.path(), "data");
    EXPECT_TRUE(either == dir / "Data" || either == dir / "DATA");

    touch(dir / "\xC9QUIPE.TXT");
    EXPECT_EQ(findCaseInsensitive(dir.path(), "\xC9quipe.txt"), dir / "\xC9QUIPE.TXT");
    EXPECT_TRUE(findCaseInsensitive(dir.path(), "\xE9quipe.txt").empty());
}

TEST(FindCaseInsensitive, NeverLeavesTheRoot)
{
    TempDir dir;
    touch(dir / "secret.txt");
    touch(dir / "root/inner/file.txt");
    const auto root = dir / "root";
    const char* const cases[] = {"../secret.txt", "inner/../../secret.txt", "/etc/passwd", "inner/..", ".."};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(findCaseInsensitive(root, c).empty());
    }
    EXPECT_EQ(findCaseInsensitive(root, "./INNER/File.txt"), root / "./inner/file.txt");
}

TEST(Files, FailedRenameLeavesTargetAndTemporary)
{
    // A non-empty folder under the target's name cannot be replaced by a file.
    TempDir dir;
    touch(dir / "t/inside");
    EXPECT_THROW(vd26::writeFile(dir / "t", std::vector<uint8_t>{5}), fs::filesystem_error);
    EXPECT_TRUE(fs::is_directory(dir / "t"));
    EXPECT_EQ(vd26::readFile(dir / "t.tmp"), std::vector<uint8_t>{5});
}

TEST(FindCaseInsensitive, StatusErrorsOtherThanMissingPropagate)
{
    // A symlink pointing at itself fails with a loop error, not "not found".
    TempDir dir;
    fs::create_symlink("loop", dir / "loop");
    EXPECT_THROW(findCaseInsensitive(dir.path(), "loop/x"), fs::filesystem_error);
    // A missing component below a regular file is simply not found.
    touch(dir / "file");
    EXPECT_TRUE(findCaseInsensitive(dir.path(), "file/x").empty());
}
