// An interactive match in a window under Xvfb on Mesa's software driver,
// ended as the window system ends it: a quit event.
#include <memory>

#include <gtest/gtest.h>

#include "app/live/live_loop.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "platform/playback_events.hpp"
#include "platform/vulkan_surface.hpp"
#include "platform/window.hpp"

namespace vd26::app {
namespace {

// Hooks that push one quit event into the platform queue when the match reaches frame 5. The
// `pushed` flag stops a second push if inject runs again on frame 5, and it lets the test check
// afterwards that the quit was really sent.
class QuitAfter : public LiveHooks {
public:
    void inject(LiveMatch& m, LiveIo&) override
    {
        if (m.frame == 5 && !pushed) {
            platform::pushEvent(platform::PushedEvent::Quit);
            pushed = true;
        }
    }
    bool pushed = false;
};

TEST(LiveLoopWindow, AQuitEventEndsAnInteractiveMatch)
{
    render::kit::pinDriver();
    fixtures::TempDir home;
    fixtures::ScopedEnv env({{"VD26_CONFIG", (home / "settings.ini").string()}});
    platform::Window window("live match", 640, 480, false);
    // The counter is shared with the renderer, and it is read only after the inner scope has
    // destroyed the renderer. So the count covers the renderer's whole lifetime, teardown
    // included.
    auto counter = std::make_shared<uint32_t>(0);
    render::VulkanConfig config;
    config.validation = true;
    config.validationCounter = counter;
    config.instanceExtensions = window.vulkanInstanceExtensions();
    // Both lambdas capture `window` by reference. That is sound only because the window is
    // declared before the renderer and so outlives it.
    config.createSurface = [&](VkInstance instance) { return platform::createVulkanSurface(window, instance); };
    config.drawableSize = [&] { return window.pixelSize(); };
    {
        auto renderer = render::createVulkanRenderer(config, {});
        auto io = windowIo(window, *renderer);
        QuitAfter hooks;
        LiveRun run;
        run.tree = fixtures::sharedTree();
        run.outPrefix = (home / "live").string();
        testing::internal::CaptureStdout();
        // The quit pushed during frame 5's inject has to end the loop with status 0. The run then
        // reports exactly 5 frames, the count the expectation below looks for.
        const int status = runLiveLoop(run, *io, hooks);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(hooks.pushed);
        EXPECT_NE(out.find(": live match ran 5 frames\n"), std::string::npos) << out;
    }
    EXPECT_EQ(*counter, 0u) << "validation messages";
}

} // namespace
} // namespace vd26::app
