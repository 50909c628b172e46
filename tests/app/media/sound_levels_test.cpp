// The audio settings as gains and as a device, on OpenAL's null output (its
// one device is called "No Output").
#include "app/media/sound_levels.hpp"

#include <gtest/gtest.h>

#include "audio/mixer.hpp"
#include "config/settings.hpp"

using namespace vd26;
using namespace vd26::app;

// Each volume, clamped to 0 through 100, becomes its value over 100. For example, -5 gives 0.0 and
// 150 gives 1.0.
TEST(SoundLevels, VolumesBecomeFactorsOverTheFixedGains)
{
    struct Case {
        const char* what;
        int master, sfx, commentary, crowd;
        SoundLevels want;
    } cases[] = {
        {"the defaults change nothing", 100, 100, 100, 100, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"each its own", 50, 0, 0, 20, {0.5f, 0.0f, 0.0f, 0.2f}},
        {"out of range: clamped", -5, 150, 101, -1, {0.0f, 1.0f, 1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config::Settings s;
        s.master = c.master;
        s.sfx = c.sfx;
        s.commentary = c.commentary;
        s.crowd = c.crowd;
        const SoundLevels got = soundLevels(s);
        // EXPECT_EQ compares floats exactly, so 20 must give the very float of the literal 0.2f,
        // not a near one.
        EXPECT_EQ(got.master, c.want.master);
        EXPECT_EQ(got.sfx, c.want.sfx);
        EXPECT_EQ(got.commentary, c.want.commentary);
        EXPECT_EQ(got.crowd, c.want.crowd);
    }
}

// An empty stored name and a name the null output knows print nothing. An unknown name prints one
// line naming it, and every case still opens "No Output".
TEST(SoundOutput, TheStoredDeviceOrTheDefaultOneWithALine)
{
    struct Case {
        const char* what;
        std::string device;
        std::string said;
    } cases[] = {
        {"none stored", "", ""},
        {"the stored one is there", "No Output", ""},
        {"the stored one is gone", "Headset That Left",
         "audio: device \"Headset That Left\" not found, using the default device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStdout();
        const auto mixer = openOutput(c.device);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.said);
        // ASSERT stops the case on a null mixer before deviceName is called through it.
        ASSERT_NE(mixer, nullptr);
        EXPECT_EQ(mixer->deviceName(), "No Output");
    }
}
