#pragma once
// Shared pieces of the launcher tests: a private home, message boxes answered
// as they open, and programs run as a player would run them.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "fixtures/run_program.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "launcher/common.hpp"
#include "launcher/context.hpp"

namespace vd26::launcher_tests {

namespace fs = std::filesystem;

inline const fs::path kLauncherProgram = VD26_LAUNCHER_PROGRAM;
inline const fs::path kFakeGame = VD26_FAKE_GAME;
// Pictures for people to look at, kept in the build tree.
inline const fs::path kShots = VD26_LAUNCHER_SHOTS;

inline std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Works in `folder` until the scope ends.
struct InFolder {
    explicit InFolder(const fs::path& folder) : old(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(old); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    fs::path old;
};

// A temporary home with every user folder inside it and none of the
// launcher's variables set.
struct TempHome {
    fixtures::TempDir dir;
    fs::path home = dir / "home";
    fixtures::ScopedEnv env{{"HOME", home.native()},
                            {"XDG_CONFIG_HOME", std::nullopt},
                            {"XDG_DATA_HOME", std::nullopt},
                            {"XDG_STATE_HOME", std::nullopt},
                            {"VD26_CONFIG", std::nullopt},
                            {"VD26_TREE", std::nullopt}};

    fs::path settingsFile() const { return home / ".config/vd26-native/settings.ini"; }
    fs::path logFolder() const { return home / ".local/state/vd26-native/log"; }
};

// A context as the main window hands it to the pages, in a private home,
// counting the dirty marks and keeping the status texts.
struct PageContext {
    TempHome home;
    launcher::Context ctx;
    int dirtyMarks = 0;
    QStringList statuses;

    PageContext()
    {
        ctx.paths = launcher::paths();
        ctx.markDirty = [this] { ++dirtyMarks; };
        ctx.status = [this](const QString& text) { statuses << text; };
    }
    PageContext(const PageContext&) = delete;
    PageContext& operator=(const PageContext&) = delete;
};

// A picture of `widget` in the build tree, for people to look at.
inline bool savePicture(QWidget& widget, const char* name)
{
    fs::create_directories(kShots);
    return widget.grab().save(launcher::q(kShots / name));
}

// Answers every message box that opens (also inside a nested exec()) with its
// default button and remembers its title and text.
class BoxCatcher {
public:
    struct Box {
        QString title;
        QString text;
    };

    BoxCatcher()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.push_back({box->windowTitle(), box->text()});
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start();
    }

    std::vector<Box> seen;

private:
    QTimer timer_;
};

using fixtures::RunResult;
using fixtures::runProgram;

// The record the fake game leaves: its lines in order.
inline std::vector<std::string> recordLines(const fs::path& record)
{
    std::vector<std::string> lines;
    std::istringstream in(readText(record));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The "arg=" lines of a record, without the prefix.
inline std::vector<std::string> recordedArgs(const fs::path& record)
{
    std::vector<std::string> args;
    for (const auto& line : recordLines(record))
        if (line.rfind("arg=", 0) == 0)
            args.push_back(line.substr(4));
    return args;
}

// The value of a "name=" line of a record, empty when there is none.
inline std::string recorded(const fs::path& record, const std::string& name)
{
    for (const auto& line : recordLines(record))
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return {};
}

} // namespace vd26::launcher_tests
