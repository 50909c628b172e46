/*
 * Checks the menu navigation helpers without a real display. It drives the repeat throttle with
 * given times and maps d-pad bits and stick positions to a direction number. It also checks the
 * range of pad buttons, the gamepad count with virtual pads, and the error raised when no Vulkan
 * video is available.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "fixtures/virtual_pads.hpp"
#include "platform/window.hpp"

using vd26::platform::menuDirection;
using vd26::platform::PadNavThrottle;
using vd26::platform::Window;

TEST(PadNav, ThrottleRepeatsEvery250Ms)
{
    struct Step {
        long long at;
        int direction;
        bool fires;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    std::vector<Step> held;
    // Polling every 16 ms while held fires at 0, then at the first poll at least 250 ms after the
    // last fire. That gives 256, then 512 (256 + 250 = 506, and the next poll is 512).
    for (long long t = 0; t < 600; t += 16)
        held.push_back({t, 1, t == 0 || t == 256 || t == 512});
    const Case cases[] = {
        {"held for 600 ms, polled every 16 ms", held},
        {"exactly 250 ms later fires", {{1000, 2, true}, {1249, 2, false}, {1250, 2, true}, {1499, 2, false}}},
        {"a change fires at once", {{0, 1, true}, {16, 3, true}, {32, 1, true}, {48, 1, false}}},
        {"letting go resets", {{0, 1, true}, {16, 0, false}, {32, 1, true}, {48, 1, false}}},
        {"idle never fires", {{0, 0, false}, {300, 0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PadNavThrottle gate;
        for (const auto& s : c.steps)
            EXPECT_EQ(gate.fire(s.direction, s.at), s.fires) << "at " << s.at;
    }
}

TEST(PadNav, DirectionFromDpadAndStick)
{
    struct Case {
        const char* what;
        uint32_t dpad;
        int x, y;
        int direction;
    };
    // Directions are 1 up, 2 down, 3 left, 4 right and 0 none. The stick must be more than 8000
    // from centre, y is checked before x, and any set d-pad bit overrides the stick.
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0},
        {"stick inside the dead zone", 0, 8000, -8000, 0},
        {"stick up", 0, 0, -8001, 1},
        {"stick down", 0, 0, 8001, 2},
        {"stick left", 0, -8001, 0, 3},
        {"stick right", 0, 8001, 8000, 4},
        {"y before x", 0, -30000, 9000, 2},
        {"d-pad down beats stick up", 0x2, 0, -30000, 2},
        {"d-pad up before the others", 0xF, 0, 0, 1},
        {"d-pad left before right", 0xC, 0, 0, 3},
        {"d-pad right", 0x8, 0, 0, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuDirection(c.dpad, c.x, c.y), c.direction) << c.what;

    // Only 0 to 25 are kept as pad buttons; anything else becomes -1.
    for (int b : {-1, 26, 255})
        EXPECT_EQ(Window::canonicalPadButton(b), -1);
    for (int b : {0, 11, 25})
        EXPECT_EQ(Window::canonicalPadButton(b), b);
}

TEST(PadNav, GamepadsWithoutAWindow)
{
    ASSERT_TRUE(vd26::platform::initGamepads()) << SDL_GetError();
    EXPECT_EQ(vd26::platform::connectedGamepadCount(), 0);
    {
        vd26::fixtures::VirtualPad a("Pad A");
        vd26::fixtures::VirtualPad b("Pad B");
        EXPECT_EQ(vd26::platform::connectedGamepadCount(), 2);
    }
    EXPECT_EQ(vd26::platform::connectedGamepadCount(), 0);
    // Shutting SDL down lets the next test start from an uninitialised SDL.
    SDL_Quit();
}

TEST(PadNav, WindowFailsWithoutVulkanVideo)
{
    // The dummy video driver has no Vulkan: creating the window must fail
    // with the call's name and SDL's reason.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // Creating the window must throw, and the message must begin with the failing call's name.
    EXPECT_THAT([] { Window w("t", 320, 240, false); },
                testing::ThrowsMessage<std::runtime_error>(testing::StartsWith("SDL_CreateWindow: ")));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video is shut down again";
    SDL_Quit();
}
