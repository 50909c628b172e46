// The built launcher program, copied beside the fake game as it would be
// installed, run with its command lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include "fixtures/temp_dir.hpp"
#include "launcher/kit.hpp"

namespace fs = std::filesystem;
using namespace vd26::launcher_tests;
using vd26::fixtures::ScopedEnv;
using vd26::fixtures::TempDir;

namespace {

// Each test gets its own temporary tree with two installs: bin holds the launcher and the fake
// game, and alone holds only the launcher. The runtime folder is owner-only, and the constructor
// prepares everything before any test body runs.
class LauncherProgram : public testing::Test {
protected:
    LauncherProgram()
    {
        fs::create_directories(root / "runtime");
        // The run() helper points XDG_RUNTIME_DIR here, so the folder must exist and be restricted
        // to its owner, as Qt's standard paths expect of a runtime folder.
        fs::permissions(root / "runtime", fs::perms::owner_all);
        install(root / "bin", true);
        install(root / "alone", false);
    }

    // A launcher in `folder`, with the fake game beside it or not.
    void install(const fs::path& folder, bool withGame) const
    {
        fs::create_directories(folder);
        // With default options, copy_file throws if the target exists, so installing into an
        // already used folder fails the test instead of silently overwriting.
        fs::copy_file(kLauncherProgram, folder / "vd26-launcher");
        if (withGame)
            fs::copy_file(kFakeGame, folder / "vd26-native");
    }

    // The launcher's path becomes argv[0]. The base environment points PATH at a folder that does
    // not exist, so no game is found there unless a test supplies its own PATH. A nullopt value
    // unsets a variable. Extra entries come after the defaults, and the tests use them to replace
    // PATH, HOME, QT_PLUGIN_PATH or VD26_FAKE_MODE.
    RunResult run(const fs::path& launcher, std::vector<std::string> args,
                  std::initializer_list<ScopedEnv::Var> extra = {}) const
    {
        args.insert(args.begin(), launcher.native());
        std::vector<ScopedEnv::Var> env = {
            {"HOME", (root / "home").native()},
            {"PATH", (root / "nowhere").native()},
            {"XDG_RUNTIME_DIR", (root / "runtime").native()},
            {"VD26_FAKE_RECORD", record.native()},
            {"VD26_FAKE_MODE", std::nullopt},
            {"QT_PLUGIN_PATH", std::nullopt},
            {"VD26_CONFIG", std::nullopt},
        };
        env.insert(env.end(), extra.begin(), extra.end());
        // The record is deleted before every run, so a record file afterwards can only come from a
        // game started by this run. AnswersItsOwnOptions relies on its absence.
        fs::remove(record);
        return runProgram(args, env);
    }

    TempDir dir;
    // Expected paths are built from root and compared with the paths the programs print or record,
    // so root is canonical rather than the temporary path as given.
    fs::path root = fs::canonical(dir.path());
    fs::path record = root / "record";
    // This is the path the fake game records as its argv[0] when the bin launcher, or a PATH
    // lookup into bin, hands over.
    fs::path game = root / "bin/vd26-native";
};

// Standard error without the note Qt's off-screen platform prints when a
// window is shown.
std::string withoutPlatformNote(std::string err)
{
    const std::string note = "This plugin does not support propagateSizeHints()\n";
    // The search restarts from the front after each erase, so every copy of the note is removed,
    // including ones that are adjacent.
    for (size_t at; (at = err.find(note)) != std::string::npos;)
        err.erase(at, note.size());
    return err;
}

} // namespace

// In each case the launcher answers by itself: status 0, the expected standard output, empty
// standard error, and no game run. The cases show that the first of the launcher's answering
// options decides. "--page" consumes its value before the scan goes on. A plain argument does not
// stop the scan.
TEST_F(LauncherProgram, AnswersItsOwnOptions)
{
    const std::string usage = "usage: vd26-launcher [--page NAME] [--self-test] [--screenshot-pages DIR] [--version]\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--help"}, usage},
        {{"-h", "--version"}, usage},
        {{"--version"}, "vd26-launcher 0.4.0\n"},
        // The argument after an option's value is looked at like any other.
        {{"--page", "Audio", "--version"}, "vd26-launcher 0.4.0\n"},
        {{"plain", "--help"}, usage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult r = run(root / "bin/vd26-launcher", c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(record));
    }
}

// In each case the launcher starts the game, which prints its line and records its arguments.
// Those arguments must be the game's path followed by exactly the expected list. For example,
// {"--page", "Audio", "x"} records only {game, "x"}, because "--page" took "Audio". With {"--x",
// "--help"}, both are handed over, since the scan stops at the unknown option.
TEST_F(LauncherProgram, HandsEverythingElseToTheGameUnchanged)
{
    const fs::path pwned = root / "pwned";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> game;
    };
    const Case cases[] = {
        {{"--fe-options"}, {"--fe-options"}},
        // As the last argument an option that takes a value is not the launcher's.
        {{"--page"}, {"--page"}},
        {{"--screenshot-pages"}, {"--screenshot-pages"}},
        // Plain arguments before an unknown option are not passed.
        {{"plain", "--fe-options"}, {"--fe-options"}},
        {{"--x", "--help"}, {"--x", "--help"}},
        {{"--page", "Audio", "x"}, {"x"}},
        {{"first arg", "second"}, {"first arg", "second"}},
        {{""}, {""}},
        // No shell ever sees an argument.
        {{"--fe", "$(touch " + pwned.native() + "); `true` 'q' \"d\""},
         {"--fe", "$(touch " + pwned.native() + "); `true` 'q' \"d\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult r = run(root / "bin/vd26-launcher", c.args);
        EXPECT_EQ(r.status, 0);
        std::vector<std::string> expected = {game.native()};
        expected.insert(expected.end(), c.game.begin(), c.game.end());
        EXPECT_EQ(recordedArgs(record), expected);
        EXPECT_EQ(r.out, "fake game: standard output\n");
    }
    // The argument holding shell syntax arrives as one literal string, and the touch never ran.
    EXPECT_FALSE(fs::exists(pwned));

    // The process is the game's: its exit status is the launcher's.
    EXPECT_EQ(run(root / "bin/vd26-launcher", {"--fe"}, {{"VD26_FAKE_MODE", "exit:5"}}).status, 5);
    // A game on PATH serves a launcher without one beside it.
    const RunResult viaPath = run(root / "alone/vd26-launcher", {"--fe"}, {{"PATH", "relative:" + (root / "bin").native()}});
    EXPECT_EQ(viaPath.status, 0);
    EXPECT_EQ(recordedArgs(record), (std::vector<std::string>{game.native(), "--fe"}));
}

// Status 2 means no game was found at all; status 1 means a game was found but exec failed. In
// every case the message is expected on standard output, with standard error empty.
TEST_F(LauncherProgram, ReportsAHandOverThatCannotHappen)
{
    struct Case {
        fs::path launcher;
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    install(root / "bad", false);
    // The replacement game names an interpreter that does not exist, so exec fails with ENOENT.
    // This holds both for an unknown option and for leftover plain arguments.
    writeText(root / "bad/vd26-native", "#!/nonexistent/interpreter\n");
    fs::permissions(root / "bad/vd26-native", fs::perms::owner_all);
    const Case cases[] = {
        {root / "alone/vd26-launcher", {"--fe-options"}, 2,
         "vd26-launcher: unknown option --fe-options and no game executable found\n"},
        {root / "alone/vd26-launcher", {"a", "b"}, 2, "vd26-launcher: leftover arguments and no game executable found\n"},
        {root / "bad/vd26-launcher", {"--fe"}, 1,
         "vd26-launcher: cannot exec " + (root / "bad/vd26-native").native() + ": No such file or directory\n"},
        {root / "bad/vd26-launcher", {"left", "over"}, 1,
         "vd26-launcher: cannot exec " + (root / "bad/vd26-native").native() + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult r = run(c.launcher, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// In install one, both bin/plugins and the parent's plugins exist, and the folder beside the
// launcher wins, appended after the existing value with a colon. In two, only the parent's plugins
// exists; an unset or empty value becomes just that folder. In three, bin/plugins is a file, so
// the value is left as it was, and unset stays "(unset)".
TEST_F(LauncherProgram, AddsThePluginFolderBesideItToQtsPath)
{
    install(root / "one/bin", true);
    fs::create_directories(root / "one/bin/plugins");
    fs::create_directories(root / "one/plugins");
    install(root / "two/bin", true);
    fs::create_directories(root / "two/plugins");
    writeText(root / "three/bin/plugins", "a file, not a folder");
    install(root / "three/bin", true);

    struct Case {
        fs::path launcher;
        std::optional<std::string> before;
        std::string after;
    };
    const Case cases[] = {
        {root / "one/bin/vd26-launcher", "/a", "/a:" + (root / "one/bin/plugins").native()},
        {root / "two/bin/vd26-launcher", std::nullopt, (root / "two/plugins").native()},
        {root / "two/bin/vd26-launcher", std::string(), (root / "two/plugins").native()},
        {root / "three/bin/vd26-launcher", "/a", "/a"},
        {root / "three/bin/vd26-launcher", std::nullopt, "(unset)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launcher.native());
        // The leftover hand-over comes after the plugin step.
        const RunResult r = run(c.launcher, {"x"}, {{"QT_PLUGIN_PATH", c.before}});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(recorded(record, "QT_PLUGIN_PATH"), c.after);
    }
}

TEST_F(LauncherProgram, WritesOnePictureOfEveryPage)
{
    const fs::path shots = kShots / "pages";
    // Old pictures are removed first, so each file checked below must have been written by this
    // run.
    fs::remove_all(shots);
    const RunResult r = run(root / "alone/vd26-launcher", {"--screenshot-pages", shots.native()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(withoutPlatformNote(r.err), "");
    const char* names[] = {"00-game-files", "01-match-options", "02-controls", "03-graphics",
                           "04-audio",      "05-logs",          "06-troubleshooting"};
    std::string expected;
    std::vector<QImage> images;
    for (const char* name : names) {
        const fs::path file = shots / (std::string(name) + ".png");
        expected += file.native() + "\n";
        images.emplace_back(QString::fromStdString(file.native()));
        // Each page must be 980 by 680, and standard output must list every written path, one per
        // line, in page order. The pairwise check below fails if two pages render identical
        // pictures.
        EXPECT_EQ(images.back().size(), QSize(980, 680)) << name;
    }
    EXPECT_EQ(r.out, expected);
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << names[a] << " and " << names[b];

    writeText(root / "file", "x");
    // The parent of the target folder is a regular file, so the very first picture cannot be
    // written. The run stops with status 1, prints nothing on standard output, and names that file
    // on standard error.
    const RunResult blocked = run(root / "alone/vd26-launcher", {"--screenshot-pages", (root / "file/sub").native()});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.out, "");
    EXPECT_EQ(withoutPlatformNote(blocked.err), "cannot write " + (root / "file/sub/00-game-files.png").native() + "\n");
}

TEST_F(LauncherProgram, StopsWhenItsFoldersCannotBeNamed)
{
    // With HOME and both XDG folder variables unset, the launcher exits with status 1 before
    // showing anything.
    const RunResult r = run(root / "alone/vd26-launcher", {},
                            {{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}, {"XDG_STATE_HOME", std::nullopt}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vd26-launcher: neither XDG_CONFIG_HOME nor HOME is set\n");
}
