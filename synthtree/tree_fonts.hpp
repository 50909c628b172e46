#pragma once
// The tree's fonts: a real proportional typeface (the DejaVu Sans faces Debian
// installs, rasterised with FreeType when the tree is written) at the sizes
// the font names ask for, in 4-bit atlases as the game's fonts are.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vd26::synthtree {

struct TreeFont {
    std::string_view stem; // file name without ".ffn"
    unsigned cell = 0;     // cell height: the typeface's largest size whose lines fit in it
    bool bold = false;
    bool oblique = false;
};

// The nine slot fonts of FE/PACK/FEFONTS.BIG (eras9bi lives only in the
// in-game archive); null when the archive has no font of that stem.
const TreeFont* frontEndFont(std::string_view stem);
// FE/PACK/IGFONTS.BIG: the face font, a smaller cut than the front end's font
// of the same name, and the small in-game font.
inline constexpr TreeFont kFaceFont = {"eras14bi", 16, true, true};
inline constexpr TreeFont kIngameSmallFont = {"eras9bi", 13, true, true};
// The loose FE/ERAS10.FFN the match HUD reads.
inline constexpr TreeFont kHudFont = {"eras10", 14, false, false};

// The FNTF file of a font: printable ASCII and Latin-1 (0xA0-0xFF, as
// Windows-1252 has them), glyphs in code order, cell height the line height
// `cell` with the lines at its top, the space without a rectangle.
std::vector<uint8_t> typefaceFont(const TreeFont& font);

} // namespace vd26::synthtree
