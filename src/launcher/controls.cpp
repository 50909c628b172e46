/*
 * Builds the Controls page, where each action of a binding set gets its keyboard keys or gamepad
 * inputs, and the modal dialog that captures one such input. makeControlsPage lays out the widgets
 * and hands a shared ControlsView to every slot. The view reads and edits ctx.settings through
 * bindings and bindingsFor, marks the context dirty and redraws the table. A 16 ms timer polls the
 * gamepads, and the poller's changed callback rebuilds the device list. Key presses become SDL
 * scancodes through the evdev tables or, failing that, the Qt key, and platform::scancodeName then
 * names them.
 */
#include "launcher/controls.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "config/settings.hpp"
#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/pages.hpp"
#include "platform/gamepads.hpp"
#include "platform/sdl_info.hpp"

namespace vd26::launcher {

namespace {

// Linux key codes 0 to 88, then 96 to 127, as USB HID usages.
constexpr std::array<uint32_t, 89> kEvdevLow = {
    0,   41,  30,  31,  32,  33,  34, 35, 36, 37, 38, 39, 45, 46, 42, 43, // 0-15
    20,  26,  8,   21,  23,  28,  24, 12, 18, 19, 47, 48, 40, 224,       // 16-29
    4,   22,  7,   9,   10,  11,  13, 14, 15, 51, 52, 53, 225, 49,       // 30-43
    29,  27,  6,   25,  5,   17,  16, 54, 55, 56, 229,                   // 44-54
    85,  226, 44,  57,  58,  59,  60, 61, 62, 63, 64, 65, 66, 67,        // 55-68
    83,  71,  95,  96,  97,  86,  92, 93, 94, 87, 89, 90, 91, 98, 99,    // 69-83
    0,   0,   100, 68,  69,                                              // 84-88
};
// The Linux key code held at kEvdevHigh[0]; codes 89 to 95 fall between the two tables.
constexpr uint32_t kEvdevHighFirst = 96;
constexpr std::array<uint32_t, 32> kEvdevHigh = {
    88, 228, 84, 70, 230, 0,                // 96-101
    74, 82,  75, 80, 79,  77, 81, 78, 73, 76, // 102-111
    0,  0,   0,  0,  0,   0,  0,            // 112-118
    72,                                     // 119
    0,  0,   0,  0,  0,                     // 120-124
    227, 231, 101,                          // 125-127
};

// Shown in place of the prompt when a key maps to no scancode or to one without a name; the dialog
// stays open and keeps counting down.
const QString kNoEquivalent = QStringLiteral("That key has no SDL equivalent; try another.");

} // namespace

// Codes 0 to 88 index kEvdevLow directly, and 96 to 127 index kEvdevHigh at code minus 96, so code
// 100 reads kEvdevHigh[4]. Codes 89 to 95, codes from 128 up and the tables' own zero entries all
// give 0.
uint32_t evdevToSdl(uint32_t code)
{
    if (code < kEvdevLow.size())
        return kEvdevLow[code];
    // The lower bound is tested first so the unsigned subtraction never wraps; code 200 gives 104,
    // which fails the size test and returns 0.
    if (code >= kEvdevHighFirst && code - kEvdevHighFirst < kEvdevHigh.size())
        return kEvdevHigh[code - kEvdevHighFirst];
    return 0;
}

// Handles letters, digits, F1 to F12 and a fixed set of editing, navigation and modifier keys;
// every other key gives 0, which leads keyPressEvent to report that there is no equivalent.
uint32_t qtKeyToSdl(int key)
{
    // Qt numbers A to Z with their upper-case ASCII codes, so one offset maps the whole run: Key_A
    // is 65 and gives 4, Key_Z is 90 and gives 29.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<uint32_t>(key - 61);
    // Key_1 is 49 and gives 30, up to Key_9 at 57 giving 38; 0 is left out because here it follows
    // 9 (39), while Qt puts it before 1.
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return static_cast<uint32_t>(key - 19);
    // Qt's F1 to F12 codes are consecutive, so F1 gives 58 and F12 gives 69.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<uint32_t>(58 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_0: return 39;
    case Qt::Key_Space: return 44;
    case Qt::Key_Escape: return 41;
    case Qt::Key_Tab: return 43;
    case Qt::Key_Backspace: return 42;
    case Qt::Key_Return: return 40;
    // Keypad Enter gets its own value, apart from Return's 40.
    case Qt::Key_Enter: return 88;
    case Qt::Key_Insert: return 73;
    case Qt::Key_Delete: return 76;
    case Qt::Key_Home: return 74;
    case Qt::Key_End: return 77;
    case Qt::Key_Left: return 80;
    case Qt::Key_Up: return 82;
    case Qt::Key_Right: return 79;
    case Qt::Key_Down: return 81;
    case Qt::Key_PageUp: return 75;
    case Qt::Key_PageDown: return 78;
    case Qt::Key_Shift: return 225;
    case Qt::Key_Control: return 224;
    case Qt::Key_Alt: return 226;
    default: return 0;
    }
}

// Sets up the prompt, a Cancel button, the pad handler in pad mode and the countdown. The dialog
// borrows pads and must be destroyed before it, because onClose keeps a reference to it.
CaptureDialog::CaptureDialog(QWidget* parent, const QString& action, bool keyboard, platform::Gamepads& pads,
                             std::optional<uint32_t> pad, int tickMs)
    : QDialog(parent), keyboard(keyboard), action_(action)
{
    setWindowTitle(QStringLiteral("Bind ") + action);
    auto* layout = new QVBoxLayout(this);
    prompt = new QLabel;
    layout->addWidget(prompt);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    // Every key must reach the dialog, Return and Space included.
    cancel->setFocusPolicy(Qt::NoFocus);
    // Cancel is also kept from being the default button, so Return is not turned into a click on
    // it.
    cancel->setAutoDefault(false);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!keyboard) {
        // The poller keeps one onInput handler, so this replaces whatever was set; it stays until
        // onClose clears it.
        pads.onInput = [this, pad](uint32_t id, const std::string& name) {
            // With a pad given, inputs from other pad ids are ignored and the dialog keeps
            // waiting; with none, the first input from any pad is taken.
            if (pad && id != *pad)
                return;
            captured = QString::fromStdString(name);
            // captured is filled before accept, so the caller of exec finds it set.
            accept();
        };
    }
    auto* timer = new QTimer(this);
    timer->setInterval(tickMs);
    // Each tick takes one second off the count. With the defaults of 8 and 1000 ms the dialog
    // rejects on the eighth tick, 8 s after opening; earlier ticks redraw the remaining count.
    connect(timer, &QTimer::timeout, this, [this] {
        if (--secondsLeft <= 0)
            reject();
        else
            showPrompt();
    });
    timer->start();
    showPrompt();
    // Focus on the dialog itself, with Cancel unfocusable, sends every key press to keyPressEvent.
    setFocus();
    // Set last and run by the destructor, in keyboard mode too, so the poller keeps no handler
    // that points at a destroyed dialog.
    onClose = [&pads] { pads.onInput = nullptr; };
}

CaptureDialog::~CaptureDialog()
{
    if (onClose)
        onClose();
}

// Redrawn on every tick so the second line shows the current secondsLeft; the first line depends
// on the mode.
void CaptureDialog::showPrompt()
{
    prompt->setText(QStringLiteral("<p>%1 for <b>%2</b>…</p><p>Cancels in %3 s.</p>")
                        .arg(keyboard ? QStringLiteral("Press a key") : QStringLiteral("Press a gamepad button or move a stick"),
                             action_)
                        .arg(secondsLeft));
}

// In pad mode keys are dropped, and auto-repeats are ignored so a held key is not taken again. A
// key with no name leaves the dialog open with kNoEquivalent shown.
void CaptureDialog::keyPressEvent(QKeyEvent* event)
{
    // Never handed on: the base class would close on Escape or Return.
    if (!keyboard || event->isAutoRepeat())
        return;
    const uint32_t scan = event->nativeScanCode();
    // X11 and evdev scan codes are Linux key codes plus 8; they tell the
    // left and right modifiers apart, which Qt's key codes do not.
    uint32_t code = scan > 8 ? evdevToSdl(scan - 8) : 0;
    // A scan code of 8 or less, or one the tables map to 0, falls back to the Qt key; for Qt's
    // shared modifier codes this gives the left-hand scancode.
    if (code == 0)
        code = qtKeyToSdl(event->key());
    // Code 0 skips the name lookup, so an unmapped key always ends at kNoEquivalent; a non-zero
    // code can still have no name.
    const std::string name = code ? platform::scancodeName(static_cast<int>(code)) : std::string();
    if (name.empty()) {
        prompt->setText(kNoEquivalent);
        return;
    }
    captured = QString::fromStdString(name);
    accept();
}

namespace {

// Shown in the Inputs column for an action with no inputs, or on every row when the set isn't
// stored.
const QString kNone = QString::fromUtf8("—");

// What the page's slots share; each slot holds it, so the poller inside goes
// with the last of them, when the page's widgets are destroyed.
struct ControlsView {
    Context& ctx;
    // The single poller used by the page's poll timer and by every capture dialog the page opens.
    std::shared_ptr<platform::Gamepads> pads;
    QWidget* page = nullptr;
    // Each entry's data is a set name: keyboard, gamepad, gamepad. followed by a connected pad's
    // GUID, or a stored set's own name.
    QComboBox* devices = nullptr;
    QLabel* padStatus = nullptr;
    QTableWidget* table = nullptr;

    // The name passed to bindings and bindingsFor.
    std::string currentSet() const { return devices->currentData().toString().toStdString(); }

    // Rewrites both columns of every action row from the stored set; when bindings finds no set,
    // every row shows kNone and nothing is created.
    void refreshTable()
    {
        const config::DeviceBindings* set = ctx.settings.bindings(currentSet());
        for (int row = 0; row < config::kActionCount; ++row) {
            const auto action = static_cast<config::Action>(row);
            table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(config::actionLabel(action).data(),
                                                                          static_cast<int>(config::actionLabel(action).size()))));
            QString inputs = kNone;
            // Several inputs are listed in stored order, comma-separated, so a list of X and Y
            // shows as X, Y.
            if (set && !(*set)[action].empty()) {
                QStringList names;
                for (const auto& name : (*set)[action])
                    names << QString::fromStdString(name);
                inputs = names.join(QStringLiteral(", "));
            }
            table->setItem(row, 1, new QTableWidgetItem(inputs));
        }
        // Only the label column is fitted; the inputs column stretches over the rest of the width.
        table->resizeColumnToContents(0);
    }

    // Rebuilds the device list from the connected pads and the stored sets, keeps the selection
    // when its set is still listed, then updates the pad status and the table.
    void refreshDevices()
    {
        const QString remembered = devices->currentData().toString();
        {
            // Signals are blocked while the list is cleared and refilled, so currentIndexChanged
            // does not run refreshTable on half-built entries; the table is refreshed once at the
            // end instead.
            const QSignalBlocker blocker(devices);
            devices->clear();
            devices->addItem(QStringLiteral("Keyboard"), QStringLiteral("keyboard"));
            devices->addItem(QStringLiteral("Gamepad (any)"), QStringLiteral("gamepad"));
            for (const auto& [id, pad] : pads->pads)
                devices->addItem(QString::fromUtf8("%1 — connected [%2]")
                                     .arg(QString::fromStdString(pad.name), QString::fromStdString(pad.guid)),
                                 QString::fromStdString("gamepad." + pad.guid));
            for (const auto& set : ctx.settings.bindingSets) {
                const QString name = QString::fromStdString(set.name);
                // A stored set that is already listed, such as keyboard, gamepad or a connected
                // pad's set, is not added twice.
                if (devices->findData(name) < 0)
                    devices->addItem(name + QStringLiteral(" (not connected)"), name);
            }
            // findData gives -1 when the remembered set is gone or nothing was selected yet, and
            // max turns that into 0, the Keyboard entry.
            devices->setCurrentIndex(std::max(0, devices->findData(remembered)));
        }
        // Shows either the number of connected pads or the poller's error text.
        padStatus->setText(pads->ok ? QStringLiteral("%1 gamepad(s) connected").arg(pads->pads.size())
                                    : QStringLiteral("SDL gamepad: ") + QString::fromStdString(pads->error));
        refreshTable();
    }

    // Binds the selected action to a captured input, replacing its inputs or
    // adding to them.
    void capture(bool add)
    {
        // Without a selected row there is nothing to bind.
        const int row = table->currentRow();
        if (row < 0)
            return;
        const std::string set = currentSet();
        // Only the keyboard set captures keys; every other set, stored ones included, captures pad
        // inputs.
        const bool keyboard = set == "keyboard";
        std::optional<uint32_t> only;
        // For a connected pad's set the dialog listens only to that pad's id, and if several pads
        // share the GUID the last one the loop meets wins. For gamepad, or a set whose pad is not
        // connected, only stays empty and any pad counts.
        if (set.size() >= 8 && set.starts_with("gamepad."))
            for (const auto& [id, pad] : pads->pads)
                if ("gamepad." + pad.guid == set)
                    only = id;
        // The action's label, read back from column 0, titles the dialog.
        const QString action = table->item(row, 0)->text();
        QString captured;
        {
            // The dialog lives in its own block, so its destructor takes the pad handler off the
            // poller before the bindings change.
            CaptureDialog dialog(page, action, keyboard, *pads, only);
            if (dialog.exec() != QDialog::Accepted)
                return;
            captured = dialog.captured;
        }
        if (captured.isEmpty())
            return;
        // The set's reference dies when another set is added: used at once.
        std::vector<std::string>& list = ctx.settings.bindingsFor(set)[static_cast<config::Action>(row)];
        // Bind empties the list first and Add keeps it. A name already present is not added again:
        // adding A to a list that holds A leaves the list as it was, though the settings are still
        // marked dirty.
        if (!add)
            list.clear();
        const std::string name = captured.toStdString();
        if (std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
        ctx.markDirty();
        refreshTable();
        // Puts the selection back on the bound row so the next Bind or Add targets it.
        table->selectRow(row);
        ctx.status(QStringLiteral("%1: %2").arg(action, captured));
    }

    // Empties the selected action's inputs in the current set and redraws, keeping the row
    // selected; with no selected row it does nothing.
    void clear()
    {
        const int row = table->currentRow();
        if (row < 0)
            return;
        ctx.settings.bindingsFor(currentSet())[static_cast<config::Action>(row)].clear();
        ctx.markDirty();
        refreshTable();
        table->selectRow(row);
    }

    // Only the set's inputs are overwritten, so its other fields stay as they were.
    void reset()
    {
        const std::string set = currentSet();
        // A pad's own set gets the built-in pad inputs, not the "gamepad" set's.
        const config::DeviceBindings builtIn = set == "keyboard" ? config::defaultKeyboard() : config::defaultGamepad();
        ctx.settings.bindingsFor(set).inputs = builtIn.inputs;
        ctx.markDirty();
        refreshTable();
    }
};

} // namespace

// Gives the page a new poller of its own, owned through the view.
QWidget* makeControlsPage(Context& ctx)
{
    return makeControlsPage(ctx, std::make_shared<platform::Gamepads>());
}

// Lays out the page, fills the device list and the table, starts polling and connects the
// controls. The layouts put the combo box, table and buttons inside page, so page owns every
// widget.
QWidget* makeControlsPage(Context& ctx, std::shared_ptr<platform::Gamepads> pads)
{
    auto* page = new QWidget;
    // The widget pointers are filled in below; until then only ctx and pads are set.
    auto view = std::make_shared<ControlsView>(ControlsView{ctx, std::move(pads)});
    view->page = page;

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Controls")));
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(new QLabel(QStringLiteral("Device:")));
    view->devices = new QComboBox;
    view->devices->setMinimumWidth(360);
    deviceRow->addWidget(view->devices, 1);
    view->padStatus = new QLabel;
    deviceRow->addWidget(view->padStatus, 0);
    layout->addLayout(deviceRow);

    auto* table = view->table = new QTableWidget(config::kActionCount, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Action"), QStringLiteral("Inputs")});
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(table, 1);

    auto* buttons = new QHBoxLayout;
    auto* bind = new QPushButton(QStringLiteral("Bind…"));
    bind->setToolTip(QStringLiteral("Replace the inputs of the selected action (double-click a row does the same)"));
    auto* add = new QPushButton(QStringLiteral("Add input…"));
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    auto* reset = new QPushButton(QStringLiteral("Reset device to defaults"));
    for (auto* button : {bind, add, clear, reset})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* help = new QLabel(
        QStringLiteral("Keyboard defaults follow the original manual (arrows, S D W A Q E, Ctrl/Alt skill modes, Space "
                       "IGM, C V X Z tactics, Esc pause). Gamepad defaults map the Gravis Gamepad Pro layout: face "
                       "buttons pass/shoot/speed burst/lob, L1 evade, R1 through pass, L2/R2 skill modes, Select IGM, "
                       "Start pause. \"Gamepad (any)\" applies to every pad without its own bindings."));
    help->setWordWrap(true);
    layout->addWidget(help);

    // The poller calls back into the view it belongs to; it never outlives it.
    ControlsView* raw = view.get();
    // A raw pointer is used because capturing view would form a cycle, view to pads to changed and
    // back to view, that would never be freed.
    view->pads->changed = [raw] { raw->refreshDevices(); };
    // Fills the list and the table before currentIndexChanged is connected, so this first fill
    // runs without the signal.
    view->refreshDevices();

    auto* timer = new QTimer(page);
    // Polls every 16 ms; the timer keeps firing while a capture dialog runs exec, which has its
    // own event loop.
    timer->setInterval(16);
    QObject::connect(timer, &QTimer::timeout, timer, [view] { view->pads->poll(); });
    timer->start();

    QObject::connect(view->devices, &QComboBox::currentIndexChanged, page, [view] { view->refreshTable(); });
    QObject::connect(bind, &QPushButton::clicked, bind, [view] { view->capture(false); });
    QObject::connect(add, &QPushButton::clicked, add, [view] { view->capture(true); });
    // Double-clicking a row does what Bind does.
    QObject::connect(table, &QTableWidget::cellDoubleClicked, table, [view] { view->capture(false); });
    QObject::connect(clear, &QPushButton::clicked, clear, [view] { view->clear(); });
    QObject::connect(reset, &QPushButton::clicked, reset, [view] { view->reset(); });

    // Row 0 starts selected, so Bind works before any row is clicked.
    table->selectRow(0);
    return page;
}

} // namespace vd26::launcher
