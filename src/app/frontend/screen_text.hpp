#pragma once
// Text pieces the front end's painters share: the language string by index, a
// font slot with the face font behind it, and a laid-out text drawn with the
// font's texture, at a point or centred in a box.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/match/text.hpp"

namespace vd26::formats {
struct FfnFont;
struct LayoutObject;
}
namespace vd26::presentation {
class FeText;
}
namespace vd26::render {
struct SpriteBatch;
}

namespace vd26::app {

struct FontPick {
    const formats::FfnFont* font = nullptr; // null: nothing can be drawn
    uint32_t texture = 0;
};

// The slot's font and texture when both exist, else the face font and its
// texture; none without a text kit.
FontPick pickFont(const presentation::FeText* text, int slot);
// The language string at `index`; empty when the index lies outside the table.
std::string_view languageString(const presentation::FeText* text, long long index);
// Lays the text out from (x, y) and draws its glyphs; returns the quads drawn.
int drawText(render::SpriteBatch& batch, const FontPick& font, std::string_view text, float x, float y, float size,
             uint32_t color);
// The left edge that centres `extent` pixels in [x, x + width), on a whole
// pixel: the UI is drawn 1:1 with the nearest sampler, and a glyph between two
// pixels loses a column. A half goes right, as layoutText's glyphs do.
float centredLeft(float x, float width, float extent);
// Draws laid-out glyphs moved as one, so that their ink (the leftmost quad's
// left to the rightmost quad's right) is centred in [x, x + width) from a
// whole pixel; the number of quads drawn.
int drawCentredQuads(render::SpriteBatch& batch, uint32_t texture, const std::vector<presentation::HudQuad>& quads,
                     float x, float width);
// drawText at the font's own size, centred both ways in the object's box: its
// width across, its cell height down.
int drawCentredIn(render::SpriteBatch& batch, const FontPick& font, std::string_view text,
                  const formats::LayoutObject& box, uint32_t color);

} // namespace vd26::app
