// The Audio page: five volumes and the output device.
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/page_parts.hpp"
#include "launcher/pages.hpp"

namespace vd26::launcher {

QWidget* makeAudioPage(Context& ctx)
{
    // Fills the device list from openalDevices; the other overload takes any list.
    return makeAudioPage(ctx, openalDevices());
}

QWidget* makeAudioPage(Context& ctx, const std::vector<std::string>& devices)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(heading(QStringLiteral("Audio")));
    auto* form = new QFormLayout;
    layout->addLayout(form);

    config::Settings& s = ctx.settings;
    // The pointers go into ctx.settings, which lives as long as the main window and so as long as
    // the page.
    const std::pair<const char*, int*> volumes[] = {
        {"Master:", &s.master}, {"Music:", &s.music}, {"Sound effects:", &s.sfx},
        {"Commentary:", &s.commentary}, {"Crowd:", &s.crowd},
    };
    for (const auto& [label, value] : volumes) {
        auto* row = new QHBoxLayout;
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(*value);
        auto* shown = new QLabel(QStringLiteral("%1%").arg(*value));
        shown->setMinimumWidth(40);
        row->addWidget(slider, 1);
        row->addWidget(shown, 0);
        // Each slot captures its own field pointer and label, so every slider writes only its own
        // volume.
        QObject::connect(slider, &QSlider::valueChanged, slider, [&ctx, value = value, shown](int v) {
            *value = v;
            shown->setText(QStringLiteral("%1%").arg(v));
            ctx.markDirty();
        });
        form->addRow(QString::fromUtf8(label), row);
    }

    auto* device = new QComboBox;
    // Empty item data stands for the system default and is stored as an empty device name.
    device->addItem(QStringLiteral("System default"), QString());
    for (const std::string& name : devices)
        device->addItem(QString::fromStdString(name), QString::fromStdString(name));
    const QString configured = QString::fromStdString(s.audioDevice);
    // A configured device missing from the list gets an extra "(not present)" entry, so opening
    // the page does not replace the setting.
    if (!configured.isEmpty() && device->findData(configured) < 0)
        device->addItem(configured + QStringLiteral(" (not present)"), configured);
    selectData(device, configured);
    // Connected after the initial selection, so building the page does not mark the settings
    // dirty.
    QObject::connect(device, &QComboBox::currentIndexChanged, device, [&ctx, device] {
        ctx.settings.audioDevice = device->currentData().toString().toStdString();
        ctx.markDirty();
    });
    form->addRow(QStringLiteral("Output device:"), device);

    auto* note = new QLabel(QStringLiteral("Commentary, music and crowd need the corresponding AUDIO/ files from the "
                                           "CD; Validate on the Game files page shows which are present."));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    return scrolled(content);
}

} // namespace vd26::launcher
