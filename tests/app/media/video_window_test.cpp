// The video player in a window under Xvfb on Mesa's software driver: frames
// are presented and paced, and only Escape or a quit event stops early. The
// hook runs after each present, on the main thread, and pushes events as the
// system would.
#include "app/media/video.hpp"

#include <gtest/gtest.h>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "platform/playback_events.hpp"
#include "video_kit.hpp"

using namespace vd26;
using namespace vd26::video_kit;
using platform::PushedEvent;

namespace {

TEST(VideoWindow, EventsAfterTheFirstFrame)
{
    render::kit::pinDriver();
    fixtures::TempDir dir;
    const std::string file = (dir / "EIGHT.DCT").string();
    writeFile(file, movie({8, 8, 8}));

    struct Case {
        const char* name;
        std::vector<PushedEvent> events;
        int frames;
    } cases[] = {
        {"nothing", {}, 3},
        {"escape", {PushedEvent::EscapeDown}, 1},
        {"quit", {PushedEvent::Quit}, 1},
        {"key up, mouse, resize, another key",
         {PushedEvent::EscapeUp, PushedEvent::MouseMotion, PushedEvent::Resize, PushedEvent::OtherKeyDown}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int hookCalls = 0;
        app::VideoPlayHooks hooks;
        hooks.afterPresent = [&](int shown) {
            ++hookCalls;
            EXPECT_EQ(shown, hookCalls);
            if (shown == 1)
                for (PushedEvent e : c.events)
                    platform::pushEvent(e);
        };
        const Played r = play(file, 0, hooks);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.printed, "VIDEO frames=" + std::to_string(c.frames) + " size=16x16 fps=125.0\n");
        EXPECT_EQ(hookCalls, c.frames);
    }
}

} // namespace
