/*
 * Drives GameFilesPage, the list of game data folders, through folder editing, background
 * validation and auto-detect. The fixture builds the page with two seams, validateSeam and
 * searchSeam, that a test may swap at any time, even after build, to block or script the
 * background work. Results land in the shared PageContext as ctx.settings.data,
 * ctx.missingFeatures, status lines and dirty marks. A test waits for a task by polling until its
 * button is enabled again. The tree copies and manifest in Trees are built once per suite and read
 * by every validation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <algorithm>
#include <future>
#include <memory>

#include "assets/manifest.hpp"
#include "assets/manifest_builder.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/kit.hpp"
#include "launcher/page_parts.hpp"
#include "launcher/pages.hpp"

namespace fs = std::filesystem;
using namespace vd26::launcher;
using namespace vd26::launcher_tests;
using vd26::assets::Detection;
using vd26::assets::Layout;
using vd26::assets::Report;

namespace {

// A copy of the synthetic tree (it gets damaged) and a manifest made from the
// intact one, so the real validation has digests to compare.
struct Trees {
    vd26::fixtures::TempDir dir;
    fs::path intact = dir / "intact";
    fs::path damaged = dir / "damaged";
    vd26::assets::GeneratedManifest manifest;

    // The manifest is taken from the intact copy before the damaged copy exists, so its digests
    // describe unchanged bytes and the damage below shows up as bad entries.
    Trees()
    {
        fs::copy(vd26::fixtures::sharedTree(), intact, fs::copy_options::recursive);
        manifest = vd26::assets::manifestOfTree(intact);
        fs::copy(intact, damaged, fs::copy_options::recursive);
        // A required feature with a changed byte, an optional one missing.
        const fs::path menu = vd26::findCaseInsensitive(damaged, "FE/MAUS.FSH");
        auto bytes = vd26::readFile(menu);
        // XOR with 0xFF changes the last byte whatever it was and keeps the size, so only the
        // digest can tell.
        bytes.back() ^= 0xFF;
        vd26::writeFile(menu, bytes);
        fs::remove(vd26::findCaseInsensitive(damaged, "VIDEO/INT_QKLB.DCT"));
    }
};

// Each test gets a fresh context and page; the trees are shared by the whole suite.
class GameFiles : public testing::Test, protected PageContext {
protected:

    // The page gets lambdas that call the member seams at call time rather than copies of them, so
    // assigning validateSeam or searchSeam after build still changes what the next task runs.
    GameFilesPage& build()
    {
        auto* p = new GameFilesPage(
            ctx, [this](const fs::path& root) { return validateSeam(root); }, [this] { return searchSeam(); });
        // Owned by the fixture, so the page is destroyed at the end of each test or when a test
        // resets it.
        page.reset(p);
        page->resize(800, 700);
        return *p;
    }

    // Display texts of the list rows, top to bottom.
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < page->folders->count(); ++i)
            texts << page->folders->item(i)->text();
        return texts;
    }

    // Waits for the background task of `button` to hand back its result.
    void waitFor(QPushButton* button) const
    {
        // A button is disabled while its task runs and enabled when the result is handed back;
        // gives up after 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 20000));
    }

    void picture(const char* name) { EXPECT_TRUE(savePicture(*page, name)); }

    // Shared by all tests of the suite; validateSeam dereferences it, so it must exist before any
    // page validates.
    static inline std::unique_ptr<Trees> trees;
    static void SetUpTestSuite() { trees = std::make_unique<Trees>(); }
    static void TearDownTestSuite() { trees.reset(); }

    // By default, real validation against the manifest of the intact tree.
    std::function<Report(const fs::path&)> validateSeam = [](const fs::path& root) {
        return vd26::assets::validate(root, trees->manifest.entries());
    };
    // By default the search finds nothing, unless a test replaces it.
    std::function<std::vector<Detection>()> searchSeam = [] { return std::vector<Detection>{}; };
    std::unique_ptr<GameFilesPage> page;
};

} // namespace

TEST_F(GameFiles, EditsTheFolderList)
{
    auto& g = build();
    // On an empty list, removing, moving and validating change nothing and mark nothing dirty;
    // only validation says anything.
    EXPECT_EQ(g.folders->count(), 0);
    EXPECT_EQ(g.folders->currentRow(), -1);
    g.removeSelected();
    g.moveUp();
    g.validateSelected();
    EXPECT_EQ(g.result->text(), QStringLiteral("Add a game folder first."));
    EXPECT_EQ(dirtyMarks, 0);
    picture("game-files-empty.png");

    // a exists but is no game, b is the intact tree and c does not exist; each row shows its path
    // and detected layout, keeps the path in UserRole and the detection note as tooltip.
    const fs::path a = home.dir / "a", b = trees->intact, c = home.dir / "c";
    fs::create_directories(a);
    for (const fs::path& f : {a, b, c})
        g.addFolder(f);
    EXPECT_EQ(rows(), (QStringList{q(a) + "   [unknown]", q(b) + "   [game-tree]", q(c) + "   [unknown]"}));
    EXPECT_EQ(g.folders->item(1)->data(Qt::UserRole).toString(), q(b));
    EXPECT_EQ(g.folders->item(1)->toolTip().toStdString(), vd26::assets::detect(b).note);
    EXPECT_EQ(g.folders->item(2)->toolTip().toStdString(), vd26::assets::detect(c).note);

    g.folders->setCurrentRow(0);
    // Moving the first row up leaves the order unchanged.
    g.moveUp();
    EXPECT_EQ(ctx.settings.data, (std::vector<fs::path>{a, b, c}));
    g.folders->setCurrentRow(2);
    // Row 2 moves above row 1 and the selection follows it.
    g.moveUp();
    EXPECT_EQ(ctx.settings.data, (std::vector<fs::path>{a, c, b}));
    EXPECT_EQ(g.folders->currentRow(), 1);

    // Already listed: unchanged, still marked, back on row 0.
    const int marks = dirtyMarks;
    g.folders->setCurrentRow(2);
    g.addFolder(c);
    EXPECT_EQ(ctx.settings.data, (std::vector<fs::path>{a, c, b}));
    EXPECT_EQ(dirtyMarks, marks + 1);
    EXPECT_EQ(g.folders->currentRow(), 0);

    // Three removals empty the three rows, so each removal leaves a row selected for the next.
    for (int i = 0; i < 3; ++i)
        g.removeSelected();
    EXPECT_TRUE(ctx.settings.data.empty());
    EXPECT_EQ(g.folders->count(), 0);
}

TEST_F(GameFiles, ValidatesTheSelectedFolderInTheBackground)
{
    auto& g = build();
    // The middle folder does not exist; the intact tree is row 2, so selecting it validates a
    // clean tree.
    g.addFolder(trees->damaged);
    g.addFolder(home.dir / "other");
    g.addFolder(trees->intact);
    g.folders->setCurrentRow(2);
    g.validateSelected();
    // Disabled as soon as the task starts, and stays so until its result is in.
    EXPECT_FALSE(g.validateButton->isEnabled());
    waitFor(g.validateButton);
    // Nine features, all ok and in the same green as the "playable" span.
    ASSERT_EQ(g.features->topLevelItemCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(g.features->topLevelItem(i)->text(1), QStringLiteral("ok"));
        EXPECT_EQ(g.features->topLevelItem(i)->foreground(1).color(), QColor(46, 139, 62));
    }
    EXPECT_EQ(g.result->text(), QString::fromUtf8("<b>Vendaro (Win95 CD)</b> — <span style='color:#2e8b3e'>playable</span>. "
                                                  "Layout: game-tree."));
    EXPECT_EQ(statuses.back(), QStringLiteral("Game files validated: playable"));
    EXPECT_TRUE(ctx.missingFeatures.empty());

    // Without a current row the first folder is validated: the damaged one.
    g.folders->setCurrentRow(-1);
    g.validateSelected();
    waitFor(g.validateButton);
    QStringList status;
    for (int i = 0; i < g.features->topLevelItemCount(); ++i)
        status << g.features->topLevelItem(i)->text(0) + "=" + g.features->topLevelItem(i)->text(1);
    // The flipped byte makes the required frontend feature missing, in red; the removed optional
    // video file shows as missing, in amber; column 3 counts the bad files.
    EXPECT_EQ(status, (QStringList{"frontend=MISSING (required)", "match=ok", "engine-data=ok", "speech=ok", "music=ok",
                                   "crowd=ok", "sound-effects=ok", "video=missing", "other=ok"}));
    EXPECT_EQ(g.features->topLevelItem(0)->foreground(1).color(), QColor(192, 32, 32));
    EXPECT_EQ(g.features->topLevelItem(7)->foreground(1).color(), QColor(176, 112, 0));
    EXPECT_EQ(g.features->topLevelItem(0)->text(3), QStringLiteral("1"));
    // One line per feature with bad files, giving its count and what the game loses.
    EXPECT_EQ(ctx.missingFeatures, (std::vector<std::string>{
                                       "frontend (1 bad): menus and front-end screens unavailable",
                                       "video (1 bad): no intro, flyover and qualification videos"}));
    EXPECT_EQ(g.result->text(),
              QString::fromUtf8("<b>unknown or incomplete (required data missing)</b> — "
                                "<span style='color:#c02020'>not playable</span>. Layout: game-tree."));
    EXPECT_EQ(statuses.back(), QStringLiteral("Game files validated: NOT playable"));
    picture("game-files-validated.png");

    // A folder that is no game tree: the error's own message, the table
    // empty, the last lines kept.
    g.folders->setCurrentRow(1);
    g.validateSelected();
    waitFor(g.validateButton);
    EXPECT_THAT(g.result->text().toStdString(), testing::StartsWith("<b>Validation failed:</b> not a Vendaro game tree: "));
    EXPECT_EQ(g.features->topLevelItemCount(), 0);
    EXPECT_EQ(ctx.missingFeatures.size(), 2u);
}

TEST_F(GameFiles, AnImageOrMarkupInANameIsShownAsText)
{
    // A file name holding markup: the row shows it raw, while the rich-text result must escape it.
    const fs::path iso = home.dir / "<b>cd</b>.iso";
    writeText(iso, std::string(32769, '\0') + "CD001");
    auto& g = build();
    g.addFolder(iso);
    EXPECT_EQ(rows(), QStringList{q(iso) + "   [iso-image]"});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The seam blocks until released, so the in-progress text can be read while the task still
    // runs.
    validateSeam = [&, released](const fs::path& root) {
        released.wait();
        return vd26::assets::validate(root, trees->manifest.entries());
    };
    g.validateSelected();
    // The running message escapes the path, so the markup in the name is not rendered.
    EXPECT_EQ(g.result->text(), QStringLiteral("Validating ") + q(iso).toHtmlEscaped() +
                                    QString::fromUtf8(" (reading every data file)…"));
    EXPECT_THAT(g.result->text().toStdString(), testing::HasSubstr("&lt;b&gt;cd&lt;/b&gt;.iso"));
    release.set_value();
    waitFor(g.validateButton);
    // The failure message escapes the path as well.
    EXPECT_THAT(g.result->text().toStdString(),
                testing::HasSubstr("<b>Validation failed:</b> not a Vendaro game tree: " +
                                   q(iso).toHtmlEscaped().toStdString()));
}

// The page's words follow the built-in list: while no row of it carries a
// digest, they promise no comparison of hashes.
TEST_F(GameFiles, TheHelpSaysWhatTheBuiltInListLetsValidateCompare)
{
    auto& g = build();
    QString help;
    for (const QLabel* label : g.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("<i>Validate</i>")))
            help = label->text();
    ASSERT_FALSE(help.isEmpty());
    // Digests exist when any built-in entry has a SHA-256; the help must mention their absence
    // exactly when none has.
    const bool digests = std::any_of(vd26::assets::kEntries.begin(), vd26::assets::kEntries.end(),
                                     [](const auto& row) { return !row.sha256.empty(); });
    EXPECT_EQ(help.contains(QStringLiteral("no SHA-256 hashes yet")), !digests) << help.toStdString();
}

TEST_F(GameFiles, AutoDetectAddsWhatItFindsOnce)
{
    auto& g = build();
    // The intact tree is listed before the search, which returns it again plus the damaged tree
    // twice.
    g.addFolder(trees->intact);
    const int marks = dirtyMarks;
    searchSeam = [&] {
        return std::vector<Detection>{{Layout::gameTree, trees->intact, "x"}, {Layout::gameTree, trees->damaged, "y"},
                                      {Layout::gameTree, trees->damaged, "y"}};
    };
    g.autoDetect();
    EXPECT_FALSE(g.autoDetectButton->isEnabled());
    // While searching, the status names the places searched, ending with the game folder from
    // ctx.paths.
    EXPECT_EQ(statuses.back(), QStringLiteral("Searching ~/Games, removable media and ") + q(ctx.paths.game) +
                                   QString::fromUtf8("…"));
    waitFor(g.autoDetectButton);
    // Only new paths are appended, each once, while the status counts all three detections.
    EXPECT_EQ(ctx.settings.data, (std::vector<fs::path>{trees->intact, trees->damaged}));
    EXPECT_EQ(statuses.back(), QStringLiteral("Auto-detect: 3 game location(s) found"));
    EXPECT_GT(dirtyMarks, marks);
    EXPECT_EQ(g.folders->count(), 2);

    // Nothing found: the count, then the box; nothing marked.
    searchSeam = [] { return std::vector<Detection>{}; };
    const int before = dirtyMarks;
    BoxCatcher boxes;
    g.autoDetect();
    waitFor(g.autoDetectButton);
    // The message box is waited for on its own after the task's button comes back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.empty(); }, 5000));
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Nothing found"));
    EXPECT_EQ(statuses.back(), QStringLiteral("Auto-detect: 0 game location(s) found"));
    EXPECT_EQ(dirtyMarks, before);
}

TEST_F(GameFiles, TheRealSearchFindsATreeUnderHomeGames)
{
    // The real search runs with USER unset and has to find the tree copied under the temporary
    // home's Games folder.
    vd26::fixtures::ScopedEnv user{{"USER", std::nullopt}};
    fs::create_directories(home.home / "Games");
    fs::copy(trees->intact, home.home / "Games/Vendaro", fs::copy_options::recursive);
    // The factory's result is cast so the fixture's helpers can use it; a failed cast leaves the
    // page null and stops the test.
    page.reset(dynamic_cast<GameFilesPage*>(makeGameFilesPage(ctx)));
    ASSERT_TRUE(page);
    page->autoDetect();
    waitFor(page->autoDetectButton);
    EXPECT_EQ(ctx.settings.data, std::vector<fs::path>{home.home / "Games/Vendaro"});
    EXPECT_EQ(statuses.back(), QStringLiteral("Auto-detect: 1 game location(s) found"));
    EXPECT_EQ(rows(), QStringList{q(home.home / "Games/Vendaro") + "   [game-tree]"});
}

TEST_F(GameFiles, BothTasksRunAtOnce)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Both seams wait on one shared future, so both tasks are held running together until a single
    // release.
    validateSeam = [&, released](const fs::path& root) {
        released.wait();
        return vd26::assets::validate(root, trees->manifest.entries());
    };
    searchSeam = [&, released] {
        released.wait();
        return std::vector<Detection>{{Layout::gameTree, trees->damaged, "y"}};
    };
    auto& g = build();
    g.addFolder(trees->intact);
    g.validateSelected();
    g.autoDetect();
    EXPECT_FALSE(g.validateButton->isEnabled());
    EXPECT_FALSE(g.autoDetectButton->isEnabled());
    // The list stays editable meanwhile.
    g.addFolder(home.dir / "meanwhile");
    // Each running task has its own watcher child on the page.
    const auto watchers = g.findChildren<QFutureWatcherBase*>();
    ASSERT_EQ(watchers.size(), 2);
    QSignalSpy first(watchers[0], &QFutureWatcherBase::finished);
    QSignalSpy second(watchers[1], &QFutureWatcherBase::finished);
    release.set_value();
    // A task may finish before its spy starts waiting; the count check covers that.
    EXPECT_TRUE(first.count() > 0 || first.wait(20000));
    EXPECT_TRUE(second.count() > 0 || second.wait(20000));
    // Lets pending events run so the page has handled both results before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(g.validateButton->isEnabled());
    EXPECT_TRUE(g.autoDetectButton->isEnabled());
    EXPECT_EQ(ctx.settings.data, (std::vector<fs::path>{trees->intact, home.dir / "meanwhile", trees->damaged}));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Auto-detect: 1 game location(s) found")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Game files validated: playable")));
}

TEST_F(GameFiles, AGoneTaskOwnerNeverHearsBack)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    searchSeam = [released] {
        released.wait();
        return std::vector<Detection>{};
    };
    // The page is destroyed while its search still blocks.
    build().autoDetect();
    page.reset();
    release.set_value();
    // Waits until the pool's task has returned, then runs pending events, so any late delivery
    // would already have happened.
    QThreadPool::globalInstance()->waitForDone(20000);
    QCoreApplication::processEvents();
    // Only the status written when the search started remains; the finished search reported
    // nothing to the destroyed page.
    EXPECT_EQ(statuses.size(), 1);
}
