// Run with OpenAL pointed at a backend that does not exist.
#include "audio/mixer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vd26::audio;

TEST(MixerNoDevice, ReportsNoOutputDevice)
{
    EXPECT_THAT([] { Mixer m; }, testing::ThrowsMessage<std::runtime_error>(testing::StrEq("no OpenAL output device")));
    // Rendering to memory needs no backend.
    Mixer loopback(22050u);
    EXPECT_EQ(loopback.play(vd26::formats::Pcm{22050, 1, {1, 2}}, 1.0f, false), 1u);
}
