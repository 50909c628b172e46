#pragma once
// Helpers every page uses. Paths and shown texts cross between the file
// system and Qt as UTF-8 both ways, so a folder name that is valid UTF-8
// passes through the interface unchanged.
#include <QString>
#include <filesystem>

class QComboBox;
class QLabel;
class QScrollArea;
class QVariant;
class QWidget;

namespace vd26::launcher {

std::filesystem::path p(const QString& text);
QString q(const std::filesystem::path& path);
// "<h2>text</h2>" as rich text; the text is not escaped. The caller places
// (and so owns) the label.
QLabel* heading(const QString& text);
// A frameless scroll area that resizes `content` and owns it.
QScrollArea* scrolled(QWidget* content);
// Selects the entry whose item data equals `data`, else the first one.
void selectData(QComboBox* combo, const QVariant& data);

} // namespace vd26::launcher
