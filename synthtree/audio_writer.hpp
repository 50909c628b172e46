#pragma once
// Writers for the sound formats the game only reads: PT headers, SCHl
// streams, stereo QK-XA frames and Loquel bit streams. They build bytes field
// by field from the formats' own layouts, never from the readers' tables, so a
// slip in a reader table is not repeated here.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::synthtree {

class PtWriter {
public:
    PtWriter& version(uint16_t word);
    // The v2 form: version byte 3 = 2 and a header-size field.
    PtWriter& v2(uint32_t headerSize = 12);
    // A record with the value big-endian in `length` bytes (the fewest that
    // hold it when length < 0).
    PtWriter& record(uint8_t tag, uint32_t value, int length = -1);
    PtWriter& recordBytes(uint8_t tag, std::vector<uint8_t> value);
    PtWriter& marker(uint8_t byte);
    // A 0x65 record whose value bytes are the given nested records.
    PtWriter& nested(std::vector<uint8_t> block);

    PtWriter& channels(uint32_t v) { return record(0x82, v); }
    PtWriter& codec1(uint32_t v) { return record(0x83, v); }
    PtWriter& rate(uint32_t v) { return record(0x84, v); }
    PtWriter& count(uint32_t v) { return record(0x85, v); }
    PtWriter& dataOffset(uint32_t v) { return record(0x88, v, 4); }

    // "PT", version, records, then 0xFF unless `end` is false.
    std::vector<uint8_t> build(bool end = true) const;

    // One nested record {tag, length, value big-endian} for nested().
    static std::vector<uint8_t> nestedRecord(uint8_t tag, uint32_t value, int length = -1);

private:
    uint16_t version_ = 0;
    bool v2_ = false;
    uint32_t headerSize_ = 0;
    std::vector<uint8_t> records_;
};

// A complete PT-headed sound: the header with a 4-byte 0x88 record pointing
// just past itself (relative to `base`, the header's position in the caller's
// span), then the data.
std::vector<uint8_t> ptSound(PtWriter header, std::span<const uint8_t> data, size_t base = 0);

class SchlWriter {
public:
    SchlWriter& header(const PtWriter& pt);
    SchlWriter& count(uint32_t blocks);                               // SCCl
    SchlWriter& block(uint32_t samples, std::span<const uint8_t> payload);  // SCDl
    SchlWriter& pcmBlock(uint32_t channels, std::span<const int16_t> interleaved);
    SchlWriter& end();                                                 // SCEl
    SchlWriter& chunk(std::string_view id, std::span<const uint8_t> payload);
    SchlWriter& raw(std::span<const uint8_t> bytes);
    const std::vector<uint8_t>& bytes() const { return out_; }
    std::vector<uint8_t> build() const { return out_; }

private:
    std::vector<uint8_t> out_;
};

std::vector<uint8_t> le16s(std::span<const int16_t> samples);

// An SCDl payload of QK-XA: the {s1, s2} history of every channel, then frames.
std::vector<uint8_t> qkxaBlockPayload(std::span<const int16_t> history, std::span<const uint8_t> frames);

// One 30-byte stereo frame from each channel's filter, shift code and 28
// nibbles (-8..7).
std::vector<uint8_t> qkxaStereoFrame(int filterL, int shiftL, std::span<const int> left, int filterR, int shiftR,
                                     std::span<const int> right);
// Stereo frames carrying two mono frame sequences (qkxa::encodeMono output)
// as their left and right channels.
std::vector<uint8_t> qkxaStereoFromMono(std::span<const uint8_t> left, std::span<const uint8_t> right);

// Pulse-code words of the Loquel excitation, bits in reading order.
struct LoquelCodeWord {
    std::string bits;
    int command;
};
const std::vector<LoquelCodeWord>& loquelCodeWords(int model);

// A Loquel bit stream, least significant bit first, one call per field.
class LoquelWriter {
public:
    LoquelWriter& bits(uint32_t value, int n);
    LoquelWriter& word(std::string_view bitsInOrder);
    LoquelWriter& header(bool reduced, int t, int g, int m);
    // Coefficient codes: 0-3 six bits each, 4-11 as code - 16 in five bits.
    LoquelWriter& coefficients(const std::vector<int>& codes);
    // Codes 32 (and 16 + 16): every reflection coefficient 0.
    LoquelWriter& identityCoefficients(int code0 = 32);
    LoquelWriter& subframe(int lag, int pitchGain, int gainIndex);
    LoquelWriter& reducedSubframe(int lag, int pitchGain, int gainIndex, int phase, int zero);
    // Residual model: 0 → "0", +1 → "11" (+2.0), -1 → "10" (-2.0).
    LoquelWriter& residual(int value, int times = 1);
    // Pulse model; the model state restarts at every subframe call.
    LoquelWriter& pulse(int value, int times = 1);
    LoquelWriter& zeroRun(int count);  // 7 to 70
    LoquelWriter& largePulse(int value);  // |value| >= 7
    size_t bitCount() const { return bitCount_; }
    std::vector<uint8_t> block(bool headerFlag) const;  // flag byte, then the bits
    std::vector<uint8_t> payload() const;               // the bits alone

private:
    std::vector<uint8_t> bytes_;
    size_t bitCount_ = 0;
    int model_ = 0;
};

} // namespace vd26::synthtree
