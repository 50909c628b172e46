// The controller pop-up reading a virtual pad through the game window's pads:
// the stick as a percentage while the pad is plugged in, the keyboard text
// from the frame after it is unplugged.
#include <gtest/gtest.h>

#include <SDL.h>
#include <memory>

#include "app/frontend/fe_kit.hpp"
#include "app/frontend/pad_axes.hpp"
#include "fixtures/virtual_pads.hpp"
#include "platform/window.hpp"

namespace {

using namespace vd26::app;
using testkit::containsRun;
using testkit::quadsOf;
using testkit::quadsOfCall;
using vd26::fixtures::VirtualPad;
using vd26::render::SpriteBatch;

// The pop-up gets the stick only through WindowPadAxes on a real window, so each change to the
// virtual pad needs a poll before it can be read or drawn.
TEST(ControlPadWindow, ThePopupReadsThePadTheWindowHolds)
{
    testkit::Fe kit;
    FeFlow& fe = *kit.fe;
    auto window = std::make_unique<vd26::platform::Window>("vd26 pads", 320, 240, false);
    WindowPadAxes axes(*window);
    fe.padAxes = &axes;
    ASSERT_TRUE(fe.openPopup("control1", false)) << fe.loadError;
    const vd26::formats::LayoutObject& ctx1 = *fe.popupLayout.object("ctx1");
    // Paints the text straight into ctx1 and looks for those quads as one run inside the whole
    // pop-up draw, so a match means ctx1 carries exactly that caption.
    auto shows = [&](std::string_view text) {
        SpriteBatch batch;
        fe.drawPopup(batch);
        return containsRun(quadsOf(batch), quadsOfCall([&](SpriteBatch& b) { fe.paintCaption(ctx1, text, b); }));
    };

    window->poll();
    EXPECT_TRUE(shows("kbd")) << "no pad yet";
    EXPECT_EQ(fe.controlPad, -1);

    auto pad = std::make_unique<VirtualPad>("Stick");
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    window->poll();
    ASSERT_EQ(window->padIds(), std::vector<int>{pad->id});
    struct Case {
        int16_t value;
        const char* shown;
    };
    // 16384 is half the axis span and reads as 50%; -32768, the far negative end, reads as 100%
    // with no sign; 0 reads as 0%.
    for (const Case& c : {Case{16384, "AX 50%"}, Case{-32768, "AX 100%"}, Case{0, "AX 0%"}}) {
        SCOPED_TRACE(c.shown);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, c.value);
        window->poll();
        EXPECT_EQ(axes.axis(pad->id, 0), c.value);
        EXPECT_TRUE(shows(c.shown));
        EXPECT_EQ(fe.controlPad, pad->id);
    }

    // One poll after the unplug is enough for the caption to go back to keyboard text and for the
    // axis to read as no value.
    pad->unplug();
    window->poll();
    EXPECT_TRUE(shows("kbd")) << "the frame after the pad went";
    EXPECT_EQ(fe.controlPad, -1);
    EXPECT_EQ(axes.axis(pad->id, 0), std::nullopt);
    EXPECT_TRUE(shows("kbd"));

    // Torn down in the reverse of the order they were made, with SDL itself shut down last.
    pad.reset();
    window.reset();
    SDL_Quit();
}

} // namespace
