/*
 * Checks the FNTF font parser by building fonts with FfnWriter, serializing them and reading them
 * back with FfnFont::parse, which yields header fields, glyph records and an atlas decoded from an
 * embedded FSH bitmap record. The helper twoGlyphFont gives a 4 x 2 atlas holding two glyphs in a
 * chosen pixel format. Tests then change writer fields such as glyph rectangles, table offset and
 * atlas offset to reach each range check and its exact message. ScopedGlobalPalette sets a
 * process-wide palette for one test, to show which atlas formats ignore it. The last tests parse
 * fonts from the shared synthetic tree and from typefaceFont to check proportional advances and
 * vertical placement within the cell.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/format.hpp"
#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/global_palette.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/ffn_writer.hpp"
#include "synthtree/tree_fonts.hpp"
#include "formats/ffn.hpp"

using testing::ElementsAre;
using vd26::FormatError;
using namespace vd26::formats;
using namespace vd26::fixtures;
using namespace vd26::synthtree;
using vd26::fixtures::sharedTree;

namespace {

// Four opaque primaries plus a translucent grey. It serves both as the global palette and as a
// palette record, so a result that avoids these colours shows that neither source was used.
const std::vector<Rgba> kRainbow = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 9}};

// A 4 x 2 atlas in the given format with two glyphs side by side.
FfnWriter twoGlyphFont(uint8_t atlasType)
{
    FfnWriter w;
    w.header4 = 0x01020304;
    w.header8 = 7;
    w.header12 = 9;
    w.cellHeight = 12;
    // The fields run code, width, height, x, y, advance, offsetX, offsetY, as the parse test reads
    // them back. 'A' covers atlas columns 0-1 and 'B' covers columns 2-3. The offsetY of -128 on
    // 'B' checks that a negative value survives storage.
    w.glyphs = {{'A', 2, 2, 0, 0, 2, -1, 3}, {'B', 2, 2, 2, 0, 1, 0, -128}};
    // 0x7A packs eight 4-bit values. 0x7B stores eight raw indices and has no palette record, so
    // parsing it fails until one is appended. Any other type stores eight identical 32-bit pixels
    // {1,2,3,4}.
    if (atlasType == 0x7A)
        w.atlas = {fshBitmapRecord(0x7A, 4, 2, fshPackNibbles(std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 14, 15}))};
    else if (atlasType == 0x7B)
        w.atlas = {fshBitmapRecord(0x7B, 4, 2, {0, 1, 2, 3, 3, 2, 1, 0})};
    else
        w.atlas = {fshBitmapRecord(0x7D, 4, 2, fshEncodeDirect(0x7D, std::vector<Rgba>(8, {1, 2, 3, 4})))};
    return w;
}

} // namespace

TEST(Ffn, ParsesHeaderGlyphsAndAtlas)
{
    const auto font = FfnFont::parse(twoGlyphFont(0x7D).serialize());
    EXPECT_EQ(font.header4, 0x01020304u);
    EXPECT_EQ(font.header8, 7);
    EXPECT_EQ(font.header12, 9);
    EXPECT_EQ(font.cellHeight, 12);
    ASSERT_EQ(font.glyphs.size(), 2u);
    const auto& b = font.glyphs[1];
    EXPECT_EQ(b.code, 'B');
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.x, 2);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.advance, 1);
    EXPECT_EQ(b.offsetX, 0);
    EXPECT_EQ(b.offsetY, -128);
    EXPECT_EQ(font.glyphs[0].offsetX, -1);
    EXPECT_EQ(font.atlas.width, 4);
    EXPECT_EQ(font.atlas.height, 2);
    // Only the first pixel is compared: it decodes back to the {1,2,3,4} the writer encoded.
    EXPECT_THAT(std::vector<uint8_t>(font.atlas.rgba.begin(), font.atlas.rgba.begin() + 4), ElementsAre(1, 2, 3, 4));
}

TEST(Ffn, FourBitAtlasIsAWhiteAlphaRamp)
{
    // Neither the file's own palette nor the process-wide one colours it.
    ScopedGlobalPalette global(kRainbow);
    // A palette record and a global palette are both present, so the white ramp below cannot come
    // from a missing palette.
    auto w = twoGlyphFont(0x7A);
    w.atlas.push_back(fshPaletteRecord(0x2A, kRainbow));
    const auto font = FfnFont::parse(w.serialize());
    // Each nibble n becomes alpha n*17: 1 gives 17, 5 gives 85, 14 gives 238 and 15 gives 255. The
    // colour channels stay 255.
    const uint8_t alphas[] = {0, 17, 34, 51, 68, 85, 238, 255};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_THAT(std::vector<uint8_t>(font.atlas.rgba.begin() + 4 * i, font.atlas.rgba.begin() + 4 * i + 4),
                    ElementsAre(255, 255, 255, alphas[i]));
    }
    EXPECT_TRUE(font.atlas.palette.empty());
    EXPECT_FALSE(font.atlas.paletteFromGlobal);
}

TEST(Ffn, EightBitAtlasUsesOnlyItsOwnPalette)
{
    ScopedGlobalPalette global(kRainbow);
    auto w = twoGlyphFont(0x7B);
    // Even with the global palette set, an 8-bit atlas without its own palette record is rejected
    // rather than coloured from the global one.
    EXPECT_THAT([&] { FfnFont::parse(w.serialize()); }, throwsFormat("FSH paletted bitmap without palette"));
    const std::vector<Rgba> own = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 0}};
    w.atlas.push_back(fshPaletteRecord(0x2A, own));
    const auto font = FfnFont::parse(w.serialize());
    EXPECT_EQ(font.atlas.paletteType, 0x2A);
    // Bytes 12..19 are pixels 3 and 4. The stored indices {0,1,2,3,3,2,1,0} give index 3 for both,
    // so both read own[3] = {40,0,0,0}, and its zero alpha is kept.
    EXPECT_THAT(std::vector<uint8_t>(font.atlas.rgba.begin() + 12, font.atlas.rgba.begin() + 20),
                ElementsAre(40, 0, 0, 0, 40, 0, 0, 0));
}

TEST(Ffn, GlyphRectanglesMustLieInTheAtlas)
{
    auto w = twoGlyphFont(0x7D);
    // With x 2 and width 2, glyph 'B' ends at column 4, which equals the atlas width. With y 0 and
    // height 2, a glyph ends at row 2, the atlas height. Both are accepted.
    w.glyphs[1].x = 2; // touches the right edge exactly
    w.glyphs[0].height = 2;
    EXPECT_NO_THROW(FfnFont::parse(w.serialize()));
    // 3 + 2 = 5 exceeds the width of 4. The message names the glyph by its code, 66 for 'B'.
    w.glyphs[1].x = 3;
    EXPECT_THAT([&] { FfnFont::parse(w.serialize()); }, throwsFormat("FNTF glyph 66 outside 4x2 atlas"));
    w.glyphs[1].x = 0;
    // A glyph at y 1 with height 2 ends at row 3, past the atlas height of 2.
    w.glyphs[1].y = 1;
    EXPECT_THAT([&] { FfnFont::parse(w.serialize()); }, throwsFormat("FNTF glyph 66 outside 4x2 atlas"));
}

TEST(Ffn, NoGlyphsAtlasRightAfterHeader)
{
    auto w = twoGlyphFont(0x7D);
    w.glyphs.clear();
    const auto bytes = w.serialize();
    // With no glyph records, the value 32 at byte 28 places the atlas where the glyph table would
    // otherwise begin.
    EXPECT_EQ(bytes[28], 32);
    const auto font = FfnFont::parse(bytes);
    EXPECT_TRUE(font.glyphs.empty());
    // 4 x 2 pixels at 4 bytes each give 32 bytes.
    EXPECT_EQ(font.atlas.rgba.size(), 32u);
}

TEST(Ffn, RejectsDamagedFonts)
{
    auto withTable = [](uint16_t table) {
        auto w = twoGlyphFont(0x7D);
        w.tableOffset = table;
        return w.serialize();
    };
    auto withAtlas = [](uint32_t atlas) {
        auto w = twoGlyphFont(0x7D);
        w.atlasOffset = atlas;
        return w.serialize();
    };
    auto paletteAtlas = twoGlyphFont(0x7D);
    paletteAtlas.atlas = {fshPaletteRecord(0x24, kRainbow)};
    auto wrongMagic = twoGlyphFont(0x7D).serialize();
    // Replaces the fourth byte of the magic.
    wrongMagic[3] = 'G';
    auto shortFile = twoGlyphFont(0x7D).serialize();
    // At 31 bytes the file stops one byte short of the glyph table at 32. It is rejected both by
    // parse and by isFfn.
    shortFile.resize(31);
    const size_t fullSize = twoGlyphFont(0x7D).serialize().size(); // atlas at 54

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // Two glyphs span 32..54, so each glyph record takes 11 bytes. A table at 33 therefore ends at
    // 55, past the atlas at 54, and an atlas at 53 overlaps the table. The last offset,
    // 0xFFFFFFF8, is printed in decimal and shows that the range check does not wrap when sizes
    // are added to it.
    const Case cases[] = {
        {"31 bytes", shortFile, "not an FNTF font"},
        {"wrong magic", wrongMagic, "not an FNTF font"},
        {"glyph table at 33", withTable(33), "FNTF tables out of range (glyphs @33 x2, atlas @54)"},
        {"atlas over the glyph table", withAtlas(53), "FNTF tables out of range (glyphs @32 x2, atlas @53)"},
        {"atlas offset past the data", withAtlas(uint32_t(fullSize - 15)),
         vd26::format("FNTF tables out of range (glyphs @32 x2, atlas @{})", fullSize - 15)},
        {"atlas offset wraps", withAtlas(0xFFFFFFF8u), "FNTF tables out of range (glyphs @32 x2, atlas @4294967288)"},
        {"atlas is a palette", paletteAtlas.serialize(), "FSH record at 54 is not a bitmap (type 0x24)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { FfnFont::parse(c.bytes); }, throwsFormat(c.message));
    }
    EXPECT_FALSE(FfnFont::isFfn(shortFile));
    EXPECT_TRUE(FfnFont::isFfn(twoGlyphFont(0x7D).serialize()));
}

TEST(Ffn, SyntheticTreeFontIsAProportionalTypeface)
{
    // The path is searched without regard to case, and an empty result means the file was not
    // found.
    const auto path = vd26::findCaseInsensitive(sharedTree(), "FE/ERAS10.FFN");
    ASSERT_FALSE(path.empty());
    const auto font = FfnFont::parse(vd26::readFile(path));
    // ERAS10 is built from the kHudFont size, so its cell height must match that entry.
    EXPECT_EQ(font.cellHeight, vd26::synthtree::kHudFont.cell);
    ASSERT_FALSE(font.glyphs.empty());
    EXPECT_EQ(font.glyphs.front().code, ' ');
    EXPECT_EQ(font.glyphs.back().code, 0xFF);
    std::map<unsigned, const FfnFont::Glyph*> byCode;
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(font.glyphs[i - 1].code, font.glyphs[i].code) << "codes ascend for the bisection";
        }
        byCode[font.glyphs[i].code] = &font.glyphs[i];
    }
    for (unsigned c = ' '; c <= '~'; ++c)
        ASSERT_TRUE(byCode.count(c)) << c;
    ASSERT_TRUE(byCode.count(0xE9)); // é, as player names have it
    // Compares the stored advance plus one. The orderings below are unchanged by the constant. For
    // the space glyph, advance(' ') > 1 needs a stored advance of at least 1.
    const auto advance = [&](unsigned char c) { return byCode.at(c)->advance + 1; };

    // Widths as a typeface has them: narrow i and l, wide M and W, digits of
    // one advance (the 1 narrow in ink only).
    for (unsigned char d = '1'; d <= '9'; ++d)
        EXPECT_EQ(advance(d), advance('0')) << d;
    // Digits share one advance, but the ink of '1' is narrower than that of '0'.
    EXPECT_LT(byCode.at('1')->width, byCode.at('0')->width);
    for (unsigned char narrow : {'i', 'l', 'I', '.'})
        EXPECT_LT(advance(narrow), advance('n')) << narrow;
    for (unsigned char wide : {'M', 'W', 'm'})
        EXPECT_GT(advance(wide), advance('n')) << wide;
    // The space has no ink but must still move the pen.
    EXPECT_EQ(byCode.at(' ')->width, 0);
    EXPECT_GT(advance(' '), 1);
    // Every ASCII glyph lies in its cell: capitals and ascenders from the
    // same line, descenders below the baseline.
    for (unsigned c = '!'; c <= '~'; ++c) {
        const FfnFont::Glyph& g = *byCode.at(c);
        // Every visible glyph's box, offsetY to offsetY + height, lies within 0..cellHeight.
        EXPECT_GE(g.offsetY, 0) << c;
        EXPECT_LE(g.offsetY + g.height, int(font.cellHeight)) << c;
    }
    EXPECT_EQ(byCode.at('H')->offsetY, byCode.at('h')->offsetY);
    // 'H' and 'x' end on the same row, which is the baseline. 'g' ends below it.
    EXPECT_EQ(byCode.at('H')->offsetY + byCode.at('H')->height, byCode.at('x')->offsetY + byCode.at('x')->height);
    EXPECT_GT(byCode.at('g')->offsetY + byCode.at('g')->height, byCode.at('x')->offsetY + byCode.at('x')->height);
}

TEST(Ffn, SyntheticTreeFontsHaveTheCellsTheirSizesAskFor)
{
    using vd26::synthtree::TreeFont;
    // Adds the face and small in-game fonts to the nine front-end stems. frontEndFont returns null
    // for a stem it does not know.
    std::vector<TreeFont> fonts = {vd26::synthtree::kFaceFont, vd26::synthtree::kIngameSmallFont};
    for (const char* stem : {"eras10", "eras12", "eras20", "eras36", "eras11i", "eras8i", "eras11bi", "eras14bi",
                             "eras20bi"}) {
        ASSERT_NE(vd26::synthtree::frontEndFont(stem), nullptr) << stem;
        fonts.push_back(*vd26::synthtree::frontEndFont(stem));
    }
    for (const TreeFont& f : fonts) {
        SCOPED_TRACE(std::string(f.stem) + " " + std::to_string(f.cell));
        const auto font = FfnFont::parse(vd26::synthtree::typefaceFont(f));
        EXPECT_EQ(font.cellHeight, f.cell);
        // The line fills most of the cell: capitals reach at least half of it.
        const auto h = std::find_if(font.glyphs.begin(), font.glyphs.end(), [](const auto& g) { return g.code == 'H'; });
        ASSERT_NE(h, font.glyphs.end());
        // The cap height must be at least half the cell; a 12-pixel cell needs an 'H' of height 6
        // or more.
        EXPECT_GE(2 * h->height, f.cell);
        EXPECT_LE(h->offsetY + h->height, int(f.cell));
    }
}
