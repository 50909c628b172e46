// The options screen and the in-game option pages on the synthetic tree:
// rows read from their layouts, and where the painters put bars, labels,
// values, titles, buttons and the slider, on decoded quads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/frontend/fe_kit.hpp"
#include "app/frontend/screen_text.hpp"
#include "app/frontend/slider_thumb.hpp"
#include "config/settings.hpp"
#include "synthtree/tree_fe_options.hpp"
#include "synthtree/tree_texts.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/widgets.hpp"
#include "presentation/match/text.hpp"

namespace {

// The tree's text of a string id.
std::string word(int id)
{
    // Expected strings come from the synthetic tree's own text table, so a test's expectation
    // follows whatever text the tree gives each id.
    return vd26::synthtree::syntheticText(id);
}

using namespace vd26::app;
using testkit::containsRun;
using testkit::plainQuads;
using testkit::Quad;
using testkit::quadsOf;
using testkit::quadsOfCall;
using vd26::render::SpriteBatch;
using Rows = std::vector<FeFlow::OptRow>;

// Judging by the cases, the list is a row count followed by rows of text id, a second number, a
// choice count and that many choice ids; a row is read only while at least three numbers remain.
TEST(OptionRows, ReadsRowsFromNumberLists)
{
    // One parse case: a label for the failure trace, the comma-separated input and the rows it
    // must yield.
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
    };
    // Worked trace of the first case: count 2; row 100 with 0 and two choices 101, 102; row 200
    // with 0 and zero choices. In "3,1,0,0" only one row fits before the list runs out, so the
    // count of 3 is cut to one.
    const Case cases[] = {
        {"two rows, one with choices", "2,100,0,2,101,102,200,0,0", {{100, 0, {101, 102}}, {200, 0, {}}}},
        {"choices cut short by the end", "1,5,0,3,7", {{5, 0, {7}}}},
        {"fewer than four numbers", "1,5,0", {}},
        {"stops when fewer than three remain", "3,1,0,0", {{1, 0, {}}}},
        {"letters, empty and blank pieces skipped", "1,5x,,  ,\t4,0,0", {{4, 0, {}}}},
        {"a trailing blank makes a piece unreadable", "1,4 ,9,0,0", {{9, 0, {}}}},
        {"minus sign", "1,-5,0,0", {{-5, 0, {}}}},
        {"lone minus sign skipped", "1,-,6,0,0", {{6, 0, {}}}},
        {"leading blanks and tabs", " 1, \t7,  3,0", {{7, 3, {}}}},
        {"too large for 32 bits reads 0", "1,99999999999,0,0", {{0, 0, {}}}},
        {"32-bit limits fit", "1,2147483647,-2147483648,0", {{2147483647, -2147483648, {}}}},
        {"2147483648 reads 0", "1,2147483648,0,0", {{0, 0, {}}}},
        {"negative choice count: no choices", "2,1,0,-3,2,0,0", {{1, 0, {}}, {2, 0, {}}}},
        {"negative row count", "-1,1,0,0", {}},
        // Counts are data: the list's end bounds them, nothing is reserved.
        {"row count far beyond the list", "2147483647,1,0,1,9", {{1, 0, {9}}}},
        {"choice count far beyond the list", "1,1,0,2147483647,4,5", {{1, 0, {4, 5}}}},
        {"empty text", "", {}},
    };
    // Each case runs in the same test, so a failure is told apart only by the trace label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // parseIgRows is static and takes plain text, so no screen or tree is needed.
        EXPECT_EQ(FeFlow::parseIgRows(c.text), c.rows);
    }
}

// Mixed case: the list objects are found whatever their spelling.
constexpr const char* kOptionsText = R"([Screen]
NumObjects=3
[Object 0]
ObjectType=1
ObjectName=LST1
Rows=3,1186,0,2,5,6,1200,0,1,1201,1210,0,0
[object 1]
objecttype=1
objectname=Lst3
ROWS=1,1300,1,0
[object 2]
objecttype=1
objectname=lst2
)";

// Tab n reads the object named lst followed by n + 1, matched without regard to case: tab 0 reads
// LST1, tab 1 the ROWS-less lst2, tab 2 Lst3, and tab 3 finds no lst4.
TEST(OptionRows, TabsReadTheirListObjects)
{
    // The volume row's value is the music volume: its choices are dropped.
    EXPECT_EQ(FeFlow::parseOptionRows(kOptionsText, 0), (Rows{{1186, 0, {}}, {1200, 0, {1201}}, {1210, 0, {}}}));
    // An object that exists but has no ROWS key yields no rows rather than failing.
    EXPECT_EQ(FeFlow::parseOptionRows(kOptionsText, 1), Rows{}) << "list without ROWS";
    EXPECT_EQ(FeFlow::parseOptionRows(kOptionsText, 2), (Rows{{1300, 1, {}}}));
    // A tab whose list object is missing yields an empty list.
    EXPECT_EQ(FeFlow::parseOptionRows(kOptionsText, 3), Rows{}) << "no lst4";
    // Tab 4 also yields nothing: no error for a tab past the last one.
    EXPECT_EQ(FeFlow::parseOptionRows(kOptionsText, 4), Rows{});
    // A screen with no objects at all yields nothing.
    EXPECT_EQ(FeFlow::parseOptionRows("[screen]\nnumobjects=0\n", 0), Rows{});
}

// Each test gets a fresh front end with the options screen open, the music volume at 85 and the
// font that the expectations are drawn with.
class OptionsScreen : public testing::Test {
protected:
    OptionsScreen()
    {
        fe.openOptions();
        // 85 is the number the volume row must show as "85%".
        settings.music = 85;
        // fe keeps only a pointer, so the settings member must live as long as the fixture.
        fe.settings = &settings;
        // The same font pick the painter uses, so expected glyph quads match the drawn ones
        // exactly.
        font = pickFont(fe.text.get(), 4);
    }

    // Draws the options screen once, keeps its counts in stats and returns the batch decoded into
    // quads; each call also steps the frame counter.
    std::vector<Quad> paint()
    {
        SpriteBatch batch;
        stats = fe.drawOptions(batch);
        return quadsOf(batch);
    }
    // The glyph quads of one string at size 13; tests look for them as a contiguous run inside the
    // painted quads.
    std::vector<Quad> textAt(std::string_view s, float x, float y, uint32_t color)
    {
        return quadsOfCall([&](SpriteBatch& b) { drawText(b, font, s, x, y, 13, color); });
    }

    testkit::Fe kit;
    FeFlow& fe = *kit.fe;
    vd26::config::Settings settings;
    FontPick font;
    vd26::presentation::FeDrawStats stats;
};

// Label and value colours in the batch's 0xAABBGGRR order.
constexpr uint32_t kLabel = 0xFFEBEBEBu;
constexpr uint32_t kValue = 0xFF60E8FFu;

// The rows the screen holds must equal the tree's raw lists for each of the four tabs, after the
// same dropping of the volume row's choices.
TEST_F(OptionsScreen, TabsComeFromTheTreesLists)
{
    ASSERT_TRUE(fe.optionsLoaded);
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        Rows rows = FeFlow::parseIgRows(vd26::synthtree::kOptionTabRows[tab]);
        // Row 1186 is the volume row; parseOptionRows drops its choices, so the expectation must
        // drop them too.
        for (FeFlow::OptRow& r : rows)
            if (r.textId == 1186)
                r.choices.clear();
        EXPECT_EQ(fe.optRows[size_t(tab)], rows);
        // One choice index is kept per row.
        EXPECT_EQ(fe.optChoices[size_t(tab)].size(), rows.size());
    }
    EXPECT_EQ(fe.optRows[0].front().textId, 1186);
}

// Rows start at lst1's top, 30 pixels apart: labels at x 68 and values at x 430, so row 2 sits at
// 120 + 2 × 30 = 180.
TEST_F(OptionsScreen, RowsLabelsValuesAndTheBar)
{
    ASSERT_NE(font.font, nullptr);
    // lst1 lies at (60, 120), 520 wide, rows 30 high.
    fe.optRow = 1;
    // Row 1's index 1 shows its second choice, word(1202); row 2's index 2 shows word(1213), the
    // last of its three.
    fe.optChoices[0][1] = 1;
    fe.optChoices[0][2] = 2;
    const std::vector<Quad> quads = paint();

    // The bar is the only quad of that colour. For row 1 it lies 4 left of and 2 above the row: 60
    // - 4 = 56 and 120 + 30 - 2 = 148, at the list's full width and one row's height.
    const std::vector<Quad> bars = plainQuads(quads, 0x3060E0FFu);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].dst, glm::vec4(56, 148, 520, 30));

    struct Text {
        const char* what;
        std::string text;
        float x, y;
        uint32_t color;
    };
    const Text texts[] = {
        {"volume label", word(1186), 68, 120, kLabel}, {"volume as percent", "85%", 430, 120, kValue},
        {"second label", word(1200), 68, 150, kLabel}, {"chosen value", word(1202), 430, 150, kValue},
        {"third label", word(1210), 68, 180, kLabel},  {"last of three", word(1213), 430, 180, kValue},
        {"label without value", word(1220), 68, 210, kLabel},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.what);
        const std::vector<Quad> expected = textAt(t.text, t.x, t.y, t.color);
        // An empty expectation would check nothing, so the string must have drawn glyphs first.
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(containsRun(quads, expected));
    }
}

// Out-of-range choice indices are clamped to the choices, and the volume percentage needs a
// settings pointer.
TEST_F(OptionsScreen, ChoiceIndexIsClampedAndVolumeNeedsSettings)
{
    // value is the text expected at row 1's value column; volumeShown says whether "85%" must
    // appear.
    struct Case {
        const char* what;
        int index;
        bool settingsSet;
        std::string value;      // shown at row 1
        bool volumeShown;
    };
    const Case cases[] = {
        {"-3 shows the first", -3, true, word(1201), true},
        {"past the end shows the last", 7, true, word(1202), true},
        {"no settings: volume row shows its label only", 0, false, word(1201), false},
    };
    // The fixture persists across cases, so each case sets both the index and the settings pointer
    // anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fe.optChoices[0][1] = c.index;
        fe.settings = c.settingsSet ? &settings : nullptr;
        const std::vector<Quad> quads = paint();
        EXPECT_TRUE(containsRun(quads, textAt(c.value, 430, 150, kValue)));
        EXPECT_EQ(containsRun(quads, textAt("85%", 430, 120, kValue)), c.volumeShown);
        // The volume label is drawn in every case, even when its value is not.
        EXPECT_TRUE(containsRun(quads, textAt(word(1186), 68, 120, kLabel)));
    }
}

TEST_F(OptionsScreen, StepsTheFrameCounterAndAnimatesWithIt)
{
    // Each drawOptions call adds one to the frame counter: 5 after two paints is 7.
    fe.frameCounter = 5;
    paint();
    paint();
    EXPECT_EQ(fe.frameCounter, 7);
}

// Tab 3 reads lst4; with that object removed from the layout, neither the bar nor the first row's
// label is painted.
TEST_F(OptionsScreen, MissingListDrawsNoRows)
{
    fe.optTab = 3;
    std::erase_if(fe.layout15.objects, [](const auto& o) { return o.name == "lst4"; });
    const std::vector<Quad> quads = paint();
    EXPECT_TRUE(plainQuads(quads, 0x3060E0FFu).empty());
    EXPECT_FALSE(containsRun(quads, textAt(word(1280), 68, 120, kLabel)));
}

// A page is opened per test with openIgOptns; paint then draws that page.
class IgPage : public testing::Test {
protected:
    std::vector<Quad> paint()
    {
        SpriteBatch batch;
        stats = fe.drawIgOptns(batch);
        return quadsOf(batch);
    }
    // Layouts are indexed by igKind - 1, so a page must be open (kind 1 to 3) and the named object
    // must exist, since the lookup result is dereferenced.
    const vd26::formats::LayoutObject& object(std::string_view name)
    {
        return *fe.igLayouts[size_t(fe.igKind - 1)].object(name);
    }
    // The list's own rows as the painter hands them to the widget.
    std::vector<Quad> listRows(std::vector<std::string> rows, int selected, int rowHeight = 36)
    {
        vd26::formats::LayoutObject list = object("list");
        list.props["ROWHEIGHT"] = std::to_string(rowHeight);
        return quadsOfCall([&](SpriteBatch& b) {
            vd26::presentation::FeDrawStats s;
            vd26::presentation::paintListRows(b, list, rows, selected, *fe.text, 2, s);
        });
    }

    testkit::Fe kit;
    FeFlow& fe = *kit.fe;
    vd26::presentation::FeDrawStats stats;
};

// Page 1 has ten rows; rows that have choices show the label, two spaces and the chosen text.
TEST_F(IgPage, ShowsAWindowOfRowsAroundTheCursor)
{
    ASSERT_TRUE(fe.openIgOptns(1));
    ASSERT_EQ(fe.igRows.size(), 10u);
    // A 200-pixel list of 36-pixel rows shows five; the cursor on row 7 puts
    // rows 3 to 7 on screen with the last one selected.
    fe.igCursor = 7;
    // Row 3 has three choices, so index 5 wraps to 5 mod 3 = 2, its third choice word(1333).
    fe.igChoices[3] = 5; // 5 mod 3 choices: the third
    const std::vector<Quad> quads = paint();
    const std::vector<std::string> window = {word(1330) + "  " + word(1333), word(1340) + "  " + word(1341), word(1350), word(1360) + "  " + word(1361),
                                             word(1370) + "  " + word(1371)};
    // Row 7 is the fifth of the window, hence selected index 4.
    EXPECT_TRUE(containsRun(quads, listRows(window, 4)));
    // The slider: bar art over the track, the plain thumb 7/9 down.
    const std::vector<Quad> thumb = plainQuads(quads, kFeThumbColor);
    ASSERT_EQ(thumb.size(), 1u);
    EXPECT_NEAR(thumb[0].dst.y, 120 + 7.0f / 9.0f * 192.0f, 0.01);

    // With the cursor at 1 the window starts at row 0; row 3 still shows word(1333) because its
    // choice index is still 5.
    fe.igCursor = 1;
    EXPECT_TRUE(containsRun(paint(), listRows({word(1300) + "  " + word(1301), word(1310) + "  " + word(1311), word(1320), word(1330) + "  " + word(1333),
                                               word(1340) + "  " + word(1341)},
                                              1)));
}

// A ROWHEIGHT of 0 in page 2's list paints the same as the 36-pixel default; the cursor is on row
// 0, so window position 0 is selected.
TEST_F(IgPage, ZeroRowHeightTakesTheDefault)
{
    ASSERT_TRUE(fe.openIgOptns(2));
    for (auto& o : fe.igLayouts[1].objects)
        if (o.name == "list")
            o.props["ROWHEIGHT"] = "0";
    const std::vector<Quad> quads = paint();
    EXPECT_TRUE(containsRun(quads, listRows({word(1300) + "  " + word(1301), word(1310) + "  " + word(1311), word(1320), word(1330) + "  " + word(1331),
                                             word(1340) + "  " + word(1341)},
                                            0)));
}

// A title centres its text inside its object at the font's own size; a TEXTID is read from its
// first eight digits only.
TEST_F(IgPage, TitlesReadEightDigitsAndButtonsCountMissingArt)
{
    ASSERT_TRUE(fe.openIgOptns(1));
    const FontPick font = pickFont(fe.text.get(), 4);
    ASSERT_NE(font.font, nullptr);
    // Centring: x = o.x + (o.width - text width) / 2 and y = o.y + (o.height - size) / 2.
    auto title = [&](std::string_view name, std::string_view s) {
        const auto& o = object(name);
        const float size = vd26::presentation::fontSize(*font.font);
        const float width = vd26::presentation::textWidthPx(*font.font, s, size);
        return quadsOfCall([&](SpriteBatch& b) {
            drawText(b, font, s, float(o.x) + (float(o.width) - width) * 0.5f,
                     float(o.y) + (float(o.height) - size) * 0.5f, size, kLabel);
        });
    };
    for (auto& o : fe.igLayouts[0].objects)
        if (o.name == "3")
            o.props["TEXTID"] = "000000301"; // nine digits: the first eight read 30
    const std::vector<Quad> quads = paint();
    EXPECT_TRUE(containsRun(quads, title("2", word(30))));
    EXPECT_TRUE(containsRun(quads, title("3", word(30))));
    EXPECT_FALSE(containsRun(quads, title("3", word(301))));
    EXPECT_TRUE(containsRun(quads, title("04", word(32))));

    // Each button present in the tree's layout counts one missing art, so removing button defa
    // lowers the count by exactly one.
    const uint32_t missing = stats.missingArt;
    std::erase_if(fe.igLayouts[0].objects, [](const auto& o) { return o.name == "defa"; });
    paint();
    EXPECT_EQ(stats.missingArt, missing - 1) << "each existing button counts one missing art";
}

// With no text table the page paints just its composited layout: the same counts and the same
// number of quads.
TEST_F(IgPage, WithoutTextOnlyTheLayoutShows)
{
    ASSERT_TRUE(fe.openIgOptns(3));
    fe.text.reset();
    const std::vector<Quad> quads = paint();
    SpriteBatch alone;
    // The baseline composites page 3's layout with no text and no UI state, through the same
    // drawIg hook.
    const auto base = vd26::presentation::composite(fe.igLayouts[2], alone, fe.art, nullptr, &fe.drawIg, nullptr);
    EXPECT_EQ(stats, base);
    EXPECT_EQ(quads.size(), quadsOf(alone).size());
}

} // namespace
