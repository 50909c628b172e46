// Pop-ups, history boards, credits and cheats on the synthetic tree, on
// decoded quads: selected buttons, captions, the controller pop-up's pad and
// bars, finals by row, flags by team id, the credits' lines and the cheats'
// marks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "app/frontend/fe_kit.hpp"
#include "app/frontend/pad_axes.hpp"
#include "app/frontend/paints_like.hpp"
#include "app/frontend/screen_text.hpp"
#include "core/format.hpp"
#include "synthtree/tree_texts.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"

namespace {

// The tree's text of a string id.
std::string word(int id)
{
    // Expected strings come from the synthetic tree's own text table.
    return vd26::synthtree::syntheticText(id);
}

using namespace vd26::app;
using testkit::containsRun;
using testkit::plainQuads;
using testkit::Quad;
using testkit::quadsOf;
using testkit::quadsOfCall;
using vd26::presentation::FeDrawStats;
using vd26::render::SpriteBatch;

// Pads by instance id with their axis 0; a removed pad is simply erased.
class FakePads : public PadAxisSource {
public:
    // Ids come back in ascending order because the map is sorted; that order decides which pad
    // counts as the first open one.
    std::vector<int> openPads() const override
    {
        std::vector<int> ids;
        for (const auto& [id, value] : pads)
            ids.push_back(id);
        return ids;
    }
    // Counts every read; an id missing from the map reads as no value, axis 0 gives the stored
    // value and every other axis 0.
    std::optional<int> axis(int id, int a) const override
    {
        ++reads;
        const auto it = pads.find(id);
        if (it == pads.end())
            return std::nullopt;
        return a == 0 ? it->second : 0;
    }
    // Instance id to axis-0 value; a test replaces the whole map to model pads coming and going
    // between frames.
    std::map<int, int> pads;
    // Mutable so that the const axis read can still count.
    mutable int reads = 0;
};

// A team with only its id set; the name and flag lookups below match on id alone.
vd26::formats::FcdbTeam teamWithId(uint16_t id)
{
    vd26::formats::FcdbTeam team;
    team.id = id;
    return team;
}

class Screens : public testing::Test {
protected:
    // Paints through the given member painter, keeping its counts in stats, and returns the
    // decoded quads.
    std::vector<Quad> paint(FeDrawStats (FeFlow::*painter)(SpriteBatch&) const)
    {
        return testkit::paintScreen(fe, painter, stats);
    }
    // What paintCaption draws for the object of the layout.
    std::vector<Quad> caption(const vd26::formats::ScreenLayout& layout, std::string_view name, std::string_view s)
    {
        const vd26::formats::LayoutObject* o = layout.object(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? quadsOfCall([&](SpriteBatch& b) { fe.paintCaption(*o, s, b); }) : std::vector<Quad>{};
    }
    // The texture of a shape from INGAME.FSH under ..\global\.
    uint32_t ingameShape(const char* name)
    {
        return fe.art.shape("..\\global\\", "INGAME.FSH", name, -1).texture;
    }

    testkit::Fe kit;
    FeFlow& fe = *kit.fe;
    FeDrawStats stats;
};

// Choice 1 selects the affirmative button and 0 the other; each popup has its own message id in
// txt0.
TEST_F(Screens, QuitPopupsSelectTheirButtonByChoice)
{
    struct Case {
        const char* popup;
        int choice;
        const char* selected;
        const char* other;
        int message;
    };
    const Case cases[] = {
        {"feflow37", 1, "yes", "no", 220},
        {"feflow37", 0, "no", "yes", 220},
        {"feflow10", 1, "ok_1", "canc", 232},
        {"feflow10", 0, "canc", "ok_1", 232},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " " + c.selected);
        ASSERT_TRUE(fe.openPopup(c.popup, true));
        fe.popupChoice = c.choice;
        // popupId tells the two quit popups apart and so picks which layout's objects to look up.
        const vd26::formats::ScreenLayout& layout = fe.popupId == 37 ? fe.layout37 : fe.layout10;
        const std::vector<Quad> quads = paint(&FeFlow::drawPopup);
        // The selected button shows its highlighted shape, the other its normal one.
        auto shapeAt = [&](const char* name) {
            const auto* o = layout.object(name);
            for (const Quad& q : quads)
                if (q.texture != 0 && q.dst.x == float(o->x) && q.dst.y == float(o->y))
                    return q.texture;
            return 0u;
        };
        const auto* sel = layout.object(c.selected);
        const auto* oth = layout.object(c.other);
        // The texture the object's own VPATH, file and shape property resolve to; the properties
        // must be present.
        auto shapeOf = [&](const vd26::formats::LayoutObject* o, const char* key) {
            return fe.art.shape(*o->prop("VPATH"), o->fname, *o->prop(key), -1).texture;
        };
        EXPECT_EQ(shapeAt(c.selected), shapeOf(sel, "HILITEDSHAPEID"));
        EXPECT_EQ(shapeAt(c.other), shapeOf(oth, "SHAPEID"));
        EXPECT_TRUE(containsRun(quads, caption(layout, "txt0", word(c.message))));
        // The help pane drawn for the selected button must also appear in the painting.
        EXPECT_TRUE(containsRun(quads, quadsOfCall([&](SpriteBatch& b) {
            FeDrawStats s;
            fe.drawHelpPane(layout, b, s, c.selected);
        })));
        // Closes the popup so the next case opens it afresh.
        fe.back();
    }
}

// A message popup paints its whole composited layout plus the cursor, nothing else.
TEST_F(Screens, MessagePopupsDrawTheirWholeLayoutAndTheCursor)
{
    for (const char* name : {"mesg", "feflow86"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fe.openPopup(name, false)) << fe.loadError;
        const std::vector<Quad> quads = paint(&FeFlow::drawPopup);
        SpriteBatch expected;
        vd26::presentation::FeUiState ui;
        // The UI clock mirrors the frame counter times 16, so animated objects land on the same
        // frame as the painter's.
        ui.clock = fe.frameCounter * 16;
        FeDrawStats want = vd26::presentation::composite(fe.popupLayout, expected, fe.art, fe.text.get(), nullptr, &ui);
        // The cursor is drawn after the layout and adds to the same counts.
        fe.drawCursor(expected, want);
        EXPECT_EQ(stats, want);
        EXPECT_TRUE(containsRun(quads, quadsOf(expected)));
        EXPECT_EQ(quads.size(), quadsOf(expected).size());
        fe.back();
    }
}

// Choice 1 shows btnd and 0 shows btnn, stretched to 96 by 24 at okay's corner, with the caption
// word(1256).
TEST_F(Screens, InGameConfirmationShowsItsButtonShapeByChoice)
{
    ASSERT_TRUE(fe.openPopup("igconsel", false)) << fe.loadError;
    const auto* okay = fe.popupLayout.object("okay");
    ASSERT_NE(okay, nullptr);
    for (int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        fe.popupChoice = choice;
        const std::vector<Quad> quads = paint(&FeFlow::drawPopup);
        const uint32_t shape = ingameShape(choice == 1 ? "btnd" : "btnn");
        ASSERT_NE(shape, 0u);
        EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [&](const Quad& q) {
            return q.texture == shape && q.dst == glm::vec4(okay->x, okay->y, 96, 24);
        }));
        EXPECT_TRUE(containsRun(quads, caption(fe.popupLayout, "okay", word(1256))));
    }
    // Without the art the shape counts as missing, once. The art file is
    // found from anywhere in the tree, so it leaves the tree's index as well.
    fe.popupLayout.objects[size_t(fe.popupLayout.object("okay") - fe.popupLayout.objects.data())].props["VPATH"] =
        "nowhere";
    const uint32_t before = stats.missingArt;
    // The index is built on first use, so it is built here before the ingame entry is erased.
    if (!fe.art.indexed)
        fe.art.indexTree();
    ASSERT_EQ(fe.art.index.erase("ingame"), 1u);
    // Both caches are cleared so the shape cannot be served from an earlier lookup.
    fe.art.fileCache.clear();
    fe.art.shapeCache.clear();
    paint(&FeFlow::drawPopup);
    // The missing shape adds exactly one to missingArt.
    EXPECT_EQ(stats.missingArt, before + 1);
}

// The pop-up reads the stick of one held pad; with no pad it shows the keyboard text, and
// controlPad -1 means none is held.
TEST_F(Screens, ControllerPopupReadsThePadStick)
{
    ASSERT_TRUE(fe.openPopup("control1", false)) << fe.loadError;
    FakePads pads;
    auto ctx1 = [&](std::string_view s) { return caption(fe.popupLayout, "ctx1", s); };

    // No source, then a source without pads: the keyboard text.
    EXPECT_TRUE(containsRun(paint(&FeFlow::drawPopup), ctx1("kbd")));
    fe.padAxes = &pads;
    EXPECT_TRUE(containsRun(paint(&FeFlow::drawPopup), ctx1("kbd")));
    EXPECT_EQ(fe.controlPad, -1);

    // Each step is one frame: the pads open then, the text ctx1 must show and the pad id held
    // afterwards.
    struct Step {
        const char* what;
        std::map<int, int> pads;
        std::string shown;
        int held;
    };
    // 16384 of 32768 gives 50% and -32768 gives 100%; a held pad is kept while a lower id appears,
    // 100 reads 0%, and once removed the keyboard shows for that frame before the lowest open id
    // is taken.
    const Step steps[] = {
        {"first open pad taken", {{4, 16384}, {9, 0}}, "AX 50%", 4},
        {"full left reads 100", {{4, -32768}, {9, 0}}, "AX 100%", 4},
        {"the pad is kept while others come", {{2, 32767}, {4, 100}, {9, 0}}, "AX 0%", 4},
        {"removed: the keyboard text that frame", {{2, 32767}, {9, 0}}, "kbd", -1},
        {"then the first open pad again", {{2, 32767}, {9, 0}}, "AX 100%", 2},
        {"all gone", {}, "kbd", -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        pads.pads = s.pads;
        const std::vector<Quad> quads = paint(&FeFlow::drawPopup);
        EXPECT_TRUE(containsRun(quads, ctx1(s.shown)));
        EXPECT_EQ(fe.controlPad, s.held);
    }
}

// Four bars in the bar colour, 40 pixels apart from y 172 and each 3 high, with the gravity
// percentages, ctx0's text and two counts as captions.
TEST_F(Screens, ControllerPopupBarsAndTexts)
{
    ASSERT_TRUE(fe.openPopup("control1", false)) << fe.loadError;
    const std::vector<Quad> quads = paint(&FeFlow::drawPopup);
    // 1ls is 108 wide: (108 - 8) x 80 / 100; 2ls is 12 wide: 4 x 65 is below 500, the minimum 4.
    const std::vector<Quad> bars = plainQuads(quads, 0xFF5AECFFu);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0].dst, glm::vec4(224, 172, 80, 3));
    EXPECT_EQ(bars[1].dst, glm::vec4(224, 212, 153, 3));
    EXPECT_EQ(bars[2].dst, glm::vec4(224, 252, 4, 3));
    EXPECT_EQ(bars[3].dst, glm::vec4(224, 292, 121, 3));
    for (const auto& [name, s] : std::vector<std::pair<const char*, std::string>>{
             {"grv0", "80%"}, {"grv2", "65%"}, {"ctx0", word(258)}, {"npll", "3"}, {"nplr", "5"}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(containsRun(quads, caption(fe.popupLayout, name, s)));
    }
}

TEST_F(Screens, TeamNamesAndFlagFilesById)
{
    vd26::formats::FcdbDatabase db;
    // The team index in the database, not the id, picks the name and the flag: ids 5, 47, 47 and
    // 39 sit at indices 0 to 3.
    for (uint16_t id : {5, 47, 47, 39})
        db.teams.push_back(teamWithId(id));
    fe.teamDb = db;
    fe.teamNames = {"Five", "", "Second 47"};
    struct Case {
        uint16_t id;
        std::string name;
        std::string flag;
    };
    // id 47 takes the first match, index 1, whose empty name falls back even though index 2 has
    // one; id 39's index 3 has no name; ids not present give the fallback and no flag.
    const Case cases[] = {
        {5, "Five", "F000"},
        {47, "Italy", "F001"}, // the first team with the id has no name
        {39, "Italy", "F003"}, // its index is past the names
        {0, "Italy", ""},
        {861, "Italy", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(fe.vdTeamName(c.id, "Italy"), c.name);
        EXPECT_EQ(fe.vdFlagFile(c.id), c.flag);
    }
    // Without a database every id gives the fallback name and no flag.
    fe.teamDb.reset();
    EXPECT_EQ(fe.vdTeamName(5, "Fallback"), "Fallback");
    EXPECT_EQ(fe.vdFlagFile(5), "");
}

TEST_F(Screens, HistoryBoardsShowTheFinalOfTheRow)
{
    // Only index 12 carries Italy's id 47, so only it has a stored name and a flag F012.
    ASSERT_TRUE(fe.openHistory(0));
    // One team of the database carries Italy's id: its name and flag show; the
    // other finalist of 1934 has none.
    vd26::formats::FcdbDatabase db;
    for (uint16_t id = 0; id < 13; ++id)
        db.teams.push_back(teamWithId(uint16_t(id == 12 ? 47 : 1000 + id)));
    fe.teamDb = db;
    fe.teamNames.assign(13, "");
    fe.teamNames[12] = "Stored Italy";

    struct Case {
        int row;
        const char* year;
        const char* left;
        const char* right;
        const char* goals[2];
    };
    // Row -1 shows the first final, 1930; rows 1 and 12 show the 1934 and 1970 finals.
    const Case cases[] = {
        {12, "1970", "Brazil", "Stored Italy", {"4", "1"}},
        {-1, "1930", "Uruguay", "Argentina", {"4", "2"}},
        {1, "1934", "Stored Italy", "Czechoslovakia", {"2", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Screen 90 shows year, names and goals; screen 91 shows the names in its own objects.
        fe.historyScreen = 90;
        fe.historyRow = c.row;
        std::vector<Quad> quads = paint(&FeFlow::drawHistory);
        EXPECT_TRUE(containsRun(quads, caption(fe.layout90, "year", c.year)));
        EXPECT_TRUE(containsRun(quads, caption(fe.layout90, "ltnm", c.left)));
        EXPECT_TRUE(containsRun(quads, caption(fe.layout90, "rtnm", c.right)));
        EXPECT_TRUE(containsRun(quads, caption(fe.layout90, "ltsc", c.goals[0])));
        EXPECT_TRUE(containsRun(quads, caption(fe.layout90, "rtsc", c.goals[1])));
        fe.historyScreen = 91;
        quads = paint(&FeFlow::drawHistory);
        EXPECT_TRUE(containsRun(quads, caption(fe.layout91, "tltx", c.left)));
        EXPECT_TRUE(containsRun(quads, caption(fe.layout91, "trtx", c.right)));
    }

    // 1934: Italy's flag F012 on shdl, Czechoslovakia counts one missing art.
    fe.historyScreen = 90;
    fe.historyRow = 1;
    const std::vector<Quad> quads = paint(&FeFlow::drawHistory);
    SpriteBatch base;
    const FeDrawStats layoutOnly =
        vd26::presentation::composite(fe.layout90, base, fe.art, fe.text.get(), &fe.draw90, nullptr);
    // Over the layout alone, the 1934 final adds one drawn shape, Italy's flag, and one missing
    // art, the other finalist's.
    EXPECT_EQ(stats.shapes, layoutOnly.shapes + 1);
    EXPECT_EQ(stats.missingArt, layoutOnly.missingArt + 1);
    const uint32_t flag = fe.art.shape("..\\global\\", "F012", "f000", -1).texture;
    ASSERT_NE(flag, 0u);
    const auto* shdl = fe.layout90.object("shdl");
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [&](const Quad& q) {
        // The flag is shape f000 of F012, drawn at shdl's corner at 24 by 16.
        return q.texture == flag && q.dst == glm::vec4(shdl->x, shdl->y, 24, 16);
    }));
}

// Without a text table the history screen equals its composited layout with the draw90 hook: same
// counts, same quad count.
TEST_F(Screens, HistoryWithoutTextShowsTheLayoutOnly)
{
    ASSERT_TRUE(fe.openHistory(3));
    fe.text.reset();
    const std::vector<Quad> quads = paint(&FeFlow::drawHistory);
    SpriteBatch base;
    EXPECT_EQ(stats, vd26::presentation::composite(fe.layout90, base, fe.art, nullptr, &fe.draw90, nullptr));
    EXPECT_EQ(quads.size(), quadsOf(base).size());
}

TEST_F(Screens, CreditsLinesAndTheirLifetime)
{
    // Four lines, word(508) to word(511), at x 180 and 22 pixels apart from y 240.
    fe.openCredits();
    const FontPick font = pickFont(fe.text.get(), 4);
    const std::vector<Quad> quads = paint(&FeFlow::drawCredits);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::vector<Quad> line = quadsOfCall(
            [&](SpriteBatch& b) { drawText(b, font, word(508 + i), 180, float(240 + 22 * i), 13, 0xFFEBEBEBu); });
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(containsRun(quads, line));
    }
    // The front end paints the credits for 540 frames after opening them.
    fe.hubActive = false;
    // Reopening restarts the credits' lifetime before counting frames.
    fe.openCredits();
    // Frames 1 to 539 through drawCurrent, so the next paint is frame 540.
    for (int frame = 1; frame < 540; ++frame) {
        SpriteBatch b;
        fe.drawCurrent(b);
    }
    // paintsLike restores the frame counter between its two paints; on frame 540 drawCurrent still
    // paints the credits, and on the next it no longer does.
    EXPECT_TRUE(testkit::paintsLike(fe, &FeFlow::drawCredits)); // frame 540
    EXPECT_FALSE(testkit::paintsLike(fe, &FeFlow::drawCredits));
    EXPECT_FALSE(fe.creditsOpen);
}

TEST_F(Screens, CheatsMarkTheCursorAndSkipLabelsWithoutButtons)
{
    // 0x9 sets bits 0 and 3, so toggles 0 and 3 are ticked.
    ASSERT_TRUE(fe.openCheats(0x9));
    fe.cheatCursor = 3;
    const std::vector<Quad> quads = paint(&FeFlow::drawCheats);
    const auto* btn3 = fe.layout95.object("btn3");
    const std::vector<Quad> bar = plainQuads(quads, 0x4660E8FFu);
    ASSERT_EQ(bar.size(), 1u);
    // The cursor bar frames btn3 with 3 pixels of margin left and right and 2 above and below.
    EXPECT_EQ(bar[0].dst, glm::vec4(btn3->x - 3, btn3->y - 2, btn3->width + 6, btn3->height + 4));
    const auto* help = fe.layout95.object("help");
    const std::vector<Quad> fill = plainQuads(quads, 0x96060A0Cu);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].dst, glm::vec4(help->x, help->y, help->width, help->height));
    // The help text is the label of the cursor's row, txt3.
    EXPECT_TRUE(containsRun(quads, caption(fe.layout95, "help", "Skeleton Players")));
    EXPECT_TRUE(containsRun(quads, caption(fe.layout95, "titl", "Cheats")));
    EXPECT_TRUE(containsRun(quads, caption(fe.layout95, "txt3", "Skeleton Players")));

    // Toggles 0 and 3 ticked; btn5 is absent from the tree's layout.
    ASSERT_EQ(fe.layout95.object("btn5"), nullptr);
    const auto* btn0 = fe.layout95.object("btn0");
    const uint32_t on = fe.art.shape(*btn0->prop("VPATH"), "INGAME", "ckon", -1).texture;
    const uint32_t off = fe.art.shape(*btn0->prop("VPATH"), "INGAME", "ckof", -1).texture;
    int ticked = 0, unticked = 0;
    for (const Quad& q : quads) {
        ticked += q.texture == on;
        unticked += q.texture == off;
    }
    // Seven toggles are drawn, two ticked and five not, since btn5 is absent.
    EXPECT_EQ(ticked, 2);
    EXPECT_EQ(unticked, 5);
    const std::vector<Quad> txt5 = caption(fe.layout95, "txt5", "Silly Moves");
    // The check is skipped when the expected caption paints nothing; otherwise a label without its
    // button must not be drawn.
    if (!txt5.empty()) {
        EXPECT_FALSE(containsRun(quads, txt5));
    }
}

} // namespace
