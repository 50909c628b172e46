/*
 * Tests how candidate locations come from HOME, USER, XDG_DATA_HOME and the media roots, and how
 * searchCommonLocations scans them for game trees, ISO images and ZIP archives. Env sets the
 * variables for one test and puts back the earlier values when it is destroyed. gameTree writes a
 * mixed-case executable plus an Audio folder, which the search reports as a tree, and put places
 * the image signatures. The cases cover search depth, name order, symlinks, loops, duplicates and
 * unreadable folders; the last runs as an unprivileged user.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "assets/disk.hpp"
#include "assets/search.hpp"
#include "assets/unprivileged.hpp"
#include "fixtures/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace vd26::assets;
using vd26::fixtures::TempDir;
using vd26::testing::put;

namespace {

// Sets (or, for nullopt, unsets) HOME, USER and XDG_DATA_HOME for one test.
class Env {
public:
    // Each set records the prior value before changing it, so the destructor can restore exactly
    // what was there, including absence.
    Env(std::optional<std::string> home, std::optional<std::string> user, std::optional<std::string> xdg)
    {
        set("HOME", home);
        set("USER", user);
        set("XDG_DATA_HOME", xdg);
    }
    ~Env()
    {
        // Restoring with save=false keeps set from appending to saved_ while this loop iterates
        // over it.
        for (auto& [name, value] : saved_)
            set(name.c_str(), value, false);
    }

private:
    void set(const char* name, const std::optional<std::string>& v, bool save = true)
    {
        if (save) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Each variable's name with its value before this Env touched it; nullopt means it was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};


void gameTree(const fs::path& at)
{
    // The mixed-case ZarnVD.exe and Audio on disk are still found, so the tree check ignores case.
    put(at / "ZarnVD.exe", "MZ");
    fs::create_directories(at / "Audio");
}

std::vector<fs::path> pathsOf(const std::vector<Detection>& found)
{
    std::vector<fs::path> out;
    for (const auto& d : found)
        out.push_back(d.path);
    return out;
}

} // namespace

TEST(CommonLocations, CandidatesFollowTheEnvironment)
{
    const std::vector<fs::path> noRoots;
    struct Case {
        const char* what;
        std::optional<std::string> home, user, xdg;
        std::vector<fs::path> expected;
    };
    // Empty values count as unset, and a relative XDG_DATA_HOME falls back to HOME/.local/share.
    // Games comes first and the data folder last; for example HOME=/home/u with XDG=/x/data gives
    // /home/u/Games, then /x/data/vd26-native/game.
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, {}},
        {"empty counts as unset", "", "", "", {}},
        {"home only", "/home/u", std::nullopt, std::nullopt,
         {"/home/u/Games", "/home/u/.local/share/vd26-native/game"}},
        {"relative xdg is ignored", "/home/u", std::nullopt, "rel/data",
         {"/home/u/Games", "/home/u/.local/share/vd26-native/game"}},
        {"absolute xdg", "/home/u", std::nullopt, "/x/data", {"/home/u/Games", "/x/data/vd26-native/game"}},
        {"xdg without home", std::nullopt, std::nullopt, "/x/data", {"/x/data/vd26-native/game"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Env env(c.home, c.user, c.xdg);
        EXPECT_EQ(commonLocations(noRoots), c.expected);
        EXPECT_TRUE(searchCommonLocations(noRoots).empty());
    }
}

TEST(CommonLocations, MediaRootsListEveryEntryOfTheUsersFolder)
{
    TempDir t;
    const std::vector<fs::path> roots = {t / "run-media", t / "media"};
    // Only the USER folder under each media root is listed, and every entry in it counts: a
    // folder, a plain file and a dangling link all become candidates.
    fs::create_directories(t / "run-media/alice/DISC");
    put(t / "run-media/alice/stick.iso", "x");
    fs::create_symlink(t / "nowhere", t / "run-media/alice/dangling");
    fs::create_directories(t / "media/alice/USB");

    Env env("/home/a", "alice", std::nullopt);
    const auto got = commonLocations(roots);
    // Six entries: Games first, then the three run-media entries in directory order (hence
    // unordered), then the media entry, and the data folder last.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got.front(), fs::path("/home/a/Games"));
    EXPECT_THAT(std::vector<fs::path>(got.begin() + 1, got.begin() + 4),
                testing::UnorderedElementsAre(t / "run-media/alice/DISC", t / "run-media/alice/stick.iso",
                                              t / "run-media/alice/dangling"));
    EXPECT_EQ(got[4], t / "media/alice/USB");
    EXPECT_EQ(got[5], fs::path("/home/a/.local/share/vd26-native/game"));
}

TEST(CommonLocations, UserIsOnlyEverOneName)
{
    // USER=../.. below a media root would list the folder two levels up.
    TempDir t;
    fs::create_directories(t / "a/b/media");
    put(t / "a/b/media/x", "");
    put(t / "a/outside", "");
    const std::vector<fs::path> roots = {t / "a/b/media"};
    // Each of these names either contains a slash or is "." or "..", and must give no candidate
    // rather than a path outside the media root.
    for (const char* user : {"../..", "..", ".", "../b", "x/.."}) {
        SCOPED_TRACE(user);
        Env env(std::nullopt, user, std::nullopt);
        EXPECT_TRUE(commonLocations(roots).empty());
    }
}

TEST(SearchCommonLocations, FindsTreesAndImagesTwoLevelsDeepInNameOrder)
{
    TempDir t;
    const fs::path games = t / "home/Games";
    gameTree(games / "X");
    gameTree(games / "A/Y");
    gameTree(games / "A/B/Z");  // third level: out of reach
    // The signature is written at offset 32769 with a hole before it. fake.iso lacks the
    // signature, and notes.txt has a ZIP signature but no matching extension, so neither is found.
    put(games / "cd.iso", "CD001", 32769);
    put(games / "game.Zip", "PK\x03\x04");
    put(games / "fake.iso", "no signature");
    put(games / "notes.txt", "PK\x03\x04");
    put(games / ".iso", "PK\x03\x04");  // a hidden file has no extension
    put(games / "A/deep.ZIP", "PK\x03\x04");

    Env env((t / "home").native(), std::nullopt, std::nullopt);
    const std::vector<fs::path> noRoots;
    const auto found = searchCommonLocations(noRoots);
    // Results come in byte order of their paths: A/Y precedes A/deep.ZIP because upper case sorts
    // first, and both precede X. Extension case is ignored.
    EXPECT_EQ(pathsOf(found), (std::vector<fs::path>{games / "A/Y", games / "A/deep.ZIP", games / "X",
                                                     games / "cd.iso", games / "game.Zip"}));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[3].layout, Layout::isoImage);
    EXPECT_EQ(found[4].layout, Layout::zippedIso);
}

TEST(SearchCommonLocations, AHitIsNotSearchedBelow)
{
    TempDir t;
    // Games itself is a hit, so Inner below it is not reported, while the XDG data folder is still
    // searched on its own.
    gameTree(t / "home/Games");
    gameTree(t / "home/Games/Inner");
    gameTree(t / "data/vd26-native/game");
    Env env((t / "home").native(), std::nullopt, (t / "data").native());
    const std::vector<fs::path> noRoots;
    EXPECT_EQ(pathsOf(searchCommonLocations(noRoots)),
              (std::vector<fs::path>{t / "home/Games", t / "data/vd26-native/game"}));
}

TEST(SearchCommonLocations, MediaMountsFileCandidatesAndDuplicates)
{
    TempDir t;
    gameTree(t / "mnt/DISC");
    const std::vector<fs::path> roots = {t / "run", t / "media"};
    fs::create_directories(t / "run/bob");
    fs::create_directories(t / "media/bob");
    fs::create_directory_symlink(t / "mnt/DISC", t / "run/bob/DISC");
    fs::create_directory_symlink(t / "mnt/DISC", t / "media/bob/DISC");
    put(t / "media/bob/direct.iso", "CD001", 32769);  // a file candidate: skipped
    put(t / "media/bob/STICK/inside.iso", "CD001", 32769);

    Env env(std::nullopt, "bob", std::nullopt);
    const auto found = searchCommonLocations(roots);
    // Both mount links lead to the same tree, yet each path is reported. The file candidate
    // direct.iso is skipped, while an image one level inside a mount folder is found.
    EXPECT_THAT(pathsOf(found), testing::UnorderedElementsAre(t / "run/bob/DISC", t / "media/bob/DISC",
                                                              t / "media/bob/STICK/inside.iso"));
    ASSERT_FALSE(found.empty());
    // Roots are taken in the given order, so the run root's mount comes first.
    EXPECT_EQ(found.front().path, t / "run/bob/DISC");
}

TEST(SearchCommonLocations, LinkLoopsEnd)
{
    TempDir t;
    const fs::path games = t / "home/Games";
    gameTree(games / "X");
    // loop points back to Games, so X is found again as loop/X. Anything deeper lies beyond the
    // two-level reach, so the walk ends instead of cycling; self.iso links to itself and yields
    // nothing.
    fs::create_directory_symlink(games, games / "loop");
    fs::create_symlink(games / "self.iso", games / "self.iso");
    Env env((t / "home").native(), std::nullopt, std::nullopt);
    const std::vector<fs::path> noRoots;
    EXPECT_EQ(pathsOf(searchCommonLocations(noRoots)), (std::vector<fs::path>{games / "X", games / "loop/X"}));
}

TEST(SearchCommonLocations, UnreadableFoldersGiveNothing)
{
    TempDir t;
    // The temp folder is opened to others so uid 65534 can reach home. Games is then closed to
    // everyone but the owner, and the data folder gives others search permission only, so its
    // entries cannot be listed.
    fs::permissions(t.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    gameTree(t / "home/Games/X");
    gameTree(t / "home/.local/share/vd26-native/game/Hidden/X");
    fs::permissions(t / "home/Games", fs::perms::owner_all);
    fs::permissions(t / "home/.local/share/vd26-native/game", fs::perms::owner_all | fs::perms::others_exec);

    Env env((t / "home").native(), std::nullopt, std::nullopt);
    std::string why;
    // As root the permissions would not bind, so the search runs in a child as an unprivileged
    // user and returns the hit count as text.
    const auto got = vd26::testing::runUnprivileged([&] {
        const std::vector<fs::path> noRoots;
        return std::to_string(searchCommonLocations(noRoots).size());
    }, why);
    if (!got)
        GTEST_SKIP() << why;
    // Neither folder may contribute a hit, not even the tree below the search-only folder, which
    // is reachable by name but never listed.
    EXPECT_EQ(*got, "0");
}
