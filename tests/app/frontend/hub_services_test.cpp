// The painting services every screen shares (text test, help pane, captions,
// cursor, roster rows) on layouts built in code, with the synthetic tree's
// fonts and language strings; what they draw is read back as quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/frontend/fe_kit.hpp"
#include "app/frontend/screen_text.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_texts.hpp"
#include "formats/palette.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/objects.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "presentation/compositor/widgets.hpp"
#include "presentation/match/text.hpp"
#include "render/batches.hpp"

namespace vd26::app {
namespace {

// The tree's text of a string id.
std::string word(int id)
{
    // Expected strings come from the synthetic tree's own text table. The same ids are the ones
    // the layouts below put in their HELP properties, so a case and the front end read one source.
    return vd26::synthtree::syntheticText(id);
}

using formats::LayoutObject;
using formats::ScreenLayout;
using presentation::FeDrawStats;
using presentation::FeText;
using presentation::testkit::layoutObject;
using presentation::testkit::Quad;
using presentation::testkit::quadsOf;
using render::SpriteBatch;

// One front end on the synthetic tree for the whole program.
FeFlow& fe()
{
    // One renderer and one flow serve every test in the program, so each test that changes a field
    // of the flow puts it back before it ends. The renderer is declared first, so it is built
    // first and destroyed after the flow that holds a reference to it.
    static presentation::testkit::RecordingRenderer renderer;
    static const std::unique_ptr<FeFlow> flow = std::make_unique<FeFlow>(renderer, fixtures::sharedTree(), "eng");
    return *flow;
}

// Left and right edge of the quads drawn.
std::pair<float, float> extent(const std::vector<Quad>& quads)
{
    // The quads must not be empty, because front() seeds both edges. Every caller asserts a count
    // first. The right edge is x plus the width in dst.z: a quad at x 12 with width 7 reaches 19.
    float left = quads.front().dst.x, right = left;
    for (const Quad& q : quads) {
        left = std::min(left, q.dst.x);
        right = std::max(right, q.dst.x + q.dst.z);
    }
    return {left, right};
}

// Ink from left to right centred in [x, x + width): the spare width split
// evenly, or with the odd pixel on the left, so every glyph stays on a whole
// pixel.
void expectCentredOnAWholePixel(float left, float right, float x, float width)
{
    // Example: in a pane at x 100 that is 440 wide, ink 101 wide leaves 339 spare. That splits as
    // 170 before and 169 after, which passes. 169 before and 170 after would fail.
    EXPECT_EQ(left, std::floor(left));
    const float before = left - x, after = x + width - right;
    EXPECT_TRUE(before == after || before == after + 1) << before << " before, " << after << " after";
}

// Puts another text kit (or none) into the front end for a scope.
class TextSwap {
public:
    // The front end's own kit is moved out here and moved back in the destructor. Without that,
    // every later test on the shared flow would find the swapped kit, or none.
    explicit TextSwap(std::unique_ptr<FeText> other) : saved_(std::move(fe().text)) { fe().text = std::move(other); }
    ~TextSwap() { fe().text = std::move(saved_); }

private:
    std::unique_ptr<FeText> saved_;
};

TEST(FePaint, TextNeedsTheFaceFontAndStrings)
{
    // The shared tree supplies both the face font and the strings. A kit built on a path with no
    // tree still exists as an object, yet it does not count as available text.
    EXPECT_TRUE(fe().textAvailable());
    {
        TextSwap none(nullptr);
        EXPECT_FALSE(fe().textAvailable());
    }
    {
        TextSwap bare(std::make_unique<FeText>(*fe().renderer, "/nonexistent/vd26-tree", "eng"));
        EXPECT_FALSE(fe().textAvailable());
    }
}

// The count of strings gives one value just past the table, which the no-help values below use.
TEST(FePaint, HelpPaneShowsTheNamedStringCentredInItsPane)
{
    const FeText& text = *fe().text;
    const size_t count = text.strings.strings.size();
    ScreenLayout layout;
    layout.objects = {
        layoutObject(2, "save", 300, 100, 80, 20, {{"HELP", "25"}}),
        layoutObject(1, "help", 100, 400, 440, 30),
        layoutObject(2, "own", 50, 50, 100, 40, {{"HELP", "26"}, {"HELPPANEID", "nowhere"}}),
        layoutObject(2, "side", 50, 50, 100, 40, {{"HELP", "27"}, {"HELPPANEID", "pane2"}}),
        layoutObject(1, "pane2", 10, 200, 200, 17),
    };
    // Each case names the object selected and the pane its text should land in. Judging by the
    // cases, the text sits (pane height − 16) / 2 below the pane top, truncated: 30 gives 7, 40
    // gives 12 and 17 gives 0.
    struct Case {
        const char* what;
        std::string selected;
        float paneX, paneW, y; // the pane the text lands in
        std::string string;
    };
    // "SAVE" selects the object named "save", so the match ignores case. A HELPPANEID that names
    // no object falls back to the selected object's own rectangle.
    const Case cases[] = {
        {"the layout's help object", "SAVE", 100, 440, 400 + 7, word(25)},
        {"a pane that does not exist: the object itself", "own", 50, 100, 50 + 12, word(26)},
        {"a named pane; (17 - 16) / 2 truncates to 0", "side", 10, 200, 200, word(27)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteBatch batch;
        FeDrawStats stats;
        fe().drawHelpPane(layout, batch, stats, c.selected);
        const auto quads = quadsOf(batch);
        EXPECT_EQ(stats, (FeDrawStats{.texts = 1}));
        // The help text uses font slot 4 at size 14. Expected glyphs are laid out at x 0 and
        // compared by their offset from the first glyph, because centring shifts the whole run
        // sideways.
        const FontPick pick = pickFont(&text, 4);
        const auto expected = presentation::layoutText(*pick.font, c.string, 0, c.y, 14, 0xFF60E8FFu);
        // A glyph a byte, spaces left out.
        ASSERT_EQ(quads.size(), c.string.size() - size_t(std::count(c.string.begin(), c.string.end(), ' ')));
        ASSERT_EQ(quads.size(), expected.size());
        const auto [left, right] = extent(quads);
        expectCentredOnAWholePixel(left, right, c.paneX, c.paneW);
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_EQ(quads[i].texture, pick.texture);
            EXPECT_EQ(quads[i].color, 0xFF60E8FFu);
            EXPECT_FLOAT_EQ(quads[i].dst.y, expected[i].dst[1]);
            EXPECT_FLOAT_EQ(quads[i].dst.x - quads[0].dst.x, expected[i].dst[0] - expected[0].dst[0]);
        }
    }

    // Values that name no help text.
    const std::vector<std::string> noHelp = {"0", "-1", "x", "", " 5", std::to_string(count), "99999999999"};
    for (const std::string& help : noHelp) {
        SCOPED_TRACE(help);
        ScreenLayout one;
        one.objects = {layoutObject(2, "save", 300, 100, 80, 20, {{"HELP", help}})};
        SpriteBatch batch;
        FeDrawStats stats;
        fe().drawHelpPane(one, batch, stats, "save");
        EXPECT_TRUE(batch.vertices.empty());
        EXPECT_EQ(stats, FeDrawStats{});
    }
    // String 19 of the tree is empty; no selection; an unknown object;
    // no text kit.
    ScreenLayout last;
    // Each tuple pairs a layout, a selection and whether a text kit is present. The true cases
    // swap in a fresh kit on the shared tree, so only the one false case removes text.
    last.objects = {layoutObject(2, "save", 300, 100, 80, 20, {{"HELP", "19"}})};
    for (auto [layoutUsed, selected, withText] : {std::tuple{&last, "save", true}, std::tuple{&layout, "", true},
                                                  std::tuple{&layout, "nothing", true},
                                                  std::tuple{&layout, "save", false}}) {
        SCOPED_TRACE(selected);
        TextSwap swap(withText ? std::make_unique<FeText>(*fe().renderer, fixtures::sharedTree(), "eng") : nullptr);
        SpriteBatch batch;
        FeDrawStats stats;
        fe().drawHelpPane(*layoutUsed, batch, stats, selected);
        EXPECT_TRUE(batch.vertices.empty());
        EXPECT_EQ(stats, FeDrawStats{});
    }
}

// The palette is global, so the test's 16-entry palette is swapped in here and the saved one
// restored before the remaining checks.
TEST(FePaint, CaptionsAreCentredInTheirSlotAndPaletteColour)
{
    const FeText& text = *fe().text;
    const std::vector<formats::Rgba> saved = formats::globalPalette();
    std::vector<formats::Rgba> palette(16, formats::Rgba{200, 200, 200, 255});
    // A NORMALCOLOUR entry is used only when its red, green and blue sum to more than 240. At 240
    // the caption keeps the default 0xFFBEECFF.
    palette[3] = {80, 80, 80, 255}; // sums to 240: too dark
    palette[4] = {80, 80, 81, 255}; // 241
    formats::setGlobalPalette(palette);

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> props;
        int slot; // the font expected
        uint32_t color;
    };
    // The second case shows the packing: {80, 80, 81} becomes 0xFF515050, alpha in the top byte
    // and red in the lowest. Index 16 is past the 16 entries, and slot 9 has no font, so the kit's
    // face font and texture are used.
    const Case cases[] = {
        {"default slot 4, no colour", {}, 4, 0xFFBEECFFu},
        {"slot 2, palette sum 241", {{"FONTID", "2"}, {"NORMALCOLOUR", "4"}}, 2, 0xFF515050u},
        {"palette sum 240", {{"NORMALCOLOUR", "3"}}, 4, 0xFFBEECFFu},
        {"index past the palette", {{"NORMALCOLOUR", "16"}}, 4, 0xFFBEECFFu},
        {"slot 9 has no font: the face font", {{"FONTID", "9"}}, -1, 0xFFBEECFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LayoutObject object = layoutObject(1, "cap", 200, 300, 240, 40, c.props);
        SpriteBatch batch;
        // "Kick Off" has eight bytes and one space, so seven glyph quads. paintCaption returns the
        // same count.
        EXPECT_EQ(fe().paintCaption(object, "Kick Off", batch), 7);
        const auto quads = quadsOf(batch);
        ASSERT_EQ(quads.size(), 7u);
        const formats::FfnFont& font = c.slot >= 0 ? *text.face(c.slot) : *text.faceFont;
        const uint32_t texture = c.slot >= 0 ? text.faceTexture(c.slot) : text.faceTextureId;
        const float size = presentation::fontSize(font);
        // Unlike the help pane, the caption's vertical offset is not truncated: (40 − size) / 2
        // stays fractional.
        const auto expected = presentation::layoutText(font, "Kick Off", 0, 300 + (40 - size) * 0.5f, size, c.color);
        const auto [left, right] = extent(quads);
        expectCentredOnAWholePixel(left, right, 200, 240);
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_EQ(quads[i].texture, texture);
            EXPECT_EQ(quads[i].color, c.color);
            EXPECT_FLOAT_EQ(quads[i].dst.y, expected[i].dst[1]);
            EXPECT_FLOAT_EQ(quads[i].dst.z, expected[i].dst[2]);
        }
    }
    formats::setGlobalPalette(saved);

    const LayoutObject object = layoutObject(1, "cap", 0, 0, 100, 20);
    SpriteBatch batch;
    // The empty string and the missing kit both return zero and share one batch, so the final
    // check covers both calls.
    EXPECT_EQ(fe().paintCaption(object, "", batch), 0);
    TextSwap none(nullptr);
    EXPECT_EQ(fe().paintCaption(object, "Kick Off", batch), 0);
    EXPECT_TRUE(batch.vertices.empty());
}

// Each case turns a cursor size, hot spot and pointer into the expected top-left corner. That
// corner is the pointer minus the hot spot, clamped so the cursor stays within 640 by 480.
TEST(FePaint, CursorSitsOnItsHotSpotInsideTheCanvas)
{
    struct Case {
        int width, height;
        uint16_t hotX, hotY;
        int px, py;
        float x, y;
    };
    // First case: 639 − 0 would overflow, so 640 − 32 = 608 and 480 − 32 = 448. Second: 100 − 5 =
    // 95 and 100 − 3 = 97. Third: −5 and −3 clamp to 0.
    const Case cases[] = {
        {32, 32, 0, 0, 639, 479, 608, 448}, // kept inside the canvas
        {12, 16, 5, 3, 100, 100, 95, 97},   // the hot spot on the pointer
        {12, 16, 5, 3, 0, 0, 0, 0},         // kept inside at the top left
        {12, 16, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        FeFlow& f = fe();
        f.cursor.width = c.width;
        f.cursor.height = c.height;
        f.cursor.hotX = c.hotX;
        f.cursor.hotY = c.hotY;
        // Texture 9 is any non-zero id. Zero means the flow has no cursor, which the check after
        // the loop relies on.
        f.cursorTexture = 9;
        f.pointerX = c.px;
        f.pointerY = c.py;
        SpriteBatch batch;
        FeDrawStats stats;
        f.drawCursor(batch, stats);
        const auto quads = quadsOf(batch);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].texture, 9u);
        EXPECT_EQ(quads[0].dst, glm::vec4(c.x, c.y, float(c.width), float(c.height)));
        EXPECT_EQ(quads[0].uv, glm::vec4(0, 0, 1, 1));
        EXPECT_EQ(quads[0].color, 0xFFFFFFFFu);
        EXPECT_EQ(stats, (FeDrawStats{.cursors = 1}));
    }
    FeFlow& f = fe();
    const presentation::FeCursor saved = f.cursor;
    const uint32_t savedTexture = f.cursorTexture;
    // With texture zero the cursor draws nothing and counts nothing, whatever the pointer.
    f.cursorTexture = 0;
    SpriteBatch batch;
    FeDrawStats stats;
    f.drawCursor(batch, stats);
    EXPECT_TRUE(batch.vertices.empty());
    EXPECT_EQ(stats, FeDrawStats{});
    f.cursor = saved;
    f.cursorTexture = savedTexture;
    f.pointerX = f.pointerY = 0;
}

TEST(FePaint, RosterRowsShowNumberNameAndKit)
{
    FeFlow& pool = fe();
    const auto savedDb = pool.teamDb;
    const auto savedIds = pool.poolIds;
    const auto savedNames = pool.playerNames;
    // Team 40's roster slot 0 holds id 0 as an empty slot. Slots 1 and 2 hold players 5 and 6, and
    // slot 3 lies past the roster. The kit's last entry, colour index 30, is the one expected in
    // kNoKitColor.
    formats::FcdbDatabase db;
    formats::FcdbTeam team;
    team.id = 40;
    team.roster = {0, 5, 6};
    team.kit = {0, 1, 2, 30};
    db.teams = {team};
    db.players.resize(2);
    db.players[0].id = 5;
    db.players[0].shirtNumber = 7;
    db.players[1].id = 6;
    db.players[1].shirtNumber = 0;
    pool.teamDb = db;
    pool.poolIds = {40};
    pool.poolCount = 1;
    pool.playerNames = {"Ann Lor"};

    const LayoutObject row = layoutObject(1, "pn00", 100, 200, 300, 20);
    struct Case {
        const char* what;
        int slot;
        bool selected;
        uint32_t glyphs; // glyph quads of the caption
        int kitSquares;
    };
    // "#7 Ann Lor" is ten bytes with two spaces, so eight glyphs. Player 6 gets no name from the
    // one-entry name list, and two glyphs are drawn.
    const Case cases[] = {
        {"number and name", 1, false, 8, 3}, // "#7 Ann Lor"
        {"number only, selected", 2, true, 2, 3},
        {"an empty slot", 0, false, 0, 0},
        {"past the roster", 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteBatch batch;
        FeDrawStats stats;
        pool.paintRosterRow(row, batch, c.slot, c.selected, stats);
        const auto quads = quadsOf(batch);
        EXPECT_EQ(stats.texts, c.glyphs);
        // Kit swatches are picked out as untextured 10 by 10 quads, so glyphs and the highlight
        // band are not counted.
        const auto squares = std::count_if(quads.begin(), quads.end(), [](const Quad& q) {
            return q.texture == 0 && q.dst.z == 10 && q.dst.w == 10;
        });
        EXPECT_EQ(squares, c.kitSquares);
        const bool band = std::any_of(quads.begin(), quads.end(),
                                      [](const Quad& q) { return q.color == presentation::kHighlightBarColor; });
        EXPECT_EQ(band, c.selected);
        if (c.kitSquares) {
            // The selected row has one quad more ahead of its swatches, so the same swatch sits
            // one index later.
            EXPECT_EQ(quads[c.selected ? 3 : 2].color, presentation::kNoKitColor); // colour index 30
        }
    }

    // No league-configuration team: nothing at all.
    pool.poolIds = {41};
    SpriteBatch batch;
    FeDrawStats stats;
    pool.paintRosterRow(row, batch, 1, true, stats);
    EXPECT_TRUE(batch.vertices.empty());
    pool.teamDb = savedDb;
    pool.poolIds = savedIds;
    pool.playerNames = savedNames;
}

} // namespace
} // namespace vd26::app

namespace vd26::app {
namespace {

// The hub's buttons as the tree lays them out.
const LayoutObject& hubButton(std::string_view name)
{
    // The name is looked up in the hub layout the tree loaded, and a missing name records a test
    // failure.
    const LayoutObject* o = fe().layout06.object(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
}

TEST(Hub, PointerSelectsOverTheKeyboardAndHeldPresses)
{
    FeFlow& f = fe();
    f.hubCursor = 4; // fe07
    struct Case {
        const char* what;
        int cursor;
        std::string over; // a button's name, or empty for a place on no button
        bool held;
        std::string selected, pressed;
    };
    // The pointer's button wins over the keyboard cursor. A held press marks the selected button
    // pressed, even when the pointer is on no button. Cursor 13 and −1 name no button, so the
    // result depends on the pointer alone.
    const Case cases[] = {
        {"keyboard only", 4, "", false, "fe07", ""},
        {"the pointer wins", 4, "fe11", false, "fe11", ""},
        {"held over a button", 4, "fe11", true, "fe11", "fe11"},
        {"held over nothing presses the keyboard's button", 4, "", true, "fe07", "fe07"},
        {"cursor past the table", 13, "", false, "", ""},
        {"negative cursor", -1, "", true, "", ""},
        {"negative cursor, pointer on a button", -1, "quit", false, "quit", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.hubCursor = c.cursor;
        f.leftHeld = c.held;
        // (2, 470) lies on no hub button. The +40, +12 offset lands inside a button's rectangle.
        if (c.over.empty()) {
            f.pointerX = 2;
            f.pointerY = 470;
        } else {
            f.pointerX = hubButton(c.over).x + 40;
            f.pointerY = hubButton(c.over).y + 12;
        }
        presentation::FeUiState state;
        state.disabled = {"mine"};
        f.hubUiState(state);
        EXPECT_EQ(state.selected, c.selected);
        EXPECT_EQ(state.pressed, c.pressed);
        EXPECT_EQ(state.pointerX, float(f.pointerX));
        EXPECT_EQ(state.pointerY, float(f.pointerY));
        // The hub keeps the caller's entries and appends its own disabled buttons after them.
        EXPECT_EQ(state.disabled, (std::vector<std::string>{"mine", "fe90", "fe04", "fe02", "fe89", "repl"}));
    }
    f.hubCursor = 4;
    f.leftHeld = false;
    f.pointerX = f.pointerY = 0;
}

// The shape drawn at an object's place, by its texture's name.
std::string shapeAt(const SpriteBatch& batch, const LayoutObject& o)
{
    // The cast holds because fe() was built on a recording renderer, whose names map texture ids
    // back to the names they were loaded under. The first textured quad at the object's top-left
    // corner gives the shape.
    const auto& renderer = static_cast<const presentation::testkit::RecordingRenderer&>(*fe().renderer);
    for (const Quad& q : quadsOf(batch))
        if (q.texture != 0 && q.dst.x == float(o.x) && q.dst.y == float(o.y))
            return renderer.names.at(q.texture);
    return "";
}

TEST(Hub, ButtonsShowTheirHoveredPressedAndDisabledLooks)
{
    FeFlow& f = fe();
    // The tree's hub names its objects before their type, which leaves them
    // typeless: made buttons here, they change look.
    std::vector<int> types;
    // The old types are kept so the loop after the checks restores the shared layout.
    for (LayoutObject& o : f.layout06.objects) {
        types.push_back(o.type);
        o.type = 2;
    }
    f.hubCursor = 4;
    f.pointerX = hubButton("fe11").x + 80;
    f.pointerY = hubButton("fe11").y + 18;
    for (bool held : {false, true}) {
        SCOPED_TRACE(held);
        f.leftHeld = held;
        SpriteBatch batch;
        f.drawHub(batch);
        // Hover alone gives the hovered look and a held press gives the pressed one. The
        // keyboard's button keeps the normal look while the pointer is elsewhere, and fe90 shows
        // the disabled look.
        EXPECT_EQ(shapeAt(batch, hubButton("fe11")), held ? "../../global//ingame#bt3d" : "../../global//ingame#bt4n");
        EXPECT_EQ(shapeAt(batch, hubButton("fe07")), "../../global//ingame#bt4n"); // the keyboard's: normal
        EXPECT_EQ(shapeAt(batch, hubButton("fe90")), "../../global//ingame#btnd");
    }
    for (size_t i = 0; i < types.size(); ++i)
        f.layout06.objects[i].type = types[i];
    f.leftHeld = false;
    f.pointerX = f.pointerY = 0;
}

TEST(Hub, FramesStepTheClockAndShowTheSelectedHelp)
{
    FeFlow& f = fe();
    f.hubCursor = 4;
    f.frameCounter = 0;
    f.pointerX = 2;
    f.pointerY = 470;
    // hubUiState reads the frame counter without stepping it, and each drawHub steps it by one.
    // The clock before draw n is therefore 16 × n: 0, 16, 32.
    for (int frame = 0; frame < 3; ++frame) {
        presentation::FeUiState state;
        f.hubUiState(state);
        EXPECT_EQ(state.clock, 16 * frame);
        SpriteBatch batch;
        f.drawHub(batch);
    }
    EXPECT_EQ(f.frameCounter, 3);

    // The hub draws its 18 names; anything else of the layout is hidden.
    SpriteBatch batch;
    const FeDrawStats stats = f.drawHub(batch);
    // An object counts as hidden when its name is not in draw06, the list of names the hub draws.
    size_t others = 0;
    for (const LayoutObject& o : f.layout06.objects)
        others += std::none_of(f.draw06.begin(), f.draw06.end(), [&](const std::string& n) { return n == o.name; });
    EXPECT_EQ(stats.hidden, others);
    EXPECT_EQ(stats.cursors, 1u);

    // fe07's help text (its HELP) in the help strip: one text more than the
    // same frame with the cursor off the table.
    f.hubCursor = 13;
    SpriteBatch none;
    const FeDrawStats noHelp = f.drawHub(none);
    EXPECT_EQ(stats.texts, noHelp.texts + 1);
    f.hubCursor = 4;
    f.pointerX = f.pointerY = 0;
}

TEST(StartMenu, FourRowsWithOrWithoutItsLayout)
{
    FeFlow& f = fe();
    // Each call sets the selected row, then draws the menu into a fresh batch.
    const auto withLayout = [&](int row) {
        f.startRow = row;
        SpriteBatch batch;
        const FeDrawStats stats = f.drawStartMenu(batch);
        return std::pair{quadsOf(batch), stats};
    };
    const FontPick font = pickFont(f.text.get(), 0);
    const char* labels[] = {"Friendly", "League Play", "Cup Competition", "Practise"};
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        f.startLoaded = loaded;
        const auto [quads, stats] = withLayout(1);
        for (int i = 0; i < 4; ++i) {
            // Rows sit 30 pixels apart from y 356. Each mark is 18 by 18 at x 36. The selected row
            // gets one filled square, the others a four-edge outline one pixel thick, with the
            // right edge at 36 + 17 = 53.
            const float y = float(356 + 30 * i);
            std::vector<Quad> marks;
            if (i == 1)
                marks = {Quad{0, {36, y, 18, 18}, {0, 0, 0, 0}, 0xFFFFC85Au}};
            else
                marks = {Quad{0, {36, y, 18, 1}, {0, 0, 0, 0}, 0xDCFFFFFFu},
                         Quad{0, {36, y + 17, 18, 1}, {0, 0, 0, 0}, 0xDCFFFFFFu},
                         Quad{0, {36, y, 1, 18}, {0, 0, 0, 0}, 0xDCFFFFFFu},
                         Quad{0, {53, y, 1, 18}, {0, 0, 0, 0}, 0xDCFFFFFFu}};
            // containsRun needs the marks in this order as one unbroken run, so the edge order
            // top, bottom, left, right is part of what is checked.
            EXPECT_TRUE(testkit::containsRun(quads, marks)) << i;
            SpriteBatch label;
            // Labels start at x 90, two pixels below the row's top, at size 16. The selected row's
            // label is drawn in a different colour.
            drawText(label, font, labels[i], 90, y + 2, 16, i == 1 ? 0xFF60E0FFu : 0xFFEBEBEBu);
            EXPECT_TRUE(testkit::containsRun(quads, quadsOf(label))) << labels[i];
        }
        EXPECT_EQ(stats.cursors, 1u);
        // Without its layout the menu draws only these four labels and the cursor, so the counts
        // match exactly. With the layout, other objects may add more.
        if (!loaded) {
            EXPECT_EQ(stats, (FeDrawStats{.texts = 4, .cursors = 1}));
        }
    }
    // The shared flow gets its layout flag and first row back for later tests.
    f.startLoaded = true;
    f.startRow = 0;
}

} // namespace
} // namespace vd26::app
