/*
 * Tests the QK-XA codec, a 4-bit ADPCM scheme. Each 15-byte mono frame holds one header byte
 * (filter index in the high nibble, shift in the low) followed by 28 signed nibbles. A reference
 * decoder built from the XA filter values is compared against qkxa::decodeFrames, and a
 * brute-force search over every filter and shift re-derives the choice qkxa::encodeMono should
 * make. decodeFrames appends to its output and keeps two history entries per channel in an array
 * the caller owns, so several tests seed that array and inspect it afterwards. Test signals come
 * from a seeded xorshift generator, so every run sees the same data.
 */
#include "formats/qkxa.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/audio_writer.hpp"

using namespace vd26;
using namespace vd26::formats;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::fixtures::throwsFormat;

namespace {

// The decoding rule written out once more, from the published XA filter
// values, to check the codec against something it does not share.
struct Reference {
    // Holds the previous two outputs, newest first. They feed the prediction for the next sample
    // and start at zero unless set.
    int32_t s1 = 0, s2 = 0;
    // Works in 1/256 sample units. The nibble n is weighted by 2^(20-k) and the history by the
    // filter coefficients times 256, and 128 is added before flooring by 256. Example: filter 0, k
    // 12, n 7 gives 7*256+128 = 1920, which floors to 7.
    int16_t step(int n, int filter, int k)
    {
        static const double K[4][2] = {{0, 0}, {0.9375, 0}, {1.796875, -0.8125}, {1.53125, -0.859375}};
        const int32_t c1 = static_cast<int32_t>(K[filter][0] * 256), c2 = static_cast<int32_t>(K[filter][1] * 256);
        int64_t v = (static_cast<int64_t>(n) * (int64_t{1} << (20 - k)) + int64_t{c1} * s1 + int64_t{c2} * s2 + 128);
        // Plain integer division truncates toward zero. Adding 255 to the magnitude before
        // dividing makes negatives round down, so -1 stays -1 and -257 becomes -2.
        v = v >= 0 ? v / 256 : -((-v + 255) / 256);  // floor division
        v = std::clamp<int64_t>(v, -32768, 32767);
        // History is updated only after clamping, so later samples predict from the saturated
        // value.
        s2 = s1;
        s1 = static_cast<int32_t>(v);
        return static_cast<int16_t>(v);
    }
};

int nibble(const uint8_t* frame, int i)
{
    // Even indices take the high nibble and odd indices the low one, from bytes 1..14 after the
    // header byte.
    const int raw = (i % 2 == 0) ? frame[1 + i / 2] >> 4 : frame[1 + i / 2] & 0x0F;
    // Sign-extends 4 bits, so raw values 8..15 become -8..-1.
    return raw >= 8 ? raw - 16 : raw;
}

std::vector<int16_t> referenceMono(const std::vector<uint8_t>& frames)
{
    Reference r;
    std::vector<int16_t> out;
    // Only whole 15-byte frames are decoded and any trailing partial frame is ignored. History
    // carries on from one frame to the next.
    for (size_t f = 0; f + 15 <= frames.size(); f += 15)
        for (int i = 0; i < 28; ++i)
            out.push_back(r.step(nibble(&frames[f], i), frames[f] >> 4, frames[f] & 0x0F));
    return out;
}

// The frame count is the byte count divided by the per-frame size, so leftover bytes are dropped.
// The four zeroed entries cover history for up to two channels.
std::vector<int16_t> decode(const std::vector<uint8_t>& data, uint32_t channels)
{
    int32_t history[4] = {};
    std::vector<int16_t> out;
    qkxa::decodeFrames(data, channels, data.size() / (15 * channels), history, out);
    return out;
}

// A 64-bit xorshift generator that returns bits 16..47 of its state.
struct Rng {
    uint64_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
};

// A random walk with occasional jumps: smooth stretches and hard edges.
std::vector<int16_t> signal(Rng& rng, size_t n, int step)
{
    std::vector<int16_t> out;
    int32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each step is uniform over [-step, step].
        v += static_cast<int32_t>(rng.next() % (2 * step + 1)) - step;
        // About one sample in 97 jumps to a uniform value anywhere in the 16-bit range.
        if (rng.next() % 97 == 0)
            v = static_cast<int32_t>(rng.next() % 65536) - 32768;
        v = std::clamp(v, -32768, 32767);
        out.push_back(static_cast<int16_t>(v));
    }
    return out;
}

} // namespace

TEST(QkXa, FilterTableIsTheXaTableInQuarterUnits)
{
    const double expected[4][2] = {{0, 0}, {0.9375, 0}, {1.796875, -0.8125}, {1.53125, -0.859375}};
    // Exact comparison works because every expected value is a multiple of 1/256, which a double
    // holds exactly.
    for (int f = 0; f < 4; ++f)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(qkxa::kXaCoef[f][c] / 256.0, expected[f][c]) << f << "," << c;
}

TEST(QkXa, DecodesSingleFrames)
{
    // An all-zero frame means filter 0, shift 0 and zero nibbles, so it decodes to 28 zeros.
    EXPECT_EQ(decode(std::vector<uint8_t>(15, 0), 1), std::vector<int16_t>(28, 0));

    std::vector<uint8_t> frame(15, 0);
    // Filter 0 with shift 12 gives each nibble a weight of 2^8, so nibble 7 yields
    // (7*256+128)/256, which floors to 7. The second nibble is 0, and filter 0 ignores history.
    frame[0] = 0x0C;
    frame[1] = 0x70;
    const auto out = decode(frame, 1);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 0);

    // Nibble 7 at shift 0 on top of a full history under filter 1 saturates.
    frame = std::vector<uint8_t>(15, 0);
    frame[0] = 0x10;
    frame[1] = 0x70;
    // Mono needs only two history entries. Filter 1 gives 7*2^20 + 240*32767 + 128 = 15204240;
    // dividing by 256 gives 59391, which clamps to 32767.
    int32_t history[2] = {32767, 32767};
    std::vector<int16_t> clamped;
    qkxa::decodeFrames(frame, 1, 1, history, clamped);
    EXPECT_EQ(clamped[0], 32767);

    // Negative nibbles shift arithmetically: -8 at shift 0 is -32768.
    frame = std::vector<uint8_t>(15, 0);
    // Header byte 0 means filter 0, shift 0. Byte 0x8F holds nibbles -8 and -1, and -8*2^20+128
    // over 256 is -32767.5, which floors to -32768.
    frame[1] = 0x8F;
    const auto negative = decode(frame, 1);
    EXPECT_EQ(negative[0], -32768);
    EXPECT_EQ(negative[1], (-1 * (1 << 20) + 128) >> 8);
}

TEST(QkXa, RejectsBadInput)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint32_t channels;
        size_t frames;
        std::string message;
    };
    std::vector<uint8_t> mono(15, 0), stereo(30, 0);
    mono[0] = 0x40;
    // Read as a mono header, 0x04 would be filter 0 with shift 4 and would pass. Here the 30-byte
    // stereo frame is expected to fail on it.
    stereo[0] = 0x04;
    std::vector<uint8_t> stereoHigh(30, 0);
    stereoHigh[0] = 0x40;
    // Channel counts other than 1 and 2 fail here with no data and no frames, ahead of any size
    // check. The byte check is frames times 15 times channels, so two mono frames need 30 bytes
    // and two stereo frames need 60. Byte 0x40 puts index 4 in the mono header's high nibble, one
    // past the four-row table.
    const Case cases[] = {
        {"three channels, no frames", {}, 3, 0, "QK-XA: only mono/stereo supported"},
        {"no channels", {}, 0, 0, "QK-XA: only mono/stereo supported"},
        {"one byte short", std::vector<uint8_t>(29, 0), 1, 2, "QK-XA: 2 frames need 30 bytes, have 29"},
        {"stereo short", std::vector<uint8_t>(59, 0), 2, 2, "QK-XA: 2 frames need 60 bytes, have 59"},
        {"huge frame count", {}, 2, std::numeric_limits<size_t>::max() / 8,
         vd26::format("QK-XA: {} frames need {} bytes, have 0", std::numeric_limits<size_t>::max() / 8,
                     uint64_t(std::numeric_limits<size_t>::max() / 8) * 30)},
        {"mono filter 4", mono, 1, 1, "QK-XA: bad coefficient index"},
        {"stereo right filter 4", stereo, 2, 1, "QK-XA: bad coefficient index"},
        {"stereo left filter 4", stereoHigh, 2, 1, "QK-XA: bad coefficient index"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t history[4] = {};
        std::vector<int16_t> out;
        EXPECT_THAT([&] { qkxa::decodeFrames(c.data, c.channels, c.frames, history, out); },
                    throwsFormat(c.message));
    }
}

TEST(QkXa, BadFrameKeepsTheFramesBeforeIt)
{
    std::vector<uint8_t> data(30, 0);
    // The second frame's header carries coefficient index 5, so decoding throws there.
    data[15] = 0x50;
    int32_t history[2] = {};
    // The output starts non-empty, which shows that decodeFrames appends to it.
    std::vector<int16_t> out{1, 2};
    EXPECT_THROW(qkxa::decodeFrames(data, 1, 2, history, out), FormatError);
    // The 28 samples from the valid first frame remain after the throw.
    EXPECT_EQ(out.size(), 2u + 28u);
}

TEST(QkXa, EncodesSilenceAsZeroFrames)
{
    const std::vector<int16_t> silence(100, 0);
    // 100 samples round up to 4 frames of 28. An all-zero result means filter 0, shift 0 and zero
    // nibbles in every frame.
    EXPECT_EQ(qkxa::encodeMono(silence), std::vector<uint8_t>(4 * 15, 0));
    EXPECT_TRUE(qkxa::encodeMono({}).empty());
}

TEST(QkXa, PadsTheLastFrame)
{
    Rng rng{7};
    // 29 samples need 2 frames. The second frame holds one real sample and 27 padded ones, and all
    // of them are decoded.
    const auto in = signal(rng, 29, 300);
    const auto frames = qkxa::encodeMono(in);
    ASSERT_EQ(frames.size(), 30u);
    const auto out = decode(frames, 1);
    ASSERT_EQ(out.size(), 56u);
    EXPECT_EQ(out, referenceMono(frames));
}

// Random round trips: the decoder agrees with the reference, and the encoder
// picked, frame by frame, the least-error trial with ties to the earlier one.
TEST(QkXa, EncoderChoosesTheBestTrialAndDecoderAgrees)
{
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Rng rng{seed * 0x9E3779B97F4A7C15ull};
        // Lengths are 252 plus 1..12, so the last frame is always partial. Step sizes run from 450
        // to 4850.
        const auto in = signal(rng, 28 * 9 + static_cast<size_t>(seed % 28), static_cast<int>(50 + seed * 400));
        const auto frames = qkxa::encodeMono(in);
        // The frame count is the sample count rounded up to whole frames of 28.
        ASSERT_EQ(frames.size(), 15 * ((in.size() + 27) / 28));
        const auto out = decode(frames, 1);
        ASSERT_EQ(out, referenceMono(frames));

        // Follows the decoder's history at the start of each frame, so every trial begins from the
        // state the real decoder will have.
        Reference before;
        for (size_t f = 0; f < frames.size() / 15; ++f) {
            uint64_t best = std::numeric_limits<uint64_t>::max();
            int bestFilter = -1, bestShift = -1;
            for (int filter = 0; filter < 4; ++filter) {
                // Shifts run from 0 to 12. The strict less-than below keeps the earliest trial on
                // ties: lower filter first, then lower shift.
                for (int k = 0; k <= 12; ++k) {
                    Reference trial = before;
                    uint64_t error = 0;
                    for (int i = 0; i < 28; ++i) {
                        const size_t at = f * 28 + static_cast<size_t>(i);
                        // Padded positions past the end of the input are scored against zero.
                        const int32_t x = at < in.size() ? in[at] : 0;
                        // The prediction in 1/256 units, the same sum step() forms before adding
                        // the nibble term.
                        const int32_t p = static_cast<int32_t>(qkxa::kXaCoef[filter][0] * trial.s1 +
                                                               qkxa::kXaCoef[filter][1] * trial.s2 + 128);
                        // Expresses the residual in nibble units. At k 12 a nibble is worth 2^8,
                        // so u is x minus the prediction in whole samples.
                        const double u = (256.0 * x - p) / static_cast<double>(1 << (20 - k));
                        // Rounds half away from zero, then clamps to the nibble range.
                        const int n = std::clamp(static_cast<int>(u < 0 ? u - 0.5 : u + 0.5), -8, 7);
                        // Stepping the trial copy gives the decoded value and also advances that
                        // trial's history for its next sample.
                        const int64_t d = trial.step(n, filter, k) - x;
                        error += static_cast<uint64_t>(d * d);
                    }
                    if (error < best) {
                        best = error;
                        bestFilter = filter;
                        bestShift = k;
                    }
                }
            }
            // The header byte packs the winning filter in the high nibble and the shift in the low
            // nibble.
            ASSERT_EQ(frames[15 * f], bestFilter << 4 | bestShift) << "frame " << f;
            // Advances with the nibbles actually stored, since those are what the decoder replays.
            for (int i = 0; i < 28; ++i)
                before.step(nibble(&frames[15 * f], i), bestFilter, bestShift);
        }
    }
}

TEST(QkXa, StereoChannelsKeepTheirOwnFilterShiftAndHistory)
{
    Rng rng{99};
    const auto left = signal(rng, 28 * 6, 3000);
    std::vector<int16_t> right(left.size());
    // A ±40 square wave with period 20, unlike the wide random walk on the left, so the two
    // channels are encoded with differing filter or shift choices.
    for (size_t i = 0; i < right.size(); ++i)
        right[i] = static_cast<int16_t>((i % 20 < 10) ? 40 : -40);
    const auto l = qkxa::encodeMono(left);
    const auto r = qkxa::encodeMono(right);
    bool differ = false;
    for (size_t f = 0; f < l.size(); f += 15)
        differ |= (l[f] != r[f]);
    ASSERT_TRUE(differ) << "the channels should use different filters or shifts";

    // The stereo stream is exactly twice the mono length.
    const auto stereo = synthtree::qkxaStereoFromMono(l, r);
    ASSERT_EQ(stereo.size(), 2 * l.size());
    const auto out = decode(stereo, 2);
    const auto dl = decode(l, 1), dr = decode(r, 1);
    ASSERT_EQ(out.size(), 2 * dl.size());
    // Decoded stereo interleaves samples, with left at even positions and right at odd positions.
    for (size_t i = 0; i < dl.size(); ++i) {
        ASSERT_EQ(out[2 * i], dl[i]) << i;
        ASSERT_EQ(out[2 * i + 1], dr[i]) << i;
    }

    // A stereo block continues each channel from its own history pair.
    int32_t history[4] = {1000, 900, -500, -400};
    std::vector<int16_t> cont;
    qkxa::decodeFrames(stereo, 2, 1, history, cont);
    // History holds two entries per channel: left s1 and s2 in entries 0 and 1, right s1 and s2 in
    // entries 2 and 3.
    Reference rl{1000, 900}, rr{-500, -400};
    for (int i = 0; i < 28; ++i) {
        EXPECT_EQ(cont[2 * i], rl.step(nibble(&l[0], i), l[0] >> 4, l[0] & 15));
        EXPECT_EQ(cont[2 * i + 1], rr.step(nibble(&r[0], i), r[0] >> 4, r[0] & 15));
    }
    // decodeFrames writes the final history back into the array, so a later call continues from
    // where this one stopped.
    EXPECT_EQ(history[0], rl.s1);
    EXPECT_EQ(history[3], rr.s2);
}
