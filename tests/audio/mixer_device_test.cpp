// The mixer on OpenAL's null output device, with its pump thread running in
// real time. Waits poll the mixer against a deadline instead of sleeping.
#include "audio/mixer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "deadline.hpp"
#include "synthtree/audio_writer.hpp"

using namespace vd26;
using namespace vd26::audio;
using vd26::testing_audio::within;
using formats::Pcm;

namespace {

// Builds an in-memory stream file holding a mono ramp tone that runs from -3000 to 2940 every 100
// samples. It is split into PCM blocks of block frames, the last block taking the remainder, and
// the header count is the frame total.
std::shared_ptr<const std::vector<uint8_t>> toneStream(uint32_t rate, size_t frames, size_t block)
{
    std::vector<int16_t> x(frames);
    for (size_t i = 0; i < frames; ++i)
        x[i] = static_cast<int16_t>((i % 100) * 60 - 3000);
    synthtree::SchlWriter w;
    w.header(synthtree::PtWriter().rate(rate).count(static_cast<uint32_t>(frames)));
    for (size_t at = 0; at < frames; at += block)
        w.pcmBlock(1, std::span(x).subspan(at, std::min(block, frames - at)));
    return std::make_shared<const std::vector<uint8_t>>(w.end().build());
}

} // namespace

TEST(MixerDevice, OneShotLeavesPlayingWhenDone)
{
    Mixer m;
    const unsigned id = m.play(Pcm{22050, 1, std::vector<int16_t>(441, 1000)}, 1.0f, false);  // 20 ms
    // Only the pump thread can end the voice; within polls until playing turns false.
    EXPECT_TRUE(within(std::chrono::seconds(5), [&] { return !m.playing(id); }));
    EXPECT_GT(m.stats().passes, 0u);
    // A device mixer plays to its device, so render() is refused.
    EXPECT_THAT([&] { std::vector<int16_t> out(4); m.render(out); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("render() needs a loopback mixer")));
}

TEST(MixerDevice, PumpFeedsStreamsUntilTheyEnd)
{
    Mixer m;
    // 96 kHz: four buffers hold a third of a second, the stream 0.6 s.
    const auto bytes = toneStream(96000, 57600, 10000);
    const unsigned id = m.stream(bytes, formats::scanSchl(*bytes).at(0), 0.5f, false);
    // The voice counts as playing as soon as stream returns.
    EXPECT_TRUE(m.playing(id));
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return !m.playing(id); }));
    // Feeding the whole stream takes several refills of its buffers, so at least three are
    // counted.
    EXPECT_GE(m.stats().refills, 3u);

    const auto loop = toneStream(96000, 20000, 3000);
    const unsigned looping = m.stream(loop, formats::scanSchl(*loop).at(0), 0.5f, true);
    const uint64_t before = m.stats().refills;
    // A looping stream keeps being refilled past its end: more than eight refills pass from here,
    // and the voice still plays until stopped.
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return m.stats().refills > before + 8; }));
    EXPECT_TRUE(m.playing(looping));
    m.stop(looping);
    // stop takes effect at once; no wait is needed before playing reports false.
    EXPECT_FALSE(m.playing(looping));
}

// The shell's mixer and a match's live side by side; each keeps its own
// context, and destroying one leaves the other working.
TEST(MixerDevice, TwoLiveMixers)
{
    Mixer shell;
    const unsigned music = shell.play(Pcm{22050, 2, std::vector<int16_t>(4000, 500)}, 1.0f, true);
    {
        Mixer match;
        const unsigned crowd = match.play(Pcm{22050, 1, std::vector<int16_t>(2000, 700)}, 1.0f, true);
        // Ids count from 1 in each mixer separately, so the new mixer's first voice is 1 though
        // the shell already has one.
        EXPECT_EQ(crowd, 1u);
        match.setGain(crowd, 0.5f);
        shell.setGain(music, 0.25f);
        EXPECT_NO_THROW(match.play(Pcm{22050, 1, {1, 2, 3}}, 1.0f, false));
        EXPECT_NO_THROW(shell.play(Pcm{22050, 1, {1, 2, 3}}, 1.0f, false));
        EXPECT_TRUE(match.playing(crowd));
    }
    // After match is destroyed, the shell still starts voices, and its pump still makes passes.
    EXPECT_NO_THROW(shell.play(Pcm{22050, 1, {1, 2, 3}}, 1.0f, false));
    shell.setMasterGain(0.5f);
    EXPECT_TRUE(shell.playing(music));
    const uint64_t passes = shell.stats().passes;
    EXPECT_TRUE(within(std::chrono::seconds(5), [&] { return shell.stats().passes > passes + 3; }));
    EXPECT_TRUE(shell.playing(music));
}

// Devices by the names OpenAL lists; the null driver offers one.
TEST(MixerDevice, OpensADeviceByName)
{
    {
        Mixer named(std::string("No Output"));
        // The mixer reports the name it opened. An empty name opens the default, which on the null
        // driver is the same device.
        EXPECT_EQ(named.deviceName(), "No Output");
        EXPECT_EQ(named.play(Pcm{22050, 1, std::vector<int16_t>(441, 1000)}, 1.0f, false), 1u);
    }
    {
        Mixer byDefault(std::string{});
        EXPECT_EQ(byDefault.deviceName(), "No Output");
    }
    // A name the driver does not list throws at construction.
    EXPECT_THAT([] { Mixer m(std::string("Headset That Left")); },
                testing::ThrowsMessage<std::runtime_error>(
                    testing::StrEq("no OpenAL output device named Headset That Left")));
}

TEST(MixerDevice, GainsReadBackFromTheVoicesAndTheListener)
{
    Mixer m;
    // The listener gain starts at 1.
    EXPECT_EQ(MixerTestAccess::masterGain(m), 1.0f);
    const unsigned loop = m.play(Pcm{22050, 1, std::vector<int16_t>(2000, 700)}, 0.6f, true);
    m.setMasterGain(0.5f);
    m.setGain(loop, 0.25f);
    EXPECT_EQ(MixerTestAccess::masterGain(m), 0.5f);
    EXPECT_EQ(MixerTestAccess::gain(m, loop), 0.25f);
    // Only the looping voice is listed, because the one-shot call made no other voice. Its 0.6
    // start gain was replaced by setGain, and an unknown id has no gain.
    EXPECT_EQ(MixerTestAccess::voices(m), std::vector<unsigned>{loop});
    EXPECT_EQ(MixerTestAccess::gain(m, loop + 1), std::nullopt);
}
