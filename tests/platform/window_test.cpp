/*
 * Exercises the platform Window on a real SDL video driver. Events are pushed into SDL's queue and
 * read back through one poll, which reports keys, the last function key, quit, resize, gamepad
 * buttons and throttled menu directions. A clock the test sets through now stands in for real
 * time, so the menu repeat can be stepped in 16 ms polls. Each case builds a fresh window and
 * shuts SDL down afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>
#include <memory>
#include <string>

#include "fixtures/virtual_pads.hpp"
#include "platform/vulkan_surface.hpp"
#include "platform/window.hpp"

using vd26::fixtures::VirtualPad;
using vd26::platform::Window;

// Runs under a virtual X server without a window manager: minimising does
// nothing and sizes do not follow full screen, so flags and events are checked.
class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock lambda reads now on every call, so changing now between polls moves the
        // window's time. The first poll drains the events produced by opening the window.
        window = std::make_unique<Window>("vd26 test", 640, 480, false, [this] { return now; });
        window->poll();
    }
    void TearDown() override
    {
        // The window is destroyed first, so its SDL objects are freed while SDL is still
        // initialised.
        window.reset();
        SDL_Quit();
    }

    static SDL_Event keyDown(SDL_Keycode sym, SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    Window::Events push(std::vector<SDL_Event> events)
    {
        for (auto& e : events)
            SDL_PushEvent(&e);
        return window->poll();
    }
    bool fullscreen() const { return (SDL_GetWindowFlags(window->window) & SDL_WINDOW_FULLSCREEN) != 0; }

    uint64_t now = 0;
    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, KeysAndFullScreen)
{
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<int> keys;
        int functionKey;
        bool toggles;
    };
    // functionKey holds the last of F1 to F10 pressed in a poll, so F12 after F10 leaves 10. keys
    // still lists every non-repeated scancode, including the ones that toggle full screen.
    const Case cases[] = {
        {"F11", {keyDown(SDLK_F11, SDL_SCANCODE_F11)}, {SDL_SCANCODE_F11}, 0, true},
        {"Alt+Return", {keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)}, {SDL_SCANCODE_RETURN}, 0, true},
        {"right Alt+Return", {keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT)}, {SDL_SCANCODE_RETURN}, 0, true},
        {"Return alone", {keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN)}, {SDL_SCANCODE_RETURN}, 0, false},
        {"Alt+keypad Enter", {keyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LALT)}, {SDL_SCANCODE_KP_ENTER}, 0,
         false},
        {"F3 then F7", {keyDown(SDLK_F3, SDL_SCANCODE_F3), keyDown(SDLK_F7, SDL_SCANCODE_F7)},
         {SDL_SCANCODE_F3, SDL_SCANCODE_F7}, 7, false},
        {"F10 is the last", {keyDown(SDLK_F10, SDL_SCANCODE_F10), keyDown(SDLK_F12, SDL_SCANCODE_F12)},
         {SDL_SCANCODE_F10, SDL_SCANCODE_F12}, 10, false},
        {"repeats excluded", {keyDown(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, true), keyDown(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true)},
         {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool before = fullscreen();
        const auto ev = push(c.events);
        EXPECT_EQ(ev.keys, c.keys);
        EXPECT_EQ(ev.functionKey, c.functionKey);
        // before != toggles means the full-screen flag must flip exactly when the case toggles and
        // stay put otherwise.
        EXPECT_EQ(fullscreen(), before != c.toggles);
        EXPECT_FALSE(ev.quit);
    }
    window->toggleFullscreen();
    window->toggleFullscreen();
    EXPECT_FALSE(window->minimized());
}

TEST_F(WindowTest, QuitResizeAndSurfaceExtensions)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    EXPECT_TRUE(push({e}).quit);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->window);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_TRUE(push({e}).quit);

    const auto [w, h] = window->pixelSize();
    EXPECT_GT(w, 0u);
    EXPECT_GT(h, 0u);

    SDL_SetWindowSize(window->window, 800, 600);
    bool resized = false;
    // The resize reaches the window asynchronously. The loop polls up to 200 times, 10 ms apart
    // (about two seconds), before giving up.
    for (int i = 0; i < 200 && !resized; ++i) {
        resized = window->poll().resized;
        if (!resized)
            SDL_Delay(10);
    }
    EXPECT_TRUE(resized);

    std::vector<std::string> names;
    for (const char* n : window->vulkanInstanceExtensions())
        names.emplace_back(n);
    // On X the surface extensions are exactly the generic one and the Xlib one.
    EXPECT_THAT(names, testing::UnorderedElementsAre("VK_KHR_surface", "VK_KHR_xlib_surface"));
}

TEST_F(WindowTest, ASurfaceSdlCannotMakeIsOneBareLineOnStandardError)
{
    // SDL refuses a null instance before it looks for the surface call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(vd26::platform::createVulkanSurface(*window, nullptr), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    // Exactly one line is expected: the call's name, SDL's message and a newline, with nothing
    // else added.
    EXPECT_EQ(err, std::string("SDL_Vulkan_CreateSurface: ") + SDL_GetError() + "\n");
    // A non-empty message shows the line is more than the bare prefix.
    EXPECT_GT(std::strlen(SDL_GetError()), 0u);
}

TEST_F(WindowTest, PadsNavigateMenus)
{
    auto first = std::make_unique<VirtualPad>("Nav One");
    auto second = std::make_unique<VirtualPad>("Nav Two");
    ASSERT_TRUE(first->ok() && second->ok()) << SDL_GetError();
    auto ev = window->poll();
    EXPECT_EQ(ev.padCount, 2);
    EXPECT_TRUE(ev.menuDirections.empty());

    // Both pads report in the same poll, in pad order.
    second->button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    ev = window->poll();
    // The first pad's stick left (3) comes before the second pad's d-pad up (1). The stick move is
    // not a pad button, so only the d-pad press appears in padButtons.
    EXPECT_EQ(ev.menuDirections, (std::vector<int>{3, 1}));
    EXPECT_EQ(ev.padButtons, std::vector<int>{SDL_CONTROLLER_BUTTON_DPAD_UP});
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    // Held: again at the first poll 250 ms after each fire.
    std::vector<long long> fired;
    // The last fire happened at now = 0 in the poll above, so holding up fires again only at 256
    // and 512.
    for (now = 16; now < 600; now += 16)
        if (!window->poll().menuDirections.empty())
            fired.push_back(static_cast<long long>(now));
    EXPECT_EQ(fired, (std::vector<long long>{256, 512}));
    second->button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    window->poll();

    // Pressed and released between two polls: a button, no direction.
    second->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    // SDL_JoystickUpdate queues the press before the release, so one poll sees both. The button
    // counts, but the released state at poll time gives no direction.
    SDL_JoystickUpdate();
    second->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    ev = window->poll();
    EXPECT_EQ(ev.padButtons, std::vector<int>{SDL_CONTROLLER_BUTTON_DPAD_DOWN});
    EXPECT_TRUE(ev.menuDirections.empty());

    // A pad that arrived while another loop (a match's input) drained the
    // queue and opened it: its buttons are reported, but it gives no directions.
    VirtualPad stranger("Stranger");
    SDL_PumpEvents();
    // Flushing drops the stranger's arrival event, so the window never learns of that pad.
    // padCount stays 2 and the pad gives no directions.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_GameController* otherLoop = SDL_GameControllerOpen(stranger.index());
    ASSERT_NE(otherLoop, nullptr);
    stranger.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ev = window->poll();
    EXPECT_EQ(ev.padCount, 2);
    EXPECT_EQ(ev.padButtons, std::vector<int>{SDL_CONTROLLER_BUTTON_DPAD_LEFT});
    EXPECT_TRUE(ev.menuDirections.empty());
    SDL_GameControllerClose(otherLoop);

    first->unplug();
    ev = window->poll();
    EXPECT_EQ(ev.padCount, 1);
    second->unplug();
    EXPECT_EQ(window->poll().padCount, 0);
}
