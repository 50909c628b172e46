/*
 * Tests for save. They check that it writes the whole serialized text through a temporary named
 * "<path>.tmp-<pid>" beside the target, creates missing folders, and sets the file mode from 0644
 * and the umask. They also check that it replaces the target on a later save and never writes
 * through a link planted at the temporary name. When a create, write or rename fails, the old file
 * and folder listing must stay as they were, and the error must name the temporary. The contents
 * and listing helpers read back what is on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "config/child.hpp"
#include "config/settings.hpp"
#include "fixtures/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace vd26::config;
using vd26::fixtures::TempDir;
using vd26::testing_child::runAsNobody;
using vd26::testing_child::runInChild;

namespace {

std::string contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Sorted because directory_iterator gives no fixed order, so the result can be compared with a
// sorted literal vector.
std::vector<std::string> listing(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// The long device name makes the serialized text larger than the ten-byte file size limit used
// below, and music differs from the default, so a replaced file can be told apart from the old
// one.
Settings changed()
{
    Settings s;
    s.music = 12;
    s.gpuDevice = "a longer device name, so the text is well past ten bytes";
    return s;
}

const std::string kOld = "[audio]\nmusic = 1\n";

} // namespace

TEST(SettingsSave, WritesTheWholeFileAndCreatesFolders)
{
    TempDir dir;
    const fs::path path = dir / "a/b/settings.ini";
    save(path, changed());
    EXPECT_EQ(contents(path), serialize(changed()));
    EXPECT_EQ(listing(dir / "a/b"), std::vector<std::string>{"settings.ini"});

    // The umask can only be read by setting it, so it is set to 0 and put straight back; with a
    // mask of 022 the expected mode is 0644, with 077 it is 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 drops the file-type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0644u & ~mask);

    // Saving again replaces it.
    save(path, Settings{});
    EXPECT_EQ(load(path).settings, Settings{});
}

TEST(SettingsSave, DoesNotFollowALinkAtTheTemporaryName)
{
    TempDir dir;
    const fs::path path = dir / "settings.ini";
    std::ofstream(dir / "victim") << "keep";
    // save runs in this process here, so its temporary name carries getpid(), and the link sits
    // exactly where save will create its temporary.
    fs::create_symlink(dir / "victim", dir / ("settings.ini.tmp-" + std::to_string(::getpid())));
    save(path, changed());
    EXPECT_EQ(contents(dir / "victim"), "keep");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(contents(path), serialize(changed()));
    // The planted link is gone and only the target and the untouched victim remain.
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"settings.ini", "victim"}));
}

TEST(SettingsSave, FailuresKeepTheOldFileAndLeaveNoTemporary)
{
    TempDir dir;
    const fs::path folder = dir / "cfg";
    const fs::path path = folder / "settings.ini";
    fs::create_directory(folder);
    std::ofstream(path) << kOld;
    // Group and others get execute only on the test folder, so a child running as another user can
    // reach the cfg folder inside it.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

    const auto tmpOf = [&](pid_t pid) { return path.native() + ".tmp-" + std::to_string(pid); };
    const auto expectUntouched = [&] {
        EXPECT_EQ(contents(path), kOld);
        EXPECT_EQ(listing(folder), std::vector<std::string>{"settings.ini"});
    };

    {
        SCOPED_TRACE("folder not writable");
        const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(folder, readOnly);
        pid_t pid = 0;
        // The save runs as another user, for whom the folder has no write bit, so the temporary
        // cannot be created; pid receives the child's id, which is part of the temporary's name.
        const std::string message = runAsNobody([&] { save(path, changed()); }, &pid);
        // Gives the owner write access back so the later cases and the TempDir cleanup can change
        // the folder.
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(message, "cannot create " + tmpOf(pid) + ": Permission denied");
        expectUntouched();
    }
    {
        SCOPED_TRACE("file size limit");
        // The first write stops at the limit and the retry fails, so the loop
        // has to go round once before it reports.
        pid_t pid = 0;
        const std::string message = runInChild(
            [] {
                // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing
                // the child; the limit of 10 bytes is set only in the child.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{10, 10};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            },
            [&] { save(path, changed()); }, &pid);
        EXPECT_EQ(message, "cannot write " + tmpOf(pid) + ": File too large");
        expectUntouched();
    }
    {
        SCOPED_TRACE("a folder in the way");
        // A non-empty folder under the target name makes the final rename fail with EISDIR, after
        // the temporary has been written; save runs in this process, so the temporary carries
        // getpid().
        const fs::path blocked = dir / "blocked";
        fs::create_directories(blocked / "inside");
        const std::string tmp = blocked.native() + ".tmp-" + std::to_string(::getpid());
        EXPECT_THAT([&] { save(blocked, changed()); },
                    testing::ThrowsMessage<std::runtime_error>(testing::StrEq("cannot rename " + tmp + ": Is a directory")));
        EXPECT_FALSE(fs::exists(tmp));
        EXPECT_EQ(listing(blocked), std::vector<std::string>{"inside"});
    }
}
