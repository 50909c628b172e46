// The Match options page: the 1998 option block's fifteen values, kept as
// [gameplay] keys, and its import from and export to USER/OPTIONS.SAV.
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <cctype>
#include <exception>
#include <limits>

#include "assets/detect.hpp"
#include "core/files.hpp"
#include "formats/options_save.hpp"
#include "launcher/common.hpp"
#include "launcher/context.hpp"
#include "launcher/page_parts.hpp"
#include "launcher/pages.hpp"

namespace vd26::launcher {

namespace fs = std::filesystem;

namespace {

// One spin-box row: the [gameplay] key, the form label and the spin box's upper bound, which is
// also the threshold exportTo uses to choose between key and control.
struct OptField {
    const char* key;
    const char* label;
    int max;
};

constexpr int kInt32Max = std::numeric_limits<int32_t>::max();
// The row order must match members() and setMembers(), and spins is filled in this same order.
constexpr std::array<OptField, 14> kOptFields = {{
    {"stadium", "Stadium code (+0x08)", 65535},
    {"daynight", "Day/night mode (+0x0a)", 255},
    {"gamespeed", "Game speed (+0x14)", kInt32Max},
    {"detailfields", "Detail: fields (+0x18)", kInt32Max},
    {"detailstadium", "Detail: stadium (+0x1c)", kInt32Max},
    {"halflength", "Half length (+0x24)", kInt32Max},
    {"clockstyle", "Clock style (+0x28)", kInt32Max},
    {"volumeblock", "Volume block (+0x60)", kInt32Max},
    {"cameramode0", "Camera mode, view 0 (+0x64)", kInt32Max},
    {"cameramode1", "Camera mode, view 1 (+0x68)", kInt32Max},
    {"cameramode2", "Camera mode, view 2 (+0x6c)", kInt32Max},
    {"cameramode3", "Camera mode, view 3 (+0x70)", kInt32Max},
    {"cameramode4", "Camera mode, view 4 (+0x74)", kInt32Max},
    {"cameramode5", "Camera mode, view 5 (+0x78)", kInt32Max},
}};
constexpr const char* kLanguageKey = "lang";
// Language values 0 to 7 get a combo entry; larger values exist only in the settings key.
constexpr int kLanguageEntries = 8;
const QString kFilter = QStringLiteral("Save files (*.sav *.SAV)");

// The block's members in the order of kOptFields.
std::array<uint32_t, 14> members(const formats::OptionsSave& b)
{
    return {b.stadium,     b.dayNight,      b.gameSpeed,     b.detailFields,  b.detailStadium,
            b.halfLength,  b.clockStyle,    b.volumeBlock,   b.cameraMode[0], b.cameraMode[1],
            b.cameraMode[2], b.cameraMode[3], b.cameraMode[4], b.cameraMode[5]};
}

// The casts keep only the low bits, so a stadium of 65536 is stored as 0 and a day/night value of
// 256 as 0.
void setMembers(formats::OptionsSave& b, const std::array<uint64_t, 14>& v)
{
    b.stadium = static_cast<uint16_t>(v[0]);
    b.dayNight = static_cast<uint8_t>(v[1]);
    b.gameSpeed = static_cast<uint32_t>(v[2]);
    b.detailFields = static_cast<uint32_t>(v[3]);
    b.detailStadium = static_cast<uint32_t>(v[4]);
    b.halfLength = static_cast<uint32_t>(v[5]);
    b.clockStyle = static_cast<uint32_t>(v[6]);
    b.volumeBlock = static_cast<uint32_t>(v[7]);
    for (size_t n = 0; n < 6; ++n)
        b.cameraMode[n] = static_cast<uint32_t>(v[8 + n]);
}

// A spin box shows the low 32 bits taken as signed, clamped into its range.
int shown(uint64_t value)
{
    // For example, 4294967295 becomes -1, which the box's 0 minimum clamps to 0; 70000 stays
    // 70000, and a stadium box clamps it to 65535.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

uint64_t gameplayGet(const config::Settings& settings, const std::string& key)
{
    // The first entry with the key is used; a missing key reads as 0.
    for (const config::Entry& entry : settings.gameplay) {
        if (entry.key != key)
            continue;
        // As strtoull reads base 10: spaces, a sign, digits up to the first
        // other character; too large gives the maximum; a minus negates.
        const std::string& text = entry.value;
        size_t i = 0;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        uint64_t value = 0;
        bool overflow = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
            // This test keeps value * 10 + digit within uint64_t; once it fails, the remaining
            // digits are only scanned and the result becomes the maximum.
            if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
                overflow = true;
            else
                value = value * 10 + digit;
        }
        if (overflow)
            return std::numeric_limits<uint64_t>::max();
        // The negation wraps, so "-1" gives 18446744073709551615 and "-0" gives 0.
        return negative ? 0 - value : value;
    }
    return 0;
}

// Replaces the first matching entry or appends the key at the end, always storing the value in
// decimal.
void gameplaySet(config::Settings& settings, const std::string& key, uint64_t value)
{
    for (config::Entry& entry : settings.gameplay) {
        if (entry.key == key) {
            entry.value = std::to_string(value);
            return;
        }
    }
    settings.gameplay.push_back({key, std::to_string(value)});
}

// Only folders detected as a game tree are searched, and the first one holding the file, matched
// without regard to case, wins. An empty result starts the import dialog with no path.
fs::path optionsSavPath(const config::Settings& settings)
{
    for (const fs::path& folder : settings.data) {
        if (assets::detect(folder).layout != assets::Layout::gameTree)
            continue;
        const fs::path file = findCaseInsensitive(folder, "USER/OPTIONS.SAV");
        std::error_code ec;
        if (!file.empty() && fs::is_regular_file(file, ec))
            return file;
    }
    return {};
}

OptionsPage::OptionsPage(Context& ctx) : ctx_(ctx)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(heading(QStringLiteral("Match options")));
    auto* intro = new QLabel(QStringLiteral(
        "These are the named fields of the 1998 game's option block (<tt>USER/OPTIONS.SAV</tt>), shown as raw values. "
        "What each byte means is provisional and described in <tt>OPTIONS_SAV_VD26.md</tt>. The values are kept in "
        "the <tt>[gameplay]</tt> section of the settings file only to be imported and exported: the game does not read "
        "them."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    // Each box writes its key on every change, including changes made by setValue in importFrom.
    for (const OptField& field : kOptFields) {
        auto* spin = new QSpinBox;
        spin->setRange(0, field.max);
        spin->setValue(shown(gameplayGet(ctx.settings, field.key)));
        // The key is copied into a std::string so that the lambda owns it.
        const std::string key = field.key;
        connect(spin, &QSpinBox::valueChanged, spin, [&ctx, key](int value) {
            gameplaySet(ctx.settings, key, static_cast<uint64_t>(value));
            ctx.markDirty();
        });
        form->addRow(QString::fromUtf8(field.label), spin);
        spins.push_back(spin);
    }
    language = new QComboBox;
    for (int i = 0; i < kLanguageEntries; ++i)
        language->addItem(QString::number(i));
    const uint64_t lang = gameplayGet(ctx.settings, kLanguageKey);
    // A stored language of 8 or more shows entry 0, but the key keeps its value until the combo is
    // changed, because the handler is connected only afterwards.
    language->setCurrentIndex(lang < kLanguageEntries ? static_cast<int>(lang) : 0);
    connect(language, &QComboBox::currentIndexChanged, language, [&ctx](int index) {
        gameplaySet(ctx.settings, kLanguageKey, static_cast<uint64_t>(index));
        ctx.markDirty();
    });
    form->addRow(QStringLiteral("Language byte (+0x23):"), language);
    layout->addLayout(form);

    auto* row = new QHBoxLayout;
    auto* importButton = new QPushButton(QIcon::fromTheme(QStringLiteral("document-open")),
                                         QStringLiteral("Import from OPTIONS.SAV…"));
    auto* exportButton = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")),
                                         QStringLiteral("Export to OPTIONS.SAV…"));
    row->addWidget(importButton);
    row->addWidget(exportButton);
    row->addStretch(1);
    layout->addLayout(row);
    connect(importButton, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Vendaro OPTIONS.SAV"),
                                                          q(optionsSavPath(ctx_.settings)), kFilter);
        if (!file.isEmpty())
            importFrom(p(file));
    });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        fs::path start = optionsSavPath(ctx_.settings);
        // With no save found, the dialog starts at options.sav, a relative name.
        if (start.empty())
            start = "options.sav";
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Write Vendaro OPTIONS.SAV"), q(start), kFilter);
        if (!file.isEmpty())
            exportTo(p(file));
    });

    auto* note = new QLabel(QStringLiteral(
        "<b>Audio volumes</b> live on the Audio page (the port's mixer); the original +0x60 volume block above is the "
        "1998 game's own fader state. <i>Import</i> fills this page from a 1998 save, <i>Export</i> writes one for "
        "Wine/reference testing."));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setWidget(content);
}

void OptionsPage::importFrom(const fs::path& file)
{
    formats::OptionsSave block;
    try {
        // A read or parse error returns before any control or key is changed.
        block = formats::OptionsSave::parse(readFile(file));
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("Cannot import"),
                              QStringLiteral("%1\n%2").arg(q(file), QString::fromUtf8(e.what())));
        return;
    }
    const auto values = members(block);
    for (size_t row = 0; row < kOptFields.size(); ++row) {
        // When the value changes, the handler first stores the clamped value, and the next line
        // then puts the block's full value back.
        spins[row]->setValue(shown(values[row]));
        // The key keeps the block's value where the spin box cannot show it.
        gameplaySet(ctx_.settings, kOptFields[row].key, values[row]);
    }
    // The combo first: its handler stores its own index, which for language
    // 8 would overwrite the block's byte.
    language->setCurrentIndex(block.language < kLanguageEntries ? block.language : 0);
    gameplaySet(ctx_.settings, kLanguageKey, block.language);
    ctx_.markDirty();
    // The count shown is the size of the block's raw bytes.
    ctx_.status(QStringLiteral("Imported ") + q(file) + QStringLiteral(" (%1 option bytes)").arg(block.raw.size()));
}

void OptionsPage::exportTo(const fs::path& file)
{
    // An existing file that parses is used as the base instead of the defaults; one that does not
    // parse is replaced by a fresh block.
    formats::OptionsSave block = formats::OptionsSave::defaults(0);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        try {
            block = formats::OptionsSave::parse(readFile(file));
        } catch (const std::exception&) {
            // Not a block: a fresh one is written in its place.
        }
    }
    // A control shows a clamped value when its key holds more than it can;
    // the key's own value is what goes into the block then.
    std::array<uint64_t, 14> values{};
    for (size_t row = 0; row < kOptFields.size(); ++row) {
        const uint64_t key = gameplayGet(ctx_.settings, kOptFields[row].key);
        // For example, a stadium key of 70000 exceeds 65535, so 70000 goes to setMembers, which
        // keeps its low 16 bits; a key within range uses the box's value.
        values[row] = key > static_cast<uint64_t>(kOptFields[row].max) ? key : static_cast<uint64_t>(spins[row]->value());
    }
    setMembers(block, values);
    const uint64_t lang = gameplayGet(ctx_.settings, kLanguageKey);
    // The same rule applies to language: a key of 9 is written as 9, while keys 0 to 7 take the
    // combo's index.
    block.language = static_cast<uint8_t>(lang >= kLanguageEntries ? lang : static_cast<uint64_t>(language->currentIndex()));
    // syncToRaw runs before serialize so that the written bytes carry the members just set.
    block.syncToRaw();
    try {
        writeFile(file, block.serialize());
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("Cannot export"),
                              QStringLiteral("%1\n%2").arg(q(file), QString::fromUtf8(e.what())));
        return;
    }
    ctx_.status(QStringLiteral("Exported ") + q(file));
}

QWidget* makeOptionsPage(Context& ctx)
{
    return new OptionsPage(ctx);
}

} // namespace vd26::launcher
