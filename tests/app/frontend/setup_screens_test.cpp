// The two-team set-up, the stadium choice and the exhibition and practise
// set-ups on the synthetic tree: what the painters put on top of the layouts,
// on decoded quads.
#include <gtest/gtest.h>

#include <string>

#include "app/frontend/fe_kit.hpp"
#include "app/frontend/screen_text.hpp"
#include "fixtures/unknown_team_tree.hpp"
#include "synthtree/tree_fe_setup.hpp"
#include "synthtree/tree_frontend.hpp"
#include "synthtree/tree_texts.hpp"
#include "presentation/compositor/fe_text.hpp"

namespace {

// The tree's text of a string id.
std::string word(int id)
{
    return vd26::synthtree::syntheticText(id);
}

using namespace vd26::app;
using testkit::containsRun;
using testkit::plainQuads;
using testkit::Quad;
using testkit::quadsOf;
using vd26::formats::FcdbDatabase;
using vd26::formats::FcdbPlayer;
using vd26::formats::FcdbTeam;
using vd26::formats::LayoutObject;
using vd26::presentation::FeDrawStats;
using vd26::render::SpriteBatch;

constexpr uint32_t kFrame = 0xFF60E0FFu;
constexpr uint32_t kText = 0xFFEBEBEBu;
constexpr uint32_t kTrack = 0xA0281414u;
constexpr uint32_t kFill = 0xDC80E060u;

class Setup : public testing::Test {
protected:
    std::vector<Quad> paint(FeDrawStats (FeFlow::*painter)(SpriteBatch&) const)
    {
        return testkit::paintScreen(fe, painter, stats);
    }
    const LayoutObject& object(const vd26::formats::ScreenLayout& l, std::string_view name)
    {
        return testkit::layoutObject(l, name);
    }
    // The glyphs a text would make, in the font a painter picks for slot.
    std::vector<Quad> text(int slot, std::string_view s, float x, float y, float size, uint32_t color)
    {
        return testkit::quadsOfCall(
            [&](SpriteBatch& b) { drawText(b, pickFont(fe.text.get(), slot), s, x, y, size, color); });
    }
    static Quad box(float x, float y, float w, float h, uint32_t color)
    {
        return Quad{0, {x, y, w, h}, {0, 0, 0, 0}, color};
    }
    // What the compositor alone counts for a layout (its title's glyphs).
    FeDrawStats layoutOnly(const vd26::formats::ScreenLayout& layout, const std::vector<std::string>* drawList)
    {
        SpriteBatch b;
        return vd26::presentation::composite(layout, b, fe.art, fe.text.get(), drawList, nullptr);
    }
    // A pool of teams 100.. whose players all rate `rating`, named "Side <k>".
    void ratedPool(std::initializer_list<uint8_t> ratings)
    {
        FcdbDatabase db;
        fe.poolIds.clear();
        fe.poolNames.clear();
        fe.poolArt.clear();
        uint16_t player = 1;
        for (uint8_t r : ratings) {
            FcdbTeam t;
            t.id = uint16_t(100 + fe.poolIds.size());
            for (int k = 0; k < 3; ++k) {
                FcdbPlayer p;
                p.id = player++;
                p.attributes.fill(r);
                db.players.push_back(p);
                t.roster.push_back(p.id);
            }
            db.teams.push_back(t);
            fe.poolIds.push_back(t.id);
            fe.poolNames.push_back("Side " + std::to_string(fe.poolNames.size()));
            fe.poolArt.push_back("");
        }
        fe.teamDb = db;
        fe.poolCount = int(fe.poolIds.size());
    }

    // The tree whose pool's first id the database lacks: the set-ups' labels
    // and flags of a nameless team show beside named ones.
    testkit::Fe kit{vd26::fixtures::sharedTreeWithUnknownTeam()};
    FeFlow& fe = *kit.fe;
    FeDrawStats stats;
};

TEST_F(Setup, TwoTeamFrameFollowsTheSide)
{
    for (auto [side, x] : {std::pair{0, 64.0f}, std::pair{1, 320.0f}, std::pair{2, 320.0f}, std::pair{-1, 320.0f}}) {
        SCOPED_TRACE(side);
        fe.side = side;
        const auto quads = paint(&FeFlow::drawSetup07);
        const std::vector<Quad> frame = {box(x, 172, 216, 2, kFrame), box(x, 268, 216, 2, kFrame),
                                         box(x, 172, 2, 98, kFrame), box(x + 214, 172, 2, 98, kFrame)};
        EXPECT_TRUE(containsRun(quads, frame));
        EXPECT_EQ(plainQuads(quads, kFrame).size(), 4u);
        EXPECT_EQ(stats.cursors, 1u);
    }
}

TEST_F(Setup, TwoTeamNamesShieldsAndCaptions)
{
    // The pool: entry 0 is an id the database lacks; entry 1 is id 7, team
    // index 38 (flag F038).
    ASSERT_GE(fe.poolIds.size(), 4u);
    fe.homeTeam = 1;
    fe.awayTeam = 0;
    auto quads = paint(&FeFlow::drawSetup07);
    const auto& ltnm = object(fe.layout07, "ltnm");
    const auto& rtnm = object(fe.layout07, "rtnm");
    EXPECT_TRUE(containsRun(quads, text(4, fe.poolNames[1], float(ltnm.x), float(ltnm.y), 14, kText)));
    EXPECT_TRUE(containsRun(quads, text(4, "team 0", float(rtnm.x), float(rtnm.y), 14, kText)));
    for (int i = 0; i < 5; ++i) {
        const std::string caption = word(std::array{1691, 1330, 1741, 573, 1278}[size_t(i)]);
        EXPECT_TRUE(containsRun(quads, text(4, caption, 300, float(347 + 15 * i), 12, kText))) << caption;
    }
    EXPECT_EQ(stats.texts - layoutOnly(fe.layout07, &fe.draw07).texts, 7u); // two names, five captions
    const auto flag = fe.art.shape("..\\global\\", "F038", "f000", -1);
    ASSERT_NE(flag.texture, 0u);
    const auto& shdl = object(fe.layout07, "shdl");
    EXPECT_TRUE(containsRun(quads, {Quad{flag.texture, {float(shdl.x), float(shdl.y), 24, 16}, {0, 0, 1, 1},
                                         0xFFFFFFFFu}}));
    EXPECT_EQ(std::count_if(quads.begin(), quads.end(), [&](const Quad& q) { return q.texture == flag.texture; }), 1);

    // Without a pool the labels are the indices, and the bars stay at 2.
    fe.poolIds.clear();
    fe.poolNames.clear();
    fe.poolArt.clear();
    fe.homeTeam = 3;
    quads = paint(&FeFlow::drawSetup07);
    EXPECT_TRUE(containsRun(quads, text(4, "team 3", float(ltnm.x), float(ltnm.y), 14, kText)));
    const auto& lb02 = object(fe.layout07, "lb02");
    EXPECT_TRUE(containsRun(quads, {box(float(lb02.x), float(lb02.y), 154, 12, kTrack),
                                    box(float(lb02.x), float(lb02.y), 154 * 0.2f, 12, kFill)}));
}

TEST_F(Setup, BarsShowTheirShareOfTheTrack)
{
    // Home rates 0 everywhere (bars 0, shown at 8 %), away 15 (bars 10, full).
    ratedPool({0, 15});
    fe.homeTeam = 0;
    fe.awayTeam = 1;
    const auto quads = paint(&FeFlow::drawSetup07);

    // lb01 is cut from its art: the left part of the picture, not squeezed.
    const auto& lb01 = object(fe.layout07, "lb01");
    const auto fill = fe.art.shape("..\\..\\GLOBAL\\", "bar.fill", "fill", -1);
    ASSERT_NE(fill.texture, 0u);
    EXPECT_TRUE(containsRun(quads, {box(float(lb01.x), float(lb01.y), 154, 12, kTrack),
                                    Quad{fill.texture, {float(lb01.x), float(lb01.y), 154 * 0.08f, 12},
                                         {0, 0, 0.08f, 1}, 0xFFFFFFFFu}}));
    for (int k = 2; k <= 5; ++k) {
        const auto& lb = object(fe.layout07, "lb0" + std::to_string(k));
        EXPECT_TRUE(containsRun(quads, {box(float(lb.x), float(lb.y), 154, 12, kTrack),
                                        box(float(lb.x), float(lb.y), 154 * 0.08f, 12, kFill)}))
            << k;
    }
    // rb03 has no size: 154 x 16.
    for (int k = 1; k <= 5; ++k) {
        const auto& rb = object(fe.layout07, "rb0" + std::to_string(k));
        const float h = k == 3 ? 16 : 12;
        EXPECT_TRUE(containsRun(quads, {box(float(rb.x), float(rb.y), 154, h, kTrack),
                                        box(float(rb.x), float(rb.y), 154, h, kFill)}))
            << k;
    }
    EXPECT_EQ(plainQuads(quads, kTrack).size(), 10u);
    const FeDrawStats base = layoutOnly(fe.layout07, &fe.draw07);
    EXPECT_EQ(stats.shapes - base.shapes + stats.missingArt - base.missingArt, 0u) << "bars count nothing";

    // A bar with SHAPEID but no art draws the plain fill.
    auto& layout = const_cast<vd26::formats::ScreenLayout&>(fe.layout07);
    for (auto& o : layout.objects)
        if (o.name == "lb01")
            o.props["SHAPEID"] = "none";
    const auto plain = paint(&FeFlow::drawSetup07);
    EXPECT_TRUE(containsRun(plain, {box(float(lb01.x), float(lb01.y), 154, 12, kTrack),
                                    box(float(lb01.x), float(lb01.y), 154 * 0.08f, 12, kFill)}));
}

TEST_F(Setup, StadiumMarkersFrameAndName)
{
    fe.stadium = 2;
    const auto quads = paint(&FeFlow::drawStad08);
    const auto ball = fe.art.shape("..\\global\\", "ball", "b000", -1);
    ASSERT_NE(ball.texture, 0u);
    for (int i = 0; i < 10; ++i) {
        const auto& mp = object(fe.layout08, "mp0" + std::to_string(i));
        const float x = float(mp.x), y = float(mp.y);
        // mp09 is 0 x 0: taken as 43 x 43.
        const Quad marker{ball.texture, {x + 10.75f, y + 10.75f, 21.5f, 21.5f}, {0, 0, 1, 1}, 0xFFFFFFFFu};
        EXPECT_TRUE(containsRun(quads, {marker})) << i;
    }
    const auto& mp02 = object(fe.layout08, "mp02");
    const float x = float(mp02.x), y = float(mp02.y);
    EXPECT_TRUE(containsRun(quads, {box(x - 2, y - 2, 47, 2, kFrame), box(x - 2, y + 43, 47, 2, kFrame),
                                    box(x - 2, y - 2, 2, 47, kFrame), box(x + 43, y - 2, 2, 47, kFrame)}));
    EXPECT_EQ(plainQuads(quads, kFrame).size(), 4u);
    EXPECT_EQ(stats.shapes, 10u); // the layout's own objects are plain boxes
    const auto& help = object(fe.layout08, "help");
    EXPECT_TRUE(containsRun(quads, text(4, word(1315), 320, 191, 14, 0xFFC8EBF5u)));
    EXPECT_TRUE(containsRun(quads, text(4, word(1315), float(help.x + 12), float(help.y + 4), 13, kText)));
    const uint32_t title = layoutOnly(fe.layout08, &fe.draw08).texts;
    EXPECT_EQ(stats.texts - title, 2u);

    // No help object: the name once; a string past the table: none, markers
    // still drawn.
    auto& layout = const_cast<vd26::formats::ScreenLayout&>(fe.layout08);
    std::erase_if(layout.objects, [](const LayoutObject& o) { return o.name == "help"; });
    paint(&FeFlow::drawStad08);
    EXPECT_EQ(stats.texts - title, 1u);
    fe.text->strings.strings.resize(1897);
    fe.stadium = 9;
    paint(&FeFlow::drawStad08);
    EXPECT_EQ(stats.texts - layoutOnly(fe.layout08, &fe.draw08).texts, 0u);
    EXPECT_GE(stats.shapes, 10u);
}

TEST_F(Setup, ExhibitionSetUpShowsThePickedTeamAndItsSuccessor)
{
    SpriteBatch untouched;
    EXPECT_EQ(fe.drawSetup(untouched), FeDrawStats{}) << "closed";
    EXPECT_TRUE(untouched.vertices.empty());

    fe.setupOpen = true;
    fe.teamCursor = 40 + 1; // taken modulo the pool: entry 1 (id 7), then entry 2 (id 8)
    fe.setupRow = 2;
    auto quads = paint(&FeFlow::drawSetup);
    const auto& ltfg = object(fe.layout09, "ltfg");
    const auto& rtfg = object(fe.layout09, "rtfg");
    const auto left = fe.art.shape("..\\global\\", fe.poolArt[1], "f000", -1);
    const auto right = fe.art.shape("..\\global\\", fe.poolArt[2], "f000", -1);
    EXPECT_TRUE(containsRun(quads, {Quad{left.texture, {float(ltfg.x), float(ltfg.y), 24, 16}, {0, 0, 1, 1}, 0xFFFFFFFFu},
                                    Quad{right.texture, {float(rtfg.x), float(rtfg.y), 24, 16}, {0, 0, 1, 1},
                                         0xFFFFFFFFu}}));
    const auto& tltx = object(fe.layout09, "tltx");
    const auto& trtx = object(fe.layout09, "trtx");
    EXPECT_TRUE(containsRun(quads, text(0, fe.poolNames[1], float(tltx.x - 30), float(tltx.y), 14, kText)));
    EXPECT_TRUE(containsRun(quads, text(0, fe.poolNames[2], float(trtx.x - 30), float(trtx.y), 14, kText)));
    const auto& alp = object(fe.layout09, "alp2");
    EXPECT_TRUE(containsRun(quads, {box(float(alp.x), float(alp.y), 520, 2, kFrame),
                                    box(float(alp.x), float(alp.y + 54), 520, 2, kFrame),
                                    box(float(alp.x), float(alp.y), 2, 56, kFrame),
                                    box(float(alp.x + 518), float(alp.y), 2, 56, kFrame)}));
    EXPECT_EQ(stats.texts - layoutOnly(fe.layout09, &fe.draw09).texts, 2u);
    EXPECT_EQ(stats.cursors, 1u);
    const uint32_t shapesWithFlags = stats.shapes;

    // Entry 0 (id 5) is not in the database: no flag counts as missing art,
    // and its label is its team id. A pool of one shows it on both sides.
    fe.teamCursor = 0;
    fe.poolIds.resize(1);
    fe.poolNames.resize(1);
    fe.poolArt.resize(1);
    fe.poolCount = 1;
    fe.practise = true;
    quads = paint(&FeFlow::drawSetup);
    EXPECT_EQ(stats.shapes, shapesWithFlags - 2);
    EXPECT_EQ(stats.missingArt, 0u) << "an empty stem is not looked up";
    EXPECT_TRUE(containsRun(quads, text(0, "team 5", float(tltx.x - 30), float(tltx.y), 14, kText)));
    EXPECT_TRUE(containsRun(quads, text(0, "team 5", float(trtx.x - 30), float(trtx.y), 14, kText)));
    // The practise layout is the one composited: its own backdrop.
    const auto back50 = vd26::synthtree::frontendBackdrop(50);
    EXPECT_EQ(quads.front().color, 0xFF000000u | uint32_t(back50[2]) << 16 | uint32_t(back50[1]) << 8 | back50[0]);

    // A stem whose art is missing counts once per side.
    fe.poolArt[0] = "F999";
    paint(&FeFlow::drawSetup);
    EXPECT_EQ(stats.missingArt, 2u);
}

TEST_F(Setup, ExhibitionSetUpAfterTheTwoTeamScreenShowsThePairChosenThere)
{
    const auto& tltx = object(fe.layout09, "tltx");
    const auto& trtx = object(fe.layout09, "trtx");
    const auto names = [&](int left, int right) {
        const auto quads = paint(&FeFlow::drawSetup);
        return containsRun(quads, text(0, fe.poolNames[size_t(left)], float(tltx.x - 30), float(tltx.y), 14, kText)) &&
               containsRun(quads, text(0, fe.poolNames[size_t(right)], float(trtx.x - 30), float(trtx.y), 14, kText));
    };
    fe.teamCursor = 10;

    // As a player walks it: the hub's fe07, Right on the home side (1 is the
    // away team's, so 2), Down to the away side and Right (2 is taken, so 3),
    // then accept.
    ASSERT_EQ(fe.hubActivate(FeFlow::hubButtonIndex("fe07")), -1);
    ASSERT_TRUE(fe.setup07Open);
    fe.adjustValue(1);
    fe.move(1);
    fe.adjustValue(1);
    ASSERT_EQ(std::pair(fe.homeTeam, fe.awayTeam), std::pair(2, 3));
    EXPECT_FALSE(fe.enter());
    ASSERT_TRUE(fe.setupOpen);
    EXPECT_TRUE(names(2, 3)) << "the pair FEFLOW07 showed";
    const auto databaseIndex = [&](int poolIndex) {
        return int32_t(fe.poolTeamFor(poolIndex) - fe.teamDb->teams.data());
    };
    EXPECT_EQ(fe.exhibitionTeams(), (TeamPair{databaseIndex(2), databaseIndex(3)}));

    // Left and opened again from the start menu: the cup pick's entry and its
    // successor, and the default pair plays.
    fe.back();
    ASSERT_STREQ(fe.screenName(), "FEFLOW05");
    fe.startRow = 0;
    EXPECT_FALSE(fe.enter());
    ASSERT_TRUE(fe.setupOpen);
    EXPECT_TRUE(names(10, 11));
    EXPECT_EQ(fe.exhibitionTeams(), TeamPair{});
}

} // namespace
