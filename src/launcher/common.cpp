/*
 * Small helpers shared by the pages: path and QString conversion through std::string, a heading
 * label, a scroll wrapper and combo selection by item data.
 */
#include "launcher/common.hpp"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>

namespace vd26::launcher {

std::filesystem::path p(const QString& text)
{
    return std::filesystem::path(text.toStdString());
}

QString q(const std::filesystem::path& path)
{
    return QString::fromStdString(path.native());
}

QLabel* heading(const QString& text)
{
    return new QLabel(QStringLiteral("<h2>") + text + QStringLiteral("</h2>"));
}

QScrollArea* scrolled(QWidget* content)
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

void selectData(QComboBox* combo, const QVariant& data)
{
    // findData gives -1 when nothing matches, and max turns that into the first entry.
    combo->setCurrentIndex(std::max(0, combo->findData(data)));
}

} // namespace vd26::launcher
