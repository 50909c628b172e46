/*
 * Checks the front-end widget painters by the quads they put into a SpriteBatch: slider thumbs and
 * the click-to-value mapping, checkbox art, list rows with their highlight bar, row labels with
 * kit squares, and the packed kit colours. quadsOf reads each batch back as quads, and expectQuad
 * compares the rectangles. Tests that need art or text share WidgetsWithArt. It writes a two-shape
 * FSH file into a temporary directory, points ScreenArt at that directory and at the recording
 * renderer, builds the text from the shared tree, and holds a two-colour global palette that the
 * colour properties index into.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <string>
#include <vector>

#include "core/files.hpp"
#include "fixtures/global_palette.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fsh_writer.hpp"
#include "formats/fcdb.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/objects.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"

namespace {

using namespace vd26::presentation;
using testkit::Quad;
using testkit::quadsOf;
using testkit::RecordingRenderer;
using vd26::formats::LayoutObject;
using vd26::render::SpriteBatch;

// A layout rectangle with id 0 and an empty name; only its position, size and properties vary
// between the tests.
LayoutObject box(int x, int y, int w, int h, std::vector<std::pair<std::string, std::string>> props = {})
{
    return testkit::layoutObject(0, "", x, y, w, h, std::move(props));
}

// Positions come from divisions such as 100 / 12, so they are compared to a hundredth; colours are
// packed integers and must match exactly.
void expectQuad(const Quad& q, glm::vec4 dst, uint32_t color)
{
    EXPECT_NEAR(q.dst.x, dst.x, 0.01);
    EXPECT_NEAR(q.dst.y, dst.y, 0.01);
    EXPECT_NEAR(q.dst.z, dst.z, 0.01);
    EXPECT_NEAR(q.dst.w, dst.w, 0.01);
    EXPECT_EQ(q.color, color);
}

TEST(SliderThumb, PlacesTheThumbAlongTheTrack)
{
    struct Case {
        LayoutObject track;
        int value, min, max;
        glm::vec4 thumb;
    };
    // On the 100-wide track the thumb is 8.333 wide and travels over the remaining 91.667, so
    // value 5 of 0..10 puts it 45.833 right of x. A value below min (-3) or above max (50) clamps
    // to an end, and an empty range (7..7) puts the thumb at the start. Standing tracks and tracks
    // with a zero side still give one quad of positive size.
    const std::vector<Case> cases = {
        {box(10, 20, 100, 10), 5, 0, 10, {10 + 45.833f, 20, 8.333f, 10}},
        {box(10, 20, 100, 10), -3, 0, 10, {10, 20, 8.333f, 10}},
        {box(10, 20, 100, 10), 5, 7, 7, {10, 20, 8.333f, 10}},
        {box(10, 20, 100, 10), 50, 0, 10, {10 + 91.667f, 20, 8.333f, 10}},
        {box(0, 0, 10, 60), 10, 0, 10, {0, 52.5f, 10, 7.5f}},
        {box(0, 0, 0, 60), 0, 0, 10, {0, 0, 8, 7.5f}},
        {box(0, 0, 30, 0), 0, 0, 10, {0, 0, 6, 8}},
        // The whole int range: no overflow of max - min.
        {box(0, 0, 120, 10), INT_MAX, INT_MIN, INT_MAX, {110, 0, 10, 10}},
        {box(0, 0, 120, 10), INT_MIN, INT_MIN, INT_MAX, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " in " << c.min << ".." << c.max);
        SpriteBatch batch;
        paintSliderThumb(batch, c.track, c.value, c.min, c.max);
        const auto q = quadsOf(batch);
        // There is exactly one quad, and it is untextured (texture 0, zero uv), so it is a flat
        // rectangle in kSliderThumbColor.
        ASSERT_EQ(q.size(), 1u);
        expectQuad(q[0], c.thumb, kSliderThumbColor);
        EXPECT_EQ(q[0].texture, 0u);
        EXPECT_EQ(q[0].uv, glm::vec4(0));
    }
}

TEST(SliderValueAt, InvertsTheTrack)
{
    struct Case {
        LayoutObject track;
        float x, y;
        int min, max, value;
    };
    // First case: x 35 lies 25 into the track at 10..110, and 25 / 100 of 0..10 is 2.5, which
    // rounds up to 3. Clicks off either end clamp to min or max, and an empty range gives its only
    // value. A standing track reads y and ignores x (999). A zero-sized track gives min. Over the
    // whole int range, halfway is INT_MIN + 2147483647.5, which rounds up to 0.
    const std::vector<Case> cases = {
        {box(10, 0, 100, 10), 35, 5, 0, 10, 3}, {box(10, 0, 100, 10), 0, 5, 0, 10, 0},
        {box(10, 0, 100, 10), 500, 5, 0, 10, 10}, {box(10, 0, 100, 10), 35, 5, 4, 4, 4},
        {box(0, 10, 10, 100), 999, 60, 0, 10, 5},  {box(0, 0, 0, 0), 5, 5, 2, 9, 2},
        {box(0, 0, 100, 10), 50, 0, INT_MIN, INT_MAX, 0},
        {box(0, 0, 100, 10), 100, 0, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(sliderValueAt(c.track, c.x, c.y, c.min, c.max), c.value);
    }
}

// Every click position of a 100-wide 0..10 track, halves included, lying
// or standing: the value is the integer part of 10 t + 0.5 with t taken
// exactly, so a click halfway between two values takes the upper one (25 ->
// 3, 35 -> 4, 95 -> 10), and a click off either end clamps.
TEST(SliderValueAt, EveryClickOfATrackGivesTheNearestValueHalvesUp)
{
    const LayoutObject lying = box(50, 20, 100, 10), standing = box(20, 50, 10, 100);
    const std::pair<float, int> spot[] = {{25, 3}, {35, 4}, {45, 5}, {65, 7}, {94.5f, 9}, {95, 10}, {4.5f, 0}, {5, 1}};
    for (const auto& [offset, value] : spot) {
        EXPECT_EQ(sliderValueAt(lying, 50 + offset, 25, 0, 10), value) << offset;
        EXPECT_EQ(sliderValueAt(standing, 25, 50 + offset, 0, 10), value) << offset;
    }
    // Offsets from -5 to 105 in halves overrun each end by five. The last check shows that a -5..5
    // range gives the same steps, shifted by its min.
    for (int halves = -10; halves <= 210; ++halves) {
        const float offset = float(halves) / 2;
        // floor(offset / 10 + 0.5) in whole numbers, the offset clamped to the track.
        const int value = (std::clamp(halves, 0, 200) + 10) / 20;
        EXPECT_EQ(sliderValueAt(lying, 50 + offset, 25, 0, 10), value) << "lying, at " << offset;
        EXPECT_EQ(sliderValueAt(standing, 25, 50 + offset, 0, 10), value) << "standing, at " << offset;
        EXPECT_EQ(sliderValueAt(lying, 50 + offset, 25, -5, 5), value - 5) << "-5..5, at " << offset;
    }
}

class WidgetsWithArt : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<vd26::synthtree::FshEntrySpec> entries;
        // Two shapes, chk1 and chk0, each a 6x5 opaque bitmap. The drawn checkbox quad takes this
        // size, not the 40x40 layout box.
        for (std::string name : {"chk1", "chk0"}) {
            const std::vector<vd26::synthtree::Rgba> px(6 * 5, {1, 2, 3, 255});
            entries.push_back({name, {vd26::synthtree::fshBitmapRecord(0x7D, 6, 5,
                                                                      vd26::synthtree::fshEncodeDirect(0x7D, px))}});
        }
        vd26::writeFile(dir / "ART/BOXES.FSH", vd26::synthtree::fshFile(entries));
        // ScreenArt creates its textures through the recording renderer, so a test can tell by
        // name which texture a quad used.
        art.renderer = &renderer;
        art.base = dir.path();
    }
    vd26::fixtures::TempDir dir;
    RecordingRenderer renderer;
    ScreenArt art;
    FeText text{renderer, vd26::fixtures::sharedTree(), "eng"};

    // Where a glyph of the face font is drawn relative to the pen.
    glm::vec2 glyphOffset(char code) const
    {
        // Scans face 0 for the glyph whose code equals the char read as unsigned. If the glyph is
        // absent, the test fails and a zero offset comes back, so the caller's checks still run.
        for (const auto& g : text.face(0)->glyphs)
            if (g.code == static_cast<unsigned char>(code))
                return {float(g.offsetX), float(g.offsetY)};
        ADD_FAILURE() << "no glyph " << code;
        return glm::vec2(0);
    }
    // The colour properties index these two entries. NORMALCOLOUR 0 gives 0xFF1E140A, which is 10,
    // 20, 30 packed with red in the low byte, and index 1 gives 0xFF3C3228.
    vd26::fixtures::ScopedGlobalPalette palette{std::vector<vd26::formats::Rgba>{{10, 20, 30, 255}, {40, 50, 60, 255}}};
};

TEST_F(WidgetsWithArt, CheckboxDrawsItsOnOrOffShape)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> props;
        bool ticked;
        std::string drawn; // texture name, empty for none
        FeDrawStats stats;
    };
    // An OFF shape named NULL, or no OFF key at all, draws nothing and counts nothing when
    // unticked. The name lookup ignores case, so CHK1 finds chk1. A name absent from the file
    // counts one missingArt and draws nothing.
    const std::vector<Case> cases = {
        {{{"HILITEDSHAPEIDON", "chk1"}, {"HILITEDSHAPEIDOFF", "NULL"}}, false, "", {}},
        {{{"HILITEDSHAPEIDON", "chk1"}}, false, "", {}},
        {{{"HILITEDSHAPEIDON", "CHK1"}, {"HILITEDSHAPEIDOFF", "chk0"}}, true, "art/boxes#chk1", {.shapes = 1}},
        {{{"HILITEDSHAPEIDOFF", "chk0"}}, false, "art/boxes#chk0", {.shapes = 1}},
        {{{"HILITEDSHAPEIDON", "gone"}}, true, "", {.missingArt = 1}},
    };
    for (const Case& c : cases) {
        // The case is const, so its properties are copied before the file keys are added.
        auto props = c.props;
        // The extension goes: the shape key names the file "boxes".
        props.push_back({"FNAME", "BOXES.FSH"});
        props.push_back({"VPATH", "art"});
        SpriteBatch batch;
        FeDrawStats stats;
        paintCheckbox(batch, box(5, 6, 40, 40, props), c.ticked, art, stats);
        EXPECT_EQ(stats, c.stats);
        const auto q = quadsOf(batch);
        ASSERT_EQ(q.size(), c.drawn.empty() ? 0u : 1u);
        if (!c.drawn.empty()) {
            EXPECT_EQ(renderer.names.at(q[0].texture), c.drawn);
            // The quad sits at the box corner (5, 6) with the art's own 6x5 size, untinted white,
            // and covers the whole texture.
            expectQuad(q[0], {5, 6, 6, 5}, 0xFFFFFFFFu);
            EXPECT_EQ(q[0].uv, glm::vec4(0, 0, 1, 1));
        }
    }
}

TEST_F(WidgetsWithArt, ListRowsShareOneColourAndMarkTheSelection)
{
    const std::vector<std::string> rows = {"Cup", "Teams", "", "Quit"};
    struct Case {
        LayoutObject list;
        int selected;
        size_t barAt; // quads before the bar: the glyphs of the rows above it
        float rowHeight;
        uint32_t color;
    };
    // barAt counts the glyphs of the rows above the bar: 3 for Cup when row 1 is selected, and 3 +
    // 5 + 0 = 8 for Quit. With HILITECOLOUR, every row takes that colour (palette entry 1), not
    // only the selected one. NORMALCOLOUR alone gives entry 0, and no colour gives white. Row
    // height is 20 for the 80-high box with four rows, 16 for the zero-high box, and ROWHEIGHT
    // overrides it.
    const std::vector<Case> cases = {
        {box(10, 100, 200, 80, {{"HILITECOLOUR", "1"}, {"NORMALCOLOUR", "0"}}), 1, 3, 20, 0xFF3C3228u},
        {box(10, 100, 200, 80, {{"NORMALCOLOUR", "0"}}), -1, 0, 20, 0xFF1E140Au},
        {box(10, 100, 200, 80, {{"ROWHEIGHT", "12"}}), 3, 8, 12, 0xFFFFFFFFu},
        {box(10, 100, 200, 0), 0, 0, 16, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowHeight);
        SpriteBatch batch;
        FeDrawStats stats;
        paintListRows(batch, c.list, rows, c.selected, text, 0, stats);
        auto q = quadsOf(batch);
        // Bars are the untextured quads. After they are erased, the 12 quads left are all glyphs,
        // so every glyph has a texture.
        const size_t bars = size_t(std::count_if(q.begin(), q.end(), [](const Quad& g) { return g.texture == 0; }));
        EXPECT_EQ(bars, c.selected >= 0 ? 1u : 0u);
        if (c.selected >= 0)
            expectQuad(q.at(c.barAt), {10, 100 + c.rowHeight * float(c.selected), 200, c.rowHeight},
                       kHighlightBarColor);
        std::erase_if(q, [](const Quad& g) { return g.texture == 0; });
        // Cup gives 3 glyphs, Teams 5, the empty row none and Quit 4, and stats.texts counts the
        // same 12.
        EXPECT_EQ(q.size(), 3u + 5u + 4u);
        EXPECT_EQ(stats.texts, 12u);
        // Each row's first glyph sits at the row's pen plus its own offsets.
        EXPECT_FLOAT_EQ(q[0].dst.x, 12 + glyphOffset('C').x);
        EXPECT_FLOAT_EQ(q[0].dst.y, 100 + glyphOffset('C').y);
        EXPECT_FLOAT_EQ(q[3].dst.y, 100 + c.rowHeight + glyphOffset('T').y);
        // q[8] is the Q of Quit, after the 3 + 5 glyphs above it. The empty third row still takes
        // its height, so Quit sits on row 3.
        EXPECT_FLOAT_EQ(q[8].dst.y, 100 + 3 * c.rowHeight + glyphOffset('Q').y);
        for (const Quad& g : q)
            EXPECT_EQ(g.color, c.color);
    }
    SpriteBatch batch;
    FeDrawStats stats;
    // With no rows nothing is drawn, not even a bar for selected 0.
    paintListRows(batch, box(0, 0, 10, 10), {}, 0, text, 0, stats);
    EXPECT_TRUE(batch.vertices.empty());
    // Rows far past the screen stay defined: the last row's y is held to an int.
    paintListRows(batch, box(0, 2000000000, 10, 10, {{"ROWHEIGHT", "0x7FFFFFFF"}}), rows, -1, text, 0, stats);
    // The batch still holds nothing from the empty call, so back() is the last glyph of Quit. Its
    // row y of 2000000000 + 3 * 0x7FFFFFFF would overflow an int, and float(INT32_MAX) rounds to
    // 2147483648.
    EXPECT_EQ(quadsOf(batch).back().dst.y, float(INT32_MAX));
}

TEST_F(WidgetsWithArt, RowLabelWithKitSquares)
{
    // The last three kit values, 1, 30 and 22, colour the squares in order. kitColor(1) is 170,
    // 39, 33, packed as 0xFF2127AA. 30 lies past the 23 colours, so its square shows kNoKitColor.
    // 22 is the dark grey 0xFF282828.
    const vd26::formats::FcdbKit1998 kit{0, 1, 30, 22};
    SpriteBatch batch;
    FeDrawStats stats;
    paintRowLabel(batch, box(100, 50, 0, 19, {{"NORMALCOLOUR", "0"}}), "Cup", text, 0, true, &kit, stats);
    auto q = quadsOf(batch);
    ASSERT_EQ(q.size(), 1u + 3u + 3u);
    // When the row is selected, the bar comes first. It starts 3 left of and 2 above the row and
    // is 4 taller: 19 + 4 = 23.
    expectQuad(q[0], {97, 48, 191, 23}, kHighlightBarColor);
    // The squares are 9.5 on a side and stepped 11.5 from x 102. They are centred in the 19-high
    // row: 50 + (19 - 9.5) / 2 = 54.75.
    expectQuad(q[1], {102, 54.75f, 9.5f, 9.5f}, 0xFF2127AAu);
    expectQuad(q[2], {113.5f, 54.75f, 9.5f, 9.5f}, kNoKitColor);
    expectQuad(q[3], {125, 54.75f, 9.5f, 9.5f}, 0xFF282828u);
    // The caption starts 40.5 right of x; its glyphs land on whole pixels.
    EXPECT_FLOAT_EQ(q[4].dst.x, std::floor(140.5f + glyphOffset('C').x + 0.5f));
    EXPECT_FLOAT_EQ(q[4].dst.y, 50 + glyphOffset('C').y);
    // On a selected row, kSelectedRowColor replaces the NORMALCOLOUR of the caption.
    EXPECT_EQ(q[4].color, kSelectedRowColor);
    EXPECT_EQ(stats.texts, 3u);

    struct Case {
        LayoutObject row;
        const vd26::formats::FcdbKit1998* kit;
        float captionX;
        size_t quads;
    };
    // In these unselected zero-height rows, the caption starts at 102 when there is no kit, or
    // when TRICOLOUR 0 drops the squares. With the kit, three squares come first and the caption
    // starts at 141. NORMALCOLOUR 1 colours the caption with palette entry 40, 50, 60.
    const std::vector<Case> cases = {
        {box(100, 50, 0, 0, {{"NORMALCOLOUR", "1"}}), nullptr, 102, 3},
        {box(100, 50, 0, 0, {{"NORMALCOLOUR", "1"}, {"TRICOLOUR", "0"}}), &kit, 102, 3},
        {box(100, 50, 0, 0, {{"NORMALCOLOUR", "1"}}), &kit, 141, 6},
    };
    for (const Case& c : cases) {
        SpriteBatch b;
        FeDrawStats s;
        paintRowLabel(b, c.row, "Cup", text, 0, false, c.kit, s);
        q = quadsOf(b);
        ASSERT_EQ(q.size(), c.quads);
        // q[c.quads - 3] is the first of the three glyphs of Cup, which come last.
        EXPECT_FLOAT_EQ(q[c.quads - 3].dst.x, c.captionX);
        EXPECT_EQ(q.back().color, 0xFF3C3228u);
    }
}

TEST(KitColor, TheTwentyThreeKitColours)
{
    // Each colour is packed with red in the low byte and full alpha on top, exactly as the loop
    // below builds it.
    const std::vector<std::array<int, 3>> rgb = {
        {237, 84, 131}, {170, 39, 33},  {107, 31, 16},  {239, 135, 51}, {224, 101, 18}, {163, 52, 8},
        {239, 195, 17}, {232, 164, 33}, {170, 105, 21}, {68, 196, 61},  {16, 142, 16},  {16, 99, 39},
        {57, 139, 196}, {50, 88, 165},  {49, 58, 147},  {33, 24, 114},  {161, 78, 209}, {136, 37, 140},
        {88, 48, 142},  {244, 242, 242}, {226, 224, 224}, {156, 160, 160}, {40, 40, 40},
    };
    for (int i = 0; i < 23; ++i) {
        SCOPED_TRACE(i);
        const auto& c = rgb[size_t(i)];
        EXPECT_EQ(kitColor(i), uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | 0xFF000000u);
    }
    // Any index outside 0..22, the int extremes included, gives opaque black.
    for (int i : {23, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(kitColor(i), 0xFF000000u);
}

} // namespace
