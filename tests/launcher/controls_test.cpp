/*
 * Covers the launcher's key-to-SDL tables, its controls page and the capture dialog, with virtual
 * SDL gamepads plugged in and out. The ControlsPage fixture builds the page from a Context whose
 * markDirty and status callbacks only count and collect, so each test can check how often settings
 * were marked and what was reported. The page's device combo box, binding table and pad status
 * label are found by type and text after each build. capture() clicks a page button and uses a
 * timer to reach the modal dialog inside its own event loop. settle() waits for the page's pad
 * poll to show a given number of pads. A suite-wide Gamepads object stays alive across tests, so
 * pads can be created before or after a page exists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>

#include "fixtures/virtual_pads.hpp"
#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/controls.hpp"
#include "launcher/kit.hpp"
#include "launcher/pages.hpp"
#include "platform/gamepads.hpp"

namespace fs = std::filesystem;
using namespace vd26::launcher;
using vd26::config::Action;
using vd26::fixtures::VirtualPad;
using vd26::platform::Gamepads;

namespace {

// A table row whose action has no inputs shows this em dash, as the Clear and empty gamepad-set
// checks expect.
const QString kDash = QString::fromUtf8("—");

// A key press as the window system delivers it: Qt's key and the native scan
// code (a Linux key code plus 8 on X11 and evdev; 0 from QTest).
void press(QWidget& target, int key, quint32 scanCode, bool repeat = false)
{
    // The event carries the scan code as its native scan code, with no native virtual key or
    // modifiers and no text. sendEvent delivers it synchronously, so the dialog has handled it
    // when press returns.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, QString(), repeat);
    QApplication::sendEvent(&target, &event);
}

} // namespace

TEST(KeyCodes, LinuxCodesAndQtKeysBecomeSdlScancodes)
{
    // Each pair maps a Linux key code to the SDL scancode expected from evdevToSdl, where 0 means
    // no mapping. The list includes code 0 itself and the far out-of-range code 100000.
    const std::pair<uint32_t, uint32_t> evdev[] = {
        {0, 0},    {1, 41},   {2, 30},   {11, 39},  {29, 224}, {30, 4},    {42, 225}, {54, 229}, {56, 226},
        {83, 99},  {84, 0},   {86, 100}, {88, 69},  {89, 0},   {95, 0},    {96, 88},  {97, 228}, {100, 230},
        {101, 0},  {102, 74}, {111, 76}, {112, 0},  {119, 72}, {124, 0},   {125, 227}, {127, 101}, {128, 0},
        {100000, 0},
    };
    for (const auto& [code, sdl] : evdev)
        EXPECT_EQ(evdevToSdl(code), sdl) << code;
    // Every code from 89 to 95 has none.
    for (uint32_t code = 89; code <= 95; ++code)
        EXPECT_EQ(evdevToSdl(code), 0u) << code;

    // The Qt keys follow the same rule through qtKeyToSdl. Key_0 comes after Key_9 (39 against
    // 38). Key_F13, Key_Meta and Key_Minus have no mapping and give 0.
    const std::pair<int, uint32_t> qt[] = {
        {Qt::Key_A, 4},       {Qt::Key_Z, 29},       {Qt::Key_1, 30},     {Qt::Key_9, 38},      {Qt::Key_0, 39},
        {Qt::Key_Space, 44},  {Qt::Key_F1, 58},      {Qt::Key_F12, 69},   {Qt::Key_Escape, 41}, {Qt::Key_Tab, 43},
        {Qt::Key_Backspace, 42}, {Qt::Key_Return, 40}, {Qt::Key_Enter, 88}, {Qt::Key_Insert, 73}, {Qt::Key_Delete, 76},
        {Qt::Key_Home, 74},   {Qt::Key_End, 77},     {Qt::Key_Left, 80},  {Qt::Key_Up, 82},     {Qt::Key_Right, 79},
        {Qt::Key_Down, 81},   {Qt::Key_PageUp, 75},  {Qt::Key_PageDown, 78}, {Qt::Key_Shift, 225}, {Qt::Key_Control, 224},
        {Qt::Key_Alt, 226},   {Qt::Key_F13, 0},      {Qt::Key_Meta, 0},   {Qt::Key_Minus, 0},
    };
    for (const auto& [key, sdl] : qt)
        EXPECT_EQ(qtKeyToSdl(key), sdl) << key;
}

class ControlsPage : public testing::Test {
protected:
    // One poller for the program keeps SDL's gamepad support up, so pads can
    // be plugged in before or after a page is built.
    static void SetUpTestSuite() { keeper = std::make_unique<Gamepads>(); }
    // The shared poller is dropped only after the last test of the suite.
    static void TearDownTestSuite() { keeper.reset(); }

    void SetUp() override
    {
        vd26::fixtures::drain();
        // Both callbacks only record their calls, so a test can count dirty marks and read the
        // last status text directly.
        ctx.markDirty = [this] { ++dirtyMarks; };
        ctx.status = [this](const QString& text) { statuses << text; };
    }

    // Each build gets a fresh Gamepads unless one is passed in. Replacing page destroys the
    // previous page, so the widget pointers below are looked up again. The page is given a fixed
    // size before any picture is taken.
    void build(std::shared_ptr<Gamepads> pads = std::make_shared<Gamepads>())
    {
        page.reset(makeControlsPage(ctx, std::move(pads)));
        page->resize(760, 620);
        devices = page->findChild<QComboBox*>();
        table = page->findChild<QTableWidget*>();
        // The status label is the one without word wrap whose text mentions "gamepad". If several
        // match, the last one found is used.
        for (auto* label : page->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("gamepad")) && !label->wordWrap())
                padStatus = label;
    }

    QPushButton* button(const QString& text) const
    {
        // Matching needs the exact text, including the ellipsis character. Callers click the
        // result directly, so a missing button crashes the test instead of failing it.
        for (auto* b : page->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // Selects the device whose set name is `set`.
    void choose(const QString& set)
    {
        // findData searches the item data, which holds the set name, not the displayed text, so
        // "keyboard" finds the "Keyboard" entry.
        const int index = devices->findData(set);
        ASSERT_GE(index, 0) << set.toStdString();
        devices->setCurrentIndex(index);
    }

    QStringList deviceTexts() const
    {
        QStringList texts;
        for (int i = 0; i < devices->count(); ++i)
            texts << devices->itemText(i);
        return texts;
    }

    // The row is the action's enum value and column 1 holds the inputs text. This assumes the
    // table lists actions in enum order.
    QString inputsOf(Action action) const { return table->item(static_cast<int>(action), 1)->text(); }

    // Clicks `trigger`, runs `during` once the capture dialog is up (inside
    // its modal loop) and returns when the dialog has closed.
    void capture(QPushButton* trigger, const std::function<void(CaptureDialog&)>& during)
    {
        bool seen = false;
        QTimer watch;
        watch.setInterval(5);
        // The timer keeps firing while the dialog's modal loop runs, and also while a `during`
        // step waits with qWait. The seen flag, set before calling `during`, keeps the steps from
        // running twice or re-entering.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<CaptureDialog*>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            seen = true;
            during(*dialog);
        });
        watch.start();
        // click() returns only after the dialog has closed. If no modal dialog opened, seen stays
        // false and the check below fails.
        trigger->click();
        EXPECT_TRUE(seen);
    }

    static void cancel(CaptureDialog& dialog)
    {
        // Every button labelled Cancel is clicked.
        for (auto* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Cancel"))
                b->click();
    }

    // Waits until the page's 16 ms poll has seen the pads as they are.
    void settle(size_t pads)
    {
        // Waits up to 5000 ms. On timeout, the last text the label showed is printed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return padStatus->text() == QStringLiteral("%1 gamepad(s) connected").arg(pads); },
                                    5000))
            << padStatus->text().toStdString();
    }

    static inline std::unique_ptr<Gamepads> keeper;
    Context ctx;
    int dirtyMarks = 0;
    QStringList statuses;
    std::unique_ptr<QWidget> page;
    QComboBox* devices = nullptr;
    QTableWidget* table = nullptr;
    QLabel* padStatus = nullptr;
};

// A fresh page marks nothing and changes no settings. It lists the keyboard and the any-gamepad
// entries, shows 18 actions with the first row selected, and reports 0 pads. The keyboard's Pass
// row contains "S", and the gamepad set has no input for TacticOffside.
TEST_F(ControlsPage, ShowsTheBindingsOfTheChosenDeviceWithoutMarkingAnything)
{
    build();
    EXPECT_EQ(dirtyMarks, 0);
    EXPECT_EQ(deviceTexts(), (QStringList{"Keyboard", "Gamepad (any)"}));
    EXPECT_EQ(devices->currentData().toString(), QStringLiteral("keyboard"));
    EXPECT_EQ(table->rowCount(), 18);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Move up"));
    EXPECT_EQ(table->item(17, 0)->text(), QStringLiteral("Pause"));
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_THAT(inputsOf(Action::Pass).toStdString(), testing::HasSubstr("S"));
    choose(QStringLiteral("gamepad"));
    EXPECT_EQ(inputsOf(Action::TacticOffside), kDash);
    EXPECT_EQ(padStatus->text(), QStringLiteral("0 gamepad(s) connected"));
    EXPECT_EQ(ctx.settings, vd26::config::Settings{});
}

TEST_F(ControlsPage, CapturesKeysByNativeScanCodeOrQtKey)
{
    build();
    table->selectRow(static_cast<int>(Action::Pass));
    struct Case {
        int key;
        quint32 scan;
        const char* name;
    };
    // A nonzero scan code picks the named key, telling left from right modifiers. With scan 0, the
    // Qt key is mapped instead, and Key_Control gives the left one. Each Bind replaces the row's
    // list with one input, so after the loop the list is {"Return"}.
    const Case cases[] = {
        {Qt::Key_Control, 37, "Left Ctrl"},
        {Qt::Key_Control, 105, "Right Ctrl"},
        {Qt::Key_Shift, 62, "Right Shift"},
        // No native code: the Qt key, and the left-hand modifier.
        {Qt::Key_Control, 0, "Left Ctrl"},
        {Qt::Key_Escape, 9, "Escape"},
        {Qt::Key_Return, 0, "Return"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture(button(QStringLiteral("Bind…")), [&](CaptureDialog& d) { press(d, c.key, c.scan); });
        EXPECT_EQ(ctx.settings.bindings("keyboard")->inputs[static_cast<int>(Action::Pass)],
                  std::vector<std::string>{c.name});
        EXPECT_EQ(inputsOf(Action::Pass), QString::fromUtf8(c.name));
        EXPECT_EQ(statuses.back(), QStringLiteral("Pass / switch player: ") + QString::fromUtf8(c.name));
        EXPECT_EQ(table->currentRow(), static_cast<int>(Action::Pass));
    }
    // QTest's key clicks carry no native code either.
    capture(button(QStringLiteral("Add input…")), [](CaptureDialog& d) { QTest::keyClick(&d, Qt::Key_A); });
    EXPECT_EQ(ctx.settings.bindings("keyboard")->inputs[static_cast<int>(Action::Pass)],
              (std::vector<std::string>{"Return", "A"}));
    // Six binds plus one add make seven marks, one per accepted capture.
    EXPECT_EQ(dirtyMarks, 7);
}

TEST_F(ControlsPage, KeyCaptureIgnoresRepeatsAndExplainsKeysWithoutAName)
{
    build();
    table->selectRow(0);
    const auto before = ctx.settings;
    // A repeated key, a key whose scan code maps to no SDL name, and a key in neither table all
    // leave the dialog open. Only the second one changes the prompt. Cancelling afterwards leaves
    // settings, marks and statuses untouched.
    capture(button(QStringLiteral("Bind…")), [&](CaptureDialog& d) {
        press(d, Qt::Key_A, 38, true); // held key's repeat
        EXPECT_TRUE(d.isVisible());
        // The 102nd key: SDL2 has no name for its scancode.
        press(d, Qt::Key_Less, 86 + 8);
        EXPECT_EQ(d.prompt->text(), QStringLiteral("That key has no SDL equivalent; try another."));
        EXPECT_TRUE(d.isVisible());
        press(d, Qt::Key_F13, 0); // nothing in either table
        EXPECT_TRUE(d.isVisible());
        cancel(d);
    });
    EXPECT_EQ(ctx.settings, before);
    EXPECT_EQ(dirtyMarks, 0);
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(ControlsPage, AddKeepsOneCopyButStillMarksAndReports)
{
    build();
    const int row = static_cast<int>(Action::Pass);
    table->selectRow(row);
    const auto list = ctx.settings.bindings("keyboard")->inputs[row];
    ASSERT_FALSE(list.empty());
    const QString existing = QString::fromStdString(list.front());
    capture(button(QStringLiteral("Add input…")), [&](CaptureDialog& d) {
        // Setting captured and accepting stands in for a real key press. Adding an input already
        // in the list keeps one copy, but still marks once and reports the action with that input.
        d.captured = existing;
        d.accept();
    });
    EXPECT_EQ(ctx.settings.bindings("keyboard")->inputs[row], list);
    EXPECT_EQ(dirtyMarks, 1);
    EXPECT_EQ(statuses.back(), QStringLiteral("Pass / switch player: ") + existing);
}

TEST_F(ControlsPage, ClearAndResetWorkOnTheChosenSet)
{
    build();
    const int row = static_cast<int>(Action::Shoot);
    table->selectRow(row);
    // Clear empties only the selected row and keeps it selected. Reset restores the keyboard
    // defaults. Neither reports a status, so there are two marks and no statuses.
    button(QStringLiteral("Clear"))->click();
    EXPECT_EQ(inputsOf(Action::Shoot), kDash);
    EXPECT_TRUE(ctx.settings.bindings("keyboard")->inputs[row].empty());
    EXPECT_EQ(table->currentRow(), row);
    button(QStringLiteral("Reset device to defaults"))->click();
    EXPECT_EQ(ctx.settings.bindings("keyboard")->inputs, vd26::config::defaultKeyboard().inputs);
    EXPECT_EQ(dirtyMarks, 2);
    EXPECT_TRUE(statuses.isEmpty());

    // A pad's own set is reset to the built-in pad inputs, not to the
    // "gamepad" set's.
    ctx.settings.bindingsFor("gamepad")[Action::Pass] = {"x"};
    auto& own = ctx.settings.bindingsFor("gamepad.0300aaaa000000000000000000000000");
    own[Action::Pass] = {"y"};
    // The device list is filled when the page is built, so the page is built again to list the pad
    // set created just above.
    build();
    choose(QStringLiteral("gamepad.0300aaaa000000000000000000000000"));
    button(QStringLiteral("Reset device to defaults"))->click();
    EXPECT_EQ(ctx.settings.bindings("gamepad.0300aaaa000000000000000000000000")->inputs,
              vd26::config::defaultGamepad().inputs);
    EXPECT_EQ(ctx.settings.bindings("gamepad")->inputs[static_cast<int>(Action::Pass)], std::vector<std::string>{"x"});
}

TEST_F(ControlsPage, PadCaptureRunsOnThePollTimerInsideTheDialog)
{
    // Two pads are connected, and a connected pad's entry reads its name, "connected" and its GUID
    // in brackets.
    build();
    VirtualPad one("Pad One"), two("Pad Two");
    ASSERT_TRUE(one.ok() && two.ok()) << SDL_GetError();
    settle(2);
    const QString oneSet = QString::fromStdString("gamepad." + one.guid());
    ASSERT_NE(devices->findData(oneSet), -1);
    EXPECT_EQ(devices->itemText(2), QString::fromUtf8("Pad One — connected [%1]").arg(QString::fromStdString(one.guid())));

    // A connected pad without its own set shows the "gamepad" set.
    ctx.settings.bindingsFor("gamepad")[Action::Pass] = {"b"};
    choose(oneSet);
    EXPECT_EQ(inputsOf(Action::Pass), QStringLiteral("b"));

    // Keys, Escape included, and the other pad are ignored; pad one's button
    // is taken. Both pads share a GUID (same name, same kind), so the filter
    // is the last pad with that GUID: pad two.
    const int row = static_cast<int>(Action::Pass);
    table->selectRow(row);
    VirtualPad& chosen = (one.guid() == two.guid()) ? two : one;
    VirtualPad& other = (&chosen == &one) ? two : one;
    // The waits inside this step let the 16 ms poll run several times, so an ignored input from
    // the other pad would already have been handled. The first input from the chosen pad closes
    // the dialog.
    capture(button(QStringLiteral("Bind…")), [&](CaptureDialog& d) {
        EXPECT_FALSE(d.keyboard);
        EXPECT_THAT(d.prompt->text().toStdString(), testing::HasSubstr("Press a gamepad button or move a stick"));
        press(d, Qt::Key_Escape, 9);
        QTest::keyClick(&d, Qt::Key_Return);
        other.button(SDL_CONTROLLER_BUTTON_X, true);
        QTest::qWait(80);
        EXPECT_TRUE(d.isVisible());
        chosen.button(SDL_CONTROLLER_BUTTON_Y, true);
    });
    const std::string chosenSet = "gamepad." + chosen.guid();
    // Binding on a pad that had no set of its own creates a set named after it. The "gamepad" set
    // keeps "b".
    EXPECT_EQ(ctx.settings.bindings(chosenSet)->name, chosenSet);
    EXPECT_EQ(ctx.settings.bindings(chosenSet)->inputs[row], std::vector<std::string>{"y"});
    EXPECT_EQ(ctx.settings.bindings("gamepad")->inputs[row], std::vector<std::string>{"b"});
    EXPECT_EQ(statuses.back(), QStringLiteral("Pass / switch player: y"));
    // No capture handler stays behind.
    chosen.button(SDL_CONTROLLER_BUTTON_Y, false);
    chosen.button(SDL_CONTROLLER_BUTTON_A, true);
    QTest::qWait(50);
    EXPECT_EQ(dirtyMarks, 1);
}

TEST_F(ControlsPage, AnyPadServesGamepadAnyAndAbsentPadsSets)
{
    // Creating the set before build lists it, although no connected pad has that GUID.
    ctx.settings.bindingsFor("gamepad.03000000000000000000000000000042");
    build();
    VirtualPad pad("Any Pad");
    settle(1);
    const int row = static_cast<int>(Action::Lob);
    // Each capture moves the stick to a new place, so SDL reports a motion
    // whatever the poll saw before.
    int16_t place = -30000;
    for (const QString& set : {QStringLiteral("gamepad"), QStringLiteral("gamepad.03000000000000000000000000000042")}) {
        SCOPED_TRACE(set.toStdString());
        choose(set);
        table->selectRow(row);
        capture(button(QStringLiteral("Bind…")), [&](CaptureDialog&) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, place); });
        EXPECT_EQ(ctx.settings.bindings(set.toStdString())->inputs[row], std::vector<std::string>{"leftx-"});
        place = static_cast<int16_t>(place - 1000);
    }
}

TEST_F(ControlsPage, UnpluggedPadsLeaveTheListUnlessTheyHaveASet)
{
    build();
    auto kept = std::make_unique<VirtualPad>("Kept Pad");
    settle(1);
    const QString keptSet = QString::fromStdString("gamepad." + kept->guid());
    choose(keptSet);
    table->selectRow(0);
    // Clearing a row creates the pad's own set. After unplugging, the entry stays selected and is
    // shown as the set name plus "(not connected)".
    button(QStringLiteral("Clear"))->click(); // makes the pad's own set
    kept.reset();
    settle(0);
    EXPECT_EQ(devices->currentData().toString(), keptSet);
    EXPECT_EQ(devices->currentText(), keptSet + QStringLiteral(" (not connected)"));

    auto passing = std::make_unique<VirtualPad>("Passing Pad");
    const QString passingSet = QString::fromStdString("gamepad." + passing->guid());
    // If both pads share a GUID, the passing pad would already own the kept set, and the second
    // half would test nothing.
    if (passingSet == keptSet)
        GTEST_SKIP() << "both virtual pads have one GUID";
    settle(1);
    choose(passingSet);
    passing.reset();
    settle(0);
    // A pad without a set of its own leaves the list when unplugged, and the selection falls back
    // to the keyboard.
    EXPECT_EQ(devices->currentData().toString(), QStringLiteral("keyboard"));
}

TEST_F(ControlsPage, AFailedGamepadStartLeavesKeyboardEditing)
{
    // The start function fails via SDL_SetError, which returns -1, and the label shows SDL's
    // message. A pad plugged in afterwards is never listed, yet a keyboard capture still binds
    // "W".
    build(std::make_shared<Gamepads>([](uint32_t) { return SDL_SetError("no gamepad support here"); }));
    EXPECT_EQ(padStatus->text(), QStringLiteral("SDL gamepad: no gamepad support here"));
    VirtualPad pad("Unlisted");
    QTest::qWait(50);
    EXPECT_EQ(deviceTexts(), (QStringList{"Keyboard", "Gamepad (any)"}));
    table->selectRow(0);
    capture(button(QStringLiteral("Bind…")), [](CaptureDialog& d) { press(d, Qt::Key_W, 17 + 8); });
    EXPECT_EQ(ctx.settings.bindings("keyboard")->inputs[0], std::vector<std::string>{"W"});
}

TEST_F(ControlsPage, TheDialogCountsDownAndGivesUp)
{
    Gamepads pads;
    // Building the dialog installs a handler on pads.onInput. Left alone, exec ends as Rejected
    // after the prompt counts down from 8 s to 1 s. The 2 ms precise timer records each change of
    // the prompt, and captured stays empty.
    auto owned = std::make_unique<CaptureDialog>(nullptr, QStringLiteral("Pause"), false, pads, std::nullopt, 40);
    CaptureDialog& dialog = *owned;
    ASSERT_TRUE(pads.onInput);
    QStringList prompts;
    QTimer sample;
    sample.setTimerType(Qt::PreciseTimer);
    sample.setInterval(2);
    QObject::connect(&sample, &QTimer::timeout, [&] {
        if (prompts.isEmpty() || prompts.back() != dialog.prompt->text())
            prompts << dialog.prompt->text();
    });
    sample.start();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    QStringList expected;
    for (int s = 8; s >= 1; --s)
        expected << QStringLiteral("<p>Press a gamepad button or move a stick for <b>Pause</b>…</p><p>Cancels in %1 s.</p>").arg(s);
    EXPECT_EQ(prompts, expected);
    EXPECT_TRUE(dialog.captured.isEmpty());
    owned.reset();
    // Destroying the dialog removes the handler.
    EXPECT_FALSE(pads.onInput);
}

TEST_F(ControlsPage, EveryWayOutOfTheDialogTakesItsHandlerOff)
{
    Gamepads pads;
    const std::function<void(CaptureDialog&)> endings[] = {
        [](CaptureDialog& d) { cancel(d); },
        [](CaptureDialog& d) { d.accept(); },
        [](CaptureDialog& d) { d.reject(); },
        [](CaptureDialog& d) { d.close(); },
    };
    // Cancel, accept, reject and close each end exec. The handler must be gone once the dialog
    // leaves its scope.
    for (const auto& end : endings) {
        {
            CaptureDialog dialog(nullptr, QStringLiteral("Pass"), false, pads);
            ASSERT_TRUE(pads.onInput);
            QTimer::singleShot(10, &dialog, [&] { end(dialog); });
            dialog.exec();
        }
        EXPECT_FALSE(pads.onInput);
    }
    // A pad input after the dialog closed reaches nobody.
    VirtualPad pad("Late");
    // Polling both before and after the press passes a new pad and its button through the poller
    // while no handler is installed. The test passes as long as nothing is called.
    pads.poll();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pads.poll();
}

TEST_F(ControlsPage, Picture)
{
    // The set belongs to a GUID that is not plugged in, so the list shows it as not connected next
    // to the virtual pad's entry before the picture is saved.
    ctx.settings.bindingsFor("gamepad.030000005e0400008e02000010010000")[Action::Pass] = {"x"};
    build();
    VirtualPad pad("Picture Pad");
    settle(1);
    EXPECT_THAT(deviceTexts().join('|').toStdString(),
                testing::HasSubstr("gamepad.030000005e0400008e02000010010000 (not connected)"));
    choose(QStringLiteral("gamepad.030000005e0400008e02000010010000"));
    EXPECT_TRUE(vd26::launcher_tests::savePicture(*page, "controls.png"));
}
