// Frames presented to a real window on a virtual X server: the swapchain is
// made on first use, re-made once per size change, skipped while the window
// has no size, a refused frame leaves the next presentation working, and the
// window ends up showing exactly what a capture of its size shows.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "kit/gpu.hpp"
#include "platform/vulkan_surface.hpp"
#include "platform/window.hpp"
#include "render/probe.hpp"
#include "window_pixels.hpp"

using namespace vd26::render;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::platform::Window;

namespace {

// Swapchain sizes in the order the log announced them, with image counts.
struct Swapchain {
    uint32_t width, height, images;
    bool operator==(const Swapchain&) const = default;
};

std::vector<Swapchain> swapchainsLogged(const std::string& log)
{
    static constexpr std::string_view kLine = "vulkan: swapchain ";
    std::vector<Swapchain> out;
    for (size_t at = log.find(kLine); at != std::string::npos; at = log.find(kLine, at + 1)) {
        Swapchain s{};
        if (std::sscanf(log.c_str() + at + kLine.size(), "%ux%u, %u images", &s.width, &s.height, &s.images) == 3)
            out.push_back(s);
    }
    return out;
}

class Present : public testing::Test {
protected:
    void SetUp() override
    {
        kit::pinDriver();
        window = std::make_unique<Window>("vd26 present", 640, 480, false);
        window->poll();
        testing::internal::CaptureStderr();
        capturing = true;
    }
    void TearDown() override
    {
        renderer.reset();
        if (capturing)
            testing::internal::GetCapturedStderr();
        window.reset();
        SDL_Quit();
        EXPECT_EQ(*counter, 0u) << "validation messages";
    }

    // The log written since the fixture started; capturing ends here.
    std::string log()
    {
        capturing = false;
        return testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<Renderer> make(bool surfaceExtensions = true)
    {
        VulkanConfig config;
        config.validation = true;
        config.validationCounter = counter;
        if (surfaceExtensions)
            config.instanceExtensions = window->vulkanInstanceExtensions();
        config.createSurface = [w = window.get()](VkInstance instance) {
            return vd26::platform::createVulkanSurface(*w, instance);
        };
        // Xvfb has no window manager, so a minimised window is this stub.
        config.drawableSize = [this]() -> std::pair<uint32_t, uint32_t> {
            return minimised ? std::pair<uint32_t, uint32_t>{0, 0} : window->pixelSize();
        };
        return createVulkanRenderer(config, settings);
    }

    void resize(int width, int height)
    {
        if (window->pixelSize() == std::pair<uint32_t, uint32_t>(width, height))
            return; // no event comes for the size the window has
        SDL_SetWindowSize(window->window, width, height);
        bool resized = false;
        for (int i = 0; i < 200 && !resized; ++i) {
            resized = window->poll().resized;
            if (!resized)
                SDL_Delay(10);
        }
        ASSERT_TRUE(resized);
    }

    // A textured square in the scene and a sprite over it.
    struct Scene {
        unsigned texture = 0;
        DrawItem item;
        SpriteBatch ui;
        Frame frame;
    };
    std::unique_ptr<Scene> scene(Renderer& r)
    {
        auto s = std::make_unique<Scene>();
        s->texture = r.createTexture(kit::solid(2, 2, {255, 128, 0, 255}), Wrap::Repeat, "present.square");
        s->item.mesh = r.createMesh(kit::square(1, 0, ~0u), "present.square");
        s->item.texture = s->texture;
        s->item.model = kit::at(0, 0, -4);
        s->ui.draw(s->texture, {20, 20, 100, 40}, {0, 0, 1, 1}, ~0u);
        s->frame.camera = kit::lookDownZ();
        s->frame.sky = {0.2f, 0.4f, 0.6f, 1.0f};
        s->frame.items = {&s->item, 1};
        s->frame.ui = &s->ui;
        return s;
    }

    RenderSettings settings;
    std::shared_ptr<uint32_t> counter = std::make_shared<uint32_t>(0);
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    bool minimised = false;
    bool capturing = false;
};

} // namespace

TEST_F(Present, SwapchainIsMadeOnceAndRemadeOncePerResize)
{
    renderer = make();
    const auto s = scene(*renderer);
    int shown = 0;
    for (int i = 0; i < 100; ++i)
        shown += renderer->present(s->frame);
    EXPECT_EQ(shown, 100);

    resize(800, 600);
    for (int i = 0; i < 10; ++i)
        shown += renderer->present(s->frame);
    EXPECT_EQ(shown, 110);

    // A size set and drawn at once, before the window's events are read.
    SDL_SetWindowSize(window->window, 320, 200);
    for (int i = 0; i < 10; ++i)
        shown += renderer->present(s->frame);
    EXPECT_EQ(shown, 120);

    // Every layout reaches the window: the enhanced one through the
    // multisample resolve and a filtered blit. None changes the swapchain.
    for (const RenderSettings each : {RenderSettings{1, 0, true}, RenderSettings{1, 1, true}, RenderSettings{0, 1, false}}) {
        renderer->setSettings(each);
        for (int i = 0; i < 3; ++i)
            shown += renderer->present(s->frame);
    }
    EXPECT_EQ(shown, 129);

    const auto made = swapchainsLogged(log());
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].width, 640u);
    EXPECT_EQ(made[0].height, 480u);
    EXPECT_GE(made[0].images, 2u);
    EXPECT_EQ(made[1], (Swapchain{800, 600, made[0].images}));
    EXPECT_EQ(made[2], (Swapchain{320, 200, made[0].images}));
}

TEST_F(Present, CapturesAndPresentationsShareTheSlots)
{
    renderer = make();
    const auto s = scene(*renderer);
    EXPECT_TRUE(renderer->present(s->frame));
    EXPECT_EQ(Probe::frameIndex(*renderer), 1u);
    const Image shot = renderer->renderOffscreen(s->frame, 640, 480);
    EXPECT_EQ(shot.pixels.size(), 1228800u);
    EXPECT_EQ(Probe::frameIndex(*renderer), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(renderer->present(s->frame));
    EXPECT_EQ(Probe::frameIndex(*renderer), 1u);
    // The capture's own size changes nothing in the window.
    renderer->renderOffscreen(s->frame, 1920, 1080);
    EXPECT_TRUE(renderer->present(s->frame));
    EXPECT_EQ(swapchainsLogged(log()).size(), 1u);
}

TEST_F(Present, MinimisedWindowShowsNothingAndTouchesNothing)
{
    renderer = make();
    const auto s = scene(*renderer);

    // Minimised from the start: no swapchain yet, and none made.
    minimised = true;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(renderer->present(s->frame));
    EXPECT_EQ(Probe::frameIndex(*renderer), 0u);

    minimised = false;
    EXPECT_TRUE(renderer->present(s->frame));
    EXPECT_EQ(Probe::frameIndex(*renderer), 1u);

    // Minimised while shown: the slot stays, and restoring the same size
    // keeps the swapchain.
    minimised = true;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(renderer->present(s->frame));
    EXPECT_EQ(Probe::frameIndex(*renderer), 1u);
    minimised = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(renderer->present(s->frame));
    EXPECT_EQ(Probe::frameIndex(*renderer), 0u);

    const auto made = swapchainsLogged(log());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].width, 640u);
}

TEST_F(Present, RefusedFramesLeaveTheNextPresentationWorking)
{
    renderer = make();
    const auto s = scene(*renderer);
    const unsigned gone = renderer->createTexture(kit::solid(1, 1, {}), Wrap::Repeat, {});
    renderer->destroyTexture(gone);
    ASSERT_TRUE(renderer->present(s->frame));

    SpriteBatch badSprite = s->ui;
    badSprite.draw(gone, {0, 0, 10, 10}, {0, 0, 1, 1}, ~0u);
    SpriteBatch badSpriteRange = s->ui;
    badSpriteRange.draws[0].count = 12;
    WorldBatch badWorldRange;
    badWorldRange.quad(Material{s->texture}, {glm::vec3(0), glm::vec3(1), glm::vec3(2), glm::vec3(3)}, {0, 0, 1, 1}, ~0u);
    badWorldRange.draws[0].first = 0xFFFFFFFCu; // first + count wraps in 32 bits
    DrawItem badMesh = s->item;
    badMesh.mesh = 99;

    struct Case {
        const char* what;
        const SpriteBatch* ui;
        const WorldBatch* world;
        const DrawItem* item;
        const char* message;
    };
    const Case cases[] = {
        {"sprite texture", &badSprite, nullptr, nullptr, "sprite: invalid texture id"},
        {"sprite range", &badSpriteRange, nullptr, nullptr, "sprite: draw range outside vertices"},
        {"world range", nullptr, &badWorldRange, nullptr, "world batch: draw range outside vertices"},
        {"mesh id", nullptr, nullptr, &badMesh, "draw: invalid mesh id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f = s->frame;
        if (c.ui)
            f.ui = c.ui;
        f.world = c.world;
        if (c.item)
            f.items = {c.item, 1};
        const unsigned slot = Probe::frameIndex(*renderer);
        EXPECT_THAT([&] { renderer->present(f); }, ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
        EXPECT_EQ(Probe::frameIndex(*renderer), slot);
        // Both slots are waited for again: a slot left unsignalled hangs here.
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(renderer->present(s->frame));
    }
    EXPECT_EQ(swapchainsLogged(log()).size(), 1u);
}

TEST_F(Present, SurfaceThatSdlCannotMakeIsACleanError)
{
    // Without the window system's instance extensions SDL has no surface call.
    EXPECT_THAT([&] { make(false); },
                ThrowsMessage<std::runtime_error>(StrEq("window surface creation failed")));
    EXPECT_THAT(log(), HasSubstr("SDL_Vulkan_CreateSurface: "));
}

TEST_F(Present, WindowShowsWhatACaptureOfItsSizeShows)
{
    // The sky is (51, 102, 153) and the square (255, 128, 0): red and blue
    // apart, so a swapped channel order shows. 800x480 adds black bars to
    // the original layout.
    struct Case {
        const char* name;
        RenderSettings settings;
        int width, height;
        std::vector<kit::PixelCheck> points;
    };
    const Case cases[] = {
        {"window-original", {0, 0, false}, 640, 480, {{5, 5, {51, 102, 153, 255}}, {320, 240, {255, 128, 0, 255}}}},
        {"window-original-bars", {0, 0, false}, 800, 480, {{5, 240, {0, 0, 0, 255}}, {400, 240, {255, 128, 0, 255}}}},
        {"window-enhanced-wide-msaa", {1, 1, true}, 800, 480, {{400, 240, {255, 128, 0, 255}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resize(c.width, c.height);
        renderer = make();
        renderer->setSettings(c.settings);
        const auto s = scene(*renderer);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(renderer->present(s->frame));
        const Image expected = renderer->renderOffscreen(s->frame, unsigned(c.width), unsigned(c.height));
        // Tearing the renderer down waits for the last presentation.
        renderer.reset();
        const Image shown = kit::windowPixels(window->window);
        ASSERT_EQ(shown.width, expected.width);
        ASSERT_EQ(shown.height, expected.height);
        // Every pixel is compared; the first few that differ are reported
        // beside the fixed points, with the pictures.
        std::vector<kit::PixelCheck> checks = c.points;
        for (uint32_t y = 0; y < shown.height; ++y)
            for (uint32_t x = 0; x < shown.width; ++x)
                if (kit::pixel(shown, x, y) != kit::pixel(expected, x, y) && checks.size() < c.points.size() + 8)
                    checks.push_back({x, y, kit::pixel(expected, x, y)});
        kit::expectPixels(c.name, shown, checks);
    }
}
