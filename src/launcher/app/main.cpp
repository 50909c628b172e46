// vd26-launcher: the settings window, its scripted page pictures, and the
// hand-over of any other command line to the game.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "launcher/diagnostics.hpp"
#include "launcher/mainwindow.hpp"
#include "launcher/app/println.hpp"
#include "launcher/app/selftest.hpp"

namespace launcher = vd26::launcher;
using launcher::println;

namespace {

constexpr const char* kVersion = launcher::kLauncherVersion;
constexpr const char* kUsage = "usage: vd26-launcher [--page NAME] [--self-test] [--screenshot-pages DIR] [--version]";

// Replaces this process with the game, passing `args` after the game's path.
// Returns only on failure, with the exit status.
int execGame(const std::filesystem::path& game, char** args, int count)
{
    // execv needs the program path as the first entry and a null entry at the end.
    std::vector<char*> list;
    list.push_back(const_cast<char*>(game.c_str()));
    for (int i = 0; i < count; ++i)
        list.push_back(args[i]);
    list.push_back(nullptr);
    ::execv(game.c_str(), list.data());
    // execv returns only on failure, with errno set.
    println("vd26-launcher: cannot exec {}: {}", game.c_str(), std::strerror(errno));
    return 1;
}

// Removes argv[i] and argv[i + 1], the terminating null included.
void removeOptionAndValue(int& argc, char** argv, int i)
{
    // argv has argc + 1 entries, its last one null. Example: [launcher, --page, Audio, --x] with i
    // 1 becomes [launcher, --x, null] and argc 2.
    for (int k = i; k + 2 <= argc; ++k)
        argv[k] = argv[k + 2];
    argc -= 2;
}

// Qt plugins installed beside the launcher: ./plugins, else ../plugins.
void extendPluginPath()
{
    // An unreadable link gives no folder to look in, so nothing is added.
    const std::filesystem::path self = launcher::selfExe();
    if (self.empty())
        return;
    const std::filesystem::path folder = self.parent_path();
    // The first candidate that is a folder wins and is appended after any value already set.
    for (const auto& candidate : {folder / "plugins", folder.parent_path() / "plugins"}) {
        std::error_code ec;
        if (!std::filesystem::is_directory(candidate, ec))
            continue;
        const char* current = std::getenv("QT_PLUGIN_PATH");
        std::string value = current ? current : "";
        if (!value.empty())
            value += ':';
        value += candidate.native();
        ::setenv("QT_PLUGIN_PATH", value.c_str(), 1);
        return;
    }
}

int writeScreenshots(launcher::MainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    for (int k = 0; k < window.pageCount(); ++k) {
        window.showPage(k);
        // Running the event loop a few times lets the newly shown page lay out and paint before
        // the grab.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Example: page 3 named "Game files" gives "03-game-files.png" inside the folder.
        const QString name = QStringLiteral("%1/%2-%3.png")
                                 .arg(folder)
                                 .arg(k, 2, 10, QLatin1Char('0'))
                                 .arg(window.pageName(k).toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
        // The first picture that cannot be saved ends the run with 1.
        if (!window.grab().save(name)) {
            std::fprintf(stderr, "cannot write %s\n", name.toUtf8().constData());
            return 1;
        }
        println("{}", name.toStdString());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QString pageRequest;
    QString screenshotFolder;
    // i is not advanced after a removal, because the next argument moves into place i.
    for (int i = 1; i < argc;) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            println("{}", kUsage);
            return 0;
        }
        if (arg == "--version") {
            println("vd26-launcher {}", kVersion);
            return 0;
        }
        if (arg == "--self-test")
            return launcher::selfTest();
        // Without a following value, these options fall through to the dash test below and go to
        // the game.
        if ((arg == "--page" || arg == "--screenshot-pages") && i + 1 < argc) {
            (arg == "--page" ? pageRequest : screenshotFolder) = QString::fromUtf8(argv[i + 1]);
            removeOptionAndValue(argc, argv, i);
            continue;
        }
        // The game gets this argument and every one after it; launcher options already removed are
        // not passed.
        if (!arg.empty() && arg[0] == '-') {
            const std::filesystem::path game = launcher::findGame();
            if (game.empty()) {
                println("vd26-launcher: unknown option {} and no game executable found", arg);
                return 2;
            }
            return execGame(game, argv + i, argc - i);
        }
        ++i;
    }

    // Set before QApplication is built, so Qt sees the extended path.
    extendPluginPath();
    QApplication app(argc, argv);

    // QApplication takes out the Qt options it recognises; anything still left is passed to the
    // game instead of opening the window.
    if (argc > 1) {
        const std::filesystem::path game = launcher::findGame();
        if (game.empty()) {
            println("vd26-launcher: leftover arguments and no game executable found");
            return 2;
        }
        return execGame(game, argv + 1, argc - 1);
    }

    QApplication::setApplicationName(QStringLiteral("vd26-launcher"));
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("vd26-native"));

    std::unique_ptr<launcher::MainWindow> window;
    // A window that cannot be built is reported and ends the launcher with 1.
    try {
        window = std::make_unique<launcher::MainWindow>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vd26-launcher: %s\n", e.what());
        return 1;
    }
    if (!pageRequest.isEmpty())
        launcher::selectRequestedPage(*window, pageRequest);
    window->show();

    // Screenshot mode returns after writing the pictures and never runs the event loop.
    if (!screenshotFolder.isEmpty())
        return writeScreenshots(*window, screenshotFolder);
    return app.exec();
}
