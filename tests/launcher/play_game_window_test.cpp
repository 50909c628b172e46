// The launcher's Play with the built game: the game opens its front end on
// the synthetic tree in a window, and ends as the launcher ends a game, with
// TERM, saving and leaving with status 0.
#include <gtest/gtest.h>

#include <QTest>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "launcher/kit.hpp"
#include "launcher/common.hpp"
#include "launcher/mainwindow.hpp"

namespace fs = std::filesystem;
using namespace vd26::launcher;
using namespace vd26::launcher_tests;
using vd26::fixtures::ScopedEnv;

namespace {

const fs::path kGame = VD26_NATIVE_PROGRAM;

// The child of this process running the game, or -1.
pid_t gameChild()
{
    DIR* proc = ::opendir("/proc");
    pid_t found = -1;
    while (dirent* e = proc ? ::readdir(proc) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid() &&
            line.find("(vd26-native)") != std::string::npos)
            found = pid;
    }
    if (proc)
        ::closedir(proc);
    return found;
}

} // namespace

TEST(PlayGame, TheLauncherStartsTheBuiltGameWhichEndsCleanlyOnTerm)
{
    TempHome home;
    // The software driver leaves blocks behind when the loader unloads it at
    // the game's exit, which the in-process tests avoid by keeping it loaded;
    // the game here is a separate program, so only its leak check is off.
    ScopedEnv audio{{"ALSOFT_DRIVERS", "null"}, {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
    MainWindow w([] { return kGame; });
    w.context().settings.data = {vd26::fixtures::sharedTree()};
    int finished = 0;
    w.context().onGameFinished = [&] { ++finished; };
    w.play();
    const QString status = w.statusText();
    ASSERT_TRUE(status.startsWith(QStringLiteral("Running "))) << status.toStdString();
    const fs::path log = p(status.mid(status.lastIndexOf(QStringLiteral("log: ")) + 5));

    // The game is up once its renderer has named the device.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readText(log).find("device: ") != std::string::npos || finished; },
                                60000))
        << readText(log);
    ASSERT_EQ(finished, 0) << readText(log);
    const pid_t game = gameChild();
    ASSERT_GT(game, 0);
    ::kill(game, SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 30000)) << readText(log);
    EXPECT_EQ(w.statusText(), QStringLiteral("vd26-native exited with code 0 — log: ") + q(log)) << readText(log);
    w.context().onGameFinished = nullptr;
}
