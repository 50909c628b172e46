// Options screen and in-game option pages: their rows, read from "ROWS"
// lists, and their painters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/screen_text.hpp"
#include "app/frontend/slider_thumb.hpp"
#include "config/settings.hpp"
#include "core/format.hpp"
#include "formats/ffn.hpp"
#include "formats/layout.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/widgets.hpp"
#include "presentation/match/text.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;

namespace {

// The language-string id that marks the music-volume row.
constexpr int kVolumeRow = 1186;
constexpr uint32_t kRowBar = 0x3060E0FFu;
constexpr uint32_t kLabelColor = 0xFFEBEBEBu;
constexpr uint32_t kValueColor = 0xFF60E8FFu;

// Per-tab help target, indexed by optTab.
constexpr std::array<std::string_view, 4> kTabs = {"tbb1", "tbb2", "tbb3", "tbb4"};

// The objects composite draws on the options screen, built once on the first call.
const std::vector<std::string>& optsVisible()
{
    static const std::vector<std::string> kOptsVisible = {"back", "bnnr", "flag", "titl", "tab1", "tab2",
                                                          "tab3", "tab4", "tbb1", "tbb2", "tbb3", "tbb4",
                                                          "help", "quit", "save", "deft", "fwrd", "ttxt"};
    return kOptsVisible;
}

// One comma piece of a "ROWS" list; nullopt when it is to be skipped.
std::optional<int> readPiece(std::string_view piece)
{
    // Leading spaces and tabs are skipped, and a blank piece is skipped.
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t'))
        ++i;
    if (i == piece.size())
        return std::nullopt;
    const bool negative = piece[i] == '-';
    if (negative)
        ++i;
    const size_t digits = i;
    int64_t value = 0;
    bool overflow = false;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        if (!overflow)
            value = value * 10 + (piece[i] - '0');
        // Beyond 2^31 neither sign fits; the rest is still read to check it.
        overflow = overflow || value > int64_t{1} << 31;
    }
    // Only an optional '-' followed by digits running to the end is accepted. "12 ", "+3" and "-"
    // are skipped. A number outside int32 reads as 0 instead of being skipped.
    if (i == digits || i != piece.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (overflow || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int>(value);
}

// A title's TEXTID: an optionally signed decimal from its first 8 characters,
// reading stops at the first non-digit; no digits give 0.
long long titleTextId(std::string_view value)
{
    // At most eight digits are read, so n stays below 10^8. For example, "+12ab" gives 12 and
    // "abc" gives 0.
    value = value.substr(0, 8);
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        n = n * 10 + (value[i] - '0');
    return negative ? -n : n;
}

} // namespace

std::vector<FeFlow::OptRow> FeFlow::parseIgRows(std::string_view rows)
{
    std::vector<int> numbers;
    // Using <= also reads the piece after the last comma. An empty trailing piece is then skipped
    // by readPiece.
    for (size_t start = 0; start <= rows.size();) {
        size_t comma = rows.find(',', start);
        if (comma == std::string_view::npos)
            comma = rows.size();
        if (const std::optional<int> n = readPiece(rows.substr(start, comma - start)))
            numbers.push_back(*n);
        start = comma + 1;
    }
    std::vector<OptRow> out;
    // The layout is a row count followed, for each row, by text id, second value, choice count and
    // the choices. For example, "2,100,0,2,5,6,101,0,0" gives row 100 with choices 5 and 6, then
    // row 101 with none.
    if (numbers.size() < 4)
        return out;
    // Counts come from the data: nothing is reserved by them, the loops end
    // with the list.
    const int64_t count = numbers[0];
    size_t at = 1;
    // A row needs three numbers left to start, and its choices stop at the end of the list. A
    // negative count gives no rows.
    for (int64_t r = 0; r < count && numbers.size() - at >= 3; ++r) {
        OptRow row;
        row.textId = numbers[at];
        row.second = numbers[at + 1];
        const int64_t choices = numbers[at + 2];
        at += 3;
        for (int64_t c = 0; c < choices && at < numbers.size(); ++c)
            row.choices.push_back(numbers[at++]);
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<FeFlow::OptRow> FeFlow::parseOptionRows(std::string_view layoutText, int tab)
{
    if (tab < 0 || tab > 3)
        return {};
    // Parse and build errors are not caught here and reach the caller. Tab 0 reads "lst1".
    const formats::LayoutDocument doc = formats::LayoutDocument::parse(layoutText);
    const formats::ScreenLayout layout = formats::ScreenLayout::build("FEFLOW15", doc, nullptr, nullptr, "PC");
    const formats::LayoutObject* list = layout.object("lst" + std::to_string(tab + 1));
    const std::string* rows = list ? list->prop("ROWS") : nullptr;
    if (!rows)
        return {};
    std::vector<OptRow> out = parseIgRows(*rows);
    // The volume row shows and steps the music volume; a choice list would
    // hide both.
    for (OptRow& row : out)
        if (row.textId == kVolumeRow)
            row.choices.clear();
    return out;
}

FeDrawStats FeFlow::drawOptions(render::SpriteBatch& batch) const
{
    presentation::FeUiState ui;
    // The clock is taken before the counter moves, so a drawOptions call with counter n uses clock
    // 16n.
    ui.clock = frameCounter * 16;
    ++frameCounter;
    FeDrawStats stats = presentation::composite(layout15, batch, art, text.get(), &optsVisible(), &ui);
    const bool tabOk = optTab >= 0 && optTab < 4;
    if (tabOk)
        drawHelpPane(layout15, batch, stats, kTabs[static_cast<size_t>(optTab)]);

    const formats::LayoutObject* list = tabOk ? layout15.object(vd26::format("lst{}", optTab + 1)) : nullptr;
    if (list) {
        const int rowHeight = list->intProp("ROWHEIGHT", 21);
        const FontPick font = pickFont(text.get(), list->intProp("TEXTFONT", 4));
        const std::vector<OptRow>& rows = optRows[static_cast<size_t>(optTab)];
        const std::vector<int>& choices = optChoices[static_cast<size_t>(optTab)];
        const float x = float(list->x);
        const float w = float(list->width);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Row i sits at list.y plus i row heights, so row 3 with the default height of 21 is
            // at y + 63. The bar is drawn even without a font.
            const float y = float(double(list->y) + double(i) * rowHeight);
            if (static_cast<int64_t>(i) == optRow)
                fillBox(batch, x - 4, y - 2, w, float(rowHeight), kRowBar);
            if (!font.font)
                continue;
            const OptRow& row = rows[i];
            if (const std::string_view label = languageString(text.get(), row.textId); !label.empty()) {
                drawText(batch, font, label, x + 8, y, 13, kLabelColor);
                ++stats.texts;
            }
            std::string value;
            if (!row.choices.empty()) {
                const int count = static_cast<int>(std::min<size_t>(row.choices.size(), INT32_MAX));
                // A missing or out-of-range stored choice is clamped into the row's list, so a row
                // with no stored entry shows choice 0.
                const int index = std::clamp(i < choices.size() ? choices[i] : 0, 0, count - 1);
                value = languageString(text.get(), row.choices[static_cast<size_t>(index)]);
            } else if (row.textId == kVolumeRow && settings) {
                value = vd26::format("{}%", settings->music);
            }
            if (!value.empty()) {
                drawText(batch, font, value, x + w - 150, y, 13, kValueColor);
                ++stats.texts;
            }
        }
    }
    drawCursor(batch, stats);
    return stats;
}

FeDrawStats FeFlow::drawIgOptns(render::SpriteBatch& batch) const
{
    // Kind 1 uses the first layout and kind 2 the second. Any other kind uses the third.
    const formats::ScreenLayout& layout = igLayouts[igKind == 1 ? 0 : igKind == 2 ? 1 : 2];
    FeDrawStats stats = presentation::composite(layout, batch, art, text.get(), &drawIg, nullptr);
    if (!textAvailable())
        return stats;

    if (const formats::LayoutObject* list = layout.object("list")) {
        std::vector<std::string> strings;
        for (size_t i = 0; i < igRows.size(); ++i) {
            const OptRow& row = igRows[i];
            std::string line(languageString(text.get(), row.textId));
            // Each line is the row label, followed by two spaces and the chosen value when the
            // value has text.
            if (!row.choices.empty() && i < igChoices.size()) {
                const std::string_view value =
                    languageString(text.get(), row.choices[igChoices[i] % row.choices.size()]);
                if (!value.empty())
                    line += vd26::format("  {}", value);
            }
            strings.push_back(std::move(line));
        }
        const int slot = list->intProp("TEXTFONT", 2);
        int rowHeight = list->intProp("ROWHEIGHT", 36);
        // A row height of 0 would divide by zero below; the default stands in.
        if (rowHeight < 1)
            rowHeight = 36;
        // The window keeps the cursor as its last visible row. For example, with height 182 and
        // row height 36 there are 5 visible rows, and with 8 rows and cursor 6 the first shown is
        // 2, the last is 6, and the cursor is drawn at position 4.
        const int64_t visible = std::max<int64_t>(1, (int64_t{list->height} - 2) / rowHeight);
        const int64_t count = static_cast<int64_t>(strings.size());
        int64_t first = 0;
        if (count > visible) {
            const int64_t d = int64_t{igCursor} - visible + 1;
            first = d <= 0 ? 0 : std::min(d, count - visible);
        }
        const int64_t end = std::min(first + visible, count);
        // The painter gets a copy of the list whose ROWHEIGHT is the corrected height, so it lays
        // the rows out as they were counted here.
        formats::LayoutObject rowsObject = *list;
        rowsObject.props["ROWHEIGHT"] = std::to_string(rowHeight);
        const std::span<const std::string> window(strings.data() + first, static_cast<size_t>(end - first));
        presentation::paintListRows(batch, rowsObject, window, static_cast<int>(igCursor - first), *text, slot, stats);
        if (const formats::LayoutObject* scrl = layout.object("scrl"))
            paintSliderThumb(batch, art, *scrl, igCursor, 0, static_cast<int>(std::max<int64_t>(1, count - 1)));
    }

    static constexpr std::array<std::string_view, 3> kTitles1 = {"2", "3", "04"};
    static constexpr std::array<std::string_view, 3> kTitles = {"go_g", "go_a", "go_c"};
    // Kind 1 titles its boxes "2", "3" and "04", and the other kinds use go_g, go_a and go_c.
    for (std::string_view name : igKind == 1 ? kTitles1 : kTitles) {
        const formats::LayoutObject* o = layout.object(name);
        if (!o)
            continue;
        const std::string* id = o->prop("TEXTID");
        std::string title(languageString(text.get(), id ? titleTextId(*id) : 0));
        const FontPick font = pickFont(text.get(), 4);
        if (title.empty() || !font.font)
            continue;
        // Cut to the box, less a margin of 4 each side.
        const float size = presentation::fontSize(*font.font);
        // Characters are removed one at a time until the title fits, always keeping at least one.
        while (title.size() > 1 && presentation::textWidthPx(*font.font, title, size) > float(o->width - 8))
            title.pop_back();
        drawCentredIn(batch, font, title, *o, kLabelColor);
        ++stats.texts;
    }

    static constexpr std::array<std::pair<std::string_view, int>, 3> kButtons = {
        {{"ok", 60}, {"canc", 62}, {"defa", 1176}}};
    for (const auto& [name, caption] : kButtons) {
        const formats::LayoutObject* o = layout.object(name);
        if (!o)
            continue;
        // The buttons have no art of their own.
        ++stats.missingArt;
        std::string label(languageString(text.get(), caption));
        const formats::FfnFont* slot4 = text->face(4);
        if (!label.empty() && slot4 && slot4->cellHeight != 0) {
            // Captions are cut to about 0.62 of a cell height per character. For example, width 80
            // and cell height 16 give floor(72 / 9.92), which is 7 characters.
            const double fit = std::floor(std::max(1.0, double(o->width) - 8) / (slot4->cellHeight * 0.62));
            if (fit < double(label.size()))
                label.resize(static_cast<size_t>(fit));
        }
        stats.texts += static_cast<uint32_t>(paintCaption(*o, label, batch));
    }
    // The help pane always explains "ok", wherever the pointer is.
    drawHelpPane(layout, batch, stats, "ok");
    drawCursor(batch, stats);
    return stats;
}

} // namespace vd26::app
