/*
 * Builds the launcher window: a page list on the left drives a stack of pages built from one
 * table, with a status line and Save and Play buttons below. Every page shares the window's
 * Context, which carries the loaded settings, the status setter, the dirty hook and the
 * game-finished hook. Play saves the settings, picks the first data folder and the game
 * executable, and starts the game as a QProcess in the log folder, with its output going to a new
 * timestamped log file. When the game finishes, the status line is updated and onGameFinished is
 * called. Closing the window saves unsaved changes, and destroying it stops a running game.
 */
#include "launcher/mainwindow.hpp"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/format.hpp"
#include "launcher/common.hpp"
#include "launcher/pages.hpp"

namespace vd26::launcher {

namespace fs = std::filesystem;

namespace {

// One row of the page table: the list label, the icon theme name and the function that builds the
// page from the shared context.
struct PageEntry {
    const char* name;
    const char* icon;
    QWidget* (*build)(Context&);
};

// A page's position here is its row in the list and its index in the stack, and play() relies on
// index 0 being Game files.
const std::array<PageEntry, 7> kPages = {{
    {"Game files", "folder-open", makeGameFilesPage},
    {"Match options", "configure", makeOptionsPage},
    {"Controls", "input-gaming", makeControlsPage},
    {"Graphics", "video-display", makeGraphicsPage},
    {"Audio", "audio-volume-high", makeAudioPage},
    {"Logs", "text-x-generic", makeLogsPage},
    {"Troubleshooting", "help-about", makeTroubleshootingPage},
}};

const QString kCannotStart = QStringLiteral("Cannot start vd26-native: ");

// The first configured folder that is a directory, made absolute: the game
// runs in the log folder, so a relative entry would name another place, and an
// absolute one can never be taken for an option. A folder whose status cannot
// be read counts as missing.
fs::path firstDataFolder(const std::vector<fs::path>& data)
{
    for (const fs::path& entry : data) {
        std::error_code ec;
        if (!fs::is_directory(entry, ec) || ec)
            continue;
        // When the absolute path cannot be formed, the next entry is tried instead.
        fs::path absolute = fs::absolute(entry, ec);
        if (!ec)
            return absolute;
    }
    // Empty when no entry qualifies, including for an empty list; play() takes that to mean no
    // game folder.
    return {};
}

// Opens the log file for the game's output. It is created (mode 0600) or
// truncated here rather than by the process start, so that a link or a FIFO
// planted at the name is refused instead of followed or blocked on.
int openLogFile(const fs::path& path, std::string& error)
{
    // O_TRUNC empties a file left by an earlier start in the same second, because log names only
    // go down to seconds.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = format("cannot create the log file {}: {}", path.native(), std::strerror(errno));
        return -1;
    }
    struct stat st {};
    // The open has already failed for anything it could not create or write; this check catches a
    // target that opened but is not a regular file, and closes it so the descriptor does not leak.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = format("the log file {} is not a regular file", path.native());
        return -1;
    }
    // The game writes as it likes; only the open had to be non-blocking.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The caller owns the descriptor; startGame closes it right after starting the process.
    return fd;
}

} // namespace

MainWindow::MainWindow(GameLookup findGame) : findGame_(std::move(findGame))
{
    setWindowTitle(QStringLiteral("Vendaro Native Launcher"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("vd26-native"), QIcon(QStringLiteral(":/icon.png"))));

    // The config and log paths are read by everything below and by the pages, so they are set
    // first.
    context_.paths = paths();
    // A load that throws leaves the default settings and makes its message the only warning, so
    // the window still opens.
    try {
        config::LoadResult loaded = config::load(context_.paths.config);
        context_.settings = std::move(loaded.settings);
        context_.loadWarnings = std::move(loaded.warnings);
        // A legacy file starts out dirty, so closing the window writes it back through save().
        dirty_ = loaded.legacy;
    } catch (const std::exception& e) {
        context_.loadWarnings = {e.what()};
    }
    // Pages call markDirty on each edit, and closeEvent saves only while dirty_ is set.
    context_.markDirty = [this] { dirty_ = true; };

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* upper = new QHBoxLayout;
    pageList_ = new QListWidget;
    pageList_->setFixedWidth(170);
    pageList_->setIconSize(QSize(24, 24));
    pageStack_ = new QStackedWidget;
    upper->addWidget(pageList_);
    upper->addWidget(pageStack_, 1);
    layout->addLayout(upper, 1);

    auto* lower = new QHBoxLayout;
    statusLabel_ = new QLabel;
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* save = new QPushButton(QStringLiteral("Save settings"));
    auto* playButton = new QPushButton(QIcon::fromTheme(QStringLiteral("media-playback-start")), QStringLiteral("Play"));
    playButton->setDefault(true);
    playButton->setMinimumWidth(120);
    lower->addWidget(statusLabel_, 1);
    lower->addWidget(save);
    lower->addWidget(playButton);
    layout->addLayout(lower, 0);
    setCentralWidget(central);
    // Set before the loop below, so the pages built there get a working status setter.
    context_.status = [this](const QString& text) { statusLabel_->setText(text); };

    for (const PageEntry& page : kPages) {
        const QString name = QString::fromUtf8(page.name);
        pageList_->addItem(new QListWidgetItem(QIcon::fromTheme(QString::fromUtf8(page.icon)), name));
        // Each page keeps a reference to context_, which lives as long as the window.
        pageStack_->addWidget(page.build(context_));
    }

    // List rows and stack indices line up because both were filled by the same loop.
    connect(pageList_, &QListWidget::currentRowChanged, pageStack_, &QStackedWidget::setCurrentIndex);
    pageList_->setCurrentRow(0);
    connect(save, &QPushButton::clicked, this, [this] {
        if (saveSettings())
            context_.status(QStringLiteral("Saved ") + q(context_.paths.config));
    });
    connect(playButton, &QPushButton::clicked, this, [this] { play(); });

    if (context_.loadWarnings.empty())
        context_.status(QStringLiteral("Settings: ") + q(context_.paths.config));
    else
        context_.status(QStringLiteral("Settings: %1 problem(s) fixed with defaults, see Troubleshooting")
                            .arg(context_.loadWarnings.size()));
    resize(980, 680);
}

// Disconnecting first keeps the finished handler, which uses context_, from running during
// teardown.
MainWindow::~MainWindow()
{
    if (!process_)
        return;
    // The handlers use the context, which is destroyed before the process
    // object (a child of this window).
    process_->disconnect();
    if (process_->state() != QProcess::NotRunning) {
        // QProcess's own destructor kills at once; the game saves on TERM.
        process_->terminate();
        // TERM gets 3 seconds; after that the game is killed and waited for again.
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished();
        }
    }
}

int MainWindow::pageCount() const
{
    return pageStack_->count();
}

QString MainWindow::pageName(int index) const
{
    const QListWidgetItem* item = pageList_->item(index);
    return item ? item->text() : QString();
}

void MainWindow::showPage(int index)
{
    pageList_->setCurrentRow(index);
}

QString MainWindow::statusText() const
{
    return statusLabel_->text();
}

bool MainWindow::gameRunning() const
{
    // process_ is kept after the game ends, so its state, not the pointer, tells whether the game
    // runs.
    return process_ && process_->state() != QProcess::NotRunning;
}

bool MainWindow::saveSettings()
{
    try {
        config::save(context_.paths.config, context_.settings);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("Cannot save settings"), QString::fromUtf8(e.what()));
        return false;
    }
    // Only a successful save clears dirty_, so after a failure closing still tries to save again.
    dirty_ = false;
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A failed save has already shown its message box, and ignoring the event keeps the window
    // open.
    if (!dirty_ || saveSettings())
        event->accept();
    else
        event->ignore();
}

void MainWindow::play()
{
    if (gameRunning()) {
        context_.status(QStringLiteral("The game is already running."));
        return;
    }
    // The settings file on disk is brought up to date before the game is started.
    if (!saveSettings())
        return;
    const fs::path tree = firstDataFolder(context_.settings.data);
    if (tree.empty()) {
        QMessageBox::warning(this, QStringLiteral("Game files needed"),
                             QStringLiteral("No game folder is configured. Add your Vendaro CD copy, Windows "
                                            "installation folder or extracted ISO image on the Game files page."));
        // Index 0 is Game files in kPages.
        showPage(0);
        return;
    }
    const fs::path game = findGame_();
    if (game.empty()) {
        QMessageBox::critical(this, QStringLiteral("Game not found"),
                              QStringLiteral("The vd26-native executable was not found next to the launcher or in PATH."));
        return;
    }
    startGame(game, tree);
}

void MainWindow::startGame(const fs::path& game, const fs::path& tree)
{
    std::error_code ec;
    // Errors here are ignored; a missing or unwritable folder shows up as openLogFile's error.
    const fs::path logDir = fs::absolute(context_.paths.log, ec);
    fs::create_directories(logDir, ec);
    const QString logName = QDateTime::currentDateTime().toString(QStringLiteral("'vd26-'yyyyMMdd-HHmmss'.log'"));
    const fs::path logPath = logDir / p(logName);
    const QString logText = q(logPath);

    std::string error;
    const int logFd = openLogFile(logPath, error);
    if (logFd < 0) {
        context_.status(kCannotStart + QString::fromStdString(error));
        return;
    }

    // The previous process object is replaced only when no game runs, because play() refuses while
    // one does.
    delete process_;
    process_ = new QProcess(this);
    QProcess* process = process_;
    process->setWorkingDirectory(q(logDir));
    // The game must not wait on a terminal or a pipe nobody writes to.
    process->setStandardInputFile(QProcess::nullDevice());
    // Standard output and error both go to the file opened above: Qt leaves
    // the two streams alone and the child takes the descriptor before exec.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs in the child between fork and exec; dup2 points stdout and stderr at the log, and those
    // copies survive exec even though logFd itself is close-on-exec.
    process->setChildProcessModifier([logFd] {
        ::dup2(logFd, STDOUT_FILENO);
        ::dup2(logFd, STDERR_FILENO);
    });
    // The game runs in another folder: a relative settings path must still
    // name the file the launcher saved.
    const char* configVariable = std::getenv("VD26_CONFIG");
    // Only a set, non-empty, relative value is rewritten; otherwise the child inherits the
    // environment unchanged.
    if (configVariable && *configVariable && configVariable[0] != '/') {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VD26_CONFIG"), q(fs::absolute(configVariable, ec)));
        process->setProcessEnvironment(environment);
    }

    // logText is captured by value, so the message still names this run's log when a later run
    // replaces the members.
    connect(process, &QProcess::finished, this, [this, logText](int code, QProcess::ExitStatus exitStatus) {
        if (exitStatus == QProcess::CrashExit)
            context_.status(QStringLiteral("vd26-native crashed — log: %1").arg(logText));
        else
            context_.status(QStringLiteral("vd26-native exited with code %1 — log: %2").arg(code).arg(logText));
        if (context_.onGameFinished)
            context_.onGameFinished();
    });
    connect(process, &QProcess::errorOccurred, this,
            [this, process](QProcess::ProcessError) { context_.status(kCannotStart + process->errorString()); });

    const QString program = q(fs::absolute(game, ec));
    // The tree is already absolute, because the child's working directory is the log folder.
    process->start(program, {QStringLiteral("--fe"), QStringLiteral("--tree"), q(tree)});
    ::close(logFd);
    // The running message is set only when the process got past start, so it does not hide the
    // error text set by errorOccurred.
    if (process->state() != QProcess::NotRunning)
        context_.status(QStringLiteral("Running ") + program + QStringLiteral(" — log: ") + logText);
}

void selectRequestedPage(MainWindow& window, const QString& request)
{
    // The loop does not break, so the last match wins; a request that matches nothing leaves the
    // current page.
    for (int i = 0; i < window.pageCount(); ++i) {
        const QString name = window.pageName(i);
        // For example, "match" equals the first word of "Match options".
        if (name.compare(request, Qt::CaseInsensitive) == 0 ||
            name.section(QLatin1Char(' '), 0, 0).compare(request, Qt::CaseInsensitive) == 0)
            window.showPage(i);
    }
}

} // namespace vd26::launcher
