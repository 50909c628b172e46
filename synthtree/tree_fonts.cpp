/*
 * Renders the front end's fonts from the DejaVu Sans faces with FreeType and stores them as FFN
 * files for the font archives. For each font, typefaceFont picks a pixel size that fits the cell.
 * It then renders the codes from 32 to 255, with their coverage cut to 16 levels. The inked glyphs
 * are packed onto shelves of one atlas bitmap. Library and Face hold the FreeType handles for a
 * single call and release them when it returns, the face first.
 */
#include "synthtree/tree_fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "synthtree/big_writer.hpp"
#include "synthtree/ffn_writer.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"

namespace vd26::synthtree {

namespace {

// Cells of the sizes the screens draw them at: the help line and the boards'
// labels at 14 in slot 4, the list rows (19 high) in slot 0, the titles
// larger.
constexpr std::array<TreeFont, 9> kFrontEndFonts = {{
    {"eras10", 14, false, false},
    {"eras12", 16, false, false},
    {"eras20", 24, false, false},
    {"eras36", 40, false, false},
    {"eras11i", 14, false, true},
    {"eras8i", 12, false, true},
    {"eras11bi", 15, true, true},
    {"eras14bi", 18, true, true},
    {"eras20bi", 24, true, true},
}};

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

std::string faceFile(const TreeFont& f)
{
    std::string name = "DejaVuSans";
    // Bold and oblique together give DejaVuSans-BoldOblique.ttf, bold alone DejaVuSans-Bold.ttf,
    // and neither DejaVuSans.ttf.
    if (f.bold || f.oblique)
        name += std::string("-") + (f.bold ? "Bold" : "") + (f.oblique ? "Oblique" : "");
    return kFontFolder + name + ".ttf";
}

struct Library {
    FT_Library lib = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&lib) != 0)
            throw std::runtime_error("FreeType did not start");
    }
    ~Library() { FT_Done_FreeType(lib); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct Face {
    FT_Face face = nullptr;
    Face(FT_Library lib, const std::string& path)
    {
        // The existence check runs first, so a missing file reports its path and the package that
        // supplies it rather than a FreeType error.
        if (!std::filesystem::exists(path) || FT_New_Face(lib, path.c_str(), 0, &face) != 0)
            throw std::runtime_error("cannot open the typeface " + path + " (package fonts-dejavu-core)");
    }
    ~Face() { FT_Done_Face(face); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

int pixelsOf(FT_Pos v)
{
    // FreeType metrics are 26.6 fixed point, so adding 32 before the shift rounds to the nearest
    // pixel: 80 (1.25 px) gives 1, 96 (1.5 px) gives 2.
    return static_cast<int>((v + 32) >> 6);
}

struct Rendered {
    formats::FfnFont::Glyph glyph{};
    std::vector<uint8_t> alpha; // width x height, 0..15
};

} // namespace

const TreeFont* frontEndFont(std::string_view stem)
{
    for (const TreeFont& f : kFrontEndFonts)
        if (f.stem == stem)
            return &f;
    return nullptr;
}

std::vector<uint8_t> typefaceFont(const TreeFont& font)
{
    const Library lib;
    const Face face(lib.lib, faceFile(font));
    int ascender = 0, descender = 0;
    // Steps the pixel size down from the cell height until ascender minus descender (the descender
    // is negative) fits the cell; if nothing fits, size 4, the last one tried, stays set.
    for (unsigned em = font.cell; em > 3; --em) {
        if (FT_Set_Pixel_Sizes(face.face, 0, em) != 0)
            throw std::runtime_error("typeface size refused: " + std::string(font.stem));
        ascender = pixelsOf(face.face->size->metrics.ascender);
        descender = pixelsOf(face.face->size->metrics.descender);
        if (ascender - descender <= int(font.cell))
            break;
    }

    // Light hinting keeps the design's advances, so the digits share one width.
    std::vector<Rendered> glyphs;
    for (unsigned code = 32; code <= 255; ++code) {
        // Skips 127 to 159, the delete code and the C1 control range.
        if (code > 126 && code < 160)
            continue;
        const FT_UInt index = FT_Get_Char_Index(face.face, code);
        if (index == 0 || FT_Load_Glyph(face.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
            continue;
        const FT_GlyphSlot slot = face.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Rendered r;
        const int advance = std::max(1, pixelsOf(slot->advance.x));
        // Spaces and empty bitmaps keep their advance but get no size or offset, so the atlas pass
        // leaves them out.
        const bool blank = bm.width == 0 || bm.rows == 0 || code == ' ' || code == 0xA0;
        r.glyph.code = static_cast<uint16_t>(code);
        r.glyph.width = static_cast<uint8_t>(blank ? 0 : bm.width);
        r.glyph.height = static_cast<uint8_t>(blank ? 0 : bm.rows);
        // Stored one less than the pixel advance; the floor of 1 keeps the stored value from going
        // below zero.
        r.glyph.advance = static_cast<uint8_t>(advance - 1);
        r.glyph.offsetX = static_cast<int8_t>(blank ? 0 : slot->bitmap_left);
        // Measured down from the cell's top: a glyph whose bitmap top is 3 px below the ascender
        // gets offsetY 3.
        r.glyph.offsetY = static_cast<int8_t>(blank ? 0 : ascender - slot->bitmap_top);
        if (!blank)
            for (unsigned y = 0; y < bm.rows; ++y)
                for (unsigned x = 0; x < bm.width; ++x)
                    r.alpha.push_back(static_cast<uint8_t>((bm.buffer[y * size_t(bm.pitch) + x] * 15u + 127u) / 255u));
        glyphs.push_back(std::move(r));
    }

    // Shelves of glyphs one pixel apart, so filtering never reaches a neighbour.
    const unsigned atlasW = font.cell > 24 ? 512 : 256;
    unsigned penX = 1, penY = 1, shelf = 0;
    for (Rendered& r : glyphs) {
        if (r.glyph.width == 0)
            continue;
        // When the glyph and its gap would pass the right edge, a new shelf starts below the
        // tallest glyph of the current one.
        if (penX + r.glyph.width + 1 > atlasW) {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        r.glyph.x = static_cast<uint16_t>(penX);
        r.glyph.y = static_cast<uint16_t>(penY);
        penX += r.glyph.width + 1u;
        shelf = std::max<unsigned>(shelf, r.glyph.height);
    }
    // One pixel of margin is left below the last shelf, and the height is rounded up to a multiple
    // of 4: penY 100 with shelf 17 gives 120.
    const unsigned atlasH = (penY + shelf + 1 + 3) & ~3u;
    std::vector<uint8_t> idx(size_t{atlasW} * atlasH, 0);
    FfnWriter out;
    out.cellHeight = static_cast<uint16_t>(font.cell);
    // Blank glyphs copy no pixels but are still listed, so their codes and advances reach the
    // file.
    for (const Rendered& r : glyphs) {
        for (unsigned y = 0; y < r.glyph.height; ++y)
            for (unsigned x = 0; x < r.glyph.width; ++x)
                idx[size_t{r.glyph.y + y} * atlasW + r.glyph.x + x] = r.alpha[size_t{y} * r.glyph.width + x];
        out.glyphs.push_back(r.glyph);
    }
    out.atlas = {fshBitmapRecord(0x7A, static_cast<uint16_t>(atlasW), static_cast<uint16_t>(atlasH),
                                 fshPackNibbles(idx))};
    return out.serialize();
}

// The front end's font archives: the slot fonts packed as a whole archive,
// and the in-game one with the face font (of another height than the slot
// font of the same name) as a packed member.
void addFonts(TreeBuilder& tree)
{
    BigWriter frontEnd;
    for (const TreeFont& f : kFrontEndFonts)
        frontEnd.add(std::string(f.stem) + ".ffn", typefaceFont(f));
    // The front-end archive is compressed as a whole, while the in-game archive below stays plain
    // and compresses only its eras14bi member.
    tree.file("FE/PACK/FEFONTS.BIG", refpackCompress(frontEnd.build()));

    BigWriter ingame;
    ingame.add("eras14bi.ffn", refpackCompress(typefaceFont(kFaceFont)));
    ingame.add("eras9bi.ffn", typefaceFont(kIngameSmallFont));
    tree.file("FE/PACK/IGFONTS.BIG", ingame.build());
}

} // namespace vd26::synthtree
