#pragma once
// Text as the font data places it, worked out without the code under test:
// for pictures of text compared pixel for pixel with what the driver drew.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "formats/ffn.hpp"
#include "render/types.hpp"

namespace vd26::presentation::testkit {

inline const formats::FfnFont::Glyph* glyphFor(const formats::FfnFont& font, char c)
{
    const auto it = std::find_if(font.glyphs.begin(), font.glyphs.end(),
                                 [&](const auto& g) { return g.code == static_cast<unsigned char>(c); });
    return it == font.glyphs.end() ? nullptr : &*it;
}

// The glyphs of one string at the font's own size: the pen on the whole pixel
// nearest to where the text starts (halves go right), each glyph's atlas
// rectangle copied texel for texel, times the batch colour `abgr` (red in the
// low byte), blended over what is there.
inline void paintGlyphs(render::Image& out, const render::Image& atlas, const formats::FfnFont& font,
                        std::string_view text, float startX, float topY, uint32_t abgr = 0xFFFFFFFFu)
{
    int pen = int(std::floor(startX + 0.5f));
    const int top = int(std::floor(topY + 0.5f));
    for (const char c : text) {
        const auto* g = glyphFor(font, c);
        for (int j = 0; j < g->height; ++j)
            for (int i = 0; i < g->width; ++i) {
                const int px = pen + g->offsetX + i, py = top + g->offsetY + j;
                if (px < 0 || py < 0 || px >= int(out.width) || py >= int(out.height))
                    continue;
                const uint8_t* t = &atlas.pixels[(size_t(g->y + j) * atlas.width + size_t(g->x + i)) * 4];
                uint8_t* o = &out.pixels[(size_t(py) * out.width + size_t(px)) * 4];
                const float a = float(t[3]) / 255 * float(abgr >> 24) / 255;
                for (int k = 0; k < 3; ++k) {
                    const float c = float(t[k]) * float(abgr >> (8 * k) & 0xFF) / 255;
                    o[k] = uint8_t(std::lround(c * a + float(o[k]) * (1 - a)));
                }
            }
        pen += g->advance + 1;
    }
}

// The columns a string's drawn glyphs cover with the pen starting at 0: the
// leftmost glyph's left edge and the rightmost one's right edge (blanks draw
// nothing and count for nothing).
struct Ink {
    int left = 0;
    int right = 0;
};
inline Ink inkOf(const formats::FfnFont& font, std::string_view text)
{
    Ink ink{1 << 30, -(1 << 30)};
    int pen = 0;
    for (const char c : text) {
        const auto* g = glyphFor(font, c);
        if (g->width != 0 && g->height != 0) {
            ink.left = std::min(ink.left, pen + g->offsetX);
            ink.right = std::max(ink.right, pen + g->offsetX + g->width);
        }
        pen += g->advance + 1;
    }
    return ink;
}

// A black opaque picture of the canvas.
inline render::Image blackCanvas()
{
    render::Image image{640, 480, std::vector<uint8_t>(size_t{640} * 480 * 4, 0)};
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

// Pixels whose colour differs from the expected picture's by more than one
// step in a channel (the driver's blending rounds), and where the first is.
struct PixelDiff {
    size_t count = 0;
    int firstX = -1, firstY = -1;
};
inline PixelDiff differingPixels(const render::Image& image, const render::Image& expected)
{
    PixelDiff diff;
    for (size_t i = 0; i + 3 < std::min(image.pixels.size(), expected.pixels.size()); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(image.pixels[i + k]) - int(expected.pixels[i + k])) > 1) {
                if (diff.count++ == 0) {
                    diff.firstX = int(i / 4 % image.width);
                    diff.firstY = int(i / 4 / image.width);
                }
                break;
            }
    return diff;
}

} // namespace vd26::presentation::testkit
