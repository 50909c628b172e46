#pragma once
// Pages with more than one action, as classes tests can drive without the
// file dialogs (which only pick a path), and the page builders that take
// their probes from the caller.
#include <QScrollArea>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/search.hpp"
#include "assets/validate.hpp"
#include "config/settings.hpp"
#include "launcher/diagnostics.hpp"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace vd26::launcher {

struct Context;

QWidget* makeAudioPage(Context& ctx, const std::vector<std::string>& devices);
QWidget* makeGraphicsPage(Context& ctx, const VulkanInfo& vulkan);
QWidget* makeTroubleshootingPage(Context& ctx, std::function<std::string()> report);

// [gameplay] values: the first entry of exactly that key read as an unsigned
// decimal number (0 when absent or without digits), and written back in place
// or appended.
uint64_t gameplayGet(const config::Settings& settings, const std::string& key);
void gameplaySet(config::Settings& settings, const std::string& key, uint64_t value);
// USER/OPTIONS.SAV of the first configured game tree that has one; empty else.
std::filesystem::path optionsSavPath(const config::Settings& settings);

class OptionsPage : public QScrollArea {
public:
    explicit OptionsPage(Context& ctx);
    // Fill the page and the keys from a block, or write the page's values
    // into one. Errors are shown in a message box.
    void importFrom(const std::filesystem::path& file);
    void exportTo(const std::filesystem::path& file);

    std::vector<QSpinBox*> spins;
    QComboBox* language = nullptr;

private:
    Context& ctx_;
};

class GameFilesPage : public QScrollArea {
public:
    using Validate = std::function<assets::Report(const std::filesystem::path&)>;
    using Search = std::function<std::vector<assets::Detection>()>;

    GameFilesPage(Context& ctx, Validate validate, Search search);

    void addFolder(const std::filesystem::path& folder);
    void removeSelected();
    void moveUp();
    // Both run in the background; the buttons stay disabled until done.
    void autoDetect();
    void validateSelected();
    void refreshFolders();

    QListWidget* folders = nullptr;
    QPushButton* autoDetectButton = nullptr;
    QPushButton* validateButton = nullptr;
    QLabel* result = nullptr;
    QTreeWidget* features = nullptr;

private:
    Context& ctx_;
    Validate validate_;
    Search search_;
};

} // namespace vd26::launcher
