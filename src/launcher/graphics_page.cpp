// The Graphics page: the [graphics] settings and the machine's Vulkan devices.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/page_parts.hpp"
#include "launcher/pages.hpp"

namespace vd26::launcher {

namespace {

// A part of a resolution: an unsigned decimal that fits the signed 32-bit
// fields the settings keep.
std::optional<uint32_t> resolutionPart(QString part)
{
    // Surrounding white space is dropped and an empty part is refused.
    part = part.trimmed();
    if (part.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c.unicode() - '0');
        // The bound is checked after every digit, so long input stops early and the 64-bit value
        // never overflows: 2147483647 passes, 2147483648 is refused.
        if (value > 2147483647u)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// An enumerated combo box: entries of text and integer data, the current one
// the field's value, and a handler connected only afterwards.
template <typename Field>
QComboBox* enumCombo(Context& ctx, Field& field, std::initializer_list<std::pair<QString, int>> entries)
{
    auto* combo = new QComboBox;
    for (const auto& [text, value] : entries)
        combo->addItem(text, value);
    // The current value is selected before the handler is connected, so building the page marks
    // nothing dirty. The entries' integers are cast straight to Field and must be the enum's own
    // values. field is kept by reference and must outlive the combo box.
    selectData(combo, static_cast<int>(field));
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [&ctx, &field, combo] {
        field = static_cast<Field>(combo->currentData().toInt());
        ctx.markDirty();
    });
    return combo;
}

QCheckBox* check(Context& ctx, bool& field, const QString& text)
{
    auto* box = new QCheckBox(text);
    // Set before connecting, so the initial state marks nothing dirty.
    box->setChecked(field);
    QObject::connect(box, &QCheckBox::toggled, box, [&ctx, &field](bool on) {
        field = on;
        ctx.markDirty();
    });
    return box;
}

} // namespace

QWidget* makeGraphicsPage(Context& ctx)
{
    // Vulkan is queried once, when the page is built.
    return makeGraphicsPage(ctx, queryVulkan());
}

// Fills the form from ctx.settings, and each control writes its field back and marks the context
// dirty; the vulkan argument decides the device list and the warning.
QWidget* makeGraphicsPage(Context& ctx, const VulkanInfo& vulkan)
{
    config::Settings& s = ctx.settings;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(heading(QStringLiteral("Graphics")));
    auto* form = new QFormLayout;
    layout->addLayout(form);

    form->addRow(QStringLiteral("Presentation:"),
                 enumCombo(ctx, s.presentation,
                           {{QString::fromUtf8("Original (640×480, pixel-exact 4:3)"), 0},
                            {QStringLiteral("Enhanced (native resolution, MSAA, widescreen)"), 1}}));

    auto* resolution = new QComboBox;
    resolution->setEditable(true);
    for (const char* preset : {"desktop", "640x480", "800x600", "1024x768", "1280x960", "1600x1200", "1280x720",
                               "1920x1080", "2560x1440", "3840x2160", "2560x1080", "3440x1440"})
        resolution->addItem(QString::fromUtf8(preset));
    // Width 0 stands for the desktop size; any other size shows as width x height, for example
    // 1920x1080.
    resolution->setEditText(s.width != 0 ? QStringLiteral("%1x%2").arg(s.width).arg(s.height) : QStringLiteral("desktop"));
    // Picking a preset also changes the edit text, so presets and typed text both go through this
    // handler.
    QObject::connect(resolution, &QComboBox::editTextChanged, resolution, [&ctx](const QString& typed) {
        // Either case of x separates the parts: 1920X1080 splits into 1920 and 1080.
        const QStringList parts = typed.toLower().split(QLatin1Char('x'));
        if (parts.size() == 2) {
            const auto width = resolutionPart(parts[0]);
            const auto height = resolutionPart(parts[1]);
            // Unparsable text or a size below 320×240, such as 1920x10, is ignored while typing,
            // and the last accepted size stays.
            if (!width || !height || *width < 320 || *height < 240)
                return;
            ctx.settings.width = *width;
            ctx.settings.height = *height;
            ctx.markDirty();
        } else if (typed == QStringLiteral("desktop")) {
            ctx.settings.width = 0;
            ctx.settings.height = 0;
            ctx.markDirty();
        }
    });
    form->addRow(QStringLiteral("Resolution:"), resolution);

    form->addRow(QStringLiteral("Aspect ratio:"), enumCombo(ctx, s.aspect,
                                                            {{QStringLiteral("Auto (follow the window)"), 0},
                                                             {QStringLiteral("4:3 (original, pillarboxed)"), 1},
                                                             {QStringLiteral("16:9"), 2},
                                                             {QStringLiteral("16:10"), 3},
                                                             {QStringLiteral("21:9"), 4}}));
    form->addRow(QStringLiteral("Window:"), enumCombo(ctx, s.windowMode,
                                                      {{QStringLiteral("Windowed"), 0},
                                                       {QStringLiteral("Borderless"), 1},
                                                       {QStringLiteral("Fullscreen"), 2}}));
    form->addRow(QString(), check(ctx, s.vsync, QStringLiteral("Vertical sync")));

    auto* msaa = new QComboBox;
    // Off is stored as one sample.
    msaa->addItem(QStringLiteral("Off"), 1u);
    for (unsigned samples : {2u, 4u, 8u})
        msaa->addItem(QString::fromUtf8("%1×").arg(samples), samples);
    selectData(msaa, static_cast<unsigned>(s.msaa));
    QObject::connect(msaa, &QComboBox::currentIndexChanged, msaa, [&ctx, msaa] {
        ctx.settings.msaa = msaa->currentData().toUInt();
        ctx.markDirty();
    });
    form->addRow(QStringLiteral("Anti-aliasing (enhanced):"), msaa);

    form->addRow(QStringLiteral("Texture filtering:"), enumCombo(ctx, s.filter,
                                                                 {{QStringLiteral("Nearest (original look)"), 0},
                                                                  {QStringLiteral("Linear"), 1},
                                                                  {QStringLiteral("Anisotropic"), 2}}));

    auto* device = new QComboBox;
    // Automatic stores an empty name, and each GPU entry stores the GPU's name, which is what
    // gpuDevice holds.
    device->addItem(QStringLiteral("Automatic"), QString());
    for (const VulkanGpu& gpu : vulkan.gpus)
        device->addItem(QStringLiteral("%1 (%2, %3)")
                            .arg(QString::fromStdString(gpu.name), QString::fromStdString(gpu.type),
                                 QString::fromStdString(gpu.driverName.empty() ? gpu.driverVersion : gpu.driverName)),
                        QString::fromStdString(gpu.name));
    const QString configured = QString::fromStdString(s.gpuDevice);
    // A configured device that is no longer found is still listed and selected, so opening the
    // page leaves the setting unchanged.
    if (!configured.isEmpty() && device->findData(configured) < 0)
        device->addItem(configured + QStringLiteral(" (not present)"), configured);
    selectData(device, configured);
    QObject::connect(device, &QComboBox::currentIndexChanged, device, [&ctx, device] {
        ctx.settings.gpuDevice = device->currentData().toString().toStdString();
        ctx.markDirty();
    });
    form->addRow(QStringLiteral("Vulkan device:"), device);
    form->addRow(QString(), check(ctx, s.validation, QStringLiteral("Vulkan validation layers (debugging; slower)")));

    // The error text is escaped before it goes into the rich-text warning.
    if (!vulkan.ok) {
        auto* warning = new QLabel(QStringLiteral("<span style='color:#c02020'>Vulkan is unavailable: ") +
                                   QString::fromStdString(vulkan.error).toHtmlEscaped() + QStringLiteral("</span>"));
        warning->setWordWrap(true);
        layout->addWidget(warning);
    }
    auto* note = new QLabel(QString::fromUtf8("The original presentation always renders the 3D scene at 640×480 and "
                                              "scales it pixel-exactly; aspect, anti-aliasing and filtering apply to "
                                              "the enhanced presentation."));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    return scrolled(content);
}

} // namespace vd26::launcher
