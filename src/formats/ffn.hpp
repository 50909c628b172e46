#pragma once
// FNTF bitmap fonts (FFN files): a table of glyph rectangles and the atlas that
// holds them, an FSH record chain in the same file.
#include <cstdint>
#include <span>
#include <vector>

#include "formats/fsh.hpp"

namespace vd26::formats {

struct FfnFont {
    struct Glyph {
        uint16_t code = 0;   // the text byte it draws
        uint8_t width = 0;   // in atlas pixels
        uint8_t height = 0;
        uint16_t x = 0;      // top-left corner in the atlas
        uint16_t y = 0;
        uint8_t advance = 0; // horizontal advance minus one
        int8_t offsetX = 0;  // glyph rectangle relative to the pen
        int8_t offsetY = 0;
    };

    // Kept for callers, not interpreted here.
    uint32_t header4 = 0;
    uint16_t header8 = 0;
    uint16_t header12 = 0;
    uint16_t cellHeight = 0; // 0: use the atlas height
    // In file order; files keep them sorted by code for binary search.
    std::vector<Glyph> glyphs;
    FshBitmap atlas;

    static FfnFont parse(std::span<const uint8_t> data);
    static bool isFfn(std::span<const uint8_t> data);
};

} // namespace vd26::formats
