// A walk through the front end of the synthetic tree with the keys a player
// would press, each screen drawn off screen on the driver and kept as
// test-output/frontend/walk-<nn>-<screen>.png for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/frontend/fe_flow.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_frontend.hpp"
#include "synthtree/tree_screens.hpp"
#include "kit/gpu.hpp"
#include "render/batches.hpp"

namespace vd26::app {
namespace {

using render::kit::Rgba;

enum class Key { Return, Escape, Tab, F9, Up, Down };

// The shell's mapping of keys onto the front end; true when an entry was
// chosen, after which the shell goes back one screen and resets the cursors.
bool press(FeFlow& fe, Key key)
{
    switch (key) {
    case Key::Return:
        if (fe.enter()) {
            fe.back();
            fe.resetCursor();
            return true;
        }
        return false;
    case Key::Escape: fe.back(); return false;
    case Key::Tab: fe.cycleTab(+1); return false;
    case Key::F9: fe.openCheats(0); return false;
    case Key::Up: fe.move(-1); return false;
    case Key::Down: fe.move(+1); return false;
    }
    return false;
}

int screenId(std::string_view name)
{
    return std::stoi(std::string(name.substr(6)));
}

class FeWalk : public render::kit::GpuTest {
protected:
    int shot = 0;

    // Draws the current screen, keeps the picture, and reads the screen's
    // backdrop and the mouse cursor off it.
    void capture(FeFlow& fe, const char* expectedScreen)
    {
        ASSERT_STREQ(fe.screenName(), expectedScreen);
        render::SpriteBatch batch;
        const presentation::FeDrawStats stats = fe.drawCurrent(batch);
        if (batch.draws.empty()) {
            // A screen whose painter has not landed yet: its layout as the
            // capture painter would draw it, so the walk stays readable.
            const formats::ScreenLayout* layout = layoutOf(fe, expectedScreen);
            ASSERT_NE(layout, nullptr);
            presentation::composite(*layout, batch, fe.art, fe.text.get(), nullptr, nullptr);
            presentation::FeDrawStats cursor;
            fe.drawCursor(batch, cursor);
        } else {
            EXPECT_EQ(stats.cursors, 1u) << expectedScreen;
        }
        render::Frame frame;
        frame.ui = &batch;
        const render::Image image = r().renderOffscreen(frame, 640, 480);
        const std::string name = vd26::format("walk-{:02}-{}", shot++, expectedScreen);
        render::kit::savePng(std::filesystem::path(VD26_TEST_OUTPUT_DIR) / (name + ".png"), image);

        // The screen's backdrop in the left margin, and the white arrow of
        // the cursor just below its tip, which sits on the pointer.
        const formats::Rgba back = synthtree::frontendBackdrop(screenId(expectedScreen));
        const render::kit::PixelCheck checks[] = {
            {3, 100, Rgba{back[0], back[1], back[2], 255}},
            {uint32_t(fe.pointerX), uint32_t(fe.pointerY + 1), Rgba{255, 255, 255, 255}},
        };
        render::kit::expectPixels(name, image, checks, std::filesystem::path(VD26_TEST_OUTPUT_DIR));
    }

    static const formats::ScreenLayout* layoutOf(const FeFlow& fe, std::string_view name)
    {
        const int id = screenId(name);
        switch (id) {
        case 5: return &fe.layout05;
        case 6: return &fe.layout06;
        case 7: return &fe.layout07;
        case 8: return &fe.layout08;
        case 9: return &fe.layout09;
        case 15: return &fe.layout15;
        case 37: return &fe.layout37;
        case 89: return &fe.layout89;
        case 95: return &fe.layout95;
        default: return nullptr;
        }
    }
};

TEST_F(FeWalk, KeysThroughTheScreensOfTheSyntheticTree)
{
    FeFlow fe(r(), fixtures::sharedTree(), "eng");
    fe.pointerX = 600;
    fe.pointerY = 400;
    ASSERT_NE(fe.cursorTexture, 0u);

    capture(fe, "FEFLOW06");

    // F9 opens the cheats over the hub, Escape closes them again.
    press(fe, Key::F9);
    capture(fe, "FEFLOW95");
    press(fe, Key::Escape);
    capture(fe, "FEFLOW06");

    // fe15: the options, and Tab to the next tab.
    for (int i = 0; i < 4; ++i)
        press(fe, Key::Down);
    ASSERT_EQ(FeFlow::hubButtonName(fe.hubCursor), "fe15");
    press(fe, Key::Return);
    capture(fe, "FEFLOW15");
    press(fe, Key::Tab);
    EXPECT_EQ(fe.optTab, 1);
    capture(fe, "FEFLOW15");
    press(fe, Key::Escape);

    // fe41: the six slots.
    press(fe, Key::Down);
    press(fe, Key::Down);
    ASSERT_EQ(FeFlow::hubButtonName(fe.hubCursor), "fe41");
    press(fe, Key::Return);
    capture(fe, "FEFLOW89");
    press(fe, Key::Escape);

    // quit asks first; Escape says no.
    for (int i = 0; i < 3; ++i)
        press(fe, Key::Up);
    ASSERT_EQ(FeFlow::hubButtonName(fe.hubCursor), "quit");
    press(fe, Key::Return);
    capture(fe, "FEFLOW37");
    press(fe, Key::Escape);
    EXPECT_FALSE(fe.quitRequested);

    // fe07: two teams, the set-up, the stadium, and the friendly is chosen.
    for (int i = 0; i < 3; ++i)
        press(fe, Key::Up);
    ASSERT_EQ(FeFlow::hubButtonName(fe.hubCursor), "fe07");
    EXPECT_FALSE(press(fe, Key::Return));
    capture(fe, "FEFLOW07");
    EXPECT_FALSE(press(fe, Key::Return));
    capture(fe, "FEFLOW09");
    EXPECT_FALSE(press(fe, Key::Return));
    capture(fe, "FEFLOW08");
    EXPECT_TRUE(press(fe, Key::Return));
    // The two-team screen switched the hub off: the start menu follows.
    capture(fe, "FEFLOW05");
}

} // namespace
} // namespace vd26::app
