/*
 * Tests of the launcher's main window, run against a fake game program inside a private home. The
 * Window fixture sets up a TempHome, a data tree path and a record path, and points the fake game
 * at that record file through the environment. Each test builds a window with makeWindow or
 * readyWindow and calls play. It then checks the status line, the message boxes caught by
 * BoxCatcher, and the lines the fake game wrote. playToEnd and the tests that wait on their own
 * hook onGameFinished before calling play, then wait for it to fire.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QIcon>
#include <QListWidget>
#include <QStackedWidget>

#include <memory>
#include <sys/stat.h>

#include "launcher/kit.hpp"
#include "launcher/common.hpp"
#include "launcher/mainwindow.hpp"

namespace fs = std::filesystem;
using namespace vd26::launcher;
using namespace vd26::launcher_tests;
using vd26::fixtures::ScopedEnv;

namespace {

// Separator between the state part and the log part of the status line. It is built from UTF-8
// because the dash is outside Latin-1.
const QString kDash = QString::fromUtf8(" — ");

class Window : public testing::Test {
protected:
    // The window asks a callable for the game program. Capturing the path by value lets a test
    // hand in an empty path for "not found", or a script that exec cannot run.
    std::unique_ptr<MainWindow> makeWindow(fs::path game = kFakeGame)
    {
        return std::make_unique<MainWindow>([game] { return game; });
    }

    // A window whose only data folder exists.
    std::unique_ptr<MainWindow> readyWindow(fs::path game = kFakeGame)
    {
        auto w = makeWindow(game);
        // The folder must exist because play uses the first data entry that exists, as the start
        // test below shows.
        fs::create_directories(tree);
        w->context().settings.data = {tree};
        return w;
    }

    // Plays and waits until the game has ended.
    void playToEnd(MainWindow& w)
    {
        // The counter lives in this frame. The hook is cleared again on the last line so the
        // window never calls it after this function returns.
        int finished = 0;
        w.context().onGameFinished = [&] { ++finished; };
        w.play();
        // On timeout the test fails and shows the status line, which names why the game did not
        // end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 10000)) << w.statusText().toStdString();
        w.context().onGameFinished = nullptr;
    }

    // The log file named in the status line.
    fs::path logOf(const MainWindow& w) const
    {
        const QString status = w.statusText();
        // Adding 5 skips "log: ". For example, "Running /g — log: /h/l/vd26-x.log" yields
        // "/h/l/vd26-x.log".
        return p(status.mid(status.lastIndexOf(QStringLiteral("log: ")) + 5));
    }

    // Members are built in this order: the home and its HOME variable come first, then tree and
    // record inside its folder, then the game variables.
    TempHome home;
    fs::path tree = home.dir / "tree";
    fs::path record = home.dir / "record";
    // VD26_FAKE_MODE is cleared so the fake game runs its plain behaviour unless a test sets a
    // mode in an inner scope.
    ScopedEnv game{{"VD26_FAKE_RECORD", record.native()}, {"VD26_FAKE_MODE", std::nullopt}};
};

} // namespace

TEST_F(Window, StartsOnGameFilesWithSevenPages)
{
    auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vendaro Native Launcher"));
    EXPECT_EQ(w->size(), QSize(980, 680));
    EXPECT_FALSE(w->windowIcon().isNull());
    // Both the window icon and the resource it comes from must load.
    EXPECT_FALSE(QIcon(QStringLiteral(":/icon.png")).isNull());
    QStringList names;
    for (int i = 0; i < w->pageCount(); ++i)
        names << w->pageName(i);
    EXPECT_EQ(names, (QStringList{"Game files", "Match options", "Controls", "Graphics", "Audio", "Logs",
                                  "Troubleshooting"}));
    auto* stack = w->findChild<QStackedWidget*>();
    // A new window opens on the first page; showPage switches the stack straight to the given
    // index.
    EXPECT_EQ(stack->currentIndex(), 0);
    w->showPage(4);
    EXPECT_EQ(stack->currentIndex(), 4);
}

TEST_F(Window, SelectsRequestedPagesByNameOrFirstWord)
{
    auto w = makeWindow();
    auto* stack = w->findChild<QStackedWidget*>();
    struct Case {
        const char* request;
        int page;
    };
    // Requests match a page's full name or its first word, ignoring case. Because each case starts
    // from page 0, the cases "files", "" and "nothing" only show that no other page gets picked.
    const Case cases[] = {
        {"audio", 4}, {"game", 0}, {"GAME FILES", 0}, {"match", 1}, {"Match Options", 1},
        {"files", 0}, {"", 0},     {"nothing", 0},    {"logs", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        w->showPage(0);
        selectRequestedPage(*w, QString::fromUtf8(c.request));
        EXPECT_EQ(stack->currentIndex(), c.page);
    }
}

// Without a settings file the window uses defaults and has no warnings. Its log folder is inside
// the home, and closing it creates no file.
TEST_F(Window, MissingSettingsFileGivesDefaultsAndWritesNothingOnClose)
{
    auto w = makeWindow();
    EXPECT_EQ(w->statusText(), QStringLiteral("Settings: ") + q(home.settingsFile()));
    EXPECT_TRUE(w->context().loadWarnings.empty());
    EXPECT_EQ(w->context().settings, vd26::config::Settings{});
    EXPECT_EQ(w->context().paths.log, home.logFolder());
    EXPECT_FALSE(w->dirty());
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(fs::exists(home.settingsFile()));
}

TEST_F(Window, SettingsWithoutAVersionAreRewrittenOnClose)
{
    // A file with no [meta] version still loads its values, but it is marked dirty so closing
    // rewrites it with "version = 1".
    writeText(home.settingsFile(), "[audio]\nmusic = 5\n");
    auto w = makeWindow();
    EXPECT_TRUE(w->dirty());
    EXPECT_EQ(w->context().settings.music, 5);
    EXPECT_TRUE(w->close());
    EXPECT_THAT(readText(home.settingsFile()), testing::HasSubstr("version = 1"));
    EXPECT_FALSE(w->dirty());
}

TEST_F(Window, CountsLoadProblems)
{
    // "loud" is not a number and 500 is out of range, so there are two warnings. The file has a
    // version, so fixing them with defaults does not make the window dirty.
    writeText(home.settingsFile(), "[meta]\nversion = 1\n[audio]\nmusic = loud\nsfx = 500\n");
    auto w = makeWindow();
    EXPECT_EQ(w->context().loadWarnings.size(), 2u);
    EXPECT_EQ(w->statusText(), QStringLiteral("Settings: 2 problem(s) fixed with defaults, see Troubleshooting"));
    EXPECT_FALSE(w->dirty());

    // A settings path that is a folder cannot be read: one problem, defaults.
    fs::remove(home.settingsFile());
    // Replacing the file with a folder of the same name makes reading fail, and the system's error
    // text is reported as one warning.
    fs::create_directories(home.settingsFile());
    auto folder = makeWindow();
    EXPECT_EQ(folder->context().loadWarnings,
              std::vector<std::string>{"cannot read " + home.settingsFile().native() + ": Is a directory"});
    EXPECT_EQ(folder->statusText(), QStringLiteral("Settings: 1 problem(s) fixed with defaults, see Troubleshooting"));
    EXPECT_FALSE(folder->dirty());
}

TEST_F(Window, PlayStartsTheGameInTheLogFolderWithTheFirstExistingTree)
{
    // A relative entry is resolved against the launcher's working folder, which
    // is not the game's.
    fs::create_directories(home.dir / "cwd/second");
    // The current folder is changed until the test ends, so the relative entry "second" resolves
    // to cwd/second.
    InFolder cwd(home.dir / "cwd");

    auto w = makeWindow();
    // A name too long to look up is an error of the status query: it counts
    // as no folder rather than stopping the start.
    w->context().settings.data = {home.dir / std::string(300, 'n'), home.dir / "missing", "second"};
    // The dirty mark checks that play saves first: afterwards the window is clean and the settings
    // file exists.
    w->context().markDirty();
    int finished = 0;
    w->context().onGameFinished = [&] { ++finished; };
    w->play();
    EXPECT_FALSE(w->dirty());
    EXPECT_TRUE(fs::exists(home.settingsFile()));
    const fs::path log = logOf(*w);
    EXPECT_EQ(log.parent_path(), home.logFolder());
    // The log is named after the start time: "vd26-", eight date digits, a dash, six time digits,
    // then ".log".
    EXPECT_THAT(log.filename().native(), testing::MatchesRegex("vd26-[0-9]{8}-[0-9]{6}\\.log"));
    EXPECT_EQ(w->statusText(), QStringLiteral("Running ") + q(kFakeGame) + kDash + QStringLiteral("log: ") + q(log));

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 10000));
    // The extra wait checks that onGameFinished fires exactly once, not again later.
    QTest::qWait(50);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(w->statusText(), QStringLiteral("vd26-native exited with code 0") + kDash + QStringLiteral("log: ") + q(log));
    // Expected arguments: the program itself, --fe, and --tree followed by the absolute form of
    // the chosen tree.
    EXPECT_EQ(recordedArgs(record), (std::vector<std::string>{kFakeGame.native(), "--fe", "--tree",
                                                              (home.dir / "cwd/second").native()}));
    // The game runs in the log folder, not in the launcher's current folder, and its standard
    // input is at end of file.
    EXPECT_EQ(recorded(record, "cwd"), home.logFolder().native());
    EXPECT_EQ(recorded(record, "stdin"), "eof");
    // Standard output and standard error both go into the one log, in the order they were written.
    EXPECT_EQ(readText(log), "fake game: standard output\nfake game: standard error\n");
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    // The log is created with owner-only permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Window, ARelativeSettingsPathReachesTheGameAbsolute)
{
    InFolder cwd(home.dir.path());
    // A relative settings path is resolved against the launcher's current folder. The game
    // receives it in absolute form, and the save before the start creates the file there.
    ScopedEnv config{{"VD26_CONFIG", "conf/settings.ini"}};
    auto w = readyWindow();
    playToEnd(*w);
    EXPECT_EQ(recorded(record, "VD26_CONFIG"), (home.dir / "conf/settings.ini").native());
    EXPECT_TRUE(fs::exists(home.dir / "conf/settings.ini"));
}

TEST_F(Window, ShowsExitCodesAndCrashes)
{
    auto w = readyWindow();
    {
        // Each inner ScopedEnv restores the mode when its block ends, so the second run does not
        // inherit exit:3.
        ScopedEnv mode{{"VD26_FAKE_MODE", "exit:3"}};
        playToEnd(*w);
        EXPECT_EQ(w->statusText(), QStringLiteral("vd26-native exited with code 3") + kDash + QStringLiteral("log: ") +
                                       q(logOf(*w)));
    }
    {
        ScopedEnv mode{{"VD26_FAKE_MODE", "segv"}};
        playToEnd(*w);
        // A game that dies from a signal is reported as crashed, with no exit code.
        EXPECT_EQ(w->statusText(), QStringLiteral("vd26-native crashed") + kDash + QStringLiteral("log: ") + q(logOf(*w)));
    }
}

// Log names have one-second resolution, so two starts in the same second reuse a name. The second
// start must truncate the log, not append to it.
TEST_F(Window, AStartInTheSameSecondTruncatesTheLog)
{
    auto w = readyWindow();
    // Retried when the two starts fall into different seconds.
    for (int attempt = 0; attempt < 5; ++attempt) {
        playToEnd(*w);
        const fs::path first = logOf(*w);
        // This line must be gone after the second run.
        std::ofstream(first, std::ios::app) << "left from the first run\n";
        playToEnd(*w);
        // If the starts fell into different seconds, the names differ and this check proves
        // nothing, so it is retried, up to five attempts.
        if (logOf(*w) != first)
            continue;
        EXPECT_EQ(readText(first), "fake game: standard output\nfake game: standard error\n");
        return;
    }
    FAIL() << "no two starts within one second";
}

TEST_F(Window, RefusesALinkOrFifoAtTheLogName)
{
    // For a symlink and then a FIFO, this plants an entry at every name the next five seconds can
    // give. Whichever second play starts in, its log name is already taken.
    fs::create_directories(home.logFolder());
    const fs::path victim = home.dir / "victim";
    writeText(victim, "keep");
    // Plant a link, then a FIFO, at every name the next seconds can give.
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "fifo" : "link");
        const QDateTime now = QDateTime::currentDateTime();
        std::vector<fs::path> planted;
        for (int s = 0; s < 5; ++s) {
            const fs::path name =
                home.logFolder() / p(now.addSecs(s).toString(QStringLiteral("'vd26-'yyyyMMdd-HHmmss'.log'")));
            // Clears the name first so that mkfifo or create_symlink do not fail on an existing
            // entry.
            fs::remove(name);
            if (fifo)
                ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            else
                fs::create_symlink(victim, name);
            planted.push_back(name);
        }
        auto w = readyWindow();
        w->play();
        EXPECT_THAT(w->statusText().toStdString(), testing::StartsWith("Cannot start vd26-native: "));
        EXPECT_FALSE(w->gameRunning());
        // The link target keeps its text, so the launcher never wrote through the link.
        EXPECT_EQ(readText(victim), "keep");
        // No record means the fake game never ran.
        EXPECT_FALSE(fs::exists(record));
        for (const auto& name : planted)
            fs::remove(name);
    }
}

TEST_F(Window, PlayTwiceWhileRunningAndCloseStopsTheGameWithTerm)
{
    // In "term" mode the fake game writes down the signal it receives and keeps running until
    // then.
    ScopedEnv mode{{"VD26_FAKE_MODE", "term"}};
    auto w = readyWindow();
    w->play();
    // The record appearing shows the game is up before the second play.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 10000));
    const QString running = w->statusText();
    w->play();
    EXPECT_EQ(w->statusText(), QStringLiteral("The game is already running."));
    EXPECT_TRUE(w->gameRunning());
    int finished = 0;
    w->context().onGameFinished = [&] { ++finished; };
    // Destroying the window stops the game. By the time reset returns, the record already names
    // TERM.
    w.reset();
    EXPECT_EQ(recorded(record, "signal"), "TERM");
    // After the short wait the finish hook still has not been called, so stopping on close does
    // not report a finished game.
    QTest::qWait(20);
    EXPECT_EQ(finished, 0);
    EXPECT_THAT(running.toStdString(), testing::StartsWith("Running "));
}

TEST_F(Window, ShowsWhyAStartCannotHappen)
{
    {
        BoxCatcher boxes;
        auto w = makeWindow();
        w->context().settings.data = {home.dir / "missing"};
        // Starting from page 3 shows that the refusal switches to the Game files page.
        w->showPage(3);
        w->play();
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Game files needed"));
        EXPECT_EQ(boxes.seen[0].text,
                  QStringLiteral("No game folder is configured. Add your Vendaro CD copy, Windows installation folder "
                                 "or extracted ISO image on the Game files page."));
        EXPECT_EQ(w->findChild<QStackedWidget*>()->currentIndex(), 0);
        // The settings are still saved even though the start is refused.
        EXPECT_TRUE(fs::exists(home.settingsFile()));
    }
    {
        BoxCatcher boxes;
        // An empty program path stands for a game that was found neither next to the launcher nor
        // in PATH.
        auto w = readyWindow(fs::path());
        w->play();
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Game not found"));
        EXPECT_EQ(boxes.seen[0].text,
                  QStringLiteral("The vd26-native executable was not found next to the launcher or in PATH."));
    }
    {
        // A program that exec cannot run: the process's own error text.
        writeText(home.dir / "broken", "#!/nonexistent/interpreter\n");
        // The script is executable but its interpreter does not exist, so the start fails only
        // once exec runs.
        fs::permissions(home.dir / "broken", fs::perms::owner_all);
        auto w = readyWindow(home.dir / "broken");
        w->play();
        // This failure reaches the status line later, through the process's error, so the test
        // waits for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->statusText().startsWith(QStringLiteral("Cannot start")); }, 10000));
        EXPECT_THAT(w->statusText().toStdString(), testing::StartsWith("Cannot start vd26-native: "));
        EXPECT_THAT(w->statusText().toStdString(), testing::HasSubstr("No such file or directory"));
    }
}

TEST_F(Window, AFailingSaveStopsPlayAndKeepsTheWindowOpen)
{
    // Under a regular file no folder can be made, whoever runs the test.
    writeText(home.dir / "file", "x");
    // A settings path under a regular file makes the save fail with "Not a directory", whoever
    // runs the test.
    ScopedEnv config{{"VD26_CONFIG", (home.dir / "file/settings.ini").native()}};
    BoxCatcher boxes;
    auto w = readyWindow();
    w->play();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Cannot save settings"));
    EXPECT_THAT(boxes.seen[0].text.toStdString(), testing::HasSubstr("Not a directory"));
    // A failed save stops the start: the game never runs and no record appears.
    EXPECT_FALSE(w->gameRunning());
    EXPECT_FALSE(fs::exists(record));

    w->context().markDirty();
    w->show();
    // Closing while dirty tries to save again. That fails, shows a second box, and the close is
    // refused, so the window stays open and dirty.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(boxes.seen.size(), 2u);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->dirty());
}
