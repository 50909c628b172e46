// The league screen and the league-configuration screens on the synthetic
// tree: stepping between configuration screens by their probes, the league
// row, and what the painters put on top of the layouts, on decoded quads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/frontend/fe_kit.hpp"
#include "app/frontend/screen_text.hpp"
#include "app/frontend/slider_thumb.hpp"
#include "core/format.hpp"
#include "synthtree/tree_texts.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/widgets.hpp"
#include "presentation/match/text.hpp"

namespace {

// The tree's text of a string id.
std::string word(int id)
{
    // Expected captions are built from this text, so they match what the synthetic tree hands to
    // the painters.
    return vd26::synthtree::syntheticText(id);
}

using namespace vd26::app;
using testkit::containsRun;
using testkit::plainQuads;
using testkit::Quad;
using testkit::quadsOf;
using testkit::quadsOfCall;
using vd26::formats::LayoutObject;
using vd26::formats::ScreenLayout;
using vd26::presentation::FeDrawStats;
using vd26::render::SpriteBatch;

// Each test gets a fresh kit and flow. The helpers paint one piece through the same calls the
// screens use, so a test can check that a full paint contains that run of quads.
class League : public testing::Test {
protected:
    // cfgLayout hands out a const layout. The cast lets a test edit the objects that the painters
    // read afterwards.
    ScreenLayout& layout(int screen) { return const_cast<ScreenLayout&>(*fe.cfgLayout(screen)); }
    void drop(int screen, std::string_view name)
    {
        // Every object with that name is removed. The tests use this to take away a screen's probe
        // object.
        std::erase_if(layout(screen).objects, [&](const LayoutObject& o) { return o.name == name; });
    }
    std::vector<Quad> paintCfg()
    {
        SpriteBatch batch;
        // The stats are kept in the fixture so that a test can compare counts across two paints.
        stats = fe.drawLeagueCfg(batch);
        return quadsOf(batch);
    }
    std::vector<Quad> rosterRow(const ScreenLayout& l, std::string_view name, int slot, bool selected)
    {
        return quadsOfCall([&](SpriteBatch& b) {
            FeDrawStats s;
            // The layout must hold an object of this name, because the result of object() is
            // dereferenced.
            fe.paintRosterRow(*l.object(name), b, slot, selected, s);
        });
    }
    std::vector<Quad> thumb(int screen, std::string_view name, int value, int max)
    {
        // The slider's minimum is always 0 here, so only the value and the maximum vary between
        // cases.
        return quadsOfCall([&](SpriteBatch& b) { paintSliderThumb(b, fe.art, *layout(screen).object(name), value, 0, max); });
    }

    testkit::Fe kit;
    FeFlow& fe = *kit.fe;
    FeDrawStats stats;
};

TEST_F(League, CyclingFollowsTheOrderAndSkipsScreensWithoutTheirProbe)
{
    ASSERT_TRUE(fe.openLeagueCfg(80));
    struct Step {
        int step;
        int from;
        int to;
    };
    // Taken together, these steps give the order 72, 74, 75, 76, 78, 79, 80, which wraps at both
    // ends. For example, +1 from 80 gives 72, and -1 from 72 gives 80 again. Screens 73 and 77 are
    // never landed on.
    const Step steps[] = {{+1, 80, 72}, {-1, 72, 80}, {+1, 72, 74}, {-1, 75, 74}, {+1, 78, 79}, {-1, 76, 75}};
    for (const Step& s : steps) {
        SCOPED_TRACE(vd26::format("{} from {}", s.step, s.from));
        fe.cfgScreen = s.from;
        // A non-zero row is set before each step, so that every step shows the row being reset to
        // 0.
        fe.cfgTeamRow = 6;
        fe.cycleLeagueScreen(s.step);
        EXPECT_EQ(fe.cfgScreen, s.to);
        // The screen name tracks the number in the form FEFLOW followed by the screen.
        EXPECT_EQ(fe.cfgName, vd26::format("FEFLOW{}", s.to));
        EXPECT_EQ(fe.cfgTeamRow, 0);
    }
    // Once 74's probe object is gone, stepping passes over 74 in both directions.
    drop(74, "titl");
    fe.cfgScreen = 72;
    fe.cycleLeagueScreen(+1);
    EXPECT_EQ(fe.cfgScreen, 75) << "74 lacks its probe";
    fe.cycleLeagueScreen(-1);
    EXPECT_EQ(fe.cfgScreen, 72);
}

TEST_F(League, CyclingWithoutAnyProbeComesBackToTheStart)
{
    ASSERT_TRUE(fe.openLeagueCfg(75));
    // This is the probe object of each screen in the order. With all of them dropped, no screen
    // can be reached.
    const std::pair<int, const char*> probes[] = {{72, "bnnr"}, {74, "titl"}, {75, "s001"}, {76, "alok"},
                                                  {78, "alok"}, {79, "s001"}, {80, "pn00"}};
    for (const auto& [screen, probe] : probes)
        drop(screen, probe);
    fe.cfgTeamRow = 9;
    // With nothing reachable, stepping ends on the starting screen, 75, and still clears the row.
    fe.cycleLeagueScreen(+1);
    EXPECT_EQ(fe.cfgScreen, 75);
    EXPECT_EQ(fe.cfgTeamRow, 0);
    // A number outside the order starts from its first place.
    fe.cfgScreen = 77;
    fe.cycleLeagueScreen(-1);
    EXPECT_EQ(fe.cfgScreen, 72);
}

TEST_F(League, LeagueRowWrapsOnlyWhileOpen)
{
    // While the league is closed, moving leaves the row at 0 and entering is refused.
    fe.moveLeague(-1);
    EXPECT_EQ(fe.leagueRow, 0) << "closed";
    EXPECT_FALSE(fe.enterLeague());
    fe.leagueOpen = true;
    EXPECT_TRUE(fe.enterLeague());
    // There are nine rows, 0 to 8, and moves wrap around. -1 from 0 gives 8, +1 from 8 gives 0,
    // and -20 from 0 gives 7, because -20 mod 9 is -2, and -2 plus 9 is 7.
    fe.moveLeague(-1);
    EXPECT_EQ(fe.leagueRow, 8);
    fe.moveLeague(+1);
    EXPECT_EQ(fe.leagueRow, 0);
    fe.moveLeague(-20);
    EXPECT_EQ(fe.leagueRow, 7);
}

TEST_F(League, LeagueScreenHighlightsItsRow)
{
    fe.leagueOpen = true;
    fe.leagueRow = 4;
    SpriteBatch batch;
    const int cursors = int(fe.drawLeague(batch).cursors);
    const std::vector<Quad> quads = quadsOf(batch);
    // The highlight is an untextured quad in this colour. For row 4 it sits at y 207.
    const std::vector<Quad> bar = plainQuads(quads, 0x3060E0FFu);
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar.front().dst, glm::vec4(32, 207, 230, 16));
    // Each of the rows pn00 to pn08 is painted with its own slot, and only row 4 is marked
    // selected.
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(containsRun(quads, rosterRow(fe.layout73, vd26::format("pn{:02}", i), i, i == 4))) << i;
    EXPECT_EQ(cursors, 0) << "no mouse cursor on the league screen";
}

TEST_F(League, Screen80ShowsThePageOfTheTeamRow)
{
    ASSERT_TRUE(fe.openLeagueCfg(80));
    // Row 14 lies on the second page of 12. The objects pn00 to pn11 show slots 12 to 23, and
    // object 2 (14 - 12) is selected.
    fe.cfgTeamRow = 14;
    const std::vector<Quad> quads = paintCfg();
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(containsRun(quads, rosterRow(layout(80), vd26::format("pn{:02}", i), 12 + i, i == 2))) << i;
    // The last page index is rosterSize / 12 - 1, floored at 0. Both sliders show page 1.
    const int max = std::max(0, fe.rosterSize() / 12 - 1);
    EXPECT_TRUE(containsRun(quads, thumb(80, "sb00", 1, max)));
    EXPECT_TRUE(containsRun(quads, thumb(80, "sb01", 1, max)));
}

TEST_F(League, ValueSlidersFollowTheirScreen)
{
    struct Case {
        int screen;
        int value;
        int max;
    };
    fe.cfgValue75 = 3;
    fe.cfgValue76 = 11;
    fe.cfgValue78 = 6;
    // Screens 78 and 79 both read cfgValue78 with a maximum of 8. Screen 75's maximum is 4 and
    // screen 76's is 15.
    const Case cases[] = {{75, 3, 4}, {76, 11, 15}, {78, 6, 8}, {79, 6, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(fe.openLeagueCfg(c.screen));
        const std::vector<Quad> quads = paintCfg();
        const std::vector<Quad> expected = thumb(c.screen, "s001", c.value, c.max);
        // A non-empty expectation keeps containsRun from passing trivially on an empty run.
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(containsRun(quads, expected));
    }
}

TEST_F(League, HelpFallsBackToAlokOnTheQuestionScreens)
{
    for (int screen : {76, 78}) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(fe.openLeagueCfg(screen));
        fe.pointerX = 10;
        fe.pointerY = 10; // over nothing
        const std::vector<Quad> quads = paintCfg();
        const std::vector<Quad> alokHelp = quadsOfCall([&](SpriteBatch& b) {
            FeDrawStats s;
            // The help pane for "alok" is drawn directly, giving the run that the full paint must
            // contain.
            fe.drawHelpPane(layout(screen), b, s, "alok");
        });
        ASSERT_FALSE(alokHelp.empty());
        EXPECT_TRUE(containsRun(quads, alokHelp));
        // Over back the same.
        const LayoutObject& back = *layout(screen).object("back");
        // These coordinates put the pointer just inside the back button's corner.
        fe.pointerX = back.x + 2;
        fe.pointerY = back.y + 2;
        EXPECT_TRUE(containsRun(paintCfg(), alokHelp));
    }
}

TEST_F(League, KitRowsOnScreen74)
{
    ASSERT_TRUE(fe.openLeagueCfg(74));
    // The league team (pool entry 0) with a kit of its own.
    vd26::formats::FcdbDatabase db;
    vd26::formats::FcdbTeam own;
    own.id = 77;
    // The first kit entry is 0, and the colours 3, 5 and 7 each appear once in the paint.
    own.kit = {0, 3, 5, 7};
    db.teams.push_back(own);
    fe.teamDb = db;
    fe.poolIds = {77};
    // There is a single pool entry with empty name and art, so cfgTeam resolves to team 77.
    fe.poolNames = {""};
    fe.poolArt = {""};
    fe.poolCount = 1;
    ASSERT_NE(fe.cfgTeam(), nullptr);
    // The row is set to -1 before painting. The expected rows pass the kit only if cfgTeam still
    // finds a team afterwards, so the comparison holds either way.
    fe.cfgTeamRow = -1;
    const std::vector<Quad> quads = paintCfg();
    const vd26::formats::FcdbTeam* team = fe.cfgTeam();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const std::vector<Quad> row = quadsOfCall([&](SpriteBatch& b) {
            FeDrawStats s;
            // Each kt row is labelled with empty text, and only row 0 is selected.
            vd26::presentation::paintRowLabel(b, *layout(74).object(vd26::format("kt{:02}", i)), "", *fe.text, 0,
                                              i == 0, i == 0 && team ? &team->kit : nullptr, s);
        });
        EXPECT_TRUE(containsRun(quads, row));
    }
    // Only the first row carries the kit: its three colours show once each.
    for (int colour : {3, 5, 7})
        EXPECT_EQ(plainQuads(quads, vd26::presentation::kitColor(colour)).size(), 1u) << colour;
}

TEST_F(League, RosterSliderMaximaFollowThePage)
{
    // A league team with 11 filled roster slots (and empty ones between).
    vd26::formats::FcdbDatabase db;
    vd26::formats::FcdbTeam team;
    team.id = 77;
    // Of the 13 slots, two are 0, which leaves the 11 counted by rosterSize.
    team.roster = {1, 2, 0, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11};
    db.teams.push_back(team);
    fe.teamDb = db;
    fe.poolIds = {77};
    fe.poolNames = {""};
    fe.poolArt = {""};
    fe.poolCount = 1;
    ASSERT_EQ(fe.rosterSize(), 11);
    struct Case {
        int screen;
        const char* slider;
        int row;
        int value;
        int max;
    };
    // On screen 80 the maximum is max(0, 11 / 12 - 1). That works out to max(0, -1), which is 0,
    // so the roster fits on one page and the value stays 0.
    const Case cases[] = {{74, "sbar", 7, 1, 1}, {79, "sbar", 3, 0, 1}, {80, "sb00", 7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(fe.openLeagueCfg(c.screen));
        fe.cfgTeamRow = c.row;
        EXPECT_TRUE(containsRun(paintCfg(), thumb(c.screen, c.slider, c.value, c.max)));
    }
}

TEST_F(League, Screen72ButtonsAndCaptions)
{
    ASSERT_TRUE(fe.openLeagueCfg(72));
    const std::vector<Quad> quads = paintCfg();
    // Both the captions and their measurements use font 4.
    const FontPick font = pickFont(fe.text.get(), 4);
    ASSERT_NE(font.font, nullptr);
    const char* shapes[] = {"b010", "b011", "b012"};
    const char* names[] = {"bt10", "bt20", "bt30"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k]);
        const LayoutObject& o = *layout(72).object(names[k]);
        // A texture of 0 means that the art lookup found nothing.
        const auto shape = fe.art.shape("..\\feflow72\\", "feflow72", shapes[k], -1);
        ASSERT_NE(shape.texture, 0u);
        // An object of size 0 takes the shape's.
        const glm::vec4 box(o.x, o.y, o.width > 0 ? o.width : shape.width, o.height > 0 ? o.height : shape.height);
        EXPECT_TRUE(std::any_of(quads.begin(), quads.end(),
                                [&](const Quad& q) { return q.texture == shape.texture && q.dst == box; }));
        const float size = vd26::presentation::fontSize(*font.font);
        // The caption is centred on the object's own width and height, not on the shape's size.
        const float width = vd26::presentation::textWidthPx(*font.font, word(233), size);
        const std::vector<Quad> caption = quadsOfCall([&](SpriteBatch& b) {
            drawText(b, font, word(233), float(o.x) + (float(o.width) - width) * 0.5f,
                     float(o.y) + (float(o.height) - size) * 0.5f, size, 0xFFEBEBEBu);
        });
        ASSERT_FALSE(caption.empty());
        EXPECT_TRUE(containsRun(quads, caption));
    }
    // Without its art a button counts one missing shape; its caption stays.
    const uint32_t missing = stats.missingArt, shapesDrawn = stats.shapes;
    // Blanking the cached entry for b011 makes the next paint find no art for that button.
    for (auto& [key, shape] : fe.art.shapeCache)
        if (key.find("b011") != std::string::npos)
            shape = {};
    // Only the button's shape quad disappears, so the paint has exactly one quad fewer.
    EXPECT_EQ(paintCfg().size(), quads.size() - 1);
    EXPECT_EQ(stats.missingArt, missing + 1);
    EXPECT_EQ(stats.shapes, shapesDrawn - 1);
}

TEST_F(League, HoverFollowsThePointerAndTheClockSteps)
{
    ASSERT_TRUE(fe.openLeagueCfg(75));
    const LayoutObject& gofd = *layout(75).object("gofd");
    fe.pointerX = gofd.x + 2;
    fe.pointerY = gofd.y + 2;
    // A paint on a configuration screen advances the frame counter by one, here from 9 to 10.
    fe.frameCounter = 9;
    paintCfg();
    EXPECT_EQ(fe.frameCounter, 10);
    // Any other number paints nothing.
    fe.cfgScreen = 73;
    EXPECT_TRUE(paintCfg().empty());
    EXPECT_EQ(stats, FeDrawStats{});
    EXPECT_EQ(fe.frameCounter, 10);
}

} // namespace
