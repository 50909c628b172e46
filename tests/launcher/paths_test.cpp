/*
 * Checks three launcher helpers against real files and environment variables. The first is where
 * findGameIn looks for the game program. The second is how paths() builds the settings, game and
 * log locations from HOME, the XDG variables and VD26_CONFIG. The third is how p, q and heading
 * convert paths and texts. Each search case uses its own folder tree under one temporary
 * directory, so no case can see another's files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QTextDocument>

#include <memory>

#include "fixtures/temp_dir.hpp"
#include "launcher/common.hpp"
#include "launcher/kit.hpp"
#include "launcher/paths.hpp"

namespace fs = std::filesystem;
using namespace vd26::launcher;
using vd26::fixtures::ScopedEnv;
using vd26::fixtures::TempDir;
using vd26::launcher_tests::InFolder;
using vd26::launcher_tests::writeText;

namespace {

// Writes a shell script and sets its mode. The default owner_all (0700) makes it executable by its
// owner; a case that needs a copy the search must skip passes a narrower mode.
void program(const fs::path& path, fs::perms perms = fs::perms::owner_all)
{
    writeText(path, "#!/bin/sh\n");
    fs::permissions(path, perms);
}

} // namespace

TEST(FindGame, TriesBesideTheLauncherThenAppThenAbsolutePathEntries)
{
    TempDir t;
    // Every case gets its own launcher folder L<n>/bin and a folder on PATH.
    program(t / "L1/bin/vd26-native");
    program(t / "L1/path/vd26-native");
    program(t / "L2/app/vd26-native");
    program(t / "L2/path/vd26-native");
    program(t / "L3/bin/vd26-native", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read); // 0644
    program(t / "L3/path/vd26-native");
    // A folder under the program's name, so the search has to require an executable file, not just
    // an existing name.
    fs::create_directories(t / "L4/bin/vd26-native");
    program(t / "L5/cwd/rel/vd26-native");
    program(t / "L5/path/vd26-native");
    program(t / "L6/target");
    fs::create_directories(t / "L6/bin");
    // The link itself, not its target, is the expected result, so the search returns the path it
    // found without resolving it.
    fs::create_symlink(t / "L6/target", t / "L6/bin/vd26-native");
    fs::create_directories(t / "L7/bin/plain");
    writeText(t / "L7/bin/plain/vd26-native", "not executable");

    struct Case {
        const char* what;
        fs::path self;
        std::optional<std::string> path;
        fs::path expected;
    };
    const std::string p1 = (t / "L1/path").native(), p2 = (t / "L2/path").native();
    const std::string p3 = (t / "L3/path").native(), p5 = (t / "L5/path").native();
    // The path field models PATH: nullopt is an unset variable and an empty string is a set but
    // empty one. An empty self means the launcher's own location is unknown, which leaves PATH as
    // the only source.
    const Case cases[] = {
        {"beside wins over PATH", t / "L1/bin/vd26-launcher", p1, t / "L1/bin/vd26-native"},
        {"../app before PATH", t / "L2/bin/vd26-launcher", p2, t / "L2/app/vd26-native"},
        {"a 0644 copy is passed over", t / "L3/bin/vd26-launcher", p3, t / "L3/path/vd26-native"},
        {"a folder is passed over", t / "L4/bin/vd26-launcher", std::nullopt, {}},
        {"empty PATH entries search nothing", t / "L4/bin/vd26-launcher", std::string("::"), {}},
        {"an empty PATH searches nothing", t / "L4/bin/vd26-launcher", std::string(), {}},
        {"relative entries are skipped", t / "L5/bin/vd26-launcher", "rel::" + p5 + ":", t / "L5/path/vd26-native"},
        {"a link to a program counts", t / "L6/bin/vd26-launcher", std::nullopt, t / "L6/bin/vd26-native"},
        {"unknown launcher path: PATH only", {}, ":" + p1, t / "L1/path/vd26-native"},
        {"not executable on PATH", {}, (t / "L7/bin/plain").native(), {}},
    };
    // Working from L5/cwd makes the relative entry rel point at an existing
    // L5/cwd/rel/vd26-native, so the L5 case passes only if relative entries are skipped rather
    // than merely empty.
    InFolder cwd(t / "L5/cwd");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findGameIn(c.self, c.path ? c.path->c_str() : nullptr), c.expected);
    }
}

TEST(LauncherPaths, ComeFromTheGamesUserFolders)
{
    TempDir t;
    {
        ScopedEnv env{{"HOME", (t / "home").native()},
                      {"XDG_CONFIG_HOME", std::nullopt},
                      {"XDG_DATA_HOME", (t / "data").native()},
                      {"XDG_STATE_HOME", std::nullopt},
                      {"VD26_CONFIG", std::nullopt}};
        const Paths ps = paths();
        EXPECT_EQ(ps.config, t / "home/.config/vd26-native/settings.ini");
        EXPECT_EQ(ps.game, t / "data/vd26-native/game");
        EXPECT_EQ(ps.log, t / "home/.local/state/vd26-native/log");
    }
    {
        // VD26_CONFIG replaces the whole settings path and is kept exactly as given, even when
        // relative.
        ScopedEnv env{{"HOME", (t / "home").native()}, {"VD26_CONFIG", "relative/s.ini"}};
        EXPECT_EQ(paths().config, fs::path("relative/s.ini"));
    }
    {
        // With neither variable set there is no base for the settings folder, so paths() throws
        // instead of returning a partial result.
        ScopedEnv env{{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}};
        EXPECT_THAT([] { paths(); },
                    testing::ThrowsMessage<std::runtime_error>(testing::StrEq("neither XDG_CONFIG_HOME nor HOME is set")));
    }
}

TEST(PageHelpers, PathsAndTextsCrossAsUtf8)
{
    const QString accented = QString::fromUtf8("/tmp/Éléonore/données");
    EXPECT_EQ(p(accented).native(), "/tmp/\xC3\x89l\xC3\xA9onore/donn\xC3\xA9" "es");
    EXPECT_EQ(q(p(accented)), accented);
    EXPECT_TRUE(p(QString()).empty());
    // Bytes that are not UTF-8 show as replacement characters.
    EXPECT_EQ(q(fs::path("/a\xFF")), QString::fromUtf8("/a\xEF\xBF\xBD"));

    // heading returns a label with no parent, so the test owns and deletes it. Its h2 markup shows
    // as rich text because AutoText detects it.
    std::unique_ptr<QLabel> label(heading(QStringLiteral("Audio")));
    EXPECT_EQ(label->text(), QStringLiteral("<h2>Audio</h2>"));
    EXPECT_EQ(label->textFormat(), Qt::AutoText);
    EXPECT_TRUE(Qt::mightBeRichText(label->text()));
    EXPECT_EQ(label->parent(), nullptr);
}
