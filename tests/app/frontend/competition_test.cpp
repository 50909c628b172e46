// The competition family screens and the knockout boards painted on the
// synthetic tree, read back as quads: which name, flag and mark lands on
// which layout object, in which colour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/frontend/competition_kit.hpp"
#include "app/frontend/fe_tourney.hpp"
#include "synthtree/tree_fe_competition.hpp"

namespace vd26::app {
namespace {

using namespace comptest;
using presentation::FeDrawStats;
using tournament::kNoTeam;

// The tint that flags and numbers are drawn with, which leaves their art unchanged.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Paints screens into a RecordingRenderer and inspects the recorded quads; no GPU is needed. SetUp
// stops early when there is no face font, because shows() dereferences it.
class Competition : public testing::Test {
protected:
    void SetUp() override
    {
        slotPool(fe(), 40);
        ASSERT_TRUE(fe().textAvailable());
        ASSERT_TRUE(fe().text->faceFont);
    }
    FeFlow& fe() { return *flow.fe; }
    std::vector<Quad> paint(FeDrawStats* stats = nullptr)
    {
        render::SpriteBatch batch;
        const FeDrawStats s = fe().drawCurrent(batch);
        if (stats)
            *stats = s;
        return quadsOf(batch);
    }
    // Text in the face font at an object's place, as the screens draw it.
    bool shows(const std::vector<Quad>& quads, const formats::ScreenLayout& layout, const std::string& object,
               const std::string& text, float size, uint32_t color)
    {
        // The text is laid out from the object's top-left corner, and objectOf throws when the
        // layout lacks the name.
        const auto& o = objectOf(layout, object);
        return drawsText(quads, *fe().text->faceFont, fe().text->faceTextureId, text, float(o.x), float(o.y), size,
                         color);
    }
    // poolArt.at throws std::out_of_range for a team at or beyond the pool size, so every team
    // passed here must be a pool index.
    uint32_t flagTexture(uint32_t team) { return fe().art.shape("..\\global\\", fe().poolArt.at(team), "f000", -1).texture; }
    // The team's flag at the object's place, in its own 24 x 16.
    bool flagAt(const std::vector<Quad>& quads, const formats::ScreenLayout& layout, const std::string& object,
                uint32_t team)
    {
        // Exactly one quad must sit at the object's corner at 24 x 16; it must carry that team's
        // flag texture and the white tint.
        const auto& o = objectOf(layout, object);
        const auto at = quadsAt(quads, float(o.x), float(o.y), 24, 16);
        return at.size() == 1 && at[0].texture == flagTexture(team) && at[0].color == kWhite;
    }
    Flow flow;
};

TEST_F(Competition, GroupDrawDealsPoolNamesIntoTheGroups)
{
    ASSERT_TRUE(fe().openVdCfg(18));
    // Cursor 3 puts the bar on tm03, which is checked below.
    fe().familyCursor = 3;
    const auto quads = paint();
    const auto& l = fe().layout18;
    // Counter 0 deals pool entries 15, 28, 12, ... into draw positions 0, 1, 2, ...
    const std::vector<std::pair<int, int>> dealt = {{0, 15}, {1, 28}, {4, 25}, {31, 8}};
    // Draw position k falls in group 'A' + k / 4: k = 4 gives B and k = 31 gives H.
    for (const auto& [k, entry] : dealt) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(shows(quads, l, vd26::format("tm{:02d}", k), fe().poolName(uint32_t(entry)), 14, 0xFFEBEBEB));
        EXPECT_TRUE(shows(quads, l, vd26::format("gm{:02d}", k), std::string(1, char('A' + k / 4)), 14, 0xFF60E0FF));
    }
    const auto& sel = objectOf(l, "tm03");
    // The bar fills the whole tm03 rectangle as a single untextured quad, with texture 0.
    const auto bar = quadsAt(quads, float(sel.x), float(sel.y), float(sel.width), float(sel.height));
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].color, 0x3060E0FFu);
    EXPECT_EQ(bar[0].texture, 0u);
    // The draw button has no size of its own: it takes its shape's.
    const auto& rand = objectOf(l, "rand");
    const auto button = quadsAt(quads, float(rand.x), float(rand.y), 64, 24);
    ASSERT_EQ(button.size(), 1u);
    EXPECT_EQ(button[0].texture, fe().art.shape("..\\..\\FEFLOW18\\", "feflow18", "btup", -1).texture);

    // With counter 1, draw position 0 takes pool entry 2.
    fe().familyCounter18 = 1;
    EXPECT_TRUE(shows(paint(), l, "tm00", fe().poolName(2), 14, 0xFFEBEBEB));
}

TEST_F(Competition, GroupDrawOfASmallPoolFillsWhatItHas)
{
    // With only 5 entries, entry 4 comes first, and position 4 (group B) is the last one filled:
    // gm05 stays empty.
    slotPool(fe(), 5);
    ASSERT_TRUE(fe().openVdCfg(18));
    const auto quads = paint();
    const auto& l = fe().layout18;
    EXPECT_TRUE(shows(quads, l, "tm00", fe().poolName(4), 14, 0xFFEBEBEB));
    EXPECT_TRUE(shows(quads, l, "gm04", "B", 14, 0xFF60E0FF));
    EXPECT_FALSE(shows(quads, l, "gm05", "B", 14, 0xFF60E0FF));
}

TEST_F(Competition, LastSixteenPutsFlagsNamesAndWinnersOnTheirObjects)
{
    ASSERT_TRUE(fe().openVdCfg(23));
    const auto quads = paint();
    ASSERT_TRUE(fe().tourneyReady);
    const auto& l = fe().layout23;
    const auto& matches = fe().tourney->bracket().matches;
    const auto& winners = fe().tourney->koWinners();
    // Match k's team A fills tf/tm k and its team B fills k + 8. The match winner fills qf/qtm k,
    // in a colour different from the names.
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const uint32_t a = matches[k].teamA, b = matches[k].teamB;
        EXPECT_TRUE(flagAt(quads, l, vd26::format("tf{:02d}", k), a));
        EXPECT_TRUE(flagAt(quads, l, vd26::format("tf{:02d}", k + 8), b));
        EXPECT_TRUE(flagAt(quads, l, vd26::format("qf{:02d}", k), winners[k]));
        EXPECT_TRUE(shows(quads, l, vd26::format("tm{:02d}", k), fe().poolName(a), 14, 0xFF30120C));
        EXPECT_TRUE(shows(quads, l, vd26::format("tm{:02d}", k + 8), fe().poolName(b), 14, 0xFF30120C));
        EXPECT_TRUE(shows(quads, l, vd26::format("qtm{}", k), fe().poolName(winners[k]), 14, 0xFF181078));
    }
    // These winners follow from the synthetic tree's pool of 40.
    EXPECT_THAT(std::vector<uint32_t>(winners.begin(), winners.begin() + 8),
                testing::ElementsAre(15, 4, 22, 25, 5, 11, 17, 27));

    // Cursor 0: the frame goes round the first mark, in four 2-pixel lines.
    const auto& strk = objectOf(l, "strk");
    const float x = float(strk.x), y = float(strk.y);
    // Top and bottom lines are 79 x 2, the bottom at y + 46 = 48 − 2. The side lines are 2 x 48,
    // the right at x + 77 = 79 − 2.
    for (const auto& line : std::vector<std::array<float, 4>>{{x, y, 79, 2}, {x, y + 46, 79, 2}, {x, y, 2, 48}, {x + 77, y, 2, 48}}) {
        const auto at = quadsAt(quads, line[0], line[1], line[2], line[3]);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0].color, 0xFF60E0FFu);
    }
    // The mark's art is drawn at the hic1 shape's own size from the same corner; front() expects
    // that at least one such quad exists.
    EXPECT_EQ(quadsAt(quads, x, y, float(synthtree::kHic1Width), float(synthtree::kHic1Height)).front().texture,
              fe().art.shape("", "feflow23", "hic1", -1).texture);
}

TEST_F(Competition, TheSecondMarkOfNoSizeGetsTheDefaultFrameAndItsShapesSize)
{
    ASSERT_TRUE(fe().openVdCfg(24));
    fe().familyCursor = 1;
    const auto quads = paint();
    const auto& stsc = objectOf(fe().layout24, "stsc");
    // A width of 0 is what makes the frame fall back to 79 x 48 and the art to the hic2 shape's
    // size.
    ASSERT_EQ(stsc.width, 0);
    const float x = float(stsc.x), y = float(stsc.y);
    EXPECT_EQ(countColor(quadsAt(quads, x, y, 79, 2), 0xFF60E0FFu), 1u);
    EXPECT_EQ(countColor(quadsAt(quads, x + 77, y, 2, 48), 0xFF60E0FFu), 1u);
    const auto art = quadsAt(quads, x, y, float(synthtree::kHic2Width), float(synthtree::kHic2Height));
    ASSERT_EQ(art.size(), 1u);
    EXPECT_NE(art[0].texture, 0u);
    // Nothing round the first mark.
    const auto& strk = objectOf(fe().layout24, "strk");
    // Only the mark under the cursor is framed, so strk on this screen has no top line.
    EXPECT_TRUE(quadsAt(quads, float(strk.x), float(strk.y), 79, 2).empty());
}

TEST_F(Competition, ThePointerChoosesTheHelpShown)
{
    ASSERT_TRUE(fe().openVdCfg(23));
    // The first shown object under the pointer is the one hovered: with the
    // full-screen backdrop shown that is always the backdrop, which has no help.
    const auto& frwd = objectOf(fe().layout23, "frwd");
    constexpr uint32_t kHelpColor = 0xFF60E8FFu;
    fe().pointerX = frwd.x + 10;
    fe().pointerY = frwd.y + 10;
    EXPECT_EQ(countColor(paint(), kHelpColor), 0u);
    // Hiding the backdrop makes frwd the first shown object under the pointer, so its help text is
    // drawn.
    for (auto& o : fe().layout23.objects)
        if (o.name == "back")
            o.props["SHOW"] = "0";
    fe().pointerX = frwd.x + 10;
    fe().pointerY = frwd.y + 10;
    EXPECT_GT(countColor(paint(), kHelpColor), 0u);
    // The bottom-right corner is hovered next, and no help text is drawn there.
    fe().pointerX = 630;
    fe().pointerY = 470;
    EXPECT_EQ(countColor(paint(), kHelpColor), 0u);
}

TEST_F(Competition, LastSixteenWithoutAModelShowsItsLayoutOnly)
{
    // With 31 teams no model is built, so the frame, the names and the mark's art all stay
    // undrawn, yet the screen still draws its one cursor.
    slotPool(fe(), 31);
    ASSERT_TRUE(fe().openVdCfg(24));
    FeDrawStats stats;
    const auto quads = paint(&stats);
    EXPECT_FALSE(fe().tourneyReady);
    EXPECT_EQ(countColor(quads, 0xFF60E0FFu), 0u); // no frame
    EXPECT_EQ(countColor(quads, 0xFF30120Cu) + countColor(quads, 0xFF181078u), 0u);
    const auto& strk = objectOf(fe().layout24, "strk");
    EXPECT_TRUE(quadsAt(quads, float(strk.x), float(strk.y), float(strk.width), float(strk.height)).empty());
    EXPECT_EQ(stats.cursors, 1u);
}

TEST_F(Competition, AMarkWithoutArtShowsADarkBoxAndAFlagWithoutArtCounts)
{
    ASSERT_TRUE(fe().openVdCfg(23));
    FeDrawStats before;
    paint(&before);
    // The loser of the first match shows once, as a last-16 flag.
    const uint32_t loser = fe().tourney->koLosers()[0];
    fe().poolArt[loser].clear();
    for (auto& o : fe().layout23.objects)
        if (o.name == "strk")
            o.fname = "NOSUCH.FSH";
    FeDrawStats after;
    const auto quads = paint(&after);
    // missingArt rises by one only, even though the mark's file is also missing. In its place the
    // mark leaves one untextured box over its whole object rectangle.
    EXPECT_EQ(after.missingArt, before.missingArt + 1);
    EXPECT_EQ(after.shapes, before.shapes - 2); // that flag and the mark's art
    const auto& strk = objectOf(fe().layout23, "strk");
    const auto box = quadsAt(quads, float(strk.x), float(strk.y), float(strk.width), float(strk.height));
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].color, 0xC8603428u);
    EXPECT_EQ(box[0].texture, 0u);
}

TEST_F(Competition, GroupTableShowsTheChosenGroupAndItsBarAlsoWithoutAModel)
{
    ASSERT_TRUE(fe().openVdCfg(35));
    fe().familyValue35 = 2;
    fe().familyCursor = 2;
    const auto quads = paint();
    const auto& l = fe().layout35;
    // Value 2 gives the title GROUP C; the table rows show name, played count and points.
    EXPECT_TRUE(shows(quads, l, "gpnm", "GROUP C", 12, 0xFF60EBFF));
    // Group C: slot 8 on top, six points from three games.
    EXPECT_TRUE(shows(quads, l, "ssn0", fe().poolName(8), 12, 0xFFEBEBEB));
    EXPECT_TRUE(shows(quads, l, "ssn1", fe().poolName(11), 12, 0xFFEBEBEB));
    EXPECT_TRUE(shows(quads, l, "ssp0", "3", 12, kWhite));
    EXPECT_TRUE(shows(quads, l, "sst0", "6", 12, kWhite));
    const auto& ssn2 = objectOf(l, "ssn2");
    EXPECT_EQ(countColor(quadsAt(quads, float(ssn2.x), float(ssn2.y), float(ssn2.width), float(ssn2.height)), 0x3060E0FFu),
              1u);

    // Too few teams for a model: the bar and the marks still show, no table.
    Flow small;
    slotPool(*small.fe, 31);
    ASSERT_TRUE(small.fe->openVdCfg(35));
    small.fe->familyCursor = 2;
    render::SpriteBatch batch;
    small.fe->drawCurrent(batch);
    const auto few = quadsOf(batch);
    EXPECT_FALSE(small.fe->tourneyReady);
    // With no model the bar still covers ssn2 and one quad still sits at strk's full size, but the
    // title colour never appears.
    EXPECT_EQ(countColor(quadsAt(few, float(ssn2.x), float(ssn2.y), float(ssn2.width), float(ssn2.height)), 0x3060E0FFu),
              1u);
    EXPECT_EQ(countColor(few, 0xFF60EBFFu), 0u);
    const auto& strk = objectOf(l, "strk");
    EXPECT_EQ(quadsAt(few, float(strk.x), float(strk.y), float(strk.width), float(strk.height)).size(), 1u);
}

TEST_F(Competition, PresentationNamesOnlyOnceTheModelIsBuilt)
{
    // The name is empty until tourneyPresentCount builds the model.
    EXPECT_STREQ(fe().tourneyPresentName(0), "");
    EXPECT_EQ(fe().tourneyPresentCount(), 4);
    const std::vector<std::pair<int, const char*>> names = {
        {0, "FEFLOW35"}, {1, "FEFLOW25"}, {2, "FEFLOW26"}, {3, "FEFLOW27"}, {4, ""}, {-1, ""}};
    for (const auto& [index, name] : names)
        EXPECT_STREQ(fe().tourneyPresentName(index), name) << index;

    render::SpriteBatch batch;
    // Out-of-range boards return zeroed stats and add nothing to the batch.
    EXPECT_EQ(fe().drawTourneyPresent(batch, 4), FeDrawStats{});
    EXPECT_EQ(fe().drawTourneyPresent(batch, -1), FeDrawStats{});
    EXPECT_TRUE(batch.vertices.empty());
}

TEST_F(Competition, AThirtyOneTeamPoolNeverGetsAModel)
{
    slotPool(fe(), 31);
    // Calling twice shows a pool of 31 still gets no model on a repeated attempt.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(fe().tourneyPresentCount(), 0);
    render::SpriteBatch batch;
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(fe().drawTourneyPresent(batch, index), FeDrawStats{});
    EXPECT_TRUE(batch.vertices.empty());
    EXPECT_STREQ(fe().tourneyPresentName(0), "");
    // The same front end builds it once the pool is big enough.
    slotPool(fe(), 32);
    EXPECT_EQ(fe().tourneyPresentCount(), 4);
}

TEST(CompetitionOnTheTree, ThePoolOfTheSyntheticTreeCrownsTeam28)
{
    Flow f;
    // The check needs at least 32 pool ids from the tree itself, since no slot pool is set here.
    ASSERT_GE(f.fe->poolIds.size(), 32u);
    ASSERT_EQ(f.fe->tourneyPresentCount(), 4);
    EXPECT_EQ(f.fe->tourney->bracket().champion, 28u);
}

class Boards : public Competition {
protected:
    // Draws one presentation board, with the same stats handling as paint().
    std::vector<Quad> present(int index, FeDrawStats* stats = nullptr)
    {
        render::SpriteBatch batch;
        const FeDrawStats s = fe().drawTourneyPresent(batch, index);
        if (stats)
            *stats = s;
        return quadsOf(batch);
    }
    const formats::ScreenLayout& layout(int index) { return fe().presentLayouts[size_t(index)]; }
    // Returns team B of the match when b is true, otherwise team A.
    uint32_t teamOf(size_t match, bool b) const
    {
        const auto& m = flow.fe->tourney->bracket().matches[match];
        return b ? m.teamB : m.teamA;
    }
    void expectEmblem(const std::vector<Quad>& quads, int index)
    {
        const auto& o = objectOf(layout(index), "vdps");
        // The emblem is a single 48 x 48 quad at vdps, using the tree's first emblem shape.
        const auto at = quadsAt(quads, float(o.x), float(o.y), 48, 48);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0].texture, fe().art.shape("..\\global\\", "vdrof", "", synthtree::kFirstEmblem).texture);
    }
};

TEST_F(Boards, QuarterFinalsAndSemiFinals)
{
    ASSERT_EQ(fe().tourneyPresentCount(), 4);
    const auto& w = fe().tourney->koWinners();
    const auto q = present(1);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Quarter-final slot k belongs to match 8 + k / 2, and odd k is the B side: k = 5 gives
        // match 10, team B.
        const uint32_t team = teamOf(size_t(8 + k / 2), k % 2 != 0);
        EXPECT_TRUE(shows(q, layout(1), vd26::format("tm{}", k), fe().poolName(team), 14, 0xFFEBEBEB));
        EXPECT_TRUE(flagAt(q, layout(1), vd26::format("tf{}", k), team));
    }
    for (int k = 0; k < 4; ++k) {
        // Quarter-final winners are koWinners 8 to 11, one per qtm/qf pair.
        EXPECT_TRUE(shows(q, layout(1), vd26::format("qtm{}", k), fe().poolName(w[size_t(8 + k)]), 14, 0xFFEBEBEB));
        EXPECT_TRUE(flagAt(q, layout(1), vd26::format("qf{}", k), w[size_t(8 + k)]));
    }
    expectEmblem(q, 1);

    const auto s = present(2);
    // The semi-finals are matches 12 and 13, and their winners, 22 and 27, go to qtm0 and qtm1.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(shows(s, layout(2), vd26::format("tm{}", k), fe().poolName(teamOf(size_t(12 + k / 2), k % 2 != 0)),
                          14, 0xFFEBEBEB));
    EXPECT_TRUE(shows(s, layout(2), "qtm0", fe().poolName(22), 14, 0xFFEBEBEB));
    EXPECT_TRUE(shows(s, layout(2), "qtm1", fe().poolName(27), 14, 0xFFEBEBEB));
    expectEmblem(s, 2);
}

TEST_F(Boards, WholeTreeWithFinalThirdPlaceAndChampion)
{
    ASSERT_EQ(fe().tourneyPresentCount(), 4);
    FeDrawStats stats;
    const auto t = present(3, &stats);
    const auto& m = *fe().tourney;
    for (int k = 0; k < 16; ++k) {
        // The 16 entrants fill tm0 to tm15 in entrant order, each with its flag.
        EXPECT_TRUE(shows(t, layout(3), vd26::format("tm{}", k), fe().poolName(m.entrants()[size_t(k)]), 14, 0xFFEBEBEB)) << k;
        EXPECT_TRUE(flagAt(t, layout(3), vd26::format("tf{}", k), m.entrants()[size_t(k)])) << k;
    }
    EXPECT_TRUE(shows(t, layout(3), "stm0", fe().poolName(m.koWinners()[8]), 14, 0xFFEBEBEB));
    EXPECT_TRUE(flagAt(t, layout(3), "sf3", m.koWinners()[11]));
    EXPECT_TRUE(shows(t, layout(3), "ftm0", fe().poolName(22), 14, 0xFFEBEBEB));
    EXPECT_TRUE(shows(t, layout(3), "ftm1", fe().poolName(27), 14, 0xFFEBEBEB));
    EXPECT_TRUE(flagAt(t, layout(3), "ff01", 27));
    // The champion's name is drawn in its own colour at chmp.
    EXPECT_TRUE(shows(t, layout(3), "chmp", fe().poolName(22), 14, 0xFF40D7FF));
    // The losing semi-finalists play for third place; that winner shows nowhere.
    EXPECT_TRUE(shows(t, layout(3), "3tm0", fe().poolName(teamOf(15, false)), 14, 0xFFEBEBEB));
    EXPECT_TRUE(shows(t, layout(3), "3tm1", fe().poolName(teamOf(15, true)), 14, 0xFFEBEBEB));
    EXPECT_THAT((std::array{teamOf(15, false), teamOf(15, true)}),
                testing::UnorderedElementsAre(m.koLosers()[12], m.koLosers()[13]));
    expectEmblem(t, 3);
    EXPECT_EQ(stats.missingArt, 0u);
    EXPECT_EQ(stats.cursors, 1u);
}

TEST_F(Boards, ThePickedTeamsGroupIsTheTableShown)
{
    // Each case builds a new Flow, so no model carries over; −1 gives GROUP A, as 35 does.
    const std::vector<std::pair<int, const char*>> cases = {{29, "GROUP H"}, {35, "GROUP A"}, {-1, "GROUP A"}};
    for (const auto& [picked, title] : cases) {
        SCOPED_TRACE(picked);
        Flow f;
        slotPool(*f.fe, 40);
        f.fe->pickedTeam = picked;
        render::SpriteBatch batch;
        f.fe->drawTourneyPresent(batch, 0);
        const auto& gpnm = objectOf(f.fe->presentLayouts[0], "gpnm");
        EXPECT_TRUE(drawsText(quadsOf(batch), *f.fe->text->faceFont, f.fe->text->faceTextureId, title, float(gpnm.x),
                              float(gpnm.y), 12, 0xFF60EBFF));
    }
}

TEST_F(Boards, CountEveryGlyphAndEveryPicture)
{
    ASSERT_EQ(fe().tourneyPresentCount(), 4);
    for (int board = 1; board <= 3; ++board) {
        SCOPED_TRACE(board);
        render::SpriteBatch batch;
        const FeDrawStats stats = fe().drawBracketBoard(batch, board);
        const auto quads = quadsOf(batch);
        // Glyphs are the quads on the face texture; every other quad counts as a shape.
        const auto glyphs = std::count_if(quads.begin(), quads.end(),
                                          [&](const Quad& q) { return q.texture == fe().text->faceTextureId; });
        EXPECT_EQ(stats.texts, uint32_t(glyphs));
        EXPECT_EQ(stats.shapes, uint32_t(quads.size() - size_t(glyphs)));
        // Flags: 8 + 4 on the quarter-finals, 4 + 2 on the semi-finals, 16 + 8 + 4 + 2 on the tree;
        // and the emblem.
        EXPECT_EQ(stats.shapes, uint32_t(board == 1 ? 13 : board == 2 ? 7 : 31));
    }
    render::SpriteBatch batch;
    // In the standings, every quad drawn for group index 4 is a glyph.
    const FeDrawStats table = fe().drawStandings(batch, fe().presentLayouts[0], 4);
    EXPECT_EQ(table.texts, uint32_t(quadsOf(batch).size()));
    EXPECT_GT(table.texts, 4u * 8u);
}

TEST_F(Boards, NothingIsWrittenWithoutText)
{
    ASSERT_EQ(fe().tourneyPresentCount(), 4);
    // Dropping the text makes both drawing calls return zeroed stats, and nothing is added to the
    // batch.
    fe().text.reset();
    render::SpriteBatch batch;
    EXPECT_EQ(fe().drawBracketBoard(batch, 3), FeDrawStats{});
    EXPECT_EQ(fe().drawStandings(batch, fe().presentLayouts[0], 0), FeDrawStats{});
    EXPECT_TRUE(batch.vertices.empty());
}

} // namespace
} // namespace vd26::app
