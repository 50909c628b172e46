// Run with OpenAL writing its output to /dev/full: the device reports a
// disconnect a few tens of milliseconds after it opens.
#include "audio/mixer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "deadline.hpp"
#include "synthtree/audio_writer.hpp"

using namespace vd26;
using namespace vd26::audio;
using vd26::testing_audio::within;

TEST(MixerLost, VoicesEndAndRefillsStop)
{
    std::vector<int16_t> x(2 * 30000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<int16_t>(i % 1000);
    synthtree::SchlWriter w;
    w.header(synthtree::PtWriter().channels(2).rate(44100).count(30000));
    for (size_t at = 0; at < x.size(); at += 2 * 5000)
        w.pcmBlock(2, std::span(x).subspan(at, 2 * 5000));
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(w.end().build());
    const auto stream = formats::scanSchl(*bytes).at(0);

    Mixer m;
    const unsigned music = m.stream(bytes, stream, 1.0f, true);
    const unsigned crowd = m.play(formats::Pcm{22050, 1, std::vector<int16_t>(5000, 100)}, 1.0f, true);
    ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return m.stats().deviceLost; }));
    ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return !m.playing(music) && !m.playing(crowd); }));

    // Without a device the pump refills and restarts nothing, however long it runs.
    const auto lost = m.stats();
    ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return m.stats().passes > lost.passes + 20; }));
    EXPECT_EQ(m.stats().refills, lost.refills);
    EXPECT_EQ(m.stats().dryRestarts, lost.dryRestarts);

    // Callers still get ids; the voices end at the next pass.
    const unsigned late = m.stream(bytes, stream, 1.0f, true);
    EXPECT_GT(late, crowd);
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return !m.playing(late); }));
    EXPECT_EQ(m.stats().refills, lost.refills);
}
