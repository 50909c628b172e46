/*
 * Unit tests for the front-end compositor, run against a recording renderer rather than a driver.
 * The Compositor fixture writes a one-file FSH sheet of solid-colour entries into a temporary tree
 * and points a ScreenArt at it. Each test builds a ScreenLayout from hand-made layout objects,
 * calls composite, and reads the SpriteBatch back as quads, usually as short strings from
 * describe. The table test covers look choice by UI state, boxes and frames, draw lists,
 * visibility and frame animation; further tests pin frameShapeName and argbOf. CompositorText adds
 * an FeText over the shared synthetic tree so labels can be checked for place, font slot and
 * colour.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/global_palette.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fsh_writer.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/objects.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "presentation/match/hud_layout.hpp"
#include "render/batches.hpp"

namespace {

using namespace vd26::synthtree;
using vd26::fixtures::TempDir;
using vd26::fixtures::sharedTree;
using vd26::fixtures::ScopedGlobalPalette;
using namespace vd26::presentation;
using testkit::Quad;
using testkit::quadsOf;
using testkit::RecordingRenderer;
using vd26::formats::LayoutObject;
using vd26::formats::ScreenLayout;
using ::testing::ElementsAreArray;

// Forwards to testkit::layoutObject so the case tables stay short; props default to an empty list.
LayoutObject obj(int type, std::string name, int x, int y, int w, int h,
                 std::vector<std::pair<std::string, std::string>> props = {})
{
    return testkit::layoutObject(type, std::move(name), x, y, w, h, std::move(props));
}

// Entries named as listed, each as wide as its number, 2 high.
const std::vector<std::pair<std::string, uint16_t>> kSheet = {
    {"norm", 10}, {"hili", 11}, {"push", 12}, {"disa", 13}, {"snam", 14}, {"an01", 21}, {"an02", 22},
    {"an03", 23}, {"an04", 24}, {"an10", 30}, {"an11", 31}, {"an12", 32}, {"B12X", 40}, {"B03", 43},
};

class Compositor : public ::testing::Test {
protected:
    // Every kSheet entry becomes one bitmap of its listed width and 2 rows, all in one colour, so
    // a drawn quad's size tells which entry was used: norm draws 10x2 whatever the object's own
    // size.
    void SetUp() override
    {
        std::vector<FshEntrySpec> entries;
        for (const auto& [name, width] : kSheet) {
            const std::vector<Rgba> px(size_t{width} * 2, Rgba{200, 100, 50, 255});
            entries.push_back({name, {fshBitmapRecord(0x7D, width, 2, fshEncodeDirect(0x7D, px))}});
        }
        // Objects with VPATH art and FNAME SHEET resolve here, and the renderer records their
        // shape keys as art/sheet#entry.
        vd26::writeFile(dir / "tree/ART/SHEET.FSH", fshFile(entries));
        // The recording renderer keeps each texture's name, which describe uses to tell sheet art
        // from font glyphs.
        art.renderer = &renderer;
        art.indexRoot = dir / "tree";
        art.base = dir / "tree";
    }

    // Each quad as text: art by its shape key's tail, plain quads by colour,
    // glyphs by their font's texture name; then position and size.
    std::vector<std::string> describe(const vd26::render::SpriteBatch& batch) const
    {
        std::vector<std::string> out;
        for (const Quad& q : quadsOf(batch)) {
            std::string what;
            // Untextured quads are boxes and frames; their colour prints as eight hex digits with
            // red in the low byte, so the layout's ARGB 0xFF0000FF prints as FFFF0000.
            if (q.texture == 0)
                what = vd26::format("{:08X}", q.color);
            else if (const std::string& name = renderer.names.at(q.texture); name.starts_with("fe-ffn-"))
                what = name;
            else
                what = name.substr(name.find('#') + 1);
            out.push_back(vd26::format("{} {},{} {}x{}", what, q.dst.x, q.dst.y, q.dst.z, q.dst.w));
        }
        return out;
    }

    // Each test gets its own temporary directory for the sheet.
    TempDir dir;
    RecordingRenderer renderer;
    ScreenArt art;
    // Indices 0, 1 and 2 become the label colours 0xFF1E140A, 0xFF3C3228 and 0xFF5A5046 checked in
    // CompositorText, red in the low byte.
    ScopedGlobalPalette palette{std::vector<Rgba>{{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}}};
};

// FNAME and VPATH go first so each look key in more resolves against the sheet; more's own keys
// follow them.
std::vector<std::pair<std::string, std::string>> sheetArt(std::vector<std::pair<std::string, std::string>> more = {})
{
    more.insert(more.begin(), {{"FNAME", "SHEET"}, {"VPATH", "art"}});
    return more;
}

// Each case composites its objects alone, with its hilite pane, optional UI state and optional
// draw list, then compares the described quads in order and the draw statistics.
TEST_F(Compositor, LooksBoxesVisibilityAndAnimation)
{
    struct Case {
        std::string what;
        std::vector<LayoutObject> objects;
        std::string pane;
        std::optional<FeUiState> ui;
        std::optional<std::vector<std::string>> drawList;
        std::vector<std::string> drawn;
        FeDrawStats stats;
    };
    // The four looks have widths 10 to 13, so the drawn width alone names the chosen state.
    const auto looks = sheetArt({{"SHAPEID", "norm"}, {"HILITEDSHAPEID", "hili"}, {"PUSHEDSHAPEID", "push"},
                            {"DISABLEDSHAPEID", "disa"}});
    // The digits of an01 are replaced by the current frame number to pick the frame's entry.
    auto animated = [&](const char* frames) { return sheetArt({{"SHAPEID", "an01"}, {"FRAMES", frames}}); };
    // pointerX of -1 keeps the pointer left of every object in these cases, so hover never changes
    // a look; selected names the object that uses its second frame range.
    auto clock = [](int32_t c, std::string selected = "") {
        FeUiState ui;
        ui.clock = c;
        ui.selected = std::move(selected);
        ui.pointerX = -1;
        return ui;
    };
    // Pressed B is also disabled yet draws push; T is selected but keeps norm; D draws disa; the
    // pointer at 55,5 lies inside H's 50..60 by 0..10 and draws hili; d2 is not disabled, has no
    // normal look and counts as missing art.
    FeUiState pressedAndDisabled;
    pressedAndDisabled.pressed = "b";
    pressedAndDisabled.selected = "t";
    pressedAndDisabled.disabled = {"B", "d"};
    pressedAndDisabled.pointerX = 55;
    pressedAndDisabled.pointerY = 5;
    // Inside the 10 by 10 objects placed at the origin.
    FeUiState hover;
    hover.pointerX = 5;
    hover.pointerY = 1;

    // SHAPEINDEX 2 and DEFAULTSHAPENO 1 pick sheet entries by zero-based position, push and hili,
    // drawn 12 and 11 wide with the number as the key's tail. A frame of 10 x 5 at 100,50 gives
    // top 100,50, bottom 100,54, left 100,50 and right 109,50, each one pixel thick.
    const std::vector<Case> cases = {
        {"SHOW 0 hides even the pane",
         {obj(2, "P", 0, 0, 10, 10, sheetArt({{"SHOW", "0"}, {"SHAPEID", "norm"}}))}, "p", std::nullopt, std::nullopt,
         {}, {.hidden = 1}},
        {"an empty draw list hides every visible object",
         {obj(2, "a", 0, 0, 10, 10, looks), obj(12, "b", 0, 0, 5, 5, {{"COLOUR", "0xFF00FF00"}}),
          obj(2, "c", 0, 0, 1, 1, {{"SHOW", "0"}})},
         "", std::nullopt, std::vector<std::string>{}, {}, {.hidden = 3}},
        {"a draw list names objects in any case",
         {obj(2, "Keep", 0, 0, 10, 10, looks), obj(2, "drop", 0, 0, 10, 10, looks)}, "", std::nullopt,
         std::vector<std::string>{"KEEP"}, {"norm 0,0 10x2"}, {.shapes = 1, .hidden = 1}},
        {"pressed beats disabled; selected keeps a plain object's look; disabled; hover",
         {obj(2, "B", 0, 0, 10, 10, looks), obj(1, "T", 20, 0, 10, 10, looks), obj(45, "D", 40, 0, 10, 10, looks),
          obj(32, "H", 50, 0, 10, 10, looks), obj(1, "d2", 70, 0, 10, 10, sheetArt({{"DISABLEDSHAPEID", "disa"}}))},
         "", pressedAndDisabled, std::nullopt,
         {"push 0,0 12x2", "norm 20,0 10x2", "disa 40,0 13x2", "hili 50,0 11x2"},
         {.shapes = 4, .missingArt = 1}},
        {"the pane is highlighted without ui and with it",
         {obj(1, "Pane", 0, 0, 10, 10, looks)}, "PANE", std::nullopt, std::nullopt, {"hili 0,0 11x2"},
         {.shapes = 1}},
        {"a pressed pane without pushed art takes its highlighted look",
         {obj(2, "Pane", 0, 0, 10, 10, sheetArt({{"SHAPEID", "norm"}, {"HILITEDSHAPEID", "hili"}}))}, "pane",
         [] { FeUiState u; u.pressed = "pane"; return u; }(), std::nullopt, {"hili 0,0 11x2"}, {.shapes = 1}},
        {"hovered without highlight art keeps its normal look",
         {obj(2, "x", 0, 0, 10, 10, sheetArt({{"SHAPEID", "norm"}, {"HILITEDSHAPEID", "NULL"}}))}, "", hover,
         std::nullopt, {"norm 0,0 10x2"}, {.shapes = 1}},
        {"null keys skip to SNAME; then SHAPEINDEX, DEFAULTSHAPENO, nothing",
         {obj(0, "s", 0, 0, 0, 0, sheetArt({{"SHAPEID", "null"}, {"SNAME", "snam"}})),
          obj(0, "i", 0, 10, 0, 0, sheetArt({{"SHAPEINDEX", "2"}, {"DEFAULTSHAPENO", "1"}})),
          obj(0, "d", 0, 20, 0, 0, sheetArt({{"DEFAULTSHAPENO", "1"}})), obj(0, "n", 0, 30, 0, 0, sheetArt())},
         "", std::nullopt, std::nullopt, {"snam 0,0 14x2", "2 0,10 12x2", "1 0,20 11x2"},
         {.shapes = 3, .missingArt = 1}},
        {"null and rect files are boxes; ARGB blue is 0xFFFF0000; colour 0 is blank",
         {obj(12, "a", 1, 2, 3, 4, {{"FNAME", "nullbox"}, {"COLOUR", "0xFF0000FF"}}),
          obj(12, "b", 0, 0, 0, 0, {{"FNAME", "RECT.FSH"}, {"BOXWIDTH", "6"}, {"BOXHEIGHT", "7"},
                                    {"FILLCOLOUR", "H80FF0000"}, {"COLOUR", "0xFF0000FF"}}),
          obj(12, "c", 0, 0, 5, 5, {{"COLOUR", "0"}}), obj(12, "d", 0, 0, 0, 5, {{"COLOUR", "0xFFFFFFFF"}})},
         "", std::nullopt, std::nullopt, {"FFFF0000 1,2 3x4", "800000FF 0,0 6x7"}, {.boxes = 2, .blank = 2}},
        {"a frame of 10 x 5 is four quads and one box",
         {obj(13, "f", 100, 50, 10, 5, {{"BOXCOLOUR", "0xFF112233"}})}, "", std::nullopt, std::nullopt,
         {"FF332211 100,50 10x1", "FF332211 100,54 10x1", "FF332211 100,50 1x5", "FF332211 109,50 1x5"},
         {.boxes = 1}},
        {"frames 1,4 step every 150 clock units",
         {obj(8, "a", 0, 0, 0, 0, animated("1,4")), obj(8, "b", 0, 10, 0, 0, animated("1,4"))}, "", clock(450),
         std::nullopt, {"an04 0,0 24x2", "an04 0,10 24x2"}, {.shapes = 2}},
        {"the second range while hot", {obj(8, "a", 0, 0, 0, 0, animated("1,4,10,12"))}, "", clock(450, "A"),
         std::nullopt, {"an10 0,0 30x2"}, {.shapes = 1}},
        {"no ui, no animation", {obj(8, "a", 0, 0, 0, 0, animated("1,4"))}, "", std::nullopt, std::nullopt,
         {"an01 0,0 21x2"}, {.shapes = 1}},
        {"4,4 does not animate; a missing frame keeps the static shape",
         {obj(8, "a", 0, 0, 0, 0, animated("4,4")), obj(8, "b", 0, 10, 0, 0, animated("1,9"))}, "", clock(1200),
         std::nullopt, {"an01 0,0 21x2", "an01 0,10 21x2"}, {.shapes = 2}},
        {"a range of the whole of long wraps its span to 0 and does not animate",
         {obj(8, "a", 0, 0, 0, 0, animated("-9223372036854775808,9223372036854775807")),
          obj(8, "b", 0, 10, 0, 0, animated("-99999999999999999999,99999999999999999999"))},
         "", clock(450), std::nullopt, {"an01 0,0 21x2", "an01 0,10 21x2"}, {.shapes = 2}},
        {"B12X at frame 3 is B03",
         {obj(8, "a", 0, 0, 0, 0, sheetArt({{"SHAPEID", "B12X"}, {"FRAMES", "3,5"}}))}, "", clock(0), std::nullopt,
         {"b03 0,0 43x2"}, {.shapes = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenLayout screen;
        screen.objects = c.objects;
        screen.hilitePane = c.pane;
        vd26::render::SpriteBatch batch;
        // An unset draw list or UI state is passed as null, so those cases run composite without
        // either.
        const FeDrawStats stats = composite(screen, batch, art, nullptr, c.drawList ? &*c.drawList : nullptr,
                                            c.ui ? &*c.ui : nullptr);
        EXPECT_THAT(describe(batch), ElementsAreArray(c.drawn));
        EXPECT_EQ(stats, c.stats);
    }
}

TEST_F(Compositor, FramesAtEachClock)
{
    FeUiState ui;
    ScreenLayout screen;
    screen.objects = {obj(8, "a", 0, 0, 0, 0, sheetArt({{"SHAPEID", "an01"}, {"FRAMES", "1,4"}}))};
    std::vector<std::string> seen;
    // The frame is the range start plus clock / 150, wrapped over the four frames 1..4: 449 / 150
    // = 2 still shows an03, and 600 / 150 = 4 wraps back to an01.
    for (int32_t clock : {0, 150, 300, 449, 450, 600}) {
        ui.clock = clock;
        vd26::render::SpriteBatch batch;
        composite(screen, batch, art, nullptr, nullptr, &ui);
        // Every tail here is four characters, so substr keeps just the entry name.
        seen.push_back(describe(batch).at(0).substr(0, 4));
    }
    EXPECT_THAT(seen, ElementsAreArray({"an01", "an02", "an03", "an03", "an04", "an01"}));
}

// The new number is padded with zeros to the old run's width, a minus sign taking one place, and
// is not cut when longer; a name with no digits gives an empty result.
TEST(FrameShapeName, ReplacesTheLastRunOfDigits)
{
    EXPECT_EQ(frameShapeName("ANIM01", 2), "ANIM02");
    // The run 12 becomes 03, and text after the run, here X, is dropped.
    EXPECT_EQ(frameShapeName("B12X", 3), "B03");
    EXPECT_EQ(frameShapeName("a1b7", 12), "a1b12");
    EXPECT_EQ(frameShapeName("a007", -5), "a-05");
    EXPECT_EQ(frameShapeName("abc", 1), "");
}

// Leading blanks and one 0x, 0X, H or h prefix are skipped, hex digits are read up to the first
// other character, text with no digits gives 0, a value past 32 bits saturates to 0xFFFFFFFF, and
// unprefixed text is still hexadecimal, so 80 is 0x80.
TEST(ArgbOf, ReadsHexadecimalWithItsPrefixes)
{
    struct Case {
        const char* text;
        uint32_t value;
    };
    for (const Case& c : {Case{"0xFF0000FF", 0xFF0000FFu}, Case{" \t0XfF", 0xFFu}, Case{"HFF00FF00", 0xFF00FF00u},
                          Case{"h12zz", 0x12u}, Case{"0x", 0u}, Case{"zz", 0u}, Case{"", 0u},
                          Case{"0x1FFFFFFFF", 0xFFFFFFFFu}, Case{"80", 0x80u}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(argbOf(c.text), c.value);
    }
}

// Labels here come from the shared synthetic tree's English strings and fonts, while shapes still
// come from the temporary sheet.
class CompositorText : public Compositor {
protected:
    // Glyph textures are recorded by the same renderer under names starting fe-ffn-.
    RecordingRenderer& fonts = renderer;
    // Base-class members are built first, so the renderer that receives the font textures already
    // exists.
    FeText text{renderer, sharedTree(), "eng"};

    // Composites o as the only object, with text, and leaves the statistics in stats for the
    // caller to check next.
    std::vector<Quad> labelOf(const LayoutObject& o, const std::string& pane = "", const FeUiState* ui = nullptr)
    {
        ScreenLayout screen;
        screen.objects = {o};
        screen.hilitePane = pane;
        vd26::render::SpriteBatch batch;
        stats = composite(screen, batch, art, &text, nullptr, ui);
        return quadsOf(batch);
    }
    FeDrawStats stats;
};

TEST_F(CompositorText, LabelsPlaceColourAndFont)
{
    const auto& font0 = *text.face(0);
    const auto& font2 = *text.face(2);
    const auto& font4 = *text.face(4);
    // Labels are drawn at their font's own height: the first quad is the
    // glyph "T" at the pen plus its offsets, as wide as the glyph.
    const auto glyphT = [](const vd26::formats::FfnFont& f) {
        return *std::find_if(f.glyphs.begin(), f.glyphs.end(), [](const auto& g) { return g.code == 'T'; });
    };
    const auto width = [](const vd26::formats::FfnFont& f) { return textWidthPx(f, "Teams", f.cellHeight); };
    // "Teams" in slot 4, centred in 100 pixels, 5 right and 2 up; glyphs
    // land on whole pixels, a half going right.
    const auto whole = [](float v) { return std::floor(v + 0.5f); };
    auto q = labelOf(obj(1, "l", 10, 20, 100, 0, {{"TEXTID", "7"}, {"TEXTXY", "5,-2,3"}}));
    ASSERT_EQ(q.size(), 5u);
    // From x 10 + 5 = 15 and y 20 - 2 = 18; Teams gives one quad per letter, hence five.
    EXPECT_FLOAT_EQ(q[0].dst.x, whole(15 + (100 - width(font4)) * 0.5f + float(glyphT(font4).offsetX)));
    EXPECT_FLOAT_EQ(q[0].dst.y, whole(18 + float(glyphT(font4).offsetY)));
    EXPECT_EQ(fonts.names.at(q[0].texture), "fe-ffn-eras11i");
    EXPECT_EQ(q[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(stats.texts, 5u);

    // Right-aligned to x + offset, in slot 2 from the TEXTID, PIXELWIDTH unused.
    q = labelOf(obj(1, "l", 300, 40, 0, 0, {{"TEXTID", "7,2"}, {"TEXTXOFFSET", "4"}, {"ALIGNMENT", "2"}}));
    ASSERT_EQ(q.size(), 5u);
    // Alignment 2 ends the text at 300 + 4 = 304, so the first glyph starts at 304 less the text
    // width plus its offset.
    EXPECT_FLOAT_EQ(q[0].dst.x, 304 - width(font2) + float(glyphT(font2).offsetX));
    EXPECT_EQ(fonts.names.at(q[0].texture), "fe-ffn-eras20");
    EXPECT_FLOAT_EQ(q[0].dst.z, float(glyphT(font2).width));

    // FONTID beats the TEXTID's slot; centring uses PIXELWIDTH without a width.
    q = labelOf(obj(1, "l", 0, 0, 0, 0, {{"TEXTID", "7,2"}, {"FONTID", "0"}, {"PIXELWIDTH", "50"},
                                         {"ALIGNMENT", "3"}}));
    // With x and width 0, PIXELWIDTH 50 is the span, and the start is (50 - width) / 2 rounded by
    // whole.
    EXPECT_FLOAT_EQ(q[0].dst.x, whole((50 - width(font0)) * 0.5f + float(glyphT(font0).offsetX)));
    // A slot without a font draws with the face font and its texture.
    q = labelOf(obj(1, "l", 0, 0, 0, 0, {{"TEXTID", "7,9"}}));
    EXPECT_EQ(q[0].texture, text.faceTextureId);
    EXPECT_FLOAT_EQ(q[0].dst.z, float(glyphT(*text.faceFont).width));

    struct Colour {
        std::vector<std::pair<std::string, std::string>> props;
        bool pane;
        uint32_t color;
    };
    // Index 1 is {40,50,60}, hence 0xFF3C3228. In the pane HILITECOLOUR wins; outside it
    // TEXTCOLOUR beats NORMALCOLOUR; an unreadable x2 falls back to NORMALCOLOUR; TEXTCOLOUR -1
    // with NORMALCOLOUR 7, past the three-entry palette, gives white, as does HILITECOLOUR -1 in
    // the pane.
    const std::vector<Colour> colours = {
        {{{"HILITECOLOUR", "1"}, {"TEXTCOLOUR", "2"}, {"NORMALCOLOUR", "0"}}, true, 0xFF3C3228u},
        {{{"HILITECOLOUR", "1"}, {"TEXTCOLOUR", "2"}, {"NORMALCOLOUR", "0"}}, false, 0xFF5A5046u},
        {{{"TEXTCOLOUR", "x2"}, {"NORMALCOLOUR", "0"}}, false, 0xFF1E140Au},
        {{{"TEXTCOLOUR", "-1"}, {"NORMALCOLOUR", "7"}}, false, 0xFFFFFFFFu},
        {{{"HILITECOLOUR", "-1"}}, true, 0xFFFFFFFFu},
    };
    for (const Colour& c : colours) {
        auto props = c.props;
        props.push_back({"TEXTID", "7"});
        // Object l in pane L shows the pane is matched regardless of case.
        q = labelOf(obj(1, "l", 0, 0, 0, 0, props), c.pane ? "L" : "");
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q[0].color, c.color);
    }
}

TEST_F(CompositorText, WhichObjectsGetLabels)
{
    FeUiState hover;
    hover.pointerX = 1;
    hover.pointerY = 1;
    // A hovered stateful object that does not own its label keeps the normal colour.
    auto q = labelOf(obj(8, "b", 0, 0, 10, 10, sheetArt({{"SHAPEID", "norm"}, {"HILITEDSHAPEID", "hili"},
                                                     {"TEXTID", "7"}, {"NORMALCOLOUR", "0"},
                                                     {"HILITECOLOUR", "1"}})),
                     "", &hover);
    // The hili shape comes first, then the five glyphs of Teams, which keep NORMALCOLOUR 0
    // although the pointer at 1,1 hovers the object.
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(fonts.names.at(q[0].texture), "art/sheet#hili");
    EXPECT_EQ(q[1].color, 0xFF1E140Au);
    EXPECT_EQ(stats, (FeDrawStats{.shapes = 1, .texts = 5}));

    // Buttons, lists, check boxes and edits with a TEXTID paint their own.
    for (int type : {2, 4, 10, 14}) {
        SCOPED_TRACE(type);
        // With art only the shape quad is drawn; with no art nothing is drawn and the object
        // counts as blank.
        EXPECT_EQ(labelOf(obj(type, "b", 0, 0, 10, 10, sheetArt({{"SHAPEID", "norm"}, {"TEXTID", "7"}}))).size(), 1u);
        EXPECT_EQ(labelOf(obj(type, "b", 0, 0, 0, 0, {{"TEXTID", "7"}})).size(), 0u);
        EXPECT_EQ(stats.blank, 1u);
    }
    // A label alone is not blank; missing art draws no label.
    EXPECT_EQ(labelOf(obj(1, "t", 0, 0, 0, 0, {{"TEXTID", "1"}})).size(), 9u);
    EXPECT_EQ(stats, (FeDrawStats{.texts = 9}));
    // The sheet has no entry none, so the object counts as missing art and its TEXTID 1 draws
    // nothing.
    EXPECT_EQ(labelOf(obj(1, "t", 0, 0, 0, 0, sheetArt({{"SHAPEID", "none"}, {"TEXTID", "1"}}))).size(), 0u);
    EXPECT_EQ(stats, (FeDrawStats{.missingArt = 1}));
}

} // namespace
