// The Logs page: the game's log files, newest first, and the end of the
// chosen one.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/pages.hpp"

namespace vd26::launcher {

namespace fs = std::filesystem;

namespace {

// At most this much of the end of a log is shown.
constexpr off_t kViewLimit = 2097152;
const QString kNoLogs = QStringLiteral("No logs yet. Logs are written when the game is started with Play.");

// The last kViewLimit bytes of a regular file. Opened without blocking, so
// a FIFO put in a log's place cannot stall the window; anything but a regular
// file is refused.
bool readTail(const fs::path& path, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && st.st_size > kViewLimit)
        ok = ::lseek(fd, st.st_size - kViewLimit, SEEK_SET) >= 0;
    out.clear();
    char buffer[65536];
    ssize_t n = 0;
    while (ok && (n = ::read(fd, buffer, sizeof buffer)) > 0 && out.size() < static_cast<size_t>(kViewLimit))
        out.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    if (n < 0)
        return false;
    // A file that grew while being read still shows only its limit.
    if (out.size() > static_cast<size_t>(kViewLimit))
        out.resize(static_cast<size_t>(kViewLimit));
    return ok;
}

struct LogsView {
    Context& ctx;
    QComboBox* logs;
    QPlainTextEdit* viewer;

    void show() const
    {
        const QString file = logs->currentData().toString();
        std::string text;
        if (readTail(p(file), text)) {
            viewer->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            viewer->moveCursor(QTextCursor::End);
        } else {
            viewer->setPlainText(logs->count() > 0 ? QStringLiteral("Cannot read ") + file : kNoLogs);
        }
    }

    void refresh() const
    {
        {
            const QSignalBlocker blocker(logs);
            logs->clear();
            std::vector<std::pair<fs::file_time_type, fs::path>> found;
            std::error_code ec;
            if (fs::is_directory(ctx.paths.log, ec)) {
                // Entries that vanish or cannot be examined while listing are
                // left out; a listing error ends it with what was found.
                for (fs::directory_iterator it(ctx.paths.log, ec), end; !ec && it != end; it.increment(ec)) {
                    std::error_code entryError;
                    const fs::path& path = it->path();
                    if (path.extension() != ".log" || !fs::is_regular_file(path, entryError))
                        continue;
                    const fs::file_time_type time = fs::last_write_time(path, entryError);
                    if (!entryError)
                        found.emplace_back(time, path);
                }
            }
            std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
            for (const auto& [time, path] : found)
                logs->addItem(q(path.filename()), q(path));
        }
        show();
    }
};

} // namespace

QWidget* makeLogsPage(Context& ctx)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Logs")));
    auto* row = new QHBoxLayout;
    auto* logs = new QComboBox;
    logs->setMinimumWidth(320);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"));
    auto* copy = new QPushButton(QStringLiteral("Copy"));
    auto* open = new QPushButton(QStringLiteral("Open folder"));
    row->addWidget(logs, 1);
    row->addWidget(refresh);
    row->addWidget(copy);
    row->addWidget(open);
    layout->addLayout(row);
    auto* viewer = new QPlainTextEdit;
    viewer->setReadOnly(true);
    viewer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(viewer, 1);

    const LogsView view{ctx, logs, viewer};
    ctx.onGameFinished = [view] { view.refresh(); };
    view.refresh();
    QObject::connect(logs, &QComboBox::currentIndexChanged, page, [view] { view.show(); });
    QObject::connect(refresh, &QPushButton::clicked, page, [view] { view.refresh(); });
    QObject::connect(copy, &QPushButton::clicked, page, [&ctx, viewer] {
        QGuiApplication::clipboard()->setText(viewer->toPlainText(), QClipboard::Clipboard);
        ctx.status(QStringLiteral("Log copied to the clipboard"));
    });
    QObject::connect(open, &QPushButton::clicked, page, [&ctx] {
        std::error_code ec;
        fs::create_directories(ctx.paths.log, ec);
        QDesktopServices::openUrl(QUrl::fromLocalFile(q(ctx.paths.log)));
    });
    return page;
}

} // namespace vd26::launcher
