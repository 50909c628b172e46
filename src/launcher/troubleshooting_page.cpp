// The Troubleshooting page: the diagnostics report with what this run noticed.
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/page_parts.hpp"
#include "launcher/pages.hpp"

namespace vd26::launcher {

// The one-argument form from pages.hpp passes the real diagnostics() report; the two-argument form
// takes any report function, so a caller can supply its own text.
QWidget* makeTroubleshootingPage(Context& ctx)
{
    return makeTroubleshootingPage(ctx, [] { return diagnostics(); });
}

QWidget* makeTroubleshootingPage(Context& ctx, std::function<std::string()> report)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Troubleshooting")));
    // Read-only, fixed-width and unwrapped, so the report's lines stay aligned and are copied
    // exactly as shown.
    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(text, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* refreshButton = new QPushButton(QStringLiteral("Refresh"));
    auto* copy = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("Copy diagnostics"));
    row->addWidget(refreshButton);
    row->addWidget(copy);
    layout->addLayout(row);
    auto* help = new QLabel(QStringLiteral(
        "<b>Common problems.</b> <i>No Vulkan device</i>: install your GPU's Vulkan driver (Mesa RADV/ANV, NVIDIA). "
        "<i>Not playable</i>: validate on Game files; required groups must be intact. <i>ISO listed but game does not "
        "start</i>: extract the image with a standard tool and add that folder. Include the diagnostics and the latest "
        "log when reporting a bug."));
    help->setWordWrap(true);
    layout->addWidget(help);

    // Rebuilds the whole text on each call from the report, the Qt runtime version, the startup
    // settings warnings and the last validation's missing features. An empty missingFeatures list
    // prints a hint to validate rather than a claim that nothing is missing. ctx is captured by
    // reference, so the Context must outlive the page.
    auto refresh = [&ctx, text, report = std::move(report)] {
        std::string out = report();
        out += "Qt " + std::string(qVersion()) + "\n";
        if (!ctx.loadWarnings.empty()) {
            out += "Settings problems at startup (defaults used):\n";
            for (const std::string& warning : ctx.loadWarnings)
                out += "  " + warning + "\n";
        }
        if (ctx.missingFeatures.empty()) {
            out += "Missing features: validate on the Game files page to check.\n";
        } else {
            out += "Missing features (last validation):\n";
            for (const std::string& line : ctx.missingFeatures)
                out += "  " + line + "\n";
        }
        text->setPlainText(QString::fromStdString(out));
    };
    // Filled once while building, so the page shows the report before any click.
    refresh();
    // With page as the context object, the connection goes away when the page is destroyed.
    QObject::connect(refreshButton, &QPushButton::clicked, page, refresh);
    QObject::connect(copy, &QPushButton::clicked, page, [&ctx, text, refresh] {
        // Refreshing first puts the current state on the clipboard, not whatever text the page
        // last showed.
        refresh();
        // Uses the clipboard proper, not the X11 selection mode.
        QGuiApplication::clipboard()->setText(text->toPlainText(), QClipboard::Clipboard);
        ctx.status(QStringLiteral("Diagnostics copied to the clipboard"));
    });
    return page;
}

} // namespace vd26::launcher
