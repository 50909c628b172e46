// Every public call of a device mixer, over and over, while its pump thread
// runs: under ThreadSanitizer this shows the two threads share nothing
// unguarded.
#include "audio/mixer.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "synthtree/audio_writer.hpp"

using namespace vd26;
using namespace vd26::audio;

TEST(MixerHammer, PublicCallsAgainstThePump)
{
    // Builds a 9000-frame stereo stream in six blocks of 1500 frames; it is started every fifth
    // round alongside one-shots and occasional loops.
    std::vector<int16_t> x(2 * 9000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
    synthtree::SchlWriter w;
    w.header(synthtree::PtWriter().channels(2).rate(48000).count(9000));
    for (size_t at = 0; at < x.size(); at += 2 * 1500)
        w.pcmBlock(2, std::span(x).subspan(at, 2 * 1500));
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(w.end().build());
    const auto stream = formats::scanSchl(*bytes).at(0);
    const formats::Pcm shot{48000, 1, std::vector<int16_t>(480, 300)};

    Mixer m;
    std::vector<unsigned> ids;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    unsigned last = 0;
    int rounds = 0;
    // Runs for at least 600 ms and at least 50 rounds, whichever ends later.
    while (std::chrono::steady_clock::now() < until || rounds < 50) {
        ++rounds;
        ids.push_back(m.play(shot, 0.5f, rounds % 7 == 0));
        if (rounds % 5 == 0)
            ids.push_back(m.stream(bytes, stream, 0.3f, rounds % 10 == 0));
        for (unsigned id : ids) {
            (void)m.playing(id);
            m.setGain(id, static_cast<float>(rounds % 4) * 0.25f);
        }
        m.setMasterGain(rounds % 2 ? 0.5f : 1.0f);
        (void)m.stats();
        // Keeps at most 12 ids, stopping the oldest, so calls reach live, finished and stopped
        // voices alike.
        if (ids.size() > 12) {
            m.stop(ids.front());
            ids.erase(ids.begin());
        }
        // Each new id must exceed the last, even while the pump ends voices.
        EXPECT_GT(ids.back(), last);
        last = ids.back();
    }
    EXPECT_GT(m.stats().passes, 5u);
}
