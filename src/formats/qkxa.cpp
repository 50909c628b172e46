/*
 * Decodes and encodes QK-XA frames with a shared reconstruction step. decodeNibble turns one
 * nibble into a sample and shifts the two-sample history. The decoder applies it to each frame's
 * nibbles. The encoder runs it on every trial nibble, so its history is exactly what the decoder
 * will rebuild. A mono frame is a filter/shift byte and 14 bytes of high-first nibbles. A stereo
 * frame has a filter byte, a shift byte and 28 bytes, each holding a left high nibble and a right
 * low nibble. Each channel has its own two-slot history.
 */
#include "formats/qkxa.hpp"

#include <algorithm>
#include <limits>

#include "core/format.hpp"
#include "core/format_error.hpp"

namespace vd26::formats::qkxa {

namespace {

constexpr int kSamplesPerFrame = 28;

// One nibble (-8..7) through filter {c1, c2} and shift code k. The shift of a
// negative nibble is well defined in C++20; the sum stays below 2^31 (at most
// 8 << 20 plus (460 + 220) × 32768).
int32_t decodeNibble(int32_t n, const std::array<int32_t, 2>& coef, int k, int32_t* hist)
{
    // For example, n = 3, k = 12, filter {240, 0}, hist[0] = 1000: (768 + 240000 + 128) >> 8 =
    // 941.
    int32_t v = ((n << (20 - k)) + coef[0] * hist[0] + coef[1] * hist[1] + 128) >> 8;
    v = std::clamp<int32_t>(v, -32768, 32767);
    hist[1] = hist[0];
    hist[0] = v;
    return v;
}

// Arithmetic shift of the signed byte sign-extends the high nibble: 0xF3 gives -1.
int32_t highNibble(uint8_t b) { return static_cast<int8_t>(b) >> 4; }
// Flipping bit 3 then subtracting 8 sign-extends: low nibble 0xF gives 7 - 8 = -1, and 0x7 gives
// 15 - 8 = 7.
int32_t lowNibble(uint8_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b & 0x0F) ^ 8u) - 8; }

void badIndex() { throw FormatError("QK-XA: bad coefficient index"); }

} // namespace

void decodeFrames(std::span<const uint8_t> data, uint32_t channels, size_t frames, int32_t* history,
                  std::vector<int16_t>& out)
{
    if (channels != 1 && channels != 2)
        throw FormatError("QK-XA: only mono/stereo supported");
    const size_t frameSize = channels == 1 ? 15 : 30;
    // Divides instead of multiplying, so a huge frame count cannot wrap the byte total.
    if (data.size() / frameSize < frames)
        throw FormatError(format("QK-XA: {} frames need {} bytes, have {}", frames,
                                 static_cast<uint64_t>(frames) * frameSize, data.size()));
    out.reserve(out.size() + channels * frames * kSamplesPerFrame);
    for (size_t f = 0; f < frames; ++f) {
        const uint8_t* p = data.data() + f * frameSize;
        if (channels == 1) {
            // Filter indices above 3 are refused. The shift nibble takes any of 0 to 15.
            if (p[0] > 0x3F)
                badIndex();
            const auto& coef = kXaCoef[p[0] >> 4];
            const int k = p[0] & 0x0F;
            for (int i = 0; i < kSamplesPerFrame; ++i) {
                const uint8_t b = p[1 + i / 2];
                const int32_t n = (i % 2 == 0) ? highNibble(b) : lowNibble(b);
                out.push_back(static_cast<int16_t>(decodeNibble(n, coef, k, history)));
            }
        } else {
            // 0xCC tests the upper two bits of each filter nibble: 0x23 passes, 0x43 fails.
            if ((p[0] & 0xCC) != 0)
                badIndex();
            const auto& coefL = kXaCoef[p[0] >> 4];
            const auto& coefR = kXaCoef[p[0] & 0x0F];
            const int kL = p[1] >> 4;
            const int kR = p[1] & 0x0F;
            for (int i = 0; i < kSamplesPerFrame; ++i) {
                const uint8_t b = p[2 + i];
                out.push_back(static_cast<int16_t>(decodeNibble(highNibble(b), coefL, kL, history)));
                // The right channel keeps its own history at history[2] and history[3].
                out.push_back(static_cast<int16_t>(decodeNibble(lowNibble(b), coefR, kR, history + 2)));
            }
        }
    }
}

// Greedy, one frame at a time: for each, it tries 4 filters × 13 shifts (0 to 12) = 52 trials,
// each starting from the history the chosen previous frame left.
std::vector<uint8_t> encodeMono(std::span<const int16_t> samples)
{
    std::vector<uint8_t> out;
    int32_t hist[2] = {0, 0};
    // A last partial group is padded with zero samples, e.g. 30 samples give 2 frames, 30 bytes.
    for (size_t start = 0; start < samples.size(); start += kSamplesPerFrame) {
        uint64_t bestError = std::numeric_limits<uint64_t>::max();
        uint8_t best[15] = {};
        int32_t bestHist[2] = {0, 0};
        for (int f = 0; f < 4; ++f) {
            for (int k = 0; k <= 12; ++k) {
                uint8_t trial[15] = {};
                trial[0] = static_cast<uint8_t>(f << 4 | k);
                int32_t h[2] = {hist[0], hist[1]};
                uint64_t error = 0;
                for (int i = 0; i < kSamplesPerFrame; ++i) {
                    const size_t at = start + static_cast<size_t>(i);
                    const int32_t x = at < samples.size() ? samples[at] : 0;
                    const int32_t prediction = kXaCoef[f][0] * h[0] + kXaCoef[f][1] * h[1] + 128;
                    // Inverts decodeNibble: the real n for which (n << (20 - k)) plus the
                    // prediction equals 256 × x.
                    const double u = (256.0 * x - prediction) / static_cast<double>(1 << (20 - k));
                    // Rounds half away from zero, then clamps to the nibble range.
                    const int32_t rounded = static_cast<int32_t>(u < 0 ? u - 0.5 : u + 0.5);
                    const int32_t n = std::clamp(rounded, -8, 7);
                    // Decodes the chosen nibble, so the error and history reflect clamping and
                    // saturation exactly as the decoder will.
                    const int32_t v = decodeNibble(n, kXaCoef[f], k, h);
                    const int64_t d = static_cast<int64_t>(v) - x;
                    error += static_cast<uint64_t>(d * d);
                    // Keeps the two's-complement low 4 bits, which highNibble and lowNibble
                    // sign-extend back.
                    const uint8_t nibble = static_cast<uint8_t>(n & 0x0F);
                    trial[1 + i / 2] |= (i % 2 == 0) ? static_cast<uint8_t>(nibble << 4) : nibble;
                }
                // Strict less-than keeps the earlier trial on ties, so the lower filter, then the
                // lower shift, wins.
                if (error < bestError) {
                    bestError = error;
                    std::copy(std::begin(trial), std::end(trial), std::begin(best));
                    bestHist[0] = h[0];
                    bestHist[1] = h[1];
                }
            }
        }
        out.insert(out.end(), std::begin(best), std::end(best));
        // Carries the chosen trial's history on, keeping the encoder in step with the decoder.
        hist[0] = bestHist[0];
        hist[1] = bestHist[1];
    }
    return out;
}

} // namespace vd26::formats::qkxa
