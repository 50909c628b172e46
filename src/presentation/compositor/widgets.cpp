/*
 * Paints front-end widgets into a sprite batch and maps a pointer position to a slider value.
 * Plain-colour quads use texture 0 with kNoUv. Checkboxes go through ScreenArt and drawShape, and
 * captions go through drawCaption with an FeText font. Kit swatch colours come from kitColor,
 * which converts the kHsv entry at a colour index to packed RGBA.
 */
#include "presentation/compositor/widgets.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "formats/fcdb.hpp"
#include "formats/layout.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "render/batches.hpp"

namespace vd26::presentation {

namespace {

struct Hsv {
    int hue, saturation, value;
};

// Indexed by kit colour number. kitColor turns each hue, saturation and value (each 0..255) into
// RGBA.
constexpr std::array<Hsv, 23> kHsv = {{
    {242, 165, 237}, {2, 206, 170},   {7, 216, 107},   {19, 201, 239},  {17, 234, 224},  {12, 242, 163},
    {34, 237, 239},  {28, 219, 232},  {24, 224, 170},  {83, 175, 196},  {85, 226, 142},  {97, 214, 99},
    {145, 181, 196}, {156, 178, 165}, {166, 170, 147}, {174, 201, 114}, {197, 160, 209}, {211, 188, 140},
    {188, 168, 142}, {0, 2, 244},     {0, 2, 226},     {127, 7, 160},   {0, 0, 40},
}};

// Paired with texture 0 for the plain-colour quads drawn here.
constexpr glm::vec4 kNoUv{0, 0, 0, 0};

} // namespace

void paintSliderThumb(render::SpriteBatch& batch, const formats::LayoutObject& o, int value, int min, int max)
{
    // In 64 bits: the difference of two ints need not fit one.
    float t = 0.0f;
    // An empty or inverted range leaves the thumb at the start.
    if (max > min)
        t = std::clamp(float(int64_t(value) - min) / float(int64_t(max) - min), 0.0f, 1.0f);
    const float x = float(o.x), y = float(o.y), w = float(o.width), h = float(o.height);
    // Taller than wide means vertical. The thumb is an eighth of the height, at least 6: h = 80
    // gives 10, and t = 0.5 puts it at y + 35.
    if (o.height > o.width) {
        const float thumb = std::max(6.0f, h * 0.125f);
        batch.draw(0, {x, y + (h - thumb) * t, o.width <= 0 ? 8.0f : w, thumb}, kNoUv, kSliderThumbColor);
    } else {
        // Horizontal: the thumb is a twelfth of the width, so w = 120 gives 10. A non-positive
        // size falls back to 8 on the cross axis.
        const float thumb = std::max(6.0f, w / 12.0f);
        batch.draw(0, {x + (w - thumb) * t, y, thumb, o.height <= 0 ? 8.0f : h}, kNoUv, kSliderThumbColor);
    }
}

int sliderValueAt(const formats::LayoutObject& o, float px, float py, int min, int max)
{
    if (max <= min)
        return min;
    // Orientation follows the same rule as paintSliderThumb, so a click lines up with the painted
    // track.
    const double offset = o.height > o.width ? double(py) - o.y : double(px) - o.x;
    const int length = std::max(o.width, o.height);
    if (length <= 0)
        return min;
    // In double: a float t of 0.35 is 0.3499999940..., which takes a click
    // exactly halfway between two values to the lower one.
    const double t = std::clamp(offset / length, 0.0, 1.0);
    // Rounds to the nearest value: with min 0, max 10 and length 100, an offset of 35 gives 3.5 +
    // 0.5 and so 4.
    return static_cast<int>(min + static_cast<int64_t>(double(int64_t(max) - min) * t + 0.5));
}

void paintCheckbox(render::SpriteBatch& batch, const formats::LayoutObject& o, bool ticked, ScreenArt& art,
                   FeDrawStats& stats)
{
    // The state picks the shape property. A missing property, an empty name or "null" draws
    // nothing.
    const std::string* name = o.prop(ticked ? "HILITEDSHAPEIDON" : "HILITEDSHAPEIDOFF");
    if (!name || !namesShape(*name))
        return;
    std::string file = o.fname;
    // The extension is dropped, so "menu.fsh" becomes "menu" and ScreenArt then tries "menu" and
    // "menu.fsh".
    if (const size_t dot = file.rfind('.'); dot != std::string::npos)
        file.erase(dot);
    const std::string* vpath = o.prop("VPATH");
    // Selected by name only (index -1). Without VPATH the folder is empty.
    drawShape(batch, o, art.shape(vpath ? *vpath : std::string(), file, *name, -1), stats);
}

void paintListRows(render::SpriteBatch& batch, const formats::LayoutObject& o, std::span<const std::string> rows,
                   int selected, const FeText& text, int fontId, FeDrawStats& stats)
{
    // Without ROWHEIGHT, the rows split the height evenly: 100 high with 4 rows gives 25. With no
    // rows or no height, each row is 16.
    int rowHeight = o.intProp("ROWHEIGHT", 0);
    if (rowHeight <= 0)
        rowHeight = !rows.empty() && o.height > 0 ? o.height / static_cast<int>(std::min<size_t>(rows.size(), INT32_MAX))
                                                  : 16;
    uint32_t color = 0;
    captionColor(o, true, color);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = float(o.y) + float(i) * float(rowHeight);
        // Compared in 64 bits, so a negative selection matches no row.
        if (static_cast<int64_t>(i) == selected)
            batch.draw(0, {float(o.x), y, float(o.width), float(rowHeight)}, kNoUv, kHighlightBarColor);
        formats::LayoutObject row = o;
        // A ROWHEIGHT from the layout can carry rows past what an int holds.
        row.y = static_cast<int>(std::clamp(double(y), double(INT32_MIN), double(INT32_MAX)));
        row.height = rowHeight;
        // Each row's caption is drawn through a copy of o moved to that row, inset by 2.
        drawCaption(row, rows[i], batch, text, fontId, 2.0f, color, stats);
    }
}

void paintRowLabel(render::SpriteBatch& batch, const formats::LayoutObject& o, std::string_view caption,
                   const FeText& text, int fontId, bool selected, const formats::FcdbKit1998* kit, FeDrawStats& stats)
{
    const float x = float(o.x), y = float(o.y);
    const float w = float(o.width >= 1 ? o.width : 185);
    const float h = float(o.height > 0 ? o.height : 19);
    if (selected)
        batch.draw(0, {x - 3, y - 2, w + 6, h + 4}, kNoUv, kHighlightBarColor);
    float captionX = 2.0f;
    // Swatches need a kit, and tricolour defaults to 1, so they show unless the layout sets it to
    // 0.
    if (kit && o.intProp("tricolour", 1) != 0) {
        // Three squares of half the row height, vertically centred, 2 apart, with the caption
        // after them. For h = 19, s = 9.5 and captionX = 40.5.
        const float s = h * 0.5f;
        const float top = y + (h - s) * 0.5f;
        const std::array<uint8_t, 3> colours = {kit->colour1, kit->colour2, kit->colour3};
        for (size_t i = 0; i < colours.size(); ++i)
            batch.draw(0, {x + 2 + float(i) * (s + 2), top, s, s}, kNoUv, kitColor(colours[i]));
        captionX = 3 * s + 12;
    }
    // A selected row always uses kSelectedRowColor. Other rows take the layout's caption colour.
    uint32_t color = kSelectedRowColor;
    if (!selected)
        captionColor(o, false, color);
    drawCaption(o, caption, batch, text, fontId, captionX, color, stats);
}

uint32_t kitColor(int index)
{
    if (index < 0 || index >= static_cast<int>(kHsv.size()))
        return kNoKitColor;
    const Hsv& e = kHsv[static_cast<size_t>(index)];
    // Hue is in 255ths of a turn, scaled to six sectors. For example, hue 242 gives h6 ≈ 5.69,
    // which is sector 5 with f ≈ 0.69.
    const double v = e.value / 255.0, s = e.saturation / 255.0, h6 = e.hue / 255.0 * 6;
    const int i = static_cast<int>(h6);
    const double f = h6 - i;
    const auto V = static_cast<uint32_t>(std::lround(255 * v));
    const auto P = static_cast<uint32_t>(std::lround(255 * (1 - s) * v));
    const auto Q = static_cast<uint32_t>(std::lround(255 * (1 - s * f) * v));
    const auto T = static_cast<uint32_t>(std::lround(255 * (1 - (1 - f) * s) * v));
    uint32_t r = 0, g = 0, b = 0;
    switch (i % 6) {
    case 0: r = V, g = T, b = P; break;
    case 1: r = Q, g = V, b = P; break;
    case 2: r = P, g = V, b = T; break;
    case 3: r = P, g = Q, b = V; break;
    case 4: r = T, g = P, b = V; break;
    default: r = V, g = P, b = Q; break;
    }
    // Red goes in the lowest byte, with alpha fully opaque.
    return r | g << 8 | b << 16 | 0xFF000000u;
}

} // namespace vd26::presentation
