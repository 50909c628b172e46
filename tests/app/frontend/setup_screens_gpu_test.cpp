// The start menu, the hub, the set-up screens, the team pick and the squad
// grid of the synthetic tree drawn off screen on the driver, each kept as
// test-output/frontend/<screen>.png for a person to look at; a few pixels of
// each are checked against the colours of the tree's art and layouts.
#include <gtest/gtest.h>

#include <cmath>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_kit.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "fixtures/unknown_team_tree.hpp"
#include "synthtree/tree_fe_setup.hpp"
#include "synthtree/tree_frontend.hpp"
#include "synthtree/tree_screens.hpp"
#include "kit/gpu.hpp"
#include "render/batches.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;
using presentation::FeDrawStats;
using render::kit::PixelCheck;
using render::kit::Rgba;

Rgba opaque(formats::Rgba c)
{
    return {c[0], c[1], c[2], 255};
}

// A batch colour (0xAABBGGRR) blended over an opaque colour.
Rgba over(uint32_t color, Rgba under)
{
    const float a = float(color >> 24) / 255.0f;
    Rgba out{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c)
        out[size_t(c)] =
            uint8_t(std::lround(float(color >> (8 * c) & 0xFF) * a + float(under[size_t(c)]) * (1.0f - a)));
    return out;
}

const Rgba kFrame = over(0xFF60E0FFu, {0, 0, 0, 255});
const Rgba kMark = over(0xFFFFC85Au, {0, 0, 0, 255});
const Rgba kFlagMiddle = {240, 240, 240, 255}; // every flag's middle stripe
const Rgba kBlack = {0, 0, 0, 255};

class SetupPictures : public render::kit::GpuTest {
protected:
    void SetUp() override
    {
        GpuTest::SetUp();
        fe = std::make_unique<FeFlow>(r(), fixtures::sharedTree(), "eng");
        // The pointer out of the way in the bottom right corner.
        fe->pointerX = 630;
        fe->pointerY = 470;
    }
    void TearDown() override
    {
        fe.reset();
        GpuTest::TearDown();
    }

    void shoot(const std::string& name, FeDrawStats (FeFlow::*painter)(render::SpriteBatch&) const,
               std::vector<PixelCheck> checks)
    {
        render::SpriteBatch batch;
        (fe.get()->*painter)(batch);
        render::Frame frame;
        frame.ui = &batch;
        const render::Image image = r().renderOffscreen(frame, 640, 480);
        const fs::path dir(VD26_TEST_OUTPUT_DIR);
        render::kit::savePng(dir / (name + ".png"), image);
        render::kit::expectPixels(name, image, checks, dir);
    }
    Rgba backdrop(int id) const { return opaque(synthtree::frontendBackdrop(id)); }
    const formats::LayoutObject& object(const formats::ScreenLayout& l, const char* name) const
    {
        return testkit::layoutObject(l, name);
    }
    std::unique_ptr<FeFlow> fe;
};

TEST_F(SetupPictures, StartMenu)
{
    fe->startRow = 2;
    shoot("FEFLOW05", &FeFlow::drawStartMenu,
          {
              {3, 100, backdrop(5)},
              {45, 356 + 60 + 9, kMark},                           // the current row's square
              {36, 356 + 9, over(0xDCFFFFFFu, backdrop(5)), 1},    // another row's outline
              {45, 356 + 9, backdrop(5)},                          // and its inside
          });
    fe->startLoaded = false;
    shoot("FEFLOW05-nolayout", &FeFlow::drawStartMenu, {{3, 100, kBlack}, {45, 356 + 60 + 9, kMark}});
}

TEST_F(SetupPictures, HubHoveredAndPressed)
{
    // The pointer on fe11 (button 3) while the keyboard is on fe07.
    const auto& fe11 = object(fe->layout06, "fe11");
    const auto& fe90 = object(fe->layout06, "fe90");
    const auto& fe07 = object(fe->layout06, "fe07");
    // The tree's hub names its objects before their type, which leaves them
    // typeless: made buttons here, they change look.
    for (formats::LayoutObject& o : fe->layout06.objects)
        o.type = 2;
    fe->pointerX = fe11.x + 80;
    fe->pointerY = fe11.y + 18;
    const Rgba disabled = {96, 96, 96, 255};
    shoot("FEFLOW06-hover", &FeFlow::drawHub,
          {
              {3, 100, backdrop(6)},
              {uint32_t(fe11.x + 30), uint32_t(fe11.y + 12), opaque(synthtree::buttonFill(4))}, // hilited look
              {uint32_t(fe07.x + 48), uint32_t(fe07.y + 12), opaque(synthtree::buttonFill(4))}, // fe07's own art
              {uint32_t(fe90.x + 30), uint32_t(fe90.y + 12), disabled},
          });
    fe->leftHeld = true;
    const formats::Rgba pushed = synthtree::buttonFill(3);
    shoot("FEFLOW06-pressed", &FeFlow::drawHub,
          {{uint32_t(fe11.x + 30), uint32_t(fe11.y + 12),
            Rgba{uint8_t(pushed[0] / 2), uint8_t(pushed[1] / 2), uint8_t(pushed[2] / 2), 255}},
           {uint32_t(fe90.x + 30), uint32_t(fe90.y + 12), disabled}});
}

TEST_F(SetupPictures, TwoTeams)
{
    // On the tree whose first pool id the database lacks.
    fe = std::make_unique<FeFlow>(r(), fixtures::sharedTreeWithUnknownTeam(), "eng");
    fe->pointerX = 630;
    fe->pointerY = 470;
    fe->homeTeam = 1; // team index 38, flag F038
    fe->awayTeam = 0; // an unknown id: no flag, default bars
    fe->side = 1;
    const auto& lb01 = object(fe->layout07, "lb01");
    const auto& rb01 = object(fe->layout07, "rb01");
    const auto& shdl = object(fe->layout07, "shdl");
    const Rgba track = over(0xA0281414u, backdrop(7));
    shoot("FEFLOW07", &FeFlow::drawSetup07,
          {
              {3, 100, backdrop(7)},
              {400, 172, kFrame}, // the away side's frame
              {100, 172, backdrop(7)},
              {uint32_t(shdl.x + 12), uint32_t(shdl.y + 8), kFlagMiddle},
              {uint32_t(lb01.x + 2), uint32_t(lb01.y + 6), opaque(synthtree::kBarFillLeft)}, // cut from its art
              {uint32_t(lb01.x + 150), uint32_t(lb01.y + 6), track, 1},
              {uint32_t(rb01.x + 2), uint32_t(rb01.y + 6), over(0xDC80E060u, track), 1}, // 2 of 10: a fifth
              {uint32_t(rb01.x + 40), uint32_t(rb01.y + 6), track, 1},
          });
}

TEST_F(SetupPictures, Stadiums)
{
    fe->stadium = 9;
    const auto& mp00 = object(fe->layout08, "mp00");
    const auto& mp09 = object(fe->layout08, "mp09");
    shoot("FEFLOW08", &FeFlow::drawStad08,
          {
              {3, 100, backdrop(8)},
              {uint32_t(mp00.x + 21), uint32_t(mp00.y + 21), opaque(synthtree::kBallFill)},
              {uint32_t(mp00.x + 5), uint32_t(mp00.y + 5), backdrop(8)}, // markers are not in the draw list
              // A 0 x 0 marker is taken as 43 x 43; the frame just outside it.
              {uint32_t(mp09.x + 21), uint32_t(mp09.y + 21), opaque(synthtree::kBallFill)},
              {uint32_t(mp09.x - 1), uint32_t(mp09.y + 21), kFrame},
              {uint32_t(mp09.x + 44), uint32_t(mp09.y + 21), kFrame},
          });
}

TEST_F(SetupPictures, ExhibitionAndPractiseSetUp)
{
    fe->setupOpen = true;
    fe->teamCursor = 1;
    fe->setupRow = 3;
    for (bool practise : {false, true}) {
        fe->practise = practise;
        const int id = practise ? 50 : 9;
        const formats::ScreenLayout& layout = practise ? fe->layout50 : fe->layout09;
        const auto& ltfg = object(layout, "ltfg");
        const auto& rtfg = object(layout, "rtfg");
        const auto& alp = object(layout, "alp3");
        shoot(vd26::format("FEFLOW{:02}", id), &FeFlow::drawSetup,
              {
                  {3, 100, backdrop(id)},
                  {uint32_t(ltfg.x + 12), uint32_t(ltfg.y + 8), kFlagMiddle},
                  {uint32_t(rtfg.x + 12), uint32_t(rtfg.y + 8), kFlagMiddle},
                  {uint32_t(alp.x + 1), uint32_t(alp.y + 10), kFrame},
                  {uint32_t(alp.x + 200), uint32_t(alp.y + alp.height - 1), kFrame},
                  {uint32_t(alp.x + 3), uint32_t(alp.y + 10), backdrop(id)},
              });
    }
}

TEST_F(SetupPictures, TeamPickBothVariants)
{
    fe->teamCursor = 9; // page 2, row 1
    const auto& stf1 = object(fe->layout11, "stf1");
    const auto& sbar = object(fe->layout11, "sbar");
    const float pages = 5, t = float(sbar.height) / pages;
    const Rgba thumb = over(0xFFFFE6D2u, kBlack);
    shoot("FEFLOW11", &FeFlow::drawTeams,
          {
              {3, 100, backdrop(11)},
              {uint32_t(stf1.x + 13), uint32_t(stf1.y + 10), kFlagMiddle},
              {uint32_t(sbar.x + 4), uint32_t(float(sbar.y) + (float(sbar.height) - t) / pages + 2), thumb},
              {uint32_t(sbar.x + 4), uint32_t(sbar.y + 2), opaque({40, 48, 64, 255})},
          });
    fe->teamsLoaded = false;
    shoot("FEFLOW11-plain", &FeFlow::drawTeams,
          {
              {30, 200, over(0xE11C0E0Au, kBlack)},
              {61, 96 + 32 + 4 + 9, kMark},
              {10, 10, kBlack},
          });
}

TEST_F(SetupPictures, SquadGrid)
{
    fe->gridTeam = synthtree::kSquadPoolIndex;
    fe->gridRow = 1;
    const auto& a30 = object(fe->layout43, "a30");
    const auto& a31 = object(fe->layout43, "a31");
    const auto& a32 = object(fe->layout43, "a32");
    const auto& a10 = object(fe->layout43, "a10");
    shoot("FEFLOW43", &FeFlow::drawMgmtGrid,
          {
              {3, 100, backdrop(43)},
              {160, 150, backdrop(43)},
              {440, 170, kFrame}, // the band's lines around row 1
              {440, 191, kFrame},
              {uint32_t(a30.x + 10), uint32_t(a30.y + 10), opaque(synthtree::kRedCardFill)},
              {uint32_t(a31.x + 10), uint32_t(a31.y + 10), opaque(synthtree::kYellowCardFill)},
              {uint32_t(a32.x + 10), uint32_t(a32.y + 10), backdrop(43)}, // aggression 8: none
              {uint32_t(a10.x + 10), uint32_t(a10.y + 10), opaque(synthtree::statusIconFill(1))},
          });
}

} // namespace
} // namespace vd26::app
