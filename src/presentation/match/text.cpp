#include "presentation/match/text.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "formats/ffn.hpp"

namespace vd26::presentation {
namespace {

// A byte the font has no glyph for still moves the pen, by this many units.
constexpr float kMissingAdvance = 6;

float scaleOf(const formats::FfnFont& font, float size)
{
    const float h = font.cellHeight != 0 ? font.cellHeight : font.atlas.height;
    return h != 0 ? size / h : 1.0f;
}

// The table is searched by bisection, as the fonts store it sorted by code.
const formats::FfnFont::Glyph* glyphOf(const formats::FfnFont& font, unsigned char byte)
{
    const auto it = std::lower_bound(font.glyphs.begin(), font.glyphs.end(), byte,
                                     [](const formats::FfnFont::Glyph& g, unsigned code) { return g.code < code; });
    return it != font.glyphs.end() && it->code == byte ? &*it : nullptr;
}

float advanceOf(const formats::FfnFont::Glyph* glyph, float s)
{
    return glyph ? (glyph->advance + 1.0f) * s : kMissingAdvance * s;
}

// The UI is drawn 1:1 with the nearest sampler: a glyph edge between two
// pixels puts the pixel centres on texel edges, and a whole column or row of
// the glyph drops out. Every glyph corner goes to the nearest whole pixel,
// halves to the right and down, so centred text of an odd width loses nothing.
float wholePixel(float v)
{
    return std::floor(v + 0.5f);
}

// The sum of all advances, the last glyph's trailing unit included.
float advanceSum(const formats::FfnFont& font, std::string_view text, float s)
{
    float w = 0;
    for (const char c : text)
        w += advanceOf(glyphOf(font, static_cast<unsigned char>(c)), s);
    return w;
}

} // namespace

float textWidthPx(const formats::FfnFont& font, std::string_view text, float size)
{
    if (text.empty())
        return 0;
    const float s = scaleOf(font, size);
    const float w = advanceSum(font, text, s);
    return w > 0 ? w - s : 0;
}

std::vector<HudQuad> layoutText(const formats::FfnFont& font, std::string_view text, float x, float y,
                                float size, uint32_t argb)
{
    const float s = scaleOf(font, size);
    const float aw = font.atlas.width;
    const float ah = font.atlas.height;
    std::vector<HudQuad> quads;
    float pen = x;
    for (const char c : text) {
        const auto* g = glyphOf(font, static_cast<unsigned char>(c));
        if (g && g->width != 0 && g->height != 0) {
            const float left = wholePixel(pen + g->offsetX * s);
            const float top = wholePixel(y + g->offsetY * s);
            const float right = wholePixel(pen + (g->offsetX + g->width) * s);
            const float bottom = wholePixel(y + (g->offsetY + g->height) * s);
            quads.push_back(HudQuad{
                .tag = "font",
                .dst = {left, top, right - left, bottom - top},
                .uv = {g->x / aw, g->y / ah, (g->x + g->width) / aw, (g->y + g->height) / ah},
                .argb = argb,
            });
        }
        pen += advanceOf(g, s);
    }
    return quads;
}

std::vector<HudQuad> layoutTextCentered(const formats::FfnFont& font, std::string_view text, float cx,
                                        float cy, float size, uint32_t argb)
{
    const float s = scaleOf(font, size);
    const float w = advanceSum(font, text, s);
    const float x = w > 0 ? cx - (w - s) / 2 : cx;
    return layoutText(font, text, x, cy - size / 2, size, argb);
}

std::string formatClock(int seconds)
{
    seconds = std::max(seconds, 0);
    return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60);
}

} // namespace vd26::presentation
