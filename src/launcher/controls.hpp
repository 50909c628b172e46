#pragma once
// The Controls page's parts that tests reach: key-code conversion and the
// capture dialog.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QKeyEvent;

namespace vd26::platform {
class Gamepads;
}

namespace vd26::launcher {

struct Context;

// makeControlsPage with the poller given (tests hand in one whose start failed).
QWidget* makeControlsPage(Context& context, std::shared_ptr<platform::Gamepads> pads);

// The SDL scancode (USB HID usage) of a Linux input key code; 0 when none.
uint32_t evdevToSdl(uint32_t code);
// The SDL scancode of a Qt key, for key events without a usable native scan
// code; 0 when none. Either modifier key gives the left-hand one.
uint32_t qtKeyToSdl(int key);

// Waits up to 8 s for a key (keyboard) or a pad input and keeps its name in
// `captured`. Only Cancel, the time-out or an input end it: Escape, Return and
// Enter are captured like any key.
class CaptureDialog : public QDialog {
public:
    // `pad`: only that pad's inputs count; none: any pad's. `tickMs` paces the
    // countdown (tests shorten it).
    CaptureDialog(QWidget* parent, const QString& action, bool keyboard, platform::Gamepads& pads,
                  std::optional<uint32_t> pad = std::nullopt, int tickMs = 1000);
    // Runs `onClose`, which takes the dialog's handler off the poller.
    ~CaptureDialog() override;

    QString captured;
    bool keyboard;
    int secondsLeft = 8;
    QLabel* prompt = nullptr;
    std::function<void()> onClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPrompt();

    QString action_;
};

} // namespace vd26::launcher
