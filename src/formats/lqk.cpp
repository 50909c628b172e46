/*
 * Decodes Loquel speech into 16-bit samples. Bits are read least-significant first; a block with
 * flag 1 sets the bandwidth mode, multipulse threshold and gain table that later flag-0 blocks
 * reuse. Each frame reads twelve coefficient targets, builds four subframes from a pitch term
 * taken from run_ plus a fixed excitation, then filters the frame in place with coefficients
 * stepped toward those targets. Coefficients, run_, filter history and header state persist in the
 * Decoder, so one Decoder must decode the blocks in stream order.
 */
#include "formats/lqk.hpp"

#include <algorithm>
#include <cmath>

#include "core/format.hpp"
#include "core/format_error.hpp"

namespace vd26::formats::lqk {

namespace {

// Padding on each side of the excitation buffer so the six-tap interpolation, reading five samples
// either way, stays inside it.
constexpr int kGuard = 5;
constexpr int kOrder = 12;

int16_t toSample(float v)
{
    // Halves away from zero, then saturate.
    const float r = std::round(v);
    if (!(r > -32768.0f))
        return -32768;
    if (r > 32767.0f)
        return 32767;
    return static_cast<int16_t>(r);
}

} // namespace

// Takes the low n bits and refills one byte once seven or fewer remain, so with n at most 8 at
// least eight bits stay ready, which the codebook peek in excitation relies on.
uint32_t Decoder::bits(int n)
{
    const uint32_t v = buffer_ & ((1u << n) - 1u);
    buffer_ >>= n;
    valid_ -= n;
    consumed_ += static_cast<uint64_t>(n);
    if (valid_ <= 7) {
        // Past the block's end zero bits come in; the overrun check reports it.
        const uint32_t byte = nextByte_ < blockSize_ ? block_[nextByte_] : 0u;
        buffer_ |= byte << valid_;
        ++nextByte_;
        valid_ += 8;
    }
    return v;
}

uint64_t Decoder::decodeBlock(std::span<const uint8_t> block, size_t samples, std::vector<int16_t>& out)
{
    if (samples == 0)
        throw FormatError("Loquel block with 0 samples");
    if (block.size() < 2)
        throw FormatError("Loquel block too short");
    if (block[0] > 1)
        throw FormatError(format("Loquel block flag {} unknown", block[0]));

    block_ = block.data();
    blockSize_ = block.size();
    buffer_ = block[1];
    valid_ = 8;
    nextByte_ = 2;
    consumed_ = 8;

    if (block[0] == 1) {
        reducedBandwidth_ = bits(1) != 0;
        // Example: header fields 0, 3 and 10 give threshold 32, a first gain of 32 and a ratio of
        // 1.05, so the second gain is 33.6.
        threshold_ = 32 - static_cast<int>(bits(4));
        gains_[0] = 8.0f * static_cast<float>(bits(4) + 1);
        const float multiplier = static_cast<float>(bits(6)) * 0.001f + 1.04f;
        for (size_t i = 1; i < gains_.size(); ++i)
            gains_[i] = gains_[i - 1] * multiplier;
        headerSeen_ = true;
    } else if (!headerSeen_) {
        throw FormatError("Loquel stream starts without header block");
    }

    // The overrun check runs after every frame: a sample count from a header
    // cannot make a few bytes decode into millions of silent frames.
    const uint64_t available = 8 * static_cast<uint64_t>(block.size());
    // Samples are appended to out; a last frame's samples beyond the count are dropped, but that
    // frame still updates the decoder state.
    size_t due = samples;
    while (due > 0) {
        decodeFrame();
        const size_t take = std::min<size_t>(due, kFrameSamples);
        const float* f = frame();
        for (size_t i = 0; i < take; ++i)
            out.push_back(toSample(f[i]));
        due -= take;
        if (consumed_ > available)
            throw FormatError(format("Loquel block overrun: {} bits used, {} available", consumed_, available));
    }
    block_ = nullptr;
    blockSize_ = 0;
    return consumed_;
}

uint64_t Decoder::decodeSpeechPayload(std::span<const uint8_t> payload, size_t samples, std::vector<int16_t>& out)
{
    if (payload.empty() || samples == 0)
        throw FormatError("Loquel: empty VD26 speech payload");
    std::vector<uint8_t> block;
    block.reserve(payload.size() + 1);
    // The payload is decoded as a header block, so it must start with the header fields and it
    // resets the gains.
    block.push_back(1);
    block.insert(block.end(), payload.begin(), payload.end());
    return decodeBlock(block, samples, out);
}

void Decoder::decodeFrame()
{
    float e[kGuard + kSubframeSamples + kGuard] = {};

    float delta[kOrder];
    bool multipulse = false;
    for (int i = 0; i < kOrder; ++i) {
        uint32_t code;
        if (i == 0) {
            code = bits(6);
            multipulse = static_cast<int>(code) < threshold_;
        } else if (i < 4) {
            code = bits(6);
        } else {
            code = 16 + bits(5);
        }
        // Each step is a quarter of the move to the table value, so the four updates at the end of
        // the frame land rc_ on the target.
        delta[i] = (kRcTable[code] - rc_[i]) * 0.25f;
    }

    float* frame = frameData();
    for (int s = 0; s < 4; ++s) {
        const int lag = static_cast<int>(bits(8));
        const float pitchGain = static_cast<float>(bits(4)) / 15.0f;
        float fixedGain = gains_[bits(6)];
        if (!reducedBandwidth_) {
            excitation(multipulse, e + kGuard, 1);
        } else {
            // In reduced bandwidth only every other sample, starting at the phase bit, is coded;
            // the rest are zeroed or interpolated from three coded neighbours on each side, with
            // the fixed gain halved when interpolated.
            const int phase = static_cast<int>(bits(1));
            const bool zero = bits(1) != 0;
            excitation(multipulse, e + kGuard + phase, 2);
            for (int j = 0; j < kSubframeSamples / 2; ++j) {
                const int q = kGuard + (1 - phase) + 2 * j;
                if (zero)
                    e[q] = 0.0f;
                else
                    e[q] = 0.018032679f * e[q - 5] - 0.11459156f * e[q - 3] + 0.59738594f * e[q - 1] +
                           0.59738594f * e[q + 1] - 0.11459156f * e[q + 3] + 0.018032679f * e[q + 5];
            }
            if (!zero)
                fixedGain *= 0.5f;
        }
        for (int j = 0; j < kSubframeSamples; ++j) {
            // A lag above 216 in the first subframe reaches before the stored
            // codebook; those samples read as silence.
            const int at = kSubframeSamples * s + 2 * kSubframeSamples - lag + j;
            const float pitch = at >= 0 ? run_[static_cast<size_t>(at)] : 0.0f;
            frame[kSubframeSamples * s + j] = pitchGain * pitch + fixedGain * e[kGuard + j];
        }
    }

    // This copy precedes synthesis, so run_ keeps the unfiltered excitation that the next frame's
    // pitch lookups read.
    std::copy(frame + kSubframeSamples, frame + kFrameSamples, run_.begin());

    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < kOrder; ++c)
            rc_[static_cast<size_t>(c)] += delta[c];
        if (i < 3)
            synthesis(12 * i, 1);
        else
            synthesis(36, 33);
    }
}

void Decoder::excitation(bool multipulse, float* out, int stride)
{
    // Plain excitation spends one bit per position on zero or not and one more on the sign, giving
    // 0, 2 or -2.
    if (!multipulse) {
        for (int i = 0; i < kSubframeSamples; i += stride) {
            if (bits(1) == 0)
                out[i] = 0.0f;
            else
                out[i] = bits(1) ? 2.0f : -2.0f;
        }
        return;
    }
    int model = 0;
    int i = 0;
    while (i < kSubframeSamples) {
        // The next eight bits are peeked, not consumed, to pick a command from the current model's
        // table; only the command's own length is then taken.
        const uint8_t cmd = kBooks[static_cast<size_t>(model)][buffer_ & 0xFF];
        const Command& c = kCommands[cmd];
        model = c.nextModel;
        bits(c.length);
        if (cmd >= 4) {
            out[i] = static_cast<float>(c.value);
            i += stride;
        } else if (cmd >= 2) {
            int count = 7 + static_cast<int>(bits(6));
            if (i + count * stride > kSubframeSamples)
                count = (kSubframeSamples - i) / stride;
            for (int z = 0; z < count; ++z)
                out[i + z * stride] = 0.0f;
            i += count * stride;
        } else {
            // Escape values count up from 7 by one per leading 1 bit, then a 0 sign bit negates:
            // bits 1, 1, 0 then 0 give -9.
            int x = 7;
            while (bits(1) == 1)
                x += 1;
            if (bits(1) == 0)
                x = -x;
            out[i] = static_cast<float>(x);
            i += stride;
        }
    }
}

void Decoder::synthesis(int offset, int blocks)
{
    const auto& k = rc_;
    float t[kOrder];
    float u[kOrder];
    float a[kOrder];
    t[0] = 1.0f;
    for (int j = 0; j <= 10; ++j)
        t[1 + j] = k[static_cast<size_t>(j)];
    for (int i = 0; i < kOrder; ++i) {
        float x = -t[11] * k[11];
        for (int j = 10; j >= 0; --j) {
            x = x - t[j] * k[static_cast<size_t>(j)];
            t[j + 1] = x * k[static_cast<size_t>(j)] + t[j];
        }
        u[i] = x;
        t[0] = x;
        for (int j = 0; j < i; ++j)
            x = x - u[i - 1 - j] * a[j];
        a[i] = x;
    }

    // Products are summed in the written order so every build rounds alike.
    float* frame = frameData() + offset;
    auto& h = history_;
    for (int b = 0; b < blocks; ++b) {
        for (int j = 0; j < kOrder; ++j) {
            float v = frame[j];
            for (int c = 0; c < j; ++c)
                v += a[c] * h[static_cast<size_t>(c - j + 12)];
            for (int c = j; c < kOrder; ++c)
                v += a[c] * h[static_cast<size_t>(c - j)];
            // Writing h[11 - j] replaces the one old entry no later sample of this block reads and
            // leaves a[c] weighting the output c + 1 samples back; history_ carries this across
            // blocks and frames.
            h[static_cast<size_t>(11 - j)] = v;
            frame[j] = v;
        }
        frame += kOrder;
    }
}

} // namespace vd26::formats::lqk
