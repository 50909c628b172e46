#pragma once
// Bitmap-font text as textured quads in the fixed 640x480 UI space, for the
// match HUD, the front end, the screen compositor and the in-game boards.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::formats {
struct FfnFont;
}

namespace vd26::presentation {

struct HudQuad {
    // "font": the font's atlas; empty: plain colour; anything else names a HUD
    // art shape ("rpit", "ball", "rpl0", "rpl1", "rsp0", "rsp1").
    std::string tag;
    std::array<float, 4> dst{};  // x, y, width, height; origin top left
    std::array<float, 4> uv{};   // left, top, right, bottom
    uint32_t argb = 0xFFFFFFFFu; // multiplied with the texture

    bool operator==(const HudQuad&) const = default;
};

// One glyph a byte, no line breaks. `size` is the wanted cell height in
// pixels; a font without any height lays out at its own size.
float textWidthPx(const formats::FfnFont& font, std::string_view text, float size);
// (x, y) is the top left of the first glyph cell. Each glyph's corners land
// on the nearest whole pixel (halves right and down), as the UI is drawn 1:1
// with the nearest sampler.
std::vector<HudQuad> layoutText(const formats::FfnFont& font, std::string_view text, float x, float y,
                                float size, uint32_t argb);
std::vector<HudQuad> layoutTextCentered(const formats::FfnFont& font, std::string_view text, float cx,
                                        float cy, float size, uint32_t argb);

// "mm:ss"; negative seconds read as 0, the minutes grow past two digits.
std::string formatClock(int seconds);

} // namespace vd26::presentation
