// The hub, the start menu and the painting services every screen shares:
// help pane, centred captions, the mouse cursor and the capture screen.
#include <algorithm>
#include <charconv>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/screen_text.hpp"
#include "formats/palette.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/hit_test.hpp"
#include "presentation/match/text.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;

namespace {

// Buttons the hub always draws in their disabled look.
constexpr std::array<std::string_view, 5> kHubDisabled = {"fe90", "fe04", "fe02", "fe89", "repl"};
// Start-menu rows.
constexpr std::array<std::string_view, 4> kLabels = {"Friendly", "League Play", "Cup Competition", "Practise"};

// Colours are packed the way captionColor packs a palette entry: alpha in the top byte, the
// entry's third component in bits 16..23, its second in bits 8..15 and its first in the low byte.
constexpr uint32_t kHelpColor = 0xFF60E8FFu;
constexpr uint32_t kCaptionColor = 0xFFBEECFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMarkColor = 0xFFFFC85Au;
constexpr uint32_t kOutlineColor = 0xDCFFFFFFu;
constexpr uint32_t kCurrentLabelColor = 0xFF60E0FFu;
constexpr uint32_t kLabelColor = 0xFFEBEBEBu;

// A palette colour too dark to read on the screens' panels gives way to the
// captions' own light colour.
uint32_t captionColor(const formats::LayoutObject& object)
{
    // A missing NORMALCOLOUR gives -1, which falls to the caption colour through the range check
    // below.
    const int index = object.intProp("NORMALCOLOUR", -1);
    const auto& palette = formats::globalPalette();
    if (index < 0 || static_cast<size_t>(index) >= palette.size())
        return kCaptionColor;
    const formats::Rgba& e = palette[static_cast<size_t>(index)];
    // The entry's first three components are summed and compared with 240: (80, 80, 80) sums to
    // 240 and gives the caption colour, while (81, 80, 80) keeps the palette colour.
    if (int(e[0]) + int(e[1]) + int(e[2]) <= 240)
        return kCaptionColor;
    // The palette entry's alpha is ignored; the result is always opaque.
    return 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | uint32_t(e[0]);
}

// The string number a HELP property names: a decimal inside the string
// table; 0 for anything else (missing, not a number, out of range).
int helpIndex(const formats::LayoutObject& object, size_t stringCount)
{
    // Without a HELP property the object has no help text.
    const std::string* value = object.prop("HELP");
    if (!value)
        return 0;
    int n = 0;
    // Parsing stops at the first non-digit, so "12x" still yields 12.
    const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), n);
    if (ec != std::errc() || end == value->data())
        return 0;
    // 0 stays reserved for "none", so string 0 can never be a help text. With 5 strings only 1..4
    // are accepted.
    return n >= 1 && static_cast<size_t>(n) < stringCount ? n : 0;
}

} // namespace

bool FeFlow::textAvailable() const
{
    // More than one string is required because string 0 is never shown as help.
    return text && text->faceTextureId != 0 && text->strings.strings.size() > 1;
}

void FeFlow::hubUiState(presentation::FeUiState& state) const
{
    // A hub cursor outside kHubButtons selects nothing rather than indexing out of range.
    state.selected = hubCursor >= 0 && hubCursor < int(kHubButtons.size())
                         ? std::string(kHubButtons[static_cast<size_t>(hubCursor)])
                         : std::string();
    // The pointer wins over the keyboard cursor, without moving it.
    if (const formats::LayoutObject* o = pointerHitHub())
        state.selected = o->name;
    state.pointerX = float(pointerX);
    state.pointerY = float(pointerY);
    if (leftHeld)
        state.pressed = state.selected;
    // The clock advances by 16 for each step of the frame counter.
    state.clock = frameCounter * 16;
    // The state arrives empty from drawHub, so the disabled list is built fresh for each frame.
    for (std::string_view name : kHubDisabled)
        state.disabled.emplace_back(name);
}

presentation::FeUiState FeFlow::pointerUiState(const formats::ScreenLayout& layout) const
{
    // The counter steps before the clock is read, so this clock is the new count; drawHub reads
    // the old count.
    ++frameCounter;
    presentation::FeUiState state;
    state.clock = frameCounter * 16;
    // Objects are tested in layout order and the first hit wins. An object without SHOW counts as
    // shown.
    for (const formats::LayoutObject& o : layout.objects)
        if (o.intProp("SHOW", 1) != 0 && presentation::widgetHit(o, float(pointerX), float(pointerY))) {
            state.selected = o.name;
            break;
        }
    if (leftHeld)
        state.pressed = state.selected;
    // The compositor gets the pointer too, so objects under it draw hovered;
    // without it an object over the corner at 0, 0 would draw hovered on
    // every frame.
    state.pointerX = float(pointerX);
    state.pointerY = float(pointerY);
    return state;
}

FeDrawStats FeFlow::drawHub(render::SpriteBatch& batch) const
{
    presentation::FeUiState state;
    hubUiState(state);
    ++frameCounter; // after the state: this frame's clock is the old count
    // draw06 is passed as the hub's draw list, and the state carries the selection that
    // drawHelpPane then uses.
    FeDrawStats stats = presentation::composite(layout06, batch, art, text.get(), &draw06, &state);
    drawHelpPane(layout06, batch, stats, state.selected);
    drawCursor(batch, stats);
    return stats;
}

FeDrawStats FeFlow::drawStartMenu(render::SpriteBatch& batch) const
{
    FeDrawStats stats;
    // Without the layout, the row markers and labels are still painted on their own.
    if (startLoaded)
        stats = presentation::composite(layout05, batch, art, text.get(), &draw05, nullptr);
    const FontPick font = textAvailable() ? pickFont(text.get(), 0) : FontPick{};
    for (int i = 0; i < int(kLabels.size()); ++i) {
        // Rows sit 30 pixels apart from y 356, so row 0 is at 356 and row 3 is at 446.
        const float y = float(356 + 30 * i);
        const bool current = i == startRow;
        if (current) {
            fillBox(batch, 36, y, 18, 18, kMarkColor);
        } else {
            // A row that is not current gets a one-pixel outline of the same 18-pixel square: its
            // left edge is at 36 and its right edge at 53 (36 + 17).
            fillBox(batch, 36, y, 18, 1, kOutlineColor);
            fillBox(batch, 36, y + 17, 18, 1, kOutlineColor);
            fillBox(batch, 36, y, 1, 18, kOutlineColor);
            fillBox(batch, 53, y, 1, 18, kOutlineColor);
        }
        if (font.font) {
            drawText(batch, font, kLabels[static_cast<size_t>(i)], 90, y + 2, 16,
                     current ? kCurrentLabelColor : kLabelColor);
            // Labels count as texts only when a font was found and they were actually drawn.
            ++stats.texts;
        }
    }
    // The cursor is drawn last so it sits above the menu.
    drawCursor(batch, stats);
    return stats;
}

void FeFlow::drawHelpPane(const formats::ScreenLayout& layout, render::SpriteBatch& batch, FeDrawStats& stats,
                          std::string_view selected) const
{
    if (!textAvailable() || selected.empty())
        return;
    // The selected name can come from the pointer or from kHubButtons, and it may name no object
    // in this layout.
    const formats::LayoutObject* object = layout.object(selected);
    if (!object)
        return;
    const std::vector<std::string>& strings = text->strings.strings;
    const int n = helpIndex(*object, strings.size());
    if (n == 0 || strings[static_cast<size_t>(n)].empty())
        return;
    const std::string* paneName = object->prop("HELPPANEID");
    // HELPPANEID names the pane; otherwise an object called "help" is used, and failing that the
    // selected object itself.
    const formats::LayoutObject* pane = layout.object(paneName ? std::string_view(*paneName) : "help");
    if (!pane)
        pane = object;
    const FontPick font = pickFont(text.get(), 4);
    if (!font.font)
        return;
    // Centring assumes a 16-pixel line, with integer division: a pane at y 400 and 40 high gives
    // 412.
    const float y = float(pane->y + (pane->height - 16) / 2);
    // Glyphs are laid out from x 0 because drawCentredQuads places them across the pane's width.
    const auto quads = presentation::layoutText(*font.font, strings[static_cast<size_t>(n)], 0, y, 14, kHelpColor);
    if (drawCentredQuads(batch, font.texture, quads, float(pane->x), float(pane->width)) > 0)
        ++stats.texts; // one help text, however many glyphs
}

int FeFlow::paintCaption(const formats::LayoutObject& object, std::string_view caption,
                         render::SpriteBatch& batch) const
{
    if (!textAvailable() || caption.empty())
        return 0;
    // Without FONTID the caption uses font 4, the same font as the help pane.
    const FontPick font = pickFont(text.get(), object.intProp("FONTID", 4));
    if (!font.font)
        return 0;
    const float size = presentation::fontSize(*font.font);
    // The text is centred vertically: an object 30 high with a font size of 14 starts 8 below its
    // y.
    const auto quads = presentation::layoutText(*font.font, caption, float(object.x),
                                          float(object.y) + (float(object.height) - size) * 0.5f, size,
                                          captionColor(object));
    return drawCentredQuads(batch, font.texture, quads, float(object.x), float(object.width));
}

void FeFlow::addCaption(const formats::ScreenLayout& layout, std::string_view name, std::string_view caption,
                        render::SpriteBatch& batch, FeDrawStats& stats) const
{
    // A name the layout lacks adds nothing to the count.
    if (const formats::LayoutObject* object = layout.object(name))
        stats.texts += static_cast<uint32_t>(paintCaption(*object, caption, batch));
}

void FeFlow::drawCursor(render::SpriteBatch& batch, FeDrawStats& stats) const
{
    if (cursorTexture == 0)
        return;
    // The hot spot is the picture's point that sits on the pointer.
    int x = pointerX - int(cursor.hotX);
    int y = pointerY - int(cursor.hotY);
    // Clamping keeps the whole picture on the 640×480 screen: with a 32-wide cursor, hotX 0 and
    // the pointer at 630, x becomes 608.
    x = std::min(640 - cursor.width, std::max(0, x));
    y = std::min(480 - cursor.height, std::max(0, y));
    batch.draw(cursorTexture, {float(x), float(y), float(cursor.width), float(cursor.height)}, {0, 0, 1, 1}, kWhite);
    ++stats.cursors;
}

FeDrawStats FeFlow::drawCaptureScreen(render::SpriteBatch& batch) const
{
    // No draw list and no UI state are given, so nothing on the capture screen draws selected or
    // hovered.
    FeDrawStats stats = presentation::composite(captureLayout, batch, art, text.get(), nullptr, nullptr);
    drawCursor(batch, stats);
    return stats;
}

} // namespace vd26::app
