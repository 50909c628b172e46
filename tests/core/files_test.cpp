/*
 * Tests for the file helpers. writeFile must create parent folders and go through a temporary
 * whose name starts with "<path>.tmp.". It must leave only the target on success or on failure,
 * and must not touch files or links at a plain ".tmp" name. With two threads writing, the result
 * must be one writer's whole bytes. readFile and readFileBytes must refuse non-regular files, name
 * the path in errors and read unsized /proc files to their end. findCaseInsensitive must match
 * ASCII letters in any case, prefer the exact spelling, stay inside its root and pass on status
 * errors other than "not found".
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"

namespace fs = std::filesystem;
using vd26::findCaseInsensitive;
using vd26::fixtures::TempDir;

namespace {
// Creates the parent folders first, then a one-byte file.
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
    // A single entry means no temporary is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a/b"), fs::directory_iterator()), 1);

    vd26::writeFile(dir / "a/b/c.bin", std::vector<uint8_t>{7});
    EXPECT_EQ(vd26::readFile(dir / "a/b/c.bin"), std::vector<uint8_t>{7});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a/b"), fs::directory_iterator()), 1);

    vd26::writeFile(dir / "empty", {});
    EXPECT_TRUE(vd26::readFile(dir / "empty").empty());
}

TEST(Files, WriteToBareNameCreatesNoFolders)
{
    TempDir dir;
    const auto old = fs::current_path();
    // A bare name has an empty parent path; the working directory is switched so the file lands in
    // the temporary folder.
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
    // A folder where nothing may be created: the temporary cannot be made.
    EXPECT_THAT([&] { vd26::writeFile("/proc/self/vd26-test", std::vector<uint8_t>{1}); },
                testing::ThrowsMessage<std::runtime_error>(testing::StartsWith("cannot write /proc/self/vd26-test.tmp.")));
}

TEST(Files, ReadFileRefusesWhatIsNoPlainFile)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_directory(dir / "FCDB.DBI");
    // A folder, a FIFO and a character device are each refused by type with the same message.
    for (const fs::path& p : {dir / "FCDB.DBI", dir / "pipe", fs::path("/dev/null")}) {
        SCOPED_TRACE(p.native());
        EXPECT_THAT([&] { vd26::readFile(p); },
                    testing::ThrowsMessage<std::runtime_error>(testing::StrEq("not a regular file " + p.native())));
    }
    // /proc files report no size; they are read to their end.
    const auto status = vd26::readFile("/proc/self/status");
    EXPECT_THAT(std::string(status.begin(), status.end()), testing::HasSubstr("Pid:"));
}

// The buffer that is not zeroed first must still hold exactly the file: every
// byte of a sized file, the whole of an unsized one, and the same refusals.
TEST(Files, ReadFileBytesReadsWhatReadFileReads)
{
    TempDir dir;
    std::vector<uint8_t> data(70000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    vd26::writeFile(dir / "sized.bin", data);
    vd26::writeFile(dir / "empty", {});
    for (const fs::path& p : {dir / "sized.bin", dir / "empty"}) {
        SCOPED_TRACE(p.native());
        const vd26::Bytes got = vd26::readFileBytes(p);
        const std::vector<uint8_t> want = vd26::readFile(p);
        // The four-iterator equal also fails when the lengths differ.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
    }
    const vd26::Bytes status = vd26::readFileBytes("/proc/self/status");
    EXPECT_THAT(std::string(status.begin(), status.end()), testing::HasSubstr("Pid:"));
    EXPECT_THAT([&] { vd26::readFileBytes(dir / "missing"); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("cannot open " + (dir / "missing").native())));
    EXPECT_THAT([&] { vd26::readFileBytes("/dev/null"); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("not a regular file /dev/null")));
}

namespace {

// Lowers the file size limit for one scope, so writes past it fail as on a
// full disk (EFBIG, with SIGXFSZ ignored).
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the old limit and SIGXFSZ handler are saved first so the
    // destructor can restore them.
    explicit FileSizeLimit(rlim_t bytes)
    {
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

} // namespace

TEST(Files, WriteErrorKeepsTargetAndRemovesTemporary)
{
    TempDir dir;
    vd26::writeFile(dir / "t", std::vector<uint8_t>{9});
    // 64 KiB of data, far past the 4096-byte limit set below.
    std::vector<uint8_t> big(1 << 16, 1);
    {
        FileSizeLimit limit(4096);
        EXPECT_THAT([&] { vd26::writeFile(dir / "t", big); },
                    testing::ThrowsMessage<std::runtime_error>(
                        testing::StartsWith("write failed " + (dir / "t").native() + ".tmp.")));
    }
    // After the limit is restored, the old single byte is still there and the folder holds one
    // entry.
    EXPECT_EQ(vd26::readFile(dir / "t"), std::vector<uint8_t>{9});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Files, PlantedTemporariesAreNeverWrittenThrough)
{
    // Whatever sits at the temporary name an older version used (a link to a
    // file elsewhere, or a plain file) is left alone, and so is its target.
    TempDir dir;
    vd26::writeFile(dir / "outside/secret", std::vector<uint8_t>{'s'});
    fs::create_directories(dir / "saves");
    // A link at "a.sav.tmp" pointing outside the saves folder, and a plain file at "b.sav.tmp".
    fs::create_symlink(dir / "outside/secret", dir / "saves/a.sav.tmp");
    vd26::writeFile(dir / "saves/b.sav.tmp", std::vector<uint8_t>{'p'});
    for (const char* name : {"a.sav", "b.sav"})
        vd26::writeFile(dir / "saves" / name, std::vector<uint8_t>{'n', 'e', 'w'});
    EXPECT_EQ(vd26::readFile(dir / "outside/secret"), std::vector<uint8_t>{'s'});
    EXPECT_TRUE(fs::is_symlink(dir / "saves/a.sav.tmp"));
    EXPECT_EQ(vd26::readFile(dir / "saves/b.sav.tmp"), std::vector<uint8_t>{'p'});
    for (const char* name : {"a.sav", "b.sav"}) {
        EXPECT_FALSE(fs::is_symlink(dir / "saves" / name));
        EXPECT_EQ(vd26::readFile(dir / "saves" / name), (std::vector<uint8_t>{'n', 'e', 'w'}));
    }
    // Four entries: the two new targets and the two planted files, which are still there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "saves"), fs::directory_iterator()), 4);
}

TEST(Files, ConcurrentWritersLeaveOneWritersWholeBytes)
{
    TempDir dir;
    // 128 KiB each, large enough that interleaved writes would show up as mixed bytes.
    const std::vector<uint8_t> a(1 << 17, 'a'), b(1 << 17, 'b');
    std::atomic<int> failures{0};
    auto writer = [&](const std::vector<uint8_t>& bytes) {
        for (int i = 0; i < 40; ++i) {
            try {
                vd26::writeFile(dir / "slot.sav", bytes);
            } catch (const std::exception&) {
                ++failures;
            }
        }
    };
    std::thread ta(writer, std::cref(a)), tb(writer, std::cref(b));
    ta.join();
    tb.join();
    // No failures means the two threads never clash over a temporary name.
    EXPECT_EQ(failures.load(), 0);
    const auto got = vd26::readFile(dir / "slot.sav");
    EXPECT_TRUE(got == a || got == b);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FindCaseInsensitive, ResolvesAnyCase)
{
    TempDir dir;
    touch(dir / "COMMON/FCDB.DBI");
    EXPECT_EQ(findCaseInsensitive(dir.path(), "common/fcdb.dbi"), dir / "COMMON/FCDB.DBI");
    // An empty relative path returns the root as given, even when the root does not exist.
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
    // Both folders match "data", and either may be returned.
    const auto either = findCaseInsensitive(dir.path(), "data");
    EXPECT_TRUE(either == dir / "Data" || either == dir / "DATA");

    touch(dir / "\xC9QUIPE.TXT");
    // Bytes above 0x7F are compared exactly: the same high byte matches, and a different one does
    // not.
    EXPECT_EQ(findCaseInsensitive(dir.path(), "\xC9quipe.txt"), dir / "\xC9QUIPE.TXT");
    EXPECT_TRUE(findCaseInsensitive(dir.path(), "\xE9quipe.txt").empty());
}

TEST(FindCaseInsensitive, NeverLeavesTheRoot)
{
    TempDir dir;
    touch(dir / "secret.txt");
    touch(dir / "root/inner/file.txt");
    const auto root = dir / "root";
    // Every case either is absolute or holds "..", and each gives an empty path, even "inner/.."
    // which would end at the root itself.
    const char* const cases[] = {"../secret.txt", "inner/../../secret.txt", "/etc/passwd", "inner/..", ".."};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(findCaseInsensitive(root, c).empty());
    }
    // The leading "./" stays in the result, and the later parts take their on-disk spelling.
    EXPECT_EQ(findCaseInsensitive(root, "./INNER/File.txt"), root / "./inner/file.txt");
}

TEST(Files, FailedRenameKeepsTargetAndRemovesTemporary)
{
    // A non-empty folder under the target's name cannot be replaced by a file.
    TempDir dir;
    touch(dir / "t/inside");
    // This failure comes out as filesystem_error, not runtime_error, and the folder stays in place
    // with no temporary beside it.
    EXPECT_THROW(vd26::writeFile(dir / "t", std::vector<uint8_t>{5}), fs::filesystem_error);
    EXPECT_TRUE(fs::is_directory(dir / "t"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FindCaseInsensitive, StatusErrorsOtherThanMissingPropagate)
{
    // A symlink pointing at itself fails with a loop error, not "not found".
    TempDir dir;
    fs::create_symlink("loop", dir / "loop");
    EXPECT_THROW(findCaseInsensitive(dir.path(), "loop/x"), fs::filesystem_error);
    // A missing component below a regular file is simply not found.
    touch(dir / "file");
    // Going below a regular file gives "not a directory", which counts as not found.
    EXPECT_TRUE(findCaseInsensitive(dir.path(), "file/x").empty());
}
