// Pages whose contents have not been built yet: each shows its heading.
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "launcher/common.hpp"
#include "launcher/pages.hpp"

namespace vd26::launcher {

namespace {

// Builds a bare page with the heading on top and a stretch below it, so the heading stays at the
// top however tall the window is.
QWidget* pendingPage(const QString& title)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(title));
    layout->addStretch(1);
    return page;
}

} // namespace

// Each builder ignores the context and passes only its title. A pending page therefore reads no
// settings and connects no signals.
QWidget* makeGameFilesPage(Context&) { return pendingPage(QStringLiteral("Game files")); }
QWidget* makeOptionsPage(Context&) { return pendingPage(QStringLiteral("Match options")); }
QWidget* makeGraphicsPage(Context&) { return pendingPage(QStringLiteral("Graphics")); }
QWidget* makeAudioPage(Context&) { return pendingPage(QStringLiteral("Audio")); }
QWidget* makeLogsPage(Context&) { return pendingPage(QStringLiteral("Logs")); }
QWidget* makeTroubleshootingPage(Context&) { return pendingPage(QStringLiteral("Troubleshooting")); }

} // namespace vd26::launcher
