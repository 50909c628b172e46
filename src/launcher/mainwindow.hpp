#pragma once
// The launcher's window: the page list and stack, the status line, saving the
// settings and starting the game with its output in a log file.
#include <QMainWindow>
#include <filesystem>
#include <functional>

#include "launcher/context.hpp"

class QLabel;
class QListWidget;
class QProcess;
class QStackedWidget;

namespace vd26::launcher {

class MainWindow : public QMainWindow {
public:
    using GameLookup = std::function<std::filesystem::path()>;

    // Throws when the user folders cannot be determined (no HOME).
    explicit MainWindow(GameLookup findGame = [] { return launcher::findGame(); });
    // Stops a running game (TERM, then KILL after 3 s) so it can save on exit.
    ~MainWindow() override;

    int pageCount() const;
    QString pageName(int index) const;
    void showPage(int index);

    // Shows "Cannot save settings" when the save fails.
    bool saveSettings();
    void play();

    Context& context() { return context_; }
    bool dirty() const { return dirty_; }
    QString statusText() const;
    bool gameRunning() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void startGame(const std::filesystem::path& game, const std::filesystem::path& tree);

    Context context_;
    bool dirty_ = false;
    QListWidget* pageList_ = nullptr;
    QStackedWidget* pageStack_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QProcess* process_ = nullptr;
    GameLookup findGame_;
};

// Selects every page whose name, or whose first word, equals `request`
// without regard to case; the last match stays selected.
void selectRequestedPage(MainWindow& window, const QString& request);

} // namespace vd26::launcher
