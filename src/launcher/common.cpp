#include "launcher/common.hpp"

#include <QLabel>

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

} // namespace vd26::launcher
