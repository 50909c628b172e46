// The Game files page: the data folders, auto-detection and validation.
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "assets/detect.hpp"
#include "core/format.hpp"
#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/page_parts.hpp"
#include "launcher/pages.hpp"
#include "launcher/run_async.hpp"

namespace vd26::launcher {

namespace fs = std::filesystem;

namespace {

// Joined with line feeds into one rich-text label, where a line feed counts only as white space,
// so a sentence may break across entries.
const char* kHelp[] = {
    "<p><b>Supplying the game.</b> Vendaro Native contains no game content: it needs the data",
    "of your own Vendaro (Win95 CD) files.</p>",
    "<ul>",
    "<li><b>CD copy / Windows installation:</b> add the folder that contains <tt>ZARNVD.EXE</tt> plus <tt>AUDIO</tt>,",
    "<tt>FE</tt>, <tt>INGAME</tt> and <tt>COMMON</tt>.</li>",
    "<li><b>ISO or ZIP image:</b> extract it with a standard tool (isoinfo, 7z, file-roller) and add the extracted "
    "folder;",
    "this launcher detects images but does not unpack them.</li>",
    "</ul>",
    "<p><i>Validate</i> looks for every data file the game opens, checks the few sizes the built-in list knows and "
    "reads each file of a kind the game has a reader for (sound and video files are only looked for). The list holds "
    "no SHA-256 hashes yet, so an altered file that still reads counts as intact. Validate lists what each",
    "missing or damaged group of files costs. The game is playable when all required groups are intact. Installer "
    "payload",
    "(<tt>SETUP/</tt>, <tt>DIRECTX5/</tt>) and the 1998 renderer plugin DLLs are not part of the required set.</p>",
};

// Passes the view's size because a string_view need not end in a null character.
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// The slow work is done by the validate and search functions passed in, so the page can be built
// with other ones; makeGameFilesPage supplies the assets functions. The content sits in this
// scroll area and resizes with it.
GameFilesPage::GameFilesPage(Context& ctx, Validate validate, Search search)
    : ctx_(ctx), validate_(std::move(validate)), search_(std::move(search))
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(heading(QStringLiteral("Game files")));

    auto* group = new QGroupBox(QStringLiteral("Game data (first usable folder is used)"));
    auto* groupLayout = new QVBoxLayout(group);
    folders = new QListWidget;
    folders->setMaximumHeight(140);
    groupLayout->addWidget(folders);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add folder…"));
    auto* remove = new QPushButton(QStringLiteral("Remove"));
    auto* up = new QPushButton(QStringLiteral("Move up"));
    autoDetectButton = new QPushButton(QStringLiteral("Auto-detect"));
    for (auto* b : {add, remove, up, autoDetectButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    groupLayout->addLayout(buttons);
    layout->addWidget(group);

    auto* validateRow = new QHBoxLayout;
    validateButton = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-ok")), QStringLiteral("Validate"));
    validateRow->addWidget(validateButton);
    validateRow->addStretch(1);
    layout->addLayout(validateRow);

    result = new QLabel(QStringLiteral("Not validated yet."));
    result->setWordWrap(true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(result);

    features = new QTreeWidget;
    features->setRootIsDecorated(false);
    features->setHeaderLabels({QStringLiteral("Feature"), QStringLiteral("Status"), QStringLiteral("Files ok"),
                               QStringLiteral("Bad"), QStringLiteral("Without it")});
    features->header()->setStretchLastSection(true);
    features->setMinimumHeight(170);
    layout->addWidget(features, 1);

    QStringList help;
    for (const char* line : kHelp)
        help << QString::fromUtf8(line);
    auto* helpLabel = new QLabel(help.join(QLatin1Char('\n')));
    helpLabel->setWordWrap(true);
    helpLabel->setTextFormat(Qt::RichText);
    layout->addWidget(helpLabel);

    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setWidget(content);

    refreshFolders();
    connect(add, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Vendaro folder (CD copy, installation or extracted image)"), QString(),
            QFileDialog::ShowDirsOnly);
        // A cancelled folder dialog returns an empty string and adds nothing.
        if (!folder.isEmpty())
            addFolder(p(folder));
    });
    connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(up, &QPushButton::clicked, this, [this] { moveUp(); });
    connect(autoDetectButton, &QPushButton::clicked, this, [this] { autoDetect(); });
    connect(validateButton, &QPushButton::clicked, this, [this] { validateSelected(); });
}

// Rebuilds the list from ctx_.settings.data in the same order, so a row number is also an index
// into that list. Each folder is run through detect to label its layout and give the note as a
// tooltip. The selection goes back to row 0.
void GameFilesPage::refreshFolders()
{
    folders->clear();
    for (const fs::path& folder : ctx_.settings.data) {
        const assets::Detection d = assets::detect(folder);
        auto* item = new QListWidgetItem(QStringLiteral("%1   [%2]").arg(q(folder), text(assets::layoutName(d.layout))));
        // The path text kept here is what validateSelected reads back.
        item->setData(Qt::UserRole, q(folder));
        item->setToolTip(QString::fromStdString(d.note));
        folders->addItem(item);
    }
    if (folders->count() > 0)
        folders->setCurrentRow(0);
}

// A folder that is already listed is not added again, but the page is still marked dirty and
// redrawn.
void GameFilesPage::addFolder(const fs::path& folder)
{
    auto& data = ctx_.settings.data;
    if (std::find(data.begin(), data.end(), folder) == data.end())
        data.push_back(folder);
    ctx_.markDirty();
    refreshFolders();
}

void GameFilesPage::removeSelected()
{
    const int row = folders->currentRow();
    if (row < 0)
        return;
    ctx_.settings.data.erase(ctx_.settings.data.begin() + row);
    ctx_.markDirty();
    refreshFolders();
}

// Swaps the selected folder with the one above it; row 0 or no selection does nothing. For row 2,
// entries 1 and 2 swap and the selection is set to row 1, because the refresh resets it to row 0.
void GameFilesPage::moveUp()
{
    const int row = folders->currentRow();
    if (row <= 0)
        return;
    std::swap(ctx_.settings.data[static_cast<size_t>(row) - 1], ctx_.settings.data[static_cast<size_t>(row)]);
    ctx_.markDirty();
    refreshFolders();
    folders->setCurrentRow(row - 1);
}

void GameFilesPage::autoDetect()
{
    // The button stays disabled until the result is handled, so a second search can't be started
    // from it while one is pending.
    autoDetectButton->setEnabled(false);
    ctx_.status(QStringLiteral("Searching ~/Games, removable media and ") + q(ctx_.paths.game) + QStringLiteral("…"));
    runAsync<std::vector<assets::Detection>>(this, search_, [this](const QFuture<std::vector<assets::Detection>>& f) {
        autoDetectButton->setEnabled(true);
        // If the search throws, found stays empty and the Nothing found message follows.
        std::vector<assets::Detection> found;
        try {
            found = resultOf(f);
        } catch (const std::exception&) {
            // The search reports trouble as shorter lists; nothing to show.
        }
        auto& data = ctx_.settings.data;
        // Paths that are already listed are skipped, so the count in the status can be larger than
        // the number of folders added.
        for (const assets::Detection& d : found)
            if (std::find(data.begin(), data.end(), d.path) == data.end())
                data.push_back(d.path);
        // One refresh after the loop gives the list, count and mark that one
        // per find would.
        if (!found.empty()) {
            // The page is marked dirty whenever anything was found, even when every path was
            // already in the list.
            ctx_.markDirty();
            refreshFolders();
        }
        ctx_.status(QStringLiteral("Auto-detect: %1 game location(s) found").arg(found.size()));
        if (found.empty())
            QMessageBox::information(this, QStringLiteral("Nothing found"),
                                     QStringLiteral("No Vendaro data was found in ~/Games, under /run/media or in the "
                                                    "launcher's data folder. Use Add folder."));
    });
}

// Validates the selected folder, or the first one when none is selected, then fills the feature
// tree, the summary line and ctx_.missingFeatures from the report.
void GameFilesPage::validateSelected()
{
    if (folders->count() == 0) {
        result->setText(QStringLiteral("Add a game folder first."));
        return;
    }
    const QListWidgetItem* item = folders->currentItem() ? folders->currentItem() : folders->item(0);
    const fs::path folder = p(item->data(Qt::UserRole).toString());
    validateButton->setEnabled(false);
    // The folder name is text, not markup.
    result->setText(QStringLiteral("Validating ") + q(folder).toHtmlEscaped() +
                    QStringLiteral(" (reading every data file)…"));
    features->clear();
    // The validate function and the folder are copied into the job, so it reads no member of the
    // page while it runs.
    runAsync<assets::Report>(this, [validate = validate_, folder] { return validate(folder); },
                             [this](const QFuture<assets::Report>& f) {
        // Re-enabled first, so a failed validation enables it too.
        validateButton->setEnabled(true);
        assets::Report report;
        try {
            report = resultOf(f);
        } catch (const std::exception& e) {
            // On failure the tree stays empty and missingFeatures keeps its earlier entries.
            result->setText(QStringLiteral("<b>Validation failed:</b> ") + QString::fromUtf8(e.what()).toHtmlEscaped());
            return;
        }
        // Rebuilt from this report alone, with one entry per feature that has bad files: a feature
        // X with 3 bad files becomes X (3 bad): followed by its withoutIt text.
        ctx_.missingFeatures.clear();
        for (const assets::FeatureResult& feature : report.features) {
            // A feature counts as ok only with no bad files; failing required features show red,
            // the others orange.
            const bool ok = feature.bad == 0;
            const QString status = ok ? QStringLiteral("ok")
                                   : feature.required ? QStringLiteral("MISSING (required)")
                                                      : QStringLiteral("missing");
            auto* row = new QTreeWidgetItem({text(feature.name), status, QString::number(feature.ok),
                                             QString::number(feature.bad), text(feature.withoutIt)});
            row->setForeground(1, ok ? QColor(46, 139, 62) : feature.required ? QColor(192, 32, 32) : QColor(176, 112, 0));
            features->addTopLevelItem(row);
            if (!ok)
                ctx_.missingFeatures.push_back(format("{} ({} bad): {}", feature.name, feature.bad, feature.withoutIt));
        }
        // Every column except the last is fitted, and the last one stretches.
        for (int column = 0; column + 1 < features->columnCount(); ++column)
            features->resizeColumnToContents(column);
        // The label shows rich text, so the variant name is escaped.
        result->setText(QString::fromUtf8("<b>%1</b> — %2. Layout: %3.")
                            .arg(QString::fromStdString(report.variant()).toHtmlEscaped(),
                                 report.playable ? QStringLiteral("<span style='color:#2e8b3e'>playable</span>")
                                                 : QStringLiteral("<span style='color:#c02020'>not playable</span>"),
                                 text(assets::layoutName(report.layout))));
        ctx_.status(report.playable ? QStringLiteral("Game files validated: playable")
                                    : QStringLiteral("Game files validated: NOT playable"));
    });
}

// Connects the page to the real validation and the search of common locations.
QWidget* makeGameFilesPage(Context& ctx)
{
    return new GameFilesPage(
        ctx, [](const fs::path& root) { return assets::validate(root); }, [] { return assets::searchCommonLocations(); });
}

} // namespace vd26::launcher
