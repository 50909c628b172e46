#include "formats/lqk.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/audio_writer.hpp"

using namespace vd26;
using namespace vd26::formats;
using synthtree::LoquelWriter;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::fixtures::throwsFormat;

namespace {

// Every sub-frame with pitch gain 0 and a residual of one value throughout.
LoquelWriter& residualFrame(LoquelWriter& w, int gainIndex, int value, int code0 = 32)
{
    w.identityCoefficients(code0);
    for (int s = 0; s < 4; ++s)
        w.subframe(0, 0, gainIndex).residual(value, 108);
    return w;
}

std::vector<int16_t> decodeOne(const std::vector<uint8_t>& block, size_t n, lqk::Decoder& d)
{
    std::vector<int16_t> out;
    d.decodeBlock(block, n, out);
    return out;
}

std::vector<int16_t> decodeOne(const std::vector<uint8_t>& block, size_t n)
{
    lqk::Decoder d;
    return decodeOne(block, n, d);
}

void expectAll(const std::vector<int16_t>& v, size_t from, size_t to, int16_t value)
{
    for (size_t i = from; i < to; ++i)
        ASSERT_EQ(v[i], value) << "sample " << i;
}

constexpr uint64_t kResidualFrameBits = 64 + 4 * (18 + 2 * 108);

} // namespace

TEST(Loquel, Tables)
{
    EXPECT_EQ(lqk::kRcTable[0], 0.0f);
    EXPECT_EQ(lqk::kRcTable[32], 0.0f);
    EXPECT_EQ(lqk::kRcTable[33], 0.051587f);
    EXPECT_EQ(lqk::kRcTable[63], 0.996776f);
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(lqk::kRcTable[i], -lqk::kRcTable[64 - i]) << i;

    // Each model's words form a prefix code covering every 8-bit window; every
    // book entry is the command of the word its low-bit-first bits begin with,
    // and the command table agrees on the word's length.
    for (int model = 0; model < 2; ++model) {
        const auto& words = synthtree::loquelCodeWords(model);
        for (unsigned x = 0; x < 256; ++x) {
            std::string bits;
            for (int i = 0; i < 8; ++i)
                bits += ((x >> i) & 1) ? '1' : '0';
            int matches = 0;
            for (const auto& w : words) {
                if (bits.rfind(w.bits, 0) != 0)
                    continue;
                ++matches;
                EXPECT_EQ(lqk::kBooks[model][x], w.command) << "model " << model << " bits " << bits;
                EXPECT_EQ(lqk::kCommands[w.command].length, w.bits.size()) << "command " << w.command;
            }
            EXPECT_EQ(matches, 1) << "model " << model << " bits " << bits;
        }
    }
    // Eight 1-bits: a zero run back to model 0; seven and a 0: a large pulse, on in model 1.
    EXPECT_EQ(lqk::kBooks[0][0xFF], 2);
    EXPECT_EQ(lqk::kCommands[2].nextModel, 0);
    EXPECT_EQ(lqk::kBooks[0][0x7F], 0);
    EXPECT_EQ(lqk::kCommands[0].nextModel, 1);
}

TEST(Loquel, HeaderFields)
{
    lqk::Decoder d;
    LoquelWriter w;
    w.header(false, 0, 0, 0);
    residualFrame(w, 0, 0);
    decodeOne(w.block(true), 1, d);
    EXPECT_EQ(d.threshold(), 32);
    EXPECT_EQ(d.gain(0), 8.0f);
    EXPECT_EQ(d.gain(1), 8.0f * 1.04f);
    EXPECT_FALSE(d.reducedBandwidth());

    lqk::Decoder e;
    LoquelWriter v;
    v.header(true, 15, 15, 63).identityCoefficients();
    for (int s = 0; s < 4; ++s)
        v.reducedSubframe(0, 0, 0, 0, 1).residual(0, 54);
    decodeOne(v.block(true), 1, e);
    EXPECT_EQ(e.threshold(), 17);
    EXPECT_EQ(e.gain(0), 128.0f);
    EXPECT_EQ(e.gain(1), 128.0f * (63 * 0.001f + 1.04f));
    EXPECT_TRUE(e.reducedBandwidth());
}

// With every reflection coefficient 0 the synthesis filter passes the
// excitation through, so samples show gains and excitation directly.
TEST(Loquel, ResidualGoldens)
{
    struct Case {
        int gainIndex, value;
        int16_t sample;
    };
    const Case cases[] = {{0, 1, 16}, {1, 1, 17}, {0, -1, -16}, {0, 0, 0}, {2, -1, -17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gainIndex << " " << c.value);
        LoquelWriter w;
        w.header(false, 0, 0, 0);
        residualFrame(w, c.gainIndex, c.value);
        const auto out = decodeOne(w.block(true), 432);
        ASSERT_EQ(out.size(), 432u);
        expectAll(out, 0, 432, c.sample);
    }
}

TEST(Loquel, FrameCountsAndBitsUsed)
{
    LoquelWriter w;
    w.header(false, 0, 0, 0);
    residualFrame(w, 0, 1);
    residualFrame(w, 0, 1);
    lqk::Decoder d;
    std::vector<int16_t> out;
    EXPECT_EQ(d.decodeBlock(w.block(true), 432, out), 8 + 15 + kResidualFrameBits);
    EXPECT_EQ(out.size(), 432u);
    lqk::Decoder e;
    out.clear();
    EXPECT_EQ(e.decodeBlock(w.block(true), 433, out), 8 + 15 + 2 * kResidualFrameBits);
    EXPECT_EQ(out.size(), 433u);

    // A continuation block carries on from the header's gains.
    LoquelWriter c;
    residualFrame(c, 1, 1);
    out.clear();
    EXPECT_EQ(e.decodeBlock(c.block(false), 100, out), 8 + kResidualFrameBits);
    expectAll(out, 0, 100, 17);
}

TEST(Loquel, PitchContribution)
{
    // A frame of 16s, then frames of pitch only (zero excitation).
    struct Case {
        int lag;
        size_t silent;  // leading samples that read before the codebook
    };
    for (const Case c : {Case{108, 0}, Case{216, 0}, Case{255, 39}}) {
        SCOPED_TRACE(c.lag);
        LoquelWriter w;
        w.header(false, 0, 0, 0);
        residualFrame(w, 0, 1);
        w.identityCoefficients();
        for (int s = 0; s < 4; ++s)
            w.subframe(c.lag, 15, 0).residual(0, 108);
        const auto out = decodeOne(w.block(true), 864);
        expectAll(out, 0, 432, 16);
        expectAll(out, 432, 432 + c.silent, 0);
        expectAll(out, 432 + c.silent, 432 + 108, 16);
    }
}

// One reflection coefficient k alone is the filter v[n] = s[n] - k v[n-1],
// with k moving to its target in quarter steps over the first three blocks.
TEST(Loquel, SingleCoefficientFilter)
{
    for (int code : {40, 20, 58}) {
        SCOPED_TRACE(code);
        LoquelWriter w;
        w.header(false, 0, 0, 0);  // threshold 32: codes below it pick the pulse model
        w.identityCoefficients(code);
        for (int s = 0; s < 4; ++s) {
            w.subframe(0, 0, 0);
            if (code < 32)
                w.pulse(2, 108);
            else
                w.residual(1, 108);
        }
        const auto out = decodeOne(w.block(true), 432);
        const double target = lqk::kRcTable[code];
        double prev = 0;
        for (int n = 0; n < 432; ++n) {
            const int block = n / 12;
            const double k = block < 3 ? target * (block + 1) / 4 : target;
            const double v = 16.0 - k * prev;
            prev = v;
            ASSERT_NEAR(out[n], std::round(v), 1.0) << "sample " << n;
        }
    }
}

TEST(Loquel, PulseModel)
{
    // Hand-typed: a large pulse 1,1,0 then sign 0 is -9; then model 1's "00"
    // pulses of 0 for the rest of the subframe.
    LoquelWriter w;
    w.header(false, 0, 0, 0);
    w.identityCoefficients(0);
    w.subframe(0, 0, 0).word("11111110").word("1100");
    for (int i = 1; i < 108; ++i)
        w.word("00");
    // A zero run asked for 70 zeros at position 100 is cut to 8; the next
    // sub-frame's fields follow right after it.
    w.subframe(0, 0, 0).pulse(1, 100).zeroRun(70);
    // Every pulse value in both models, and large pulses of both signs.
    const std::vector<int> values = {3, -6, 6, 0, -1, 1, -2, 2, -3, 4, -4, 5, -5, 1, 6, -6, 0, 2};
    w.subframe(0, 0, 0);
    int i = 0;
    std::vector<int> expected;
    while (i < 108 - 4) {
        const int v = values[static_cast<size_t>(i) % values.size()];
        w.pulse(v);
        expected.push_back(v);
        ++i;
    }
    w.largePulse(12).largePulse(-7).pulse(2).largePulse(9);
    expected.insert(expected.end(), {12, -7, 2, 9});
    w.subframe(0, 0, 0).zeroRun(7).pulse(-3).zeroRun(70).zeroRun(30);

    const auto out = decodeOne(w.block(true), 432);
    EXPECT_EQ(out[0], -72);
    expectAll(out, 1, 108, 0);
    expectAll(out, 108, 208, 8);
    expectAll(out, 208, 216, 0);
    for (size_t j = 0; j < 108; ++j)
        ASSERT_EQ(out[216 + j], 8 * expected[j]) << j;
    expectAll(out, 324, 331, 0);
    EXPECT_EQ(out[331], -24);
    expectAll(out, 332, 432, 0);
}

TEST(Loquel, ReducedBandwidth)
{
    // Phase 1 with the zero flag: even positions silent, pulses on odd ones,
    // fixed gain kept whole.
    LoquelWriter w;
    w.header(true, 0, 0, 0);
    w.identityCoefficients(0);
    for (int s = 0; s < 4; ++s)
        w.reducedSubframe(0, 0, 0, 1, 1).pulse(s == 0 ? 2 : -1, 54);
    const auto out = decodeOne(w.block(true), 432);
    for (size_t j = 0; j < 108; ++j)
        ASSERT_EQ(out[j], j % 2 ? 16 : 0) << j;
    for (size_t j = 108; j < 432; ++j)
        ASSERT_EQ(out[j], j % 2 ? -8 : 0) << j;

    // Phase 0 without the flag: odd positions are interpolated from their
    // decoded neighbours and the guards, at half gain.
    LoquelWriter v;
    v.header(true, 0, 0, 0);
    v.identityCoefficients();
    std::vector<float> e(118, 0.0f);
    for (int s = 0; s < 4; ++s) {
        v.reducedSubframe(0, 0, 0, 0, 0);
        for (int j = 0; j < 54; ++j) {
            const int value = (j % 3 == 0) ? 1 : (j % 3 == 1 ? -1 : 0);
            v.residual(value);
            if (s == 0)
                e[static_cast<size_t>(5 + 2 * j)] = 2.0f * static_cast<float>(value);
        }
    }
    const auto o = decodeOne(v.block(true), 108);
    for (int j = 0; j < 108; ++j) {
        const size_t q = static_cast<size_t>(5 + j);
        double x = e[q];
        if (j % 2 == 1)
            x = 0.018032679 * e[q - 5] - 0.11459156 * e[q - 3] + 0.59738594 * e[q - 1] + 0.59738594 * e[q + 1] -
                0.11459156 * e[q + 3] + 0.018032679 * e[q + 5];
        ASSERT_NEAR(o[static_cast<size_t>(j)], std::round(4.0 * x), 1.0) << j;
    }
}

TEST(Loquel, BlockErrors)
{
    LoquelWriter w;
    residualFrame(w, 0, 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        size_t samples;
        std::string message;
    };
    const Case cases[] = {
        {"no samples", {1, 0, 0}, 0, "Loquel block with 0 samples"},
        {"one byte", {1}, 1, "Loquel block too short"},
        {"flag 2", {2, 0}, 1, "Loquel block flag 2 unknown"},
        {"continuation first", w.block(false), 1, "Loquel stream starts without header block"},
        // Zero bits: pulse model (code 0 < 32), "00" pulses of 0 throughout.
        {"two bytes", {1, 0}, 1,
         vd26::format("Loquel block overrun: {} bits used, 16 available", 8 + 15 + 64 + 4 * (18 + 216))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lqk::Decoder d;
        std::vector<int16_t> out;
        EXPECT_THAT([&] { d.decodeBlock(c.block, c.samples, out); }, throwsFormat(c.message));
    }
    lqk::Decoder d;
    std::vector<int16_t> out;
    EXPECT_THAT([&] { d.decodeSpeechPayload({}, 5, out); },
                throwsFormat("Loquel: empty VD26 speech payload"));
    EXPECT_THAT([&] { d.decodeSpeechPayload(w.payload(), 0, out); },
                throwsFormat("Loquel: empty VD26 speech payload"));
}

// A huge sample count stops at the first frame that runs past the block
// instead of decoding millions of frames of zero bits first.
TEST(Loquel, OverrunStopsAtTheFirstFrame)
{
    LoquelWriter w;
    w.header(false, 0, 0, 0);
    residualFrame(w, 0, 1);
    lqk::Decoder d;
    std::vector<int16_t> out;
    EXPECT_THAT([&] { d.decodeBlock(w.block(true), 0xFFFFFFFFu, out); },
                ThrowsMessage<FormatError>(testing::StartsWith("Loquel block overrun: ")));
    EXPECT_EQ(out.size(), 2u * 432u);
    expectAll(out, 0, 432, 16);
}

TEST(Loquel, SpeechPayloadIsAHeaderBlockWithoutItsFlag)
{
    LoquelWriter w;
    w.header(false, 0, 0, 0);
    residualFrame(w, 1, -1);
    lqk::Decoder d;
    std::vector<int16_t> out;
    EXPECT_EQ(d.decodeSpeechPayload(w.payload(), 300, out), 8 + 15 + kResidualFrameBits);
    ASSERT_EQ(out.size(), 300u);
    expectAll(out, 0, 300, -17);

    d.reset();
    EXPECT_FALSE(d.headerSeen());
    LoquelWriter c;
    residualFrame(c, 0, 1);
    EXPECT_THROW(decodeOne(c.block(false), 1, d), FormatError);
}
