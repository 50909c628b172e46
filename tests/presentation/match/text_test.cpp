// Bitmap-font text and the scoreboard as quads, checked on exact positions
// and read back to the bytes they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_database.hpp"
#include "formats/ffn.hpp"
#include "presentation/match/hud_layout.hpp"
#include "presentation/match/text.hpp"

namespace vd26::presentation {
namespace {

using Glyph = formats::FfnFont::Glyph;

// Every glyph sits at x = 8 × code in the atlas, so a quad's left texture
// coordinate says which byte it draws.
constexpr uint16_t kAtlasWidth = 8 * 256;

Glyph glyphFor(uint8_t code, uint8_t width = 5, uint8_t height = 7, uint8_t advance = 4)
{
    return Glyph{.code = code, .width = width, .height = height, .x = static_cast<uint16_t>(8 * code), .y = 2,
                 .advance = advance, .offsetX = 1, .offsetY = -1};
}

// Digits, ':', '-', A..Z, a space of no size and one byte above 127; no
// lower-case letters.
formats::FfnFont testFont(uint16_t cellHeight = 10, uint16_t atlasHeight = 16)
{
    formats::FfnFont font;
    font.cellHeight = cellHeight;
    font.atlas.width = kAtlasWidth;
    font.atlas.height = atlasHeight;
    font.glyphs.push_back(glyphFor(' ', 0, 0, 3));
    font.glyphs.push_back(glyphFor('-'));
    for (int c = '0'; c <= ':'; ++c)
        font.glyphs.push_back(glyphFor(static_cast<uint8_t>(c)));
    for (int c = 'A'; c <= 'Z'; ++c)
        font.glyphs.push_back(glyphFor(static_cast<uint8_t>(c)));
    font.glyphs.push_back(glyphFor(0xE9));
    return font;
}

std::string drawnText(const std::vector<HudQuad>& quads, size_t first = 0)
{
    std::string s;
    for (size_t i = first; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].tag, "font");
        s += static_cast<char>(std::lround(quads[i].uv[0] * kAtlasWidth) / 8);
    }
    return s;
}

TEST(Text, WidthSumsAdvancesWithoutTheLastTrailingUnit)
{
    const auto font = testFont();
    struct Case { const char* what; std::string text; float size; float width; };
    const Case cases[] = {
        {"empty", "", 10, 0},
        {"one glyph, advance byte 4, scale 1", "A", 10, 4},
        {"a byte the font lacks", "a", 10, 5},
        {"a byte the font lacks, scale 2", "a", 20, 10},
        {"two glyphs at scale 2", "AB", 20, 18},
        {"a space advances", "A B", 10, 5 + 4 + 5 - 1},
        {"a byte above 127 is found", "\xE9", 10, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(textWidthPx(font, c.text, c.size), c.width);
    }
}

TEST(Text, ScaleFollowsTheHeightFieldElseTheAtlasElseOne)
{
    // The glyph (offsets 1, -1; 5 x 7) laid out at (0, 0): its corners go to
    // whole pixels, so at scale 0.5 it spans 0.5..3 -> 1..3 by -0.5..3 -> 0..3.
    struct Case { const char* what; uint16_t cell; uint16_t atlas; float size; float scale; float w, h; };
    const Case cases[] = {
        {"height field", 10, 16, 20, 2, 10, 14},
        {"no height field: the atlas height", 0, 16, 8, 0.5f, 2, 3},
        {"neither: scale 1 whatever the size", 0, 0, 50, 1, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto font = testFont(c.cell, c.atlas);
        EXPECT_FLOAT_EQ(textWidthPx(font, "A", c.size), 4 * c.scale);
        const auto quads = layoutText(font, "A", 0, 0, c.size, 0xFFFFFFFFu);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].dst[2], c.w);
        EXPECT_FLOAT_EQ(quads[0].dst[3], c.h);
    }
}

// The UI is drawn 1:1 with the nearest sampler: a glyph edge between two
// pixels drops a column of texels. Wherever the text starts and whatever the
// scale, every corner is a whole pixel within half a pixel of where the pen
// puts it; at scale 1 a glyph keeps its size and the pen its spacing, and
// scaled up no glyph is narrower or lower than its texels.
TEST(Text, GlyphCornersLandOnWholePixels)
{
    const auto font = testFont(10, 16);
    struct Case { float x, y, size; };
    const Case cases[] = {
        {100, 50, 10}, {100.5f, 50.5f, 10}, {100.25f, 49.75f, 10}, {99.5f, 50, 17.5f},
        {-3.5f, -0.5f, 10}, {100.5f, 50, 20}, {100.3f, 50.2f, 5}, {0.5f, 0.5f, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << " size " << c.size);
        const float s = c.size / 10;
        const auto quads = layoutText(font, "AB 1:", c.x, c.y, c.size, 0xFFFFFFFFu);
        ASSERT_EQ(quads.size(), 4u);
        for (size_t i = 0; i < quads.size(); ++i) {
            const auto& d = quads[i].dst;
            // Pens of A, B, 1 and ':': a glyph advances 5, the space 4.
            const float pen = c.x + s * std::array<float, 4>{0, 5, 14, 19}[i];
            const float exact[4] = {pen + s, c.y - s, pen + 6 * s, c.y + 6 * s};
            const float corner[4] = {d[0], d[1], d[0] + d[2], d[1] + d[3]};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(corner[k], std::floor(corner[k])) << "glyph " << i << " corner " << k;
                // Half a pixel, and the pen's float rounding on top.
                EXPECT_LE(std::abs(corner[k] - exact[k]), 0.501f) << "glyph " << i << " corner " << k;
            }
            if (s == 1) {
                EXPECT_EQ(d[2], 5);
                EXPECT_EQ(d[3], 7);
                if (i > 0 && i != 2) {
                    EXPECT_EQ(d[0] - quads[i - 1].dst[0], 5);
                }
            }
            if (s >= 1) {
                EXPECT_GE(d[2], 5);
                EXPECT_GE(d[3], 7);
            }
        }
    }
}

TEST(Text, LayoutPlacesGlyphsAtPenPlusOffsetAndSkipsEmptyOnes)
{
    const auto font = testFont(10, 16);
    const auto quads = layoutText(font, "A B", 100, 50, 20, 0x80112233u);
    ASSERT_EQ(quads.size(), 2u);
    const float s = 2;
    const float ax = 8 * 'A';
    EXPECT_EQ(quads[0], (HudQuad{"font", {100 + 1 * s, 50 - 1 * s, 5 * s, 7 * s},
                                 {ax / kAtlasWidth, 2.0f / 16, (ax + 5) / kAtlasWidth, 9.0f / 16}, 0x80112233u}));
    // After A's advance (4 + 1) and the space's (3 + 1).
    EXPECT_FLOAT_EQ(quads[1].dst[0], 100 + (5 + 4) * s + 1 * s);
    EXPECT_EQ(drawnText(quads), "AB");
}

TEST(Text, CentredTextSpansItsWidthAroundTheCentre)
{
    const auto font = testFont(10, 16);
    EXPECT_TRUE(layoutTextCentered(font, "", 320, 240, 10, 0xFFFFFFFFu).empty());

    // "AB" at scale 1: width 9, so the pen starts at 320 - 4.5, which puts A
    // (x offset 1) at 316.5: on the next whole pixel. The cell's top is half
    // the size above the centre.
    const auto quads = layoutTextCentered(font, "AB", 320, 240, 10, 0xFFFFFFFFu);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].dst[0], 317);
    EXPECT_FLOAT_EQ(quads[0].dst[1], 240 - 5 - 1);
    EXPECT_FLOAT_EQ(quads[1].dst[0], 317 + 5);
    // Width 14 (three advances of 5, less one): the start stays whole.
    const auto even = layoutTextCentered(font, "A:B", 320, 240, 10, 0xFFFFFFFFu);
    ASSERT_EQ(even.size(), 3u);
    EXPECT_FLOAT_EQ(even[0].dst[0], 320 - 7 + 1);
}

TEST(Text, FormatClock)
{
    const std::pair<int, const char*> cases[] = {
        {5400, "90:00"}, {59, "00:59"}, {-5, "00:00"}, {6000, "100:00"}, {0, "00:00"}, {61, "01:01"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatClock(seconds), text) << seconds;
}

TEST(HudGeometry, Defaults)
{
    const HudGeometry g;
    const float floats[] = {g.sbX,    g.sbW,    g.sbY,    g.sbH,     g.nameCx0, g.nameCx1,     g.scoreCx, g.clockCy,
                            g.radarX, g.radarY, g.radarW, g.radarH, g.dotHalf, g.shirtHeadPx, g.shirtSize};
    const float expected[] = {268, 104, 4, 30, 284, 356, 320, 25, 452, 67, 180, 120, 4, 20, 14};
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(floats[i], expected[i]) << i;
    EXPECT_EQ(g.boxColour, 0xE0000000u);
    EXPECT_EQ(g.frameColour, 0xE0FFFFFFu);
    EXPECT_EQ(g.textColour, 0xFFFFFFFFu);

    // Each settings key reaches its own field, in the table's order.
    HudGeometry numbered;
    for (size_t i = 0; i < kHudGeometryKeys.size(); ++i)
        numbered.*kHudGeometryKeys[i].field = static_cast<float>(i);
    const float order[] = {numbered.sbX,    numbered.sbW,    numbered.sbY,     numbered.sbH,
                           numbered.nameCx0, numbered.nameCx1, numbered.scoreCx, numbered.clockCy,
                           numbered.radarX, numbered.radarY, numbered.radarW,  numbered.radarH,
                           numbered.dotHalf, numbered.shirtHeadPx, numbered.shirtSize};
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(order[i], static_cast<float>(i)) << kHudGeometryKeys[i].key;
    EXPECT_STREQ(kHudGeometryKeys.front().key, "hud_sb_x");
    EXPECT_STREQ(kHudGeometryKeys.back().key, "hud_shirt_size");
}

TEST(Scoreboard, BoxAndFrameThenNamesScoreAndClock)
{
    const auto font = testFont();
    const HudGeometry g;
    HudView view;
    view.score = {2, 1};
    view.clock = 89.99f;
    view.names = {"abc", "x\xE9y"};

    view.showNames = 0;
    const auto bare = layoutScoreboard(view, font, g);
    ASSERT_GE(bare.size(), 5u);
    const std::array<float, 4> uv{0, 0, 1, 1};
    EXPECT_EQ(bare[0], (HudQuad{"", {268, 4, 104, 30}, uv, 0xE0000000u}));
    EXPECT_EQ(bare[1], (HudQuad{"", {268, 4, 104, 2}, uv, 0xE0FFFFFFu}));
    EXPECT_EQ(bare[2], (HudQuad{"", {268, 32, 104, 2}, uv, 0xE0FFFFFFu}));
    EXPECT_EQ(bare[3], (HudQuad{"", {268, 4, 2, 30}, uv, 0xE0FFFFFFu}));
    EXPECT_EQ(bare[4], (HudQuad{"", {370, 4, 2, 30}, uv, 0xE0FFFFFFu}));
    // Score, then the clock floored to whole seconds.
    EXPECT_EQ(drawnText(bare, 5), "2-101:29");

    view.showNames = 1;
    const auto named = layoutScoreboard(view, font, g);
    // Only ASCII letters are upper-cased; the other byte passes as it is.
    EXPECT_EQ(drawnText(named, 5), "ABCX\xE9Y2-101:29");
    // Side 0's name centred on nameCx0 at size 14, score on scoreCx.
    const auto name0 = layoutTextCentered(font, "ABC", 284, 12, 14, 0xFFFFFFFFu);
    EXPECT_EQ(named[5], name0[0]);
    const auto clock = layoutTextCentered(font, "01:29", 320, 25, 12, 0xFFFFFFFFu);
    EXPECT_EQ(named.back(), clock.back());
}

TEST(Scoreboard, ClockFromAnyFloat)
{
    const auto font = testFont();
    struct Case { float clock; std::string shown; };
    const Case cases[] = {
        {-0.5f, "00:00"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
        {std::numeric_limits<float>::infinity(), formatClock(std::numeric_limits<int>::max())},
        {-std::numeric_limits<float>::infinity(), "00:00"},
        {1e30f, formatClock(std::numeric_limits<int>::max())},
        {5999.9f, "99:59"},
    };
    for (const auto& c : cases) {
        HudView view;
        view.showNames = 0;
        view.clock = c.clock;
        const auto quads = layoutScoreboard(view, font, HudGeometry{});
        EXPECT_EQ(drawnText(quads, 5), "0-0" + c.shown) << c.clock;
    }
}

TEST(Scoreboard, TheTreesTeamNamesAndScoreLeaveAGap)
{
    // The HUD font of the synthetic tree at the default geometry: every team's
    // abbreviation on either side clears any one-digit score.
    const auto font =
        vd26::formats::FfnFont::parse(vd26::readFile(vd26::findCaseInsensitive(vd26::fixtures::sharedTree(), "FE/ERAS10.FFN")));
    const HudGeometry g;
    const auto right = [](std::span<const HudQuad> q) {
        float r = -1e9f;
        for (const HudQuad& h : q)
            r = std::max(r, h.dst[0] + h.dst[2]);
        return r;
    };
    const auto left = [](std::span<const HudQuad> q) {
        float l = 1e9f;
        for (const HudQuad& h : q)
            l = std::min(l, h.dst[0]);
        return l;
    };
    float narrowest = 1e9f;
    for (const auto& team : vd26::synthtree::syntheticLeague().teamNames) {
        SCOPED_TRACE(team.abbreviation);
        HudView view;
        view.score = {8, 8};
        view.names = {team.abbreviation, team.abbreviation};
        view.showNames = 1;
        const auto quads = layoutScoreboard(view, font, g);
        const size_t n = team.abbreviation.size(); // letters and a digit, one glyph each
        ASSERT_EQ(quads.size(), 5 + 2 * n + 3 + 5);
        const std::span<const HudQuad> all(quads);
        const auto name0 = all.subspan(5, n), name1 = all.subspan(5 + n, n), score = all.subspan(5 + 2 * n, 3);
        const float gap = std::min(left(score) - right(name0), left(name1) - right(score));
        EXPECT_GE(gap, 2.0f);
        narrowest = std::min(narrowest, gap);
    }
    std::printf("narrowest gap between a name and the score: %.2f px\n", narrowest);
}

} // namespace
} // namespace vd26::presentation
