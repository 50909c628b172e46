// The option, pop-up, history, credits, cheats and league screens of the
// synthetic tree drawn on the driver through drawCurrent, each kept as
// test-output/frontend/<screen>.png for a person to look at. The colours
// checked are worked out from the layouts' colours and the painters' own
// colours, blended as the batch blends them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/frontend/fe_kit.hpp"
#include "synthtree/tree_frontend.hpp"
#include "config/settings.hpp"
#include "core/format.hpp"
#include "kit/gpu.hpp"
#include "render/renderer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26::app;
using vd26::render::Image;
using vd26::render::kit::PixelCheck;
using vd26::render::kit::Rgba;

// An ARGB layout colour as the picture shows it.
Rgba argb(uint32_t c)
{
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
}

// A batch colour (0xAABBGGRR) blended over an opaque colour.
Rgba over(uint32_t abgr, Rgba under)
{
    const float a = float(abgr >> 24) / 255.0f;
    Rgba out{0, 0, 0, 255};
    for (int k = 0; k < 3; ++k) {
        const float src = float((abgr >> (8 * k)) & 0xFF);
        out[size_t(k)] = uint8_t(std::lround(src * a + float(under[size_t(k)]) * (1 - a)));
    }
    return out;
}

// The backdrop of a screen id, as the tree gives every screen one.
Rgba back(int id)
{
    const vd26::formats::Rgba c = vd26::synthtree::frontendBackdrop(id);
    return {c[0], c[1], c[2], 255};
}
constexpr uint32_t kPanel = 0xFF2C4468;
constexpr Rgba kKnob = {250, 210, 40, 255};

struct Screen {
    std::string name;
    std::function<void(FeFlow&)> open;
    std::vector<PixelCheck> checks;
};

class FrontendScreensGpu : public vd26::render::kit::GpuTest {};

TEST_F(FrontendScreensGpu, ScreensOnTheSyntheticTree)
{
    vd26::presentation::testkit::RecordingRenderer recorder(&r());
    FeFlow fe(recorder, testkit::feTree(), "eng");
    fe.hubActive = false;
    vd26::config::Settings settings;
    settings.music = 65;
    fe.settings = &settings;
    const Rgba panel = argb(kPanel);

    const std::vector<Screen> screens = {
        {"FEFLOW15-tab0", [](FeFlow& f) { f.openOptions(); f.optRow = 1; },
         // The row bar over the backdrop, right of the value column.
         {{566, 170, over(0x3060E0FFu, back(15)), 2}, {620, 300, back(15), 0}}},
        {"FEFLOW15-tab1", [](FeFlow& f) { f.cycleTab(+1); }, {{566, 140, over(0x3060E0FFu, back(15)), 2}}},
        {"FEFLOW15-tab2", [](FeFlow& f) { f.cycleTab(+1); f.optRow = 2; },
         {{566, 200, over(0x3060E0FFu, back(15)), 2}}},
        {"FEFLOW15-tab3", [](FeFlow& f) { f.cycleTab(+1); }, {{566, 140, over(0x3060E0FFu, back(15)), 2}}},
        {"IGAOPTNS", [](FeFlow& f) { f.optionsOpen = false; f.openIgOptns(1); f.igCursor = 0; },
         // The list's highlight over the page's back box.
         {{490, 150, over(0x4660E0FFu, back(61)), 2}}},
        {"IGGOPTNS", [](FeFlow& f) { f.openIgOptns(2); f.igCursor = 6; }, {}},
        {"IGMOPTNS", [](FeFlow& f) { f.openIgOptns(3); f.igCursor = 9; },
         // The horizontal slider's knob at its end: 80 + 408.
         {{495, 340, kKnob, 0}}},
        {"FEFLOW10", [](FeFlow& f) { f.igKind = 0; f.openPopup("feflow10", true); f.popupChoice = 1; }, {}},
        {"FEFLOW37", [](FeFlow& f) { f.openPopup("feflow37", true); }, {}},
        {"CONTROL1", [](FeFlow& f) { f.openPopup("control1", false); },
         // The first gravity bar: opaque 0xFF5AECFF.
         {{260, 173, {0xFF, 0xEC, 0x5A, 255}, 0}}},
        {"igconsel", [](FeFlow& f) { f.openPopup("igconsel", false); },
         // The btnn shape: a grey fill inside a white border.
         {{282, 266, {176, 176, 176, 255}, 0}}},
        {"FEFLOW90", [](FeFlow& f) { f.back(); f.openHistory(5); }, {{620, 300, back(90), 0}}},
        {"FEFLOW91", [](FeFlow& f) { f.historyScreen = 91; }, {{620, 300, back(91), 0}}},
        {"FEFLOW19", [](FeFlow& f) { f.historyScreen = 0; f.openCredits(); }, {{620, 300, back(19), 0}}},
        {"FEFLOW95", [](FeFlow& f) { f.creditsOpen = false; f.openCheats(0x29); f.cheatCursor = 3; },
         // The cursor bar's margin over the panel, the help fill over the help box.
         {{138, 207, over(0x4660E8FFu, panel), 2}, {143, 420, over(0x96060A0Cu, argb(0xFF203020)), 2}}},
        {"FEFLOW73", [](FeFlow& f) { f.cheatsOpen = false; f.leagueOpen = true; f.leagueRow = 4; }, {}},
        {"FEFLOW72", [](FeFlow& f) { f.openLeagueCfg(72); },
         // b010 stretched over bt10: the fill of its shape.
         {{360, 116, {100, 30, 30, 255}, 2}}},
        {"FEFLOW74", [](FeFlow& f) { f.openLeagueCfg(74); f.cfgTeamRow = -1; }, {}},
        {"FEFLOW75", [](FeFlow& f) { f.openLeagueCfg(75); },
         // Value 2 of 4: the knob half way along 360 - 12 pixels.
         {{320, 250, kKnob, 0}}},
        {"FEFLOW76", [](FeFlow& f) { f.openLeagueCfg(76); }, {{309, 250, kKnob, 0}}},
        {"FEFLOW78", [](FeFlow& f) { f.openLeagueCfg(78); }, {{320, 250, kKnob, 0}}},
        {"FEFLOW79", [](FeFlow& f) { f.openLeagueCfg(79); }, {{320, 250, kKnob, 0}}},
        {"FEFLOW80", [](FeFlow& f) { f.openLeagueCfg(80); f.cfgTeamRow = 14; },
         // The plain thumb at the top of sb00 over its box.
         {{275, 63, over(0x3CF5F5F5u, argb(0xFF405060)), 2}}},
    };
    const fs::path out = fs::path(VD26_TEST_OUTPUT_DIR);
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        s.open(fe);
        vd26::render::SpriteBatch batch;
        fe.drawCurrent(batch);
        vd26::render::Frame frame;
        frame.ui = &batch;
        const Image image = r().renderOffscreen(frame, 640, 480);
        vd26::render::kit::savePng(out / (s.name + ".png"), image);
        EXPECT_GT(batch.vertices.size(), 0u);
        vd26::render::kit::expectPixels(s.name, image, s.checks, out);
    }
}

} // namespace
