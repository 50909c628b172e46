// The Audio, Graphics, Troubleshooting, Match options and Logs pages, each
// built on its own context in a private home.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <memory>
#include <sys/stat.h>

#include "core/files.hpp"
#include "formats/options_save.hpp"
#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/kit.hpp"
#include "launcher/page_parts.hpp"
#include "launcher/pages.hpp"

namespace fs = std::filesystem;
using namespace vd26::launcher;
using namespace vd26::launcher_tests;
using vd26::config::Settings;
using vd26::formats::OptionsSave;

namespace {

// The context and its private home come from PageContext, and each test puts the page under test
// in `page`. Members are destroyed before bases, so the page goes before the context it was built
// on.
class Page : public testing::Test, protected PageContext {
protected:

    // Returns the first child of type W, in findChildren order, whose "text" property equals
    // `text`, or the first child of that type when `text` is empty. A widget without that property
    // reads as an empty string and only matches an empty text. Returns nullptr when nothing
    // matches.
    template <typename W>
    W* find(const QString& text = {}) const
    {
        for (W* w : page->findChildren<W*>())
            if (text.isEmpty() || w->property("text").toString() == text)
                return w;
        return nullptr;
    }

    QStringList items(const QComboBox* combo) const
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    void picture(const char* name)
    {
        // A fixed size makes pictures from different runs the same shape. A failed save fails the
        // test.
        page->resize(780, 640);
        EXPECT_TRUE(savePicture(*page, name));
    }

    std::unique_ptr<QWidget> page;
};

// Two devices with the same name that differ only in their other fields. The Graphics tests use it
// to check that both entries can still be told apart.
VulkanInfo twoGpus()
{
    VulkanInfo info;
    info.ok = true;
    info.instanceVersion = "1.3.0";
    info.gpus = {{"Same GPU", "discrete", "1.3.0", "", "", "23.416.320", "00"},
                 {"Same GPU", "discrete", "1.3.0", "drv", "", "1.0.0", "11"}};
    return info;
}

} // namespace

// ---- Audio

TEST_F(Page, AudioShowsTheVolumesAndDevices)
{
    // The page has five volume sliders, the second being music. The device list starts with
    // "System default".
    page.reset(makeAudioPage(ctx, {"Speakers", "Headset"}));
    QList<int> values;
    for (auto* s : page->findChildren<QSlider*>())
        values << s->value();
    EXPECT_EQ(values, (QList<int>{100, 80, 100, 100, 100}));
    auto* device = find<QComboBox>();
    EXPECT_EQ(items(device), (QStringList{"System default", "Speakers", "Headset"}));
    EXPECT_EQ(device->currentIndex(), 0);
    // Building the page sets the controls without marking anything dirty.
    EXPECT_EQ(dirtyMarks, 0);
    picture("audio.png");

    // Moving a slider writes the setting at once, updates its percent label and adds exactly one
    // mark.
    page->findChildren<QSlider*>()[1]->setValue(55);
    EXPECT_EQ(ctx.settings.music, 55);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("55%")));
    EXPECT_EQ(dirtyMarks, 1);
    device->setCurrentIndex(2);
    EXPECT_EQ(ctx.settings.audioDevice, "Headset");
    device->setCurrentIndex(0);
    // "System default" stores an empty device name.
    EXPECT_EQ(ctx.settings.audioDevice, "");
    picture("audio-changed.png");
}

TEST_F(Page, AudioKeepsAConfiguredDeviceThatIsAbsent)
{
    ctx.settings.audioDevice = "USB DAC";
    page.reset(makeAudioPage(ctx, {}));
    auto* device = find<QComboBox>();
    // A configured device that is absent is still offered, with the suffix " (not present)", and
    // selected.
    EXPECT_EQ(items(device), (QStringList{"System default", "USB DAC (not present)"}));
    EXPECT_EQ(device->currentIndex(), 1);
    device->setCurrentIndex(0);
    device->setCurrentIndex(1);
    // Choosing that entry again stores the plain name, without the suffix.
    EXPECT_EQ(ctx.settings.audioDevice, "USB DAC");
}

// ---- Graphics

TEST_F(Page, GraphicsReadsResolutionsAsTyped)
{
    page.reset(makeGraphicsPage(ctx, twoGpus()));
    EXPECT_EQ(dirtyMarks, 0);
    QComboBox* resolution = nullptr;
    // The resolution box is the only editable combo box; the loop keeps the last one found.
    for (auto* c : page->findChildren<QComboBox*>())
        if (c->isEditable())
            resolution = c;
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->currentText(), QStringLiteral("desktop"));
    struct Case {
        const char* typed;
        uint32_t width, height; // expected afterwards
        int marks;              // marks added
    };
    // Each row gives the typed text, the expected width and height, and the marks it adds. The
    // separator x may be upper or lower case, with spaces around it. Only the exact text "desktop"
    // means 0x0, which is why "Desktop" is refused. The smallest accepted size is 320x240, so
    // "319x480", "640x239" and "1920x1" are refused. Widths stop at 2147483647, so 2147483648 is
    // refused. A refused text leaves the size unchanged and adds no mark.
    const Case cases[] = {
        {"1920X1080", 1920, 1080, 1}, {"800 x 600", 800, 600, 1}, {"Desktop", 800, 600, 0},
        {"desktop", 0, 0, 1},         {"319x480", 0, 0, 0},       {"640x239", 0, 0, 0},
        {"320x240", 320, 240, 1},     {"1920x1", 320, 240, 0},    {"640x2400", 640, 2400, 1},
        {"4294967295x1000", 640, 2400, 0}, {"2147483648x1000", 640, 2400, 0}, {"2147483647x1000", 2147483647, 1000, 1},
        {"1x2x3", 2147483647, 1000, 0}, {"x", 2147483647, 1000, 0}, {"-1x600", 2147483647, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = dirtyMarks;
        // Setting the edit text runs the page's handler before this call returns, so the settings
        // can be checked right away.
        resolution->setEditText(QString::fromUtf8(c.typed));
        EXPECT_EQ(ctx.settings.width, c.width);
        EXPECT_EQ(ctx.settings.height, c.height);
        EXPECT_EQ(dirtyMarks - before, c.marks);
    }
}

TEST_F(Page, GraphicsOffersTheGpusByName)
{
    // The level 3 is not offered, so the box shows "Off" while the setting keeps 3 until the user
    // picks a level.
    ctx.settings.msaa = 3;
    ctx.settings.gpuDevice = "Same GPU";
    page.reset(makeGraphicsPage(ctx, twoGpus()));
    QComboBox* device = nullptr;
    QComboBox* msaa = nullptr;
    for (auto* c : page->findChildren<QComboBox*>()) {
        if (c->itemText(0) == QStringLiteral("Automatic"))
            device = c;
        if (c->itemText(0) == QStringLiteral("Off"))
            msaa = c;
    }
    ASSERT_TRUE(device && msaa);
    // The labels add the type and then the driver field when it is set, otherwise the version.
    // This separates the two "Same GPU" entries, and the configured name selects the first.
    EXPECT_EQ(items(device), (QStringList{"Automatic", "Same GPU (discrete, 23.416.320)", "Same GPU (discrete, drv)"}));
    EXPECT_EQ(device->currentIndex(), 1);
    // Item data holds the plain device name that is stored in the settings.
    EXPECT_EQ(device->itemData(2).toString(), QStringLiteral("Same GPU"));
    EXPECT_EQ(msaa->currentText(), QStringLiteral("Off"));
    EXPECT_EQ(ctx.settings.msaa, 3u);
    EXPECT_EQ(dirtyMarks, 0);
    // Index 3 stores 8 samples.
    msaa->setCurrentIndex(3);
    EXPECT_EQ(ctx.settings.msaa, 8u);
    device->setCurrentIndex(0);
    EXPECT_EQ(ctx.settings.gpuDevice, "");
    find<QCheckBox>(QStringLiteral("Vulkan validation layers (debugging; slower)"))->setChecked(true);
    EXPECT_TRUE(ctx.settings.validation);
    // Three marks: one for each user change above. Loading the values marked nothing.
    EXPECT_EQ(dirtyMarks, 3);
}

TEST_F(Page, GraphicsWithoutVulkanSaysWhy)
{
    VulkanInfo none;
    // The angle brackets check that the error is shown with HTML escaping inside the red span.
    none.error = "libvulkan.so.1 not found: <install> the loader";
    page.reset(makeGraphicsPage(ctx, none));
    for (auto* c : page->findChildren<QComboBox*>()) {
        if (c->itemText(0) == QStringLiteral("Automatic")) {
            // Without Vulkan, only "Automatic" is offered.
            EXPECT_EQ(c->count(), 1);
        }
    }
    picture("graphics-no-vulkan.png");

    ctx.settings.gpuDevice = "Old GPU";
    page.reset(makeGraphicsPage(ctx, none));
    QComboBox* device = nullptr;
    for (auto* c : page->findChildren<QComboBox*>())
        if (c->itemText(0) == QStringLiteral("Automatic"))
            device = c;
    EXPECT_EQ(items(device), (QStringList{"Automatic", "Old GPU (not present)"}));
    EXPECT_EQ(device->currentIndex(), 1);
    EXPECT_TRUE(find<QLabel>(QStringLiteral(
        "<span style='color:#c02020'>Vulkan is unavailable: libvulkan.so.1 not found: &lt;install&gt; the loader</span>")));
}

TEST_F(Page, GraphicsOnThisMachinesDriver)
{
    // Without a VulkanInfo argument the page queries this machine. The test expects exactly one
    // device, whose name starts with "llvmpipe".
    page.reset(makeGraphicsPage(ctx));
    picture("graphics.png");
    EXPECT_EQ(dirtyMarks, 0);
    QComboBox* device = nullptr;
    for (auto* c : page->findChildren<QComboBox*>())
        if (c->itemText(0) == QStringLiteral("Automatic"))
            device = c;
    ASSERT_EQ(device->count(), 2);
    EXPECT_THAT(device->itemText(1).toStdString(), testing::StartsWith("llvmpipe"));
    device->setCurrentIndex(1);
    EXPECT_THAT(ctx.settings.gpuDevice, testing::StartsWith("llvmpipe"));
    picture("graphics-chosen.png");
}

// ---- Troubleshooting

TEST_F(Page, TroubleshootingAddsWhatThisRunNoticed)
{
    int reports = 0;
    // The report callback counts its calls. It is called once when the page is built, once per
    // Refresh and once per copy.
    page.reset(makeTroubleshootingPage(ctx, [&] { return "report " + std::to_string(++reports) + "\n"; }));
    auto* text = find<QPlainTextEdit>();
    const QString qt = QStringLiteral("Qt ") + QString::fromUtf8(qVersion()) + QStringLiteral("\n");
    // The text is the report, then the Qt line, then a hint when no validation has been run.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("report 1\n") + qt +
                                       QStringLiteral("Missing features: validate on the Game files page to check.\n"));

    ctx.loadWarnings = {"line 3: [audio] music: bad"};
    ctx.missingFeatures = {"speech (2 bad): no match commentary", "video (1 bad): no intro"};
    // Refresh rebuilds the text with both sections, each entry indented by two spaces.
    find<QPushButton>(QStringLiteral("Refresh"))->click();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("report 2\n") + qt +
                                       QStringLiteral("Settings problems at startup (defaults used):\n"
                                                      "  line 3: [audio] music: bad\n"
                                                      "Missing features (last validation):\n"
                                                      "  speech (2 bad): no match commentary\n"
                                                      "  video (1 bad): no intro\n"));
    ctx.missingFeatures.clear();
    // Copy rebuilds the text before copying it. The cleared feature list therefore shows the hint
    // again, and the report count reaches 3.
    find<QPushButton>(QStringLiteral("Copy diagnostics"))->click();
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text->toPlainText());
    EXPECT_TRUE(text->toPlainText().endsWith(QStringLiteral("Missing features: validate on the Game files page to check.\n")));
    EXPECT_EQ(statuses, QStringList{"Diagnostics copied to the clipboard"});
    picture("troubleshooting.png");
}

// ---- Match options

TEST(GameplayKeys, ReadAsUnsignedDecimalNumbers)
{
    struct Case {
        const char* value;
        uint64_t expected;
    };
    // Leading spaces and tabs are skipped and "+" is accepted. Reading stops at the first
    // non-digit, so "12abc" gives 12, and text with no digits gives 0. "-1" wraps around to the
    // largest value. Anything above 18446744073709551615 is clamped to it.
    const Case cases[] = {
        {"", 0}, {" 12", 12}, {"+7", 7}, {"-1", 18446744073709551615u}, {"abc", 0}, {"12abc", 12},
        {"18446744073709551615", 18446744073709551615u}, {"18446744073709551616", 18446744073709551615u},
        {"99999999999999999999999", 18446744073709551615u}, {"-", 0}, {"\t 5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Settings s;
        // Only the first "stadium" entry is read; the later "3" never counts.
        s.gameplay = {{"other", "9"}, {"stadium", c.value}, {"stadium", "3"}};
        EXPECT_EQ(gameplayGet(s, "stadium"), c.expected);
    }
    Settings s;
    EXPECT_EQ(gameplayGet(s, "stadium"), 0u);
    s.gameplay = {{"Stadium", "4"}};
    // Keys are case sensitive, so "Stadium" is not found.
    EXPECT_EQ(gameplayGet(s, "stadium"), 0u);

    // A changed key keeps its place; a new one goes last.
    s.gameplay = {{"a", "1"}, {"stadium", "2"}, {"b", "3"}, {"stadium", "9"}};
    // Only the first matching entry is changed, in place. The later duplicate "9" stays, and the
    // unknown key "lang" is appended.
    gameplaySet(s, "stadium", 70000);
    gameplaySet(s, "lang", 8);
    EXPECT_EQ(s.gameplay, (std::vector<vd26::config::Entry>{
                              {"a", "1"}, {"stadium", "70000"}, {"b", "3"}, {"stadium", "9"}, {"lang", "8"}}));
}

TEST_F(Page, OptionsShowKeysWithoutWritingThem)
{
    ctx.settings.gameplay = {{"stadium", "70000"}, {"lang", "8"}, {"halflength", "45"}};
    auto* options = new OptionsPage(ctx);
    page.reset(options);
    // 70000 exceeds the box's maximum, so it shows 65535. Language 8 has no entry in the list, so
    // the list falls back to index 0.
    EXPECT_EQ(options->spins[0]->value(), 65535);
    EXPECT_EQ(options->spins[5]->value(), 45);
    EXPECT_EQ(options->spins[1]->value(), 0);
    EXPECT_EQ(options->language->currentIndex(), 0);
    // Showing these clamped values writes nothing back: the three keys are unchanged and no mark
    // is added.
    EXPECT_EQ(ctx.settings.gameplay.size(), 3u);
    EXPECT_EQ(dirtyMarks, 0);
    picture("match-options.png");

    // An export writes the keys' own values where the controls cannot show
    // them, the rest from the controls.
    options->spins[10]->setValue(6);
    const fs::path out = home.dir / "out/OPTIONS.SAV";
    options->exportTo(out);
    const auto block = OptionsSave::parse(vd26::readFile(out));
    // The key's own 70000 is written, cut to 16 bits: 70000 - 65536 = 4464, not the 65535 shown in
    // the box.
    EXPECT_EQ(block.stadium, static_cast<uint16_t>(70000));
    EXPECT_EQ(block.language, 8);
    EXPECT_EQ(block.halfLength, 45u);
    EXPECT_EQ(block.cameraMode[2], 6u);
    EXPECT_EQ(statuses.back(), QStringLiteral("Exported ") + q(out));
    // The page ends the test with one mark.
    EXPECT_EQ(dirtyMarks, 1);
}

TEST_F(Page, OptionsImportFillsThePageAndKeepsFullValues)
{
    auto* options = new OptionsPage(ctx);
    page.reset(options);
    options->language->setCurrentIndex(3);
    const int marksBefore = dirtyMarks;
    auto block = OptionsSave::defaults(8);
    block.stadium = 7;
    block.gameSpeed = 3000000000u;
    block.cameraMode[5] = 2;
    block.syncToRaw();
    const fs::path file = home.dir / "OPTIONS.SAV";
    vd26::writeFile(file, block.serialize());

    // The import stores every field in the gameplay keys at full width, then fills the controls
    // from them.
    options->importFrom(file);
    EXPECT_EQ(gameplayGet(ctx.settings, "stadium"), 7u);
    EXPECT_EQ(gameplayGet(ctx.settings, "gamespeed"), 3000000000u);
    EXPECT_EQ(gameplayGet(ctx.settings, "cameramode5"), 2u);
    // The language byte 8 survives the combo box going back to 0.
    EXPECT_EQ(gameplayGet(ctx.settings, "lang"), 8u);
    EXPECT_EQ(options->language->currentIndex(), 0);
    EXPECT_EQ(options->spins[0]->value(), 7);
    // 3000000000 taken as a signed 32-bit number is negative: the box shows 0.
    EXPECT_EQ(options->spins[2]->value(), 0);
    EXPECT_GT(dirtyMarks, marksBefore);
    // The status line names the file and the size of the option block it used.
    EXPECT_EQ(statuses.back(), QStringLiteral("Imported ") + q(file) + QStringLiteral(" (132 option bytes)"));
    picture("match-options-imported.png");

    // Export over that valid block keeps its other bytes and the full value.
    options->exportTo(file);
    const auto back = OptionsSave::parse(vd26::readFile(file));
    EXPECT_EQ(back.gameSpeed, 3000000000u);
    EXPECT_EQ(back.language, 8);
}

TEST_F(Page, OptionsReportFilesThatCannotBeUsed)
{
    auto* options = new OptionsPage(ctx);
    page.reset(options);
    vd26::writeFile(home.dir / "short.sav", std::vector<uint8_t>(10, 1));
    {
        BoxCatcher boxes;
        options->importFrom(home.dir / "short.sav");
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Cannot import"));
        // The message names the file, then the parse error on its own line. The gameplay keys stay
        // empty.
        EXPECT_EQ(boxes.seen[0].text, q(home.dir / "short.sav") + QStringLiteral("\noptions.sav: 10 bytes, need 132"));
        EXPECT_TRUE(ctx.settings.gameplay.empty());
    }
    // Over a file that is no block: a fresh block of 132 bytes.
    options->spins[0]->setValue(12);
    // A file that is not a valid block is replaced by a fresh 132-byte block holding the page's
    // values.
    options->exportTo(home.dir / "short.sav");
    const auto bytes = vd26::readFile(home.dir / "short.sav");
    ASSERT_EQ(bytes.size(), 132u);
    EXPECT_EQ(OptionsSave::parse(bytes).stadium, 12);
    // Over a 200-byte block: its first 132 bytes with the page's values.
    auto big = OptionsSave::defaults(2).serialize();
    // The export is expected to leave this byte as it was. The 68 padding bytes beyond 132 are
    // dropped.
    big[0x40] = 0xAB;
    big.resize(200, 0xCD);
    vd26::writeFile(home.dir / "big.sav", big);
    options->exportTo(home.dir / "big.sav");
    const auto written = vd26::readFile(home.dir / "big.sav");
    ASSERT_EQ(written.size(), 132u);
    EXPECT_EQ(written[0x40], 0xAB);
    EXPECT_EQ(OptionsSave::parse(written).stadium, 12);
    {
        writeText(home.dir / "file", "x");
        BoxCatcher boxes;
        statuses.clear();
        // A path under a regular file cannot be written: a box names the path, and no status is
        // set.
        options->exportTo(home.dir / "file/OPTIONS.SAV");
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Cannot export"));
        EXPECT_TRUE(boxes.seen[0].text.startsWith(q(home.dir / "file/OPTIONS.SAV") + QStringLiteral("\n")));
        EXPECT_TRUE(statuses.isEmpty());
    }
}

TEST_F(Page, OptionsDialogsStartAtTheGamesBlockOrADefault)
{
    page.reset(makeOptionsPage(ctx));
    // Answers each file dialog by cancelling it, keeping where it started.
    const auto startOf = [&](const QString& button) {
        QString start;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                const QStringList selected = dialog->selectedFiles();
                start = selected.isEmpty() ? QString() : QFileInfo(selected.front()).fileName();
                dialog->reject();
            }
        });
        watch.start();
        find<QPushButton>(button)->click();
        return start;
    };
    // Without a game tree, export suggests "options.sav" and import starts with nothing selected.
    EXPECT_EQ(startOf(QString::fromUtf8("Export to OPTIONS.SAV…")), QStringLiteral("options.sav"));
    EXPECT_EQ(startOf(QString::fromUtf8("Import from OPTIONS.SAV…")), QString());

    const fs::path tree = home.dir / "tree";
    // The executable and the FE folder make this folder count as a game tree, and its
    // USER/OPTIONS.SAV becomes both dialogs' start.
    writeText(tree / "ZARNVD.EXE", "");
    fs::create_directories(tree / "FE");
    writeText(tree / "USER/OPTIONS.SAV", "x");
    ctx.settings.data = {tree};
    EXPECT_EQ(startOf(QString::fromUtf8("Export to OPTIONS.SAV…")), QStringLiteral("OPTIONS.SAV"));
    EXPECT_EQ(startOf(QString::fromUtf8("Import from OPTIONS.SAV…")), QStringLiteral("OPTIONS.SAV"));
    // Cancelled dialogs change nothing and report nothing.
    EXPECT_EQ(dirtyMarks, 0);
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(Page, OptionsFileIsLookedUpInTheFirstGameTreeThatHasOne)
{
    const fs::path tree = home.dir / "tree";
    writeText(tree / "ZARNVD.EXE", "");
    fs::create_directories(tree / "Common");
    // With no data entries there is nothing to look up, so the result is empty.
    EXPECT_EQ(optionsSavPath(ctx.settings), fs::path());
    ctx.settings.data = {home.dir / "missing", tree};
    // The missing entry is skipped, and a tree without the file gives an empty path.
    EXPECT_EQ(optionsSavPath(ctx.settings), fs::path());
    writeText(tree / "User/Options.sav", "x");
    // The file is found under names in other letter case than OPTIONS.SAV.
    EXPECT_EQ(optionsSavPath(ctx.settings), tree / "User/Options.sav");
}

// ---- Logs

TEST_F(Page, LogsListsRegularDotLogFilesNewestFirst)
{
    const fs::path logs = ctx.paths.log;
    writeText(logs / "vd26-20260101-000000.log", "old\n");
    // b.log is exactly 2097152 bytes and c.log one byte more, which straddles the viewer's limit.
    writeText(logs / "b.log", std::string(2097152, 'b'));
    writeText(logs / "c.log", "c" + std::string(2097152, 'c'));
    // x.LOG, x.log.1, the folder d.log and the link check which entries are listed.
    writeText(logs / "x.LOG", "upper");
    writeText(logs / "x.log.1", "rotated");
    fs::create_directories(logs / "d.log");
    fs::create_symlink(logs / "vd26-20260101-000000.log", logs / "link.log");
    const auto at = [&](const char* name, const char* when) {
        // touch -h sets the link's own time, so the link can be shown to be sorted by its target's
        // time instead.
        ASSERT_EQ(std::system(("touch -h -d '" + std::string(when) + "' '" + (logs / name).native() + "'").c_str()), 0);
    };
    at("vd26-20260101-000000.log", "2026-01-01 00:00:00");
    at("b.log", "2026-03-01 00:00:00");
    at("c.log", "2026-03-01 00:00:00");
    at("link.log", "2025-01-01 00:00:00");

    page.reset(makeLogsPage(ctx));
    auto* combo = find<QComboBox>();
    auto* viewer = find<QPlainTextEdit>();
    // Equal times: the later path first. A link counts by its target's time.
    EXPECT_EQ(items(combo), (QStringList{"c.log", "b.log", "vd26-20260101-000000.log", "link.log"}));
    EXPECT_EQ(combo->itemData(0).toString(), q(logs / "c.log"));
    // 2097153 bytes: the first is not shown.
    EXPECT_EQ(viewer->toPlainText().size(), 2097152);
    EXPECT_EQ(viewer->toPlainText(), QString(2097152, QLatin1Char('c')));
    combo->setCurrentIndex(1);
    EXPECT_EQ(viewer->toPlainText().size(), 2097152);
    combo->setCurrentIndex(3);
    EXPECT_EQ(viewer->toPlainText(), QStringLiteral("old\n"));
    // The cursor stands at the end: "old\n" is four characters.
    EXPECT_EQ(viewer->textCursor().position(), 4);
    picture("logs.png");

    // A FIFO swapped in after the listing is refused, not waited on.
    fs::remove(logs / "b.log");
    ASSERT_EQ(::mkfifo((logs / "b.log").c_str(), 0600), 0);
    // Selecting the entry reads it again. A FIFO is reported as unreadable instead of blocking the
    // page.
    combo->setCurrentIndex(1);
    EXPECT_EQ(viewer->toPlainText(), QStringLiteral("Cannot read ") + q(logs / "b.log"));
    fs::remove(logs / "b.log");
    // Switching away and back reloads the file, which now does not exist.
    combo->setCurrentIndex(0);
    combo->setCurrentIndex(1);
    EXPECT_EQ(viewer->toPlainText(), QStringLiteral("Cannot read ") + q(logs / "b.log"));

    find<QPushButton>(QStringLiteral("Copy"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), viewer->toPlainText());
    EXPECT_EQ(statuses.back(), QStringLiteral("Log copied to the clipboard"));

    // The game's end refreshes the list and shows the newest log.
    writeText(logs / "vd26-20991231-235959.log", "new run\n");
    ASSERT_TRUE(ctx.onGameFinished);
    // The page installs this hook. Calling it lists the folder again and selects the newest log.
    ctx.onGameFinished();
    EXPECT_EQ(combo->currentText(), QStringLiteral("vd26-20991231-235959.log"));
    EXPECT_EQ(viewer->toPlainText(), QStringLiteral("new run\n"));
}

TEST_F(Page, LogsWithoutAFolderSayHowLogsAppear)
{
    page.reset(makeLogsPage(ctx));
    const QString none = QStringLiteral("No logs yet. Logs are written when the game is started with Play.");
    // With no log folder, the viewer shows a hint and the list stays empty.
    EXPECT_EQ(find<QPlainTextEdit>()->toPlainText(), none);
    EXPECT_EQ(find<QComboBox>()->count(), 0);
    find<QPushButton>(QStringLiteral("Copy"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), none);
    find<QPushButton>(QStringLiteral("Open folder"))->click();
    // The log folder exists after the click.
    EXPECT_TRUE(fs::is_directory(ctx.paths.log));
}
