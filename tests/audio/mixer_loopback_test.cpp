// The mixer rendered to memory at 22050 Hz and compared, frame by frame, with
// the mix its voices should make. OpenAL delays every source by 22 frames,
// pans a mono source to both sides at 11913/20000 and dithers by ±1.
#include "audio/mixer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/format_error.hpp"
#include "synthtree/audio_writer.hpp"

using namespace vd26;
using namespace vd26::audio;
using formats::Pcm;

namespace {

constexpr unsigned kRate = 22050;
constexpr size_t kDelay = 22;
constexpr double kMono = 11913.0 / 20000.0;
// kBufferFrames is the size in frames of each stream buffer, the edge the stream tests cross.
constexpr size_t kBufferFrames = 8192;

// A xorshift generator, the same for a given seed, that maps each state into [-peak, peak].
std::vector<int16_t> noise(size_t samples, uint32_t seed, int peak = 6000)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i < samples; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        out.push_back(static_cast<int16_t>(static_cast<int>(seed % static_cast<uint32_t>(2 * peak + 1)) - peak));
    }
    return out;
}

Pcm pcm(uint32_t channels, std::vector<int16_t> samples) { return Pcm{kRate, channels, std::move(samples)}; }

// Renders frames stereo frames, interleaved left then right.
std::vector<int16_t> render(Mixer& m, size_t frames)
{
    std::vector<int16_t> out(2 * frames);
    m.render(out);
    return out;
}

// The mix expected from voices started at given output frames.
struct Expected {
    std::vector<double> l, r;
    explicit Expected(size_t frames) : l(frames, 0.0), r(frames, 0.0) {}

    // samples: interleaved source samples; loop repeats them.
    void add(uint32_t channels, const std::vector<int16_t>& samples, double gain, size_t startFrame, bool loop)
    {
        const size_t length = samples.size() / channels;
        for (size_t n = startFrame + kDelay; n < l.size(); ++n) {
            // Source frame i plays at output frame startFrame + kDelay + i. Past the end a
            // one-shot stops and a loop wraps: length 1000 and i 2500 give source frame 500.
            size_t i = n - startFrame - kDelay;
            if (i >= length) {
                if (!loop)
                    break;
                i %= length;
            }
            // Mono goes to both sides scaled by kMono, while stereo channels map straight to left
            // and right.
            if (channels == 1) {
                l[n] += gain * kMono * samples[i];
                r[n] += gain * kMono * samples[i];
            } else {
                l[n] += gain * samples[2 * i];
                r[n] += gain * samples[2 * i + 1];
            }
        }
    }
};

// Every frame of [from, to) within ±3 of the expected mix.
void expectMix(const std::vector<int16_t>& out, const Expected& e, size_t from, size_t to)
{
    // ASSERT stops at the first wrong frame, so a misaligned mix reports once instead of thousands
    // of times.
    for (size_t n = from; n < to; ++n) {
        ASSERT_NEAR(out[2 * n], e.l[n], 3.0) << "left, frame " << n;
        ASSERT_NEAR(out[2 * n + 1], e.r[n], 3.0) << "right, frame " << n;
    }
}

// A PCM stream in blocks of `block` frames, so blocks and buffers do not align.
std::shared_ptr<const std::vector<uint8_t>> pcmStream(uint32_t channels, const std::vector<int16_t>& samples,
                                                      size_t block)
{
    synthtree::SchlWriter w;
    w.header(synthtree::PtWriter().channels(channels).rate(kRate).count(
        static_cast<uint32_t>(samples.size() / channels)));
    // The last block takes whatever remains: 3000 frames in blocks of 1000 give three full blocks,
    // 100 in blocks of 50 give two.
    for (size_t at = 0; at < samples.size(); at += block * channels) {
        const size_t n = std::min(block * channels, samples.size() - at);
        w.pcmBlock(channels, std::span(samples).subspan(at, n));
    }
    return std::make_shared<const std::vector<uint8_t>>(w.end().build());
}

// Returns the first stream scanSchl lists; at throws if there is none.
formats::SchlStream firstStream(const std::vector<uint8_t>& file) { return formats::scanSchl(file).at(0); }

} // namespace

TEST(MixerLoopback, Calibration)
{
    std::vector<int16_t> first;
    for (int run = 0; run < 2; ++run) {
        Mixer m(kRate);
        std::vector<int16_t> impulse(100, 0);
        // The single impulse of 20000 must appear only at frame 22, as 20000 × 11913/20000 = 11913
        // on both sides.
        impulse[0] = 20000;
        m.play(pcm(1, impulse), 1.0f, false);
        const auto out = render(m, 200);
        for (size_t n = 0; n < 200; ++n) {
            const double want = n == kDelay ? 11913.0 : 0.0;
            ASSERT_NEAR(out[2 * n], want, 1.0) << n;
            ASSERT_NEAR(out[2 * n + 1], want, 1.0) << n;
        }
        std::vector<int16_t> st(200, 0);
        st[0] = 20000;
        st[3] = -15000;
        // Stereo passes unscaled, so the 20000 left impulse lands at frame 22 and the -15000 right
        // one at frame 23.
        m.play(pcm(2, st), 1.0f, false);
        const auto s = render(m, 200);
        for (size_t n = 0; n < 200; ++n) {
            ASSERT_NEAR(s[2 * n], n == kDelay ? 20000.0 : 0.0, 1.0) << n;
            ASSERT_NEAR(s[2 * n + 1], n == kDelay + 1 ? -15000.0 : 0.0, 1.0) << n;
        }
        // The dither is the same every run.
        if (run == 0)
            first = out;
        else
            EXPECT_EQ(out, first);
    }
}

TEST(MixerLoopback, GainsAndSums)
{
    struct Voice {
        uint32_t channels;
        float gain;
        double heard;  // the gain as OpenAL applies it (at most 1)
    };
    struct Case {
        const char* what;
        std::vector<Voice> voices;
        float listener;
    };
    // Gains above 1 are heard as 1, and the listener gain multiplies every voice's heard gain.
    const Case cases[] = {
        {"mono at 0.5", {{1, 0.5f, 0.5}}, 1.0f},
        {"stereo at 2.0 sounds as 1.0", {{2, 2.0f, 1.0}}, 1.0f},
        {"listener 0.5", {{2, 1.0f, 1.0}}, 0.5f},
        {"two voices summed", {{1, 0.5f, 0.5}, {2, 0.75f, 0.75}}, 1.0f},
        {"NaN and negative gains are silence", {{1, std::nanf(""), 0.0}, {2, -1.0f, 0.0}}, 1.0f},
    };
    const size_t frames = 3000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m(kRate);
        m.setMasterGain(c.listener);
        Expected e(frames);
        uint32_t seed = 1;
        for (const auto& v : c.voices) {
            // Each voice gets its own seed, so summed voices differ.
            const auto x = noise(2000 * v.channels, seed++);
            m.play(pcm(v.channels, x), v.gain, false);
            e.add(v.channels, x, v.heard * c.listener, 0, false);
        }
        const auto out = render(m, frames);
        expectMix(out, e, 0, frames);
        // A bad gain is never left as an error for the next start.
        EXPECT_NO_THROW(m.play(pcm(1, {1, 2, 3}), 1.0f, false));
    }
}

TEST(MixerLoopback, GainChangeSettles)
{
    Mixer m(kRate);
    const auto x = noise(2 * 6000, 9);
    // The looping stereo voice plays 1000 frames at gain 1, then drops to 0.25.
    const unsigned id = m.play(pcm(2, x), 1.0f, true);
    auto first = render(m, 1000);
    m.setGain(id, 0.25f);
    const auto out = render(m, 4000);
    Expected e(5000);
    e.add(2, x, 0.25, 0, true);
    std::vector<int16_t> all = first;
    all.insert(all.end(), out.begin(), out.end());
    // The change gets 1100 frames to settle. From frame 2100 on, the output must match the loop at
    // 0.25 counted from frame 0, which works because the loop never changed its position.
    expectMix(all, e, 1000 + 1100, 5000);
}

TEST(MixerLoopback, OneShotThenSilenceAndLoops)
{
    Mixer m(kRate);
    const auto shot = noise(500, 3);
    const auto loop = noise(1000, 4);
    const unsigned a = m.play(pcm(1, shot), 1.0f, false);
    const unsigned b = m.play(pcm(1, loop), 0.5f, true);
    // Ids are handed out in sequence.
    EXPECT_EQ(b, a + 1);
    EXPECT_TRUE(m.playing(a));
    const auto out = render(m, 3500);
    Expected e(3500);
    e.add(1, shot, 1.0, 0, false);
    e.add(1, loop, 0.5, 0, true);
    expectMix(out, e, 0, 3500);
    EXPECT_FALSE(m.playing(a));
    EXPECT_TRUE(m.playing(b));
    m.stop(b);
    EXPECT_FALSE(m.playing(b));
    // What was already in the 22-frame delay comes out; then silence.
    const auto quiet = render(m, 200);
    // Checking starts at frame 64, leaving a margin past the 22-frame delay.
    for (size_t n = 64; n < 200; ++n)
        ASSERT_NEAR(quiet[2 * n], 0, 1) << n;
}

TEST(MixerLoopback, StreamsAcrossBuffersAndTheLoopSeam)
{
    for (uint32_t channels : {1u, 2u}) {
        SCOPED_TRACE(channels);
        // 3.5 buffers of samples in blocks of 5000 frames, so neither the blocks nor the loop end
        // line up with buffer edges. Two whole loops plus 3000 frames cross the seam twice.
        const size_t length = kBufferFrames * 7 / 2;
        const auto x = noise(length * channels, 20 + channels);
        const auto bytes = pcmStream(channels, x, 5000);
        Mixer m(kRate);
        const unsigned id = m.stream(bytes, firstStream(*bytes), 1.0f, true);
        const size_t frames = 2 * length + 3000;
        const auto out = render(m, frames);
        Expected e(frames);
        e.add(channels, x, 1.0, 0, true);
        expectMix(out, e, 0, frames);
        EXPECT_TRUE(m.playing(id));
        // No buffer ran dry, and keeping the loop fed took more than four refills.
        EXPECT_EQ(m.stats().dryRestarts, 0u);
        EXPECT_GT(m.stats().refills, 4u);
    }
}

TEST(MixerLoopback, ShortStreamPlaysAndEnds)
{
    const auto x = noise(3000, 7);
    // 3000 frames in three blocks end well within 4000 output frames, so only zeros are expected
    // after frame 22 + 3000.
    const auto bytes = pcmStream(1, x, 1000);
    Mixer m(kRate);
    const unsigned id = m.stream(bytes, firstStream(*bytes), 1.0f, false);
    const auto out = render(m, 4000);
    Expected e(4000);
    e.add(1, x, 1.0, 0, false);
    expectMix(out, e, 0, 4000);
    EXPECT_FALSE(m.playing(id));
}

TEST(MixerLoopback, DryStreamIsRestartedByThePump)
{
    const size_t length = kBufferFrames * 6;
    const auto x = noise(length, 8);
    const auto bytes = pcmStream(1, x, 4096);
    Mixer m(kRate);
    const unsigned id = m.stream(bytes, firstStream(*bytes), 1.0f, false);
    // Four buffers' worth and more without a pump pass: the source runs dry.
    std::vector<int16_t> dry(2 * (4 * kBufferFrames + 500));
    MixerTestAccess::renderWithoutPump(m, dry);
    // Output advances without any refill, then a single pump pass finds the source stopped and
    // counts a restart.
    MixerTestAccess::pumpStep(m);
    EXPECT_EQ(m.stats().dryRestarts, 1u);
    EXPECT_TRUE(m.playing(id));
    const auto out = render(m, 2 * kBufferFrames + 100);
    // Playback resumes with the fifth buffer, delayed like any start.
    Expected e(out.size() / 2);
    // The expected mix starts at sample 4 × 8192 = 32768, the first one not queued before the
    // source ran dry, at frame 0 of this render.
    e.add(1, std::vector<int16_t>(x.begin() + 4 * kBufferFrames, x.end()), 1.0, 0, false);
    expectMix(out, e, 0, out.size() / 2);
    EXPECT_FALSE(m.playing(id));  // the last two buffers have played
}

TEST(MixerLoopback, DamagedBlockEndsOnlyItsVoice)
{
    const auto x = noise(5 * kBufferFrames, 11);
    synthtree::SchlWriter w;
    // The header promises six buffers' worth, but only five blocks of real samples follow before
    // the damaged one.
    w.header(synthtree::PtWriter().rate(kRate).count(6 * kBufferFrames));
    for (int b = 0; b < 5; ++b)
        w.pcmBlock(1, std::span(x).subspan(b * kBufferFrames, kBufferFrames));
    w.block(100, std::vector<uint8_t>(7, 0));  // 7 bytes for 100 samples
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(w.end().build());

    Mixer m(kRate);
    const auto loop = noise(2 * 700, 12, 3000);
    const unsigned other = m.play(pcm(2, loop), 1.0f, true);
    const unsigned id = m.stream(bytes, firstStream(*bytes), 1.0f, false);
    const size_t frames = 6 * kBufferFrames;
    const auto out = render(m, frames);
    Expected e(frames);
    e.add(2, loop, 1.0, 0, true);
    e.add(1, x, 1.0, 0, false);
    // The five good buffers play in full beside the loop, which is untouched.
    expectMix(out, e, 0, frames);
    EXPECT_FALSE(m.playing(id));
    EXPECT_TRUE(m.playing(other));
    // The stream counts as ended by an error, not by reaching its end.
    EXPECT_EQ(m.stats().endedByError, 1u);
}

TEST(MixerLoopback, LoopingStreamWithoutSamplesEnds)
{
    synthtree::SchlWriter w;
    // A header with no count and one empty block: the loop has nothing to repeat, so the voice
    // ends.
    w.header(synthtree::PtWriter().rate(kRate)).block(0, {}).end();
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(w.build());
    Mixer m(kRate);
    const unsigned id = m.stream(bytes, firstStream(*bytes), 1.0f, true);
    render(m, 100);
    EXPECT_FALSE(m.playing(id));
}

TEST(MixerLoopback, IdsAndRefusals)
{
    Mixer m(kRate);
    // Id 0 is never handed out; calls with it do nothing and throw nothing.
    EXPECT_FALSE(m.playing(0));
    m.stop(0);
    m.setGain(0, 0.5f);
    EXPECT_EQ(m.play(pcm(1, {1}), 1.0f, false), 1u);
    EXPECT_THAT([&] { m.play(Pcm{kRate, 3, {1, 2, 3}}, 1.0f, false); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("3 channels unsupported")));
    // A start that OpenAL refuses throws, leaves nothing behind, and uses its id.
    EXPECT_THAT([&] { m.play(Pcm{0, 1, {1, 2}}, 1.0f, false); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("OpenAL play failed (0xa003)")));
    const auto x = noise(100, 2);
    const auto bytes = pcmStream(1, x, 50);
    // Ids 2 and 3 went to the two refused starts, so the stream gets 4.
    EXPECT_EQ(m.stream(bytes, firstStream(*bytes), 1.0f, false), 4u);
    EXPECT_EQ(m.play(pcm(1, {1}), 1.0f, false), 5u);

    // A damaged first block reaches the caller of stream().
    synthtree::SchlWriter bad;
    bad.header(synthtree::PtWriter().rate(kRate)).block(4, std::vector<uint8_t>(3, 0)).end();
    const auto badBytes = std::make_shared<const std::vector<uint8_t>>(bad.build());
    EXPECT_THROW(m.stream(badBytes, firstStream(*badBytes), 1.0f, false), vd26::FormatError);
    // The failed stream used id 6.
    EXPECT_EQ(m.play(pcm(1, {1}), 1.0f, false), 7u);

    // An odd last sample is left alone; 2049 samples are 1024 frames.
    std::vector<int16_t> out(2049, 1234);
    m.render(out);
    // The sample after the last whole frame keeps its value.
    EXPECT_EQ(out[2048], 1234);
}

TEST(MixerLoopback, TwoMixersKeepTheirOwnVoices)
{
    auto a = std::make_unique<Mixer>(kRate);
    Mixer b(kRate);
    const auto x = noise(3000, 30);
    const unsigned ida = a->play(pcm(1, x), 1.0f, true);
    const unsigned idb = b.play(pcm(1, x), 0.5f, true);
    // Each mixer counts ids on its own.
    EXPECT_EQ(ida, 1u);
    EXPECT_EQ(idb, 1u);
    a->setGain(ida, 0.25f);
    auto outA = render(*a, 100);
    const auto outB = render(b, 2000);
    Expected e(2000);
    e.add(1, x, 0.5, 0, true);
    // b's output must match only b's voice at 0.5; a's voice and its 0.25 gain do not leak in.
    expectMix(outB, e, 0, 2000);
    // Once the older mixer is gone, the other still plays and starts voices.
    a.reset();
    EXPECT_NO_THROW(b.play(pcm(1, x), 1.0f, false));
    b.setGain(idb, 0.5f);
    EXPECT_TRUE(b.playing(idb));
    const auto more = render(b, 10);
    // Frame 5 of the next render carries sound, so b still makes output after a is gone.
    EXPECT_NE(more[2 * 5], 0);
}
