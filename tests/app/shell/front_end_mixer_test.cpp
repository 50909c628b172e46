// The front end's mixer on OpenAL's null output: the saved music volume holds
// from the first note, on the stored device.
#include "app/shell/front_end_mixer.hpp"

#include <gtest/gtest.h>

#include "audio/mixer.hpp"
#include "config/settings.hpp"

using namespace vd26;

TEST(FrontEndMixer, OpensAtTheSavedMusicVolume)
{
    struct Case {
        int music;
        std::string device;
        float gain;
    } cases[] = {{80, "", 0.8f}, {40, "No Output", 0.4f}, {0, "Headset That Left", 0.0f}, {100, "", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        config::Settings settings;
        settings.music = c.music;
        settings.audioDevice = c.device;
        ::testing::internal::CaptureStdout();
        const auto mixer = app::openFrontEndMixer(settings);
        (void)::testing::internal::GetCapturedStdout();
        EXPECT_EQ(audio::MixerTestAccess::masterGain(*mixer), c.gain);
        EXPECT_EQ(mixer->deviceName(), "No Output");
    }
}
