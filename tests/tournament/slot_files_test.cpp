/*
 * Tests for saveTournament and loadTournament on slot files. A load must give back exactly the
 * saved state, and each kind of damage must give its own error message. A save that fails, is
 * killed, or races another save must leave one whole state in the slot and none of its temporaries
 * behind. Forked children carry out the saves that are killed, limited in file size, or run as an
 * unprivileged user, so that the test process itself is never affected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/files.hpp"
#include "core/format.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/saveframe.hpp"
#include "formats/slot.hpp"
#include "tournament/state_fixture.hpp"

using namespace vd26::app;
namespace fs = std::filesystem;
using vd26::FormatError;
using vd26::fixtures::TempDir;
using vd26::formats::SlotSave;
using vd26::formats::slotFileName;
using vd26::testing_states::randomState;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::fixtures::throwsFormat;

namespace {

// The temporaries of saves to `slot` still in its folder: each save writes
// "<slot>.tmp.<pid>.<n>" and renames it into place.
int temporaries(const fs::path& slot)
{
    // If the folder is missing, the iterator sets ec and yields nothing, so the count is 0.
    const std::string prefix = slot.filename().native() + ".tmp";
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(slot.parent_path(), ec))
        n += e.path().filename().native().rfind(prefix, 0) == 0;
    return n;
}

// A failure message naming one of the slot's temporaries.
::testing::Matcher<std::string> namesATemporary(const std::string& what, const fs::path& slot)
{
    return ::testing::StartsWith(what + " " + slot.native() + ".tmp.");
}

// Runs body in a forked child and returns the text it produced (an exception's
// message, or whatever it returns). The child never returns into the test.
std::string inChild(const std::function<std::string()>& body)
{
    // The pipe carries the child's text back to the parent.
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string text;
        try {
            // The child ends with _exit, so the test framework's teardown and destructors never
            // run twice.
            text = body();
        } catch (const std::exception& e) {
            text = e.what();
        }
        ssize_t ignored = ::write(fds[1], text.data(), text.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[256];
    // read returns 0 only once every write end is closed, which is why the parent closes its copy
    // first. An EINTR retries; any other error stops the read.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

// A child that saves until it is killed or has saved `times` times.
pid_t saver(const fs::path& slot, std::vector<TournamentState> states, long times)
{
    // A negative times means save until killed. The states are saved in turn, and the exit code is
    // 1 if any save threw.
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            for (long i = 0; times < 0 || i < times; ++i)
                saveTournament(slot, states[static_cast<size_t>(i) % states.size()]);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return pid;
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    vd26::writeFile(path, bytes);
}

} // namespace

TEST(SlotFiles, SaveAndLoadRoundTrip)
{
    TempDir dir;
    // None of these folders exist yet.
    const fs::path slot = dir / "data/vd26-native/user" / slotFileName(5); // folders created on the way
    std::mt19937 gen(404);
    // n takes the values 0, 1, 2, then steps by 9 up to 47, then counts by one from 47 up to
    // kMaxGroupResults.
    for (size_t n = 0; n <= kMaxGroupResults; n += (n < 2 || n >= 47 ? 1 : 9)) {
        const auto s = randomState(gen, n);
        saveTournament(slot, s);
        EXPECT_EQ(loadTournament(slot), s) << n;
        // The file must hold exactly the serialized summary fields and state image, and nothing
        // else.
        EXPECT_EQ(vd26::readFile(slot), (SlotSave{summaryFields(s), encodeState(s)}.serialize()));
        EXPECT_EQ(temporaries(slot), 0);
    }
    const auto slots = vd26::formats::scanSlots(slot.parent_path());
    EXPECT_TRUE(slots[5].valid);
}

TEST(SlotFiles, DamagedFilesGiveTheirErrors)
{
    TempDir dir;
    const auto s = randomState(8, 3);
    const auto good = SlotSave{summaryFields(s), encodeState(s)}.serialize();
    auto flipped = good;
    // Flipping one bit inside the first record must fail its CRC.
    flipped[40] ^= 0x04;
    const std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    // Built by hand: one frame with the wrong format id, and one with the right id but a 20-byte
    // payload.
    const auto otherId =
        vd26::formats::SaveFrameStream{{{vd26::formats::kSlotTag, 0x10001, std::vector<uint8_t>(40)}}}.serialize();
    const auto shortPayload =
        vd26::formats::SaveFrameStream{{{vd26::formats::kSlotTag, 0x10000, std::vector<uint8_t>(20)}}}.serialize();
    const auto image = encodeState(s);
    const auto cutImage =
        SlotSave{summaryFields(s), std::vector<uint8_t>(image.begin(), image.begin() + 80)}.serialize();
    // The cut file is one byte short, so reading the 2-byte CRC at good.size() - 2 runs one byte
    // past the end.
    const size_t end = good.size() - 2; // where the CRC of the cut file should start

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    const Case cases[] = {
        {"flipped byte", flipped, "saveframe: CRC mismatch in record at 0"},
        {"cut file", cut, vd26::format("read of 2 bytes at {} past end ({})", end, end + 1)},
        {"format id 0x10001", otherId, "slot: format id 0x10001 != 0x10000"},
        {"payload shorter than the summary", shortPayload, "slot: payload shorter than summary record"},
        {"image cut in the results", cutImage, "saveload: state image truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path slot = dir / slotFileName(1);
        writeBytes(slot, c.bytes);
        EXPECT_THAT([&] { loadTournament(slot); }, throwsFormat(c.message));
    }
    const fs::path missing = dir / slotFileName(2);
    EXPECT_THAT([&] { loadTournament(missing); },
                ThrowsMessage<std::runtime_error>(StrEq("cannot open " + missing.native())));
}

TEST(SlotFiles, OnlyRegularFilesAreRead)
{
    TempDir dir;
    const fs::path fifo = dir / slotFileName(4);
    // Opening a FIFO for reading blocks until a writer appears, so a load that opened it would
    // hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path folder = dir / slotFileName(6);
    fs::create_directory(folder);
    ::alarm(10); // a blocking open would hang the suite; the alarm ends it instead
    for (const fs::path& p : {fifo, folder})
        EXPECT_THAT([&] { loadTournament(p); }, ThrowsMessage<std::runtime_error>(StrEq("cannot open " + p.native())));
    ::alarm(0);
}

TEST(SlotFiles, UnsavableStateLeavesTheOldSave)
{
    TempDir dir;
    const fs::path slot = dir / slotFileName(0);
    // 48 results save; 65 is refused before the slot is touched.
    const auto old = randomState(9, 48);
    saveTournament(slot, old);
    EXPECT_THAT([&] { saveTournament(slot, randomState(10, 65)); },
                throwsFormat("saveload: group match count out of range"));
    EXPECT_EQ(loadTournament(slot), old);
    EXPECT_EQ(temporaries(slot), 0);
}

TEST(SlotFiles, KilledSaveLeavesOneOfTheTwoStates)
{
    TempDir dir;
    const fs::path slot = dir / "user" / slotFileName(3);
    const auto a = randomState(11, 48);
    const auto b = randomState(12, 7);
    saveTournament(slot, a);
    std::mt19937 gen(77);
    int tmpLeft = 0;
    // Each round kills an endless saver after 100 to 4099 microseconds. Each load must see a or b
    // whole, and scanSlots must report only slot 3, never a temporary.
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = saver(slot, {a, b}, -1);
        ::usleep(100 + gen() % 4000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const auto loaded = loadTournament(slot);
        EXPECT_TRUE(loaded == a || loaded == b) << "round " << round;
        // Only the last round's count is kept, and it is only reported as a property.
        tmpLeft = temporaries(slot);
        for (const auto& info : vd26::formats::scanSlots(slot.parent_path())) {
            EXPECT_EQ(info.present, info.slot == 3) << info.slot;
            EXPECT_EQ(info.valid, info.slot == 3) << info.slot;
        }
    }
    // Temporaries a kill left never stand in the way of the next save, which
    // clears them away and leaves none of its own; another slot's stay.
    const fs::path other = slot.parent_path() / slotFileName(4);
    saveTournament(other, a);
    // Another slot's temporary, plus a symlink to it named like one of this slot's temporaries.
    // The next save must remove the link without touching its target.
    const fs::path otherTemporary = other.native() + ".tmp.1.0";
    vd26::writeFile(otherTemporary, std::vector<uint8_t>{1, 2, 3});
    const fs::path planted = slot.native() + ".tmp.1.0";
    fs::create_symlink(otherTemporary, planted);
    const auto c = randomState(13, 64);
    saveTournament(slot, c);
    EXPECT_EQ(loadTournament(slot), c);
    EXPECT_EQ(temporaries(slot), 0);
    EXPECT_EQ(temporaries(other), 1); // the planted link went, not its target
    EXPECT_EQ(loadTournament(other), a);
    RecordProperty("temporaries_left_by_kills", tmpLeft);
}

TEST(SlotFiles, FullDiskLeavesTheOldSave)
{
    TempDir dir;
    const fs::path slot = dir / slotFileName(2);
    const auto old = randomState(14, 2);
    saveTournament(slot, old);
    const std::string result = inChild([&] {
        const rlimit limit{100, 100}; // the new file needs 246 bytes and more
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("setrlimit failed");
        // Ignoring SIGXFSZ makes the oversized write fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        saveTournament(slot, randomState(15, 40));
        return std::string("saved");
    });
    // The save must report the failed write naming its temporary, remove that temporary, and keep
    // the old file.
    EXPECT_THAT(result, namesATemporary("write failed", slot));
    EXPECT_EQ(temporaries(slot), 0);
    EXPECT_EQ(loadTournament(slot), old);
}

TEST(SlotFiles, ReadOnlyFolderLeavesTheOldSave)
{
    TempDir dir;
    // Others need execute permission on the parent so the dropped user can reach the folder.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path folder = dir / "user";
    const fs::path slot = folder / slotFileName(9);
    const auto old = randomState(16, 10);
    saveTournament(slot, old);
    // Read and execute only: the folder can be listed but no temporary can be created in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string result = inChild([&] {
        // Root ignores permissions: the save runs as nobody.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("skip: cannot drop to uid/gid 65534: ") + std::strerror(errno);
        // Skips when the dropped user still cannot reach the folder.
        if (::access(folder.c_str(), R_OK | X_OK) != 0)
            return "skip: " + folder.native() + " is out of reach: " + std::strerror(errno);
        saveTournament(slot, randomState(17, 10));
        return std::string("saved");
    });
    // Write access comes back before any skip or assertion below can end the test.
    fs::permissions(folder, fs::perms::owner_all);
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_THAT(result, namesATemporary("cannot write", slot));
    EXPECT_EQ(loadTournament(slot), old);
    EXPECT_EQ(temporaries(slot), 0);
}

TEST(SlotFiles, FileInPlaceOfTheFolderIsAnError)
{
    TempDir dir;
    const fs::path blocker = dir / "user";
    // A plain file named "user" stops the folder from being created. The save throws, and the test
    // then checks the file is untouched and nothing else appeared.
    writeBytes(blocker, {1, 2, 3});
    const fs::path slot = blocker / slotFileName(0);
    EXPECT_THROW(saveTournament(slot, randomState(18, 1)), fs::filesystem_error);
    EXPECT_EQ(vd26::readFile(blocker), (std::vector<uint8_t>{1, 2, 3}));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(SlotFiles, ConcurrentSavesNeverTearTheSlot)
{
    TempDir dir;
    const fs::path slot = dir / slotFileName(11);
    const auto a = randomState(19, 64);
    const auto b = randomState(20, 1);
    saveTournament(slot, a);
    // Two children save a and b 60 times each into the same slot while the parent keeps loading
    // it.
    const pid_t first = saver(slot, {a}, 60);
    const pid_t second = saver(slot, {b}, 60);
    bool done[2] = {false, false};
    int exitStatus[2] = {-1, -1};
    int reads = 0;
    while (!done[0] || !done[1]) {
        const auto loaded = loadTournament(slot);
        ASSERT_TRUE(loaded == a || loaded == b) << "read " << reads;
        ++reads;
        for (int i = 0; i < 2; ++i)
            if (!done[i])
                done[i] = ::waitpid(i == 0 ? first : second, &exitStatus[i], WNOHANG) != 0;
    }
    for (int st : exitStatus)
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    const auto last = loadTournament(slot);
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(temporaries(slot), 0);
    RecordProperty("reads_during_saves", reads);
}
