// The cup team pick (with and without its layout) and the squad grid on the
// synthetic tree: rows, pages, flags, thumbs, bands, labels and icons on
// decoded quads.
#include <gtest/gtest.h>

#include <string>

#include "app/frontend/fe_kit.hpp"
#include "app/frontend/screen_text.hpp"
#include "core/format.hpp"
#include "fixtures/unknown_team_tree.hpp"
#include "synthtree/tree_fe_setup.hpp"
#include "synthtree/tree_texts.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/widgets.hpp"
#include "presentation/match/text.hpp"

namespace {

// The tree's text of a string id.
std::string word(int id)
{
    // Used to compare the drawn labels with the tree's own strings.
    return vd26::synthtree::syntheticText(id);
}

using namespace vd26::app;
using testkit::containsRun;
using testkit::plainQuads;
using testkit::Quad;
using testkit::quadsOf;
using testkit::quadsOfCall;
using vd26::formats::FcdbDatabase;
using vd26::formats::FcdbPlayer;
using vd26::formats::FcdbTeam;
using vd26::formats::LayoutObject;
using vd26::presentation::FeDrawStats;
using vd26::render::SpriteBatch;

// Colours the screens are expected to draw: the current row, other rows, the row mark, the slider
// thumb and the squad grid's band; the current row and the band share one value.
constexpr uint32_t kCurrent = 0xFF60E0FFu;
constexpr uint32_t kRow = 0xFFEBEBEBu;
constexpr uint32_t kMark = 0xFFFFC85Au;
constexpr uint32_t kThumb = 0xFFFFE6D2u;
constexpr uint32_t kBand = 0xFF60E0FFu;

// Runs the team screens on the variant tree. kit is declared before fe, so fe binds to the flow
// only after kit has built it; stats holds the counts of the last paint.
class Teams : public testing::Test {
protected:
    // Paints one screen through the given FeFlow draw member and stores its counts in stats.
    std::vector<Quad> paint(FeDrawStats (FeFlow::*painter)(SpriteBatch&) const)
    {
        return testkit::paintScreen(fe, painter, stats);
    }
    const LayoutObject& object(const vd26::formats::ScreenLayout& l, std::string_view name)
    {
        return testkit::layoutObject(l, name);
    }
    // Glyphs of a text in the face font, as the team pick draws them.
    std::vector<Quad> faceText(std::string_view s, float x, float y, float size, uint32_t color)
    {
        // Lays the text out on a batch of its own with the same draw call, giving the glyph run to
        // look for.
        const FontPick face{&*fe.text->faceFont, fe.text->faceTextureId};
        return quadsOfCall([&](SpriteBatch& b) { drawText(b, face, s, x, y, size, color); });
    }
    // Pool entries 0..n-1 of the tree's pool, the rest dropped.
    void keepPool(size_t n)
    {
        // The three pool vectors and the count are cut together, so they stay the same length.
        fe.poolIds.resize(n);
        fe.poolNames.resize(n);
        fe.poolArt.resize(n);
        fe.poolCount = int(n);
    }
    static Quad box(float x, float y, float w, float h, uint32_t color)
    {
        // An untextured quad with zero texture coordinates, the form of the solid panels, marks
        // and bands.
        return Quad{0, {x, y, w, h}, {0, 0, 0, 0}, color};
    }
    // What the compositor alone counts for a layout (its title's glyphs).
    FeDrawStats layoutOnly(const vd26::formats::ScreenLayout& layout, const std::vector<std::string>* drawList)
    {
        // Composites the layout with no screen on top; subtracting its counts leaves what the
        // screen itself drew.
        SpriteBatch b;
        return vd26::presentation::composite(layout, b, fe.art, fe.text.get(), drawList, nullptr);
    }

    // The tree whose pool's first id the database lacks, so the pick shows a
    // nameless team among named ones.
    testkit::Fe kit{vd26::fixtures::sharedTreeWithUnknownTeam()};
    FeFlow& fe = *kit.fe;
    FeDrawStats stats;
};

TEST_F(Teams, PlainListPagesThroughThePool)
{
    fe.teamsLoaded = false;
    keepPool(17);
    // Seventeen entries at eight a page make three pages; cursor 16 is alone on the last, so it is
    // drawn in the first row at y 96 with the mark beside it at y 100.
    fe.teamCursor = 16;
    auto quads = paint(&FeFlow::drawTeams);
    EXPECT_TRUE(containsRun(quads, {box(24, 24, 592, 432, 0xE11C0E0Au)}));
    EXPECT_TRUE(containsRun(quads, faceText("SELECT YOUR TEAM", 48, 40, 18, 0xFFFFFFFFu)));
    // Page 3 holds entry 16 alone (id 22, team index 23).
    EXPECT_TRUE(containsRun(quads, faceText(fe.poolNames[16], 84, 96, 16, kCurrent)));
    EXPECT_TRUE(containsRun(quads, {box(52, 100, 18, 18, kMark)}));
    EXPECT_TRUE(containsRun(quads, faceText("PAGE 3/3", 48, 420, 14, 0xFFC8C8C8u)));
    // Only row captions count as texts, one here; the title and the page line do not.
    EXPECT_EQ(stats, (FeDrawStats{.texts = 1, .cursors = 1}));

    // A row without a name shows its team id; the cursor's row is coloured.
    fe.teamCursor = 1;
    quads = paint(&FeFlow::drawTeams);
    // Entry 0, the id the database lacks, shows as team 5 in the first row. Rows are 32 pixels
    // apart, so the current entry 1 is at y 128 with its mark at 132, and a full page counts 8
    // texts.
    EXPECT_TRUE(containsRun(quads, faceText("team 5", 84, 96, 16, kRow)));
    EXPECT_TRUE(containsRun(quads, faceText(fe.poolNames[1], 84, 128, 16, kCurrent)));
    EXPECT_TRUE(containsRun(quads, {box(52, 132, 18, 18, kMark)}));
    EXPECT_EQ(stats.texts, 8u);

    // An empty pool still gets the title, the mark on row 0 and a single page.
    keepPool(0);
    fe.teamCursor = 0;
    quads = paint(&FeFlow::drawTeams);
    EXPECT_TRUE(containsRun(quads, faceText("SELECT YOUR TEAM", 48, 40, 18, 0xFFFFFFFFu)));
    EXPECT_TRUE(containsRun(quads, {box(52, 100, 18, 18, kMark)}));
    EXPECT_TRUE(containsRun(quads, faceText("PAGE 1/1", 48, 420, 14, 0xFFC8C8C8u)));
    EXPECT_EQ(stats, (FeDrawStats{.cursors = 1}));

    // Without text: the panel alone, nothing counted, no cursor.
    fe.text->strings.strings.resize(1);
    quads = paint(&FeFlow::drawTeams);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(stats, FeDrawStats{});
}

TEST_F(Teams, GridShowsEightAPageWithFlagsAndAThumb)
{
    ASSERT_TRUE(fe.teamsLoaded);
    keepPool(17);
    fe.teamCursor = 16;
    auto quads = paint(&FeFlow::drawTeamsGrid);
    // Cursor 16 is the only row on the grid's third page; its name is drawn at tt00's x and at y
    // 172.
    const auto& tt00 = object(fe.layout11, "tt00");
    const auto& stf0 = object(fe.layout11, "stf0");
    EXPECT_TRUE(containsRun(quads, faceText(fe.poolNames[16], float(tt00.x), 172, 16, kCurrent)));
    // The entry's stem names the flag art; the same texture is drawn 27 by 21 at stf0 and 24 by 16
    // at tmfg.
    const auto flag = fe.art.shape("..\\global\\", fe.poolArt[16], "f000", -1);
    EXPECT_TRUE(containsRun(quads, {Quad{flag.texture, {float(stf0.x), float(stf0.y), 27, 21}, {0, 0, 1, 1},
                                         0xFFFFFFFFu}}));
    const auto& tmfg = object(fe.layout11, "tmfg");
    EXPECT_TRUE(containsRun(quads, {Quad{flag.texture, {float(tmfg.x), float(tmfg.y), 24, 16}, {0, 0, 1, 1},
                                         0xFFFFFFFFu}}));
    const auto& sbar = object(fe.layout11, "sbar");
    // Three pages give a thumb a third of the track high; for page 2 it is placed 2(H - t)/3 down,
    // so a track 90 high has t = 30 and an offset of 40.
    const float H = float(sbar.height), t = H / 3;
    EXPECT_TRUE(containsRun(quads, {box(float(sbar.x), float(sbar.y) + 2 * (H - t) / 3, 8, t, kThumb)}));
    // Over the layout alone, the screen adds one text, the row, and one shape.
    const FeDrawStats base = layoutOnly(fe.layout11, nullptr);
    EXPECT_EQ(stats.texts - base.texts, 1u);
    EXPECT_EQ(stats.shapes - base.shapes, 1u) << "the large flag is not counted";

    // A row whose team has no stem: one missing art, the name still shown.
    fe.teamCursor = 0;
    quads = paint(&FeFlow::drawTeamsGrid);
    // Page 1 shows entries 0 to 7: entry 0, id 5, has no stem, so one art is missing and the other
    // seven flags are shapes; all eight names are texts, and the thumb is at the top.
    EXPECT_EQ(stats.missingArt - base.missingArt, 1u); // entry 0, id 5
    EXPECT_EQ(stats.shapes - base.shapes, 7u);
    EXPECT_EQ(stats.texts - base.texts, 8u);
    EXPECT_TRUE(containsRun(quads, faceText("team 5", float(tt00.x), 172, 16, kCurrent)));
    EXPECT_TRUE(containsRun(quads, {box(float(sbar.x), float(sbar.y), 8, t, kThumb)}));

    // No pool: no rows, the thumb fills the track.
    keepPool(0);
    quads = paint(&FeFlow::drawTeamsGrid);
    // Nothing beyond the layout's texts or missing art, and the cursor is still drawn once.
    EXPECT_EQ(stats.texts + stats.missingArt, base.texts + base.missingArt);
    EXPECT_TRUE(containsRun(quads, {box(float(sbar.x), float(sbar.y), 8, H, kThumb)}));
    EXPECT_EQ(stats.cursors, 1u);
}

TEST_F(Teams, SquadGridPagesBandsAndLabels)
{
    // The squad of pool entry 1: twenty players.
    fe.gridTeam = vd26::synthtree::kSquadPoolIndex;
    struct Case {
        int row;
        int page, last;
    };
    // Four rows a page: row 6 is on page 1 and row 19 on page 4, the last of the twenty players'
    // five pages. Row 40 is past the squad: the thumb stays on page 4 while the bands are placed
    // by 40 mod 4 = 0, the page's first row.
    for (const Case& c : {Case{0, 0, 4}, Case{6, 1, 4}, Case{19, 4, 4}, Case{40, 4, 4}}) {
        SCOPED_TRACE(c.row);
        fe.gridRow = c.row;
        const auto quads = paint(&FeFlow::drawMgmtGrid);
        const float y = float(20 * (c.row % 4));
        EXPECT_TRUE(containsRun(quads, {box(168, 150 + y, 381, 2, kBand), box(168, 170 + y, 381, 2, kBand)}));
        const auto& sbar = object(fe.layout43, "sbar");
        EXPECT_TRUE(containsRun(quads, quadsOfCall([&](SpriteBatch& b) {
                                    vd26::presentation::paintSliderThumb(b, sbar, c.page, 0, c.last);
                                })));
        EXPECT_EQ(stats.cursors, 0u) << "the squad grid draws no mouse cursor";
    }

    // Page 0: player 0 (#1, aggression 12, status 0), player 3 wears 0.
    fe.gridRow = 1;
    const auto quads = paint(&FeFlow::drawMgmtGrid);
    const vd26::formats::FcdbTeam& team = fe.teamDb->teams[vd26::synthtree::kSquadTeamIndex];
    for (int j = 0; j < 4; ++j) {
        const FcdbPlayer* p = fe.gridPlayer(j);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->id, team.roster[size_t(j)]);
        // A label is # and the shirt number, then the name found through the player's index into
        // the name table.
        const std::string expected = vd26::format("#{} {}", j == 3 ? 0 : j + 1, fe.playerNames[size_t(fe.playerIndex(*p))]);
        EXPECT_EQ(fe.rosterText(*p), expected);
        const auto& v = object(fe.layout43, vd26::format("v00{}", j));
        EXPECT_TRUE(containsRun(quads, quadsOfCall([&](SpriteBatch& b) {
                                    FeDrawStats s;
                                    vd26::presentation::paintRowLabel(b, v, expected, *fe.text, 0, j == 1, nullptr, s);
                                })))
            << j;
    }
    // Icons: column 0 only with a status flag; columns 3 and 4 by aggression.
    auto iconAt = [&](int k, int j) {
        const auto& a = object(fe.layout43, vd26::format("a{}{}", k, j));
        for (const Quad& q : quads)
            if (q.texture != 0 && q.dst == glm::vec4(float(a.x), float(a.y), 20, 20))
                return q.texture;
        return 0u;
    };
    // Icons come from the feflow73 art; a 0 texture would mean it is missing.
    auto icon = [&](const char* tag) { return fe.art.shape("..\\feflow73\\", "feflow73", tag, -1).texture; };
    ASSERT_NE(icon("redc"), 0u);
    const uint32_t expected[4][5] = {
        {0, icon("but2"), icon("but3"), icon("redc"), icon("redc")},             // aggression 12, status 0
        {icon("but1"), icon("but2"), icon("but3"), icon("yell"), icon("yell")}, // 10
        {icon("but1"), icon("but2"), icon("but3"), 0, 0},                       // 8
        {icon("but1"), icon("but2"), icon("but3"), icon("redc"), icon("redc")},
    };
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(iconAt(k, j), expected[j][k]) << "column " << k << " row " << j;
    // The icons are the shapes this screen adds to its layout: 4 + 5 + 3 + 5 = 17.
    EXPECT_EQ(stats.shapes - layoutOnly(fe.layout43, &fe.draw43).shapes, 17u);

    // The team name is the pool entry's.
    const auto& tmnm = object(fe.layout43, "tmnm");
    // Font slot 4, not selected.
    EXPECT_TRUE(containsRun(quads, quadsOfCall([&](SpriteBatch& b) {
                                FeDrawStats s;
                                vd26::presentation::paintRowLabel(b, tmnm, fe.poolNames[1], *fe.text, 4, false,
                                                                  nullptr, s);
                            })));
    // The help text of "save" (string 1234) in the help strip.
    const auto& help = object(fe.layout43, "help");
    // The help line is counted, not matched glyph by glyph: x is passed as 0, so only the number
    // of quads in font slot 4's texture and the help colour is compared with the glyph count of
    // string 1234.
    const FontPick font = pickFont(fe.text.get(), 4);
    auto glyphs = vd26::presentation::layoutText(*font.font, word(1234), 0, float(help.y + (help.height - 16) / 2), 14,
                                                 0xFF60E8FFu);
    EXPECT_EQ(std::count_if(quads.begin(), quads.end(),
                            [&](const Quad& q) { return q.color == 0xFF60E8FFu && q.texture == font.texture; }),
              long(glyphs.size()));
}

TEST_F(Teams, SquadGridPositionsAndShortSquads)
{
    // One team, id 500, with five players: shirts 10 to 14, positions 15, 1, 2, 3 and 4, and no
    // player names.
    FcdbDatabase db;
    FcdbTeam team;
    team.id = 500;
    for (uint16_t k = 0; k < 5; ++k) {
        FcdbPlayer p;
        p.id = uint16_t(900 + k);
        p.shirtNumber = uint8_t(10 + k);
        p.position = uint8_t(k == 0 ? 15 : k);
        db.players.push_back(p);
        team.roster.push_back(p.id);
    }
    db.teams = {team};
    fe.teamDb = db;
    // A one-entry pool whose name and stem are empty, so the team label falls back to team 500.
    fe.poolIds = {500};
    fe.poolNames = {""};
    fe.poolArt = {""};
    fe.poolCount = 1;
    fe.playerNames.clear();
    fe.gridTeam = 0;
    fe.gridRow = 0;

    auto quads = paint(&FeFlow::drawMgmtGrid);
    // The glyphs paintRowLabel draws for one label object, in the given font slot and selection
    // state.
    auto rowLabel = [&](std::string_view name, std::string_view caption, int font, bool selected) {
        return quadsOfCall([&](SpriteBatch& b) {
            FeDrawStats s;
            vd26::presentation::paintRowLabel(b, object(fe.layout43, name), caption, *fe.text, font, selected,
                                              nullptr, s);
        });
    };
    // No player names: "#" and the number. Position 15 reads as 14.
    EXPECT_TRUE(containsRun(quads, rowLabel("v000", "#10", 0, true)));
    EXPECT_TRUE(containsRun(quads, rowLabel("v004", word(1070), 4, false)));
    EXPECT_TRUE(containsRun(quads, rowLabel("v005", word(1801), 4, false)));
    EXPECT_TRUE(containsRun(quads, rowLabel("tmnm", "team 500", 4, false)));
    const auto& sbar = object(fe.layout43, "sbar");
    auto thumb = [&](int page, int last) {
        return quadsOfCall(
            [&](SpriteBatch& b) { vd26::presentation::paintSliderThumb(b, sbar, page, 0, last); });
    };
    EXPECT_TRUE(containsRun(quads, thumb(0, 1))) << "five players: two pages";

    // Four players: one page.
    fe.teamDb->teams[0].roster.pop_back();
    fe.gridRow = 3;
    quads = paint(&FeFlow::drawMgmtGrid);
    EXPECT_TRUE(containsRun(quads, thumb(0, 0)));

    // No players: no band, empty labels, no icons.
    fe.teamDb->teams[0].roster.clear();
    quads = paint(&FeFlow::drawMgmtGrid);
    EXPECT_TRUE(plainQuads(quads, kBand).empty());
    // Without players, the screen adds no shapes to the layout's own.
    EXPECT_EQ(stats.shapes, layoutOnly(fe.layout43, &fe.draw43).shapes);

    // No database: page 0, no band, the team's label still drawn.
    fe.teamDb.reset();
    // Row 9 has no effect here: with no database the thumb is on page 0 of one.
    fe.gridRow = 9;
    quads = paint(&FeFlow::drawMgmtGrid);
    EXPECT_TRUE(plainQuads(quads, kBand).empty());
    EXPECT_TRUE(containsRun(quads, thumb(0, 0)));
    EXPECT_TRUE(containsRun(quads, rowLabel("tmnm", "team 500", 4, false)));
}

} // namespace
