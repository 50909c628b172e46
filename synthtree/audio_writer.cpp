/*
 * Builds sound data for tests one field at a time. PtWriter gathers a version word, an optional v2
 * header size and tag-length-value records, and only build() turns them into a PT header. ptSound
 * measures that header so its data-offset record can point just past it. SchlWriter appends chunks
 * of id, little-endian size and payload to one growing buffer, and the QK-XA helpers pack signed
 * nibbles into the frames carried in its blocks. LoquelWriter appends fields least significant bit
 * first and keeps a model state that subframe, pulse, zeroRun and largePulse read and change, so
 * the order of calls decides which code words are written.
 */
#include "synthtree/audio_writer.hpp"

#include <stdexcept>

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

namespace {

// Writes value big-endian in length bytes. A negative length picks the fewest bytes from 1 to 4,
// so 0 gives {00} and 0x1234 gives {12 34}. Any position past the fourth byte is written as zero.
std::vector<uint8_t> beBytes(uint32_t value, int length)
{
    if (length < 0) {
        length = 1;
        while (length < 4 && (value >> (8 * length)) != 0)
            ++length;
    }
    std::vector<uint8_t> out;
    for (int i = length - 1; i >= 0; --i)
        out.push_back(i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : 0);
    return out;
}

// Reads signed nibble i of a 15-byte mono frame. Byte 0 is skipped, nibble i is in byte 1 + i/2
// (the high half for even i), and raw values 8..15 map to -8..-1, so 0xF reads as -1.
int nibbleAt(std::span<const uint8_t> frame, int i)
{
    const uint8_t b = frame[1 + static_cast<size_t>(i / 2)];
    const int raw = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
    return raw >= 8 ? raw - 16 : raw;
}

} // namespace

PtWriter& PtWriter::version(uint16_t word)
{
    version_ = word;
    return *this;
}

// Keeps the low byte and forces the high byte to 2, so 0x0105 becomes 0x0205. build writes the
// word little-endian, which puts that 2 at output byte 3.
PtWriter& PtWriter::v2(uint32_t headerSize)
{
    v2_ = true;
    headerSize_ = headerSize;
    version_ = static_cast<uint16_t>((version_ & 0xFF) | 0x200);
    return *this;
}

PtWriter& PtWriter::record(uint8_t tag, uint32_t value, int length)
{
    return recordBytes(tag, beBytes(value, length));
}

PtWriter& PtWriter::recordBytes(uint8_t tag, std::vector<uint8_t> value)
{
    // The length is stored in a single byte, so a longer value cannot be encoded.
    if (value.size() > 255)
        throw std::invalid_argument("PT record longer than 255 bytes");
    records_.push_back(tag);
    records_.push_back(static_cast<uint8_t>(value.size()));
    records_.insert(records_.end(), value.begin(), value.end());
    return *this;
}

PtWriter& PtWriter::marker(uint8_t byte)
{
    records_.push_back(byte);
    return *this;
}

PtWriter& PtWriter::nested(std::vector<uint8_t> block) { return recordBytes(0x65, std::move(block)); }

std::vector<uint8_t> PtWriter::nestedRecord(uint8_t tag, uint32_t value, int length)
{
    std::vector<uint8_t> out{tag};
    const auto v = beBytes(value, length);
    out.push_back(static_cast<uint8_t>(v.size()));
    out.insert(out.end(), v.begin(), v.end());
    return out;
}

std::vector<uint8_t> PtWriter::build(bool end) const
{
    // The 32-bit little-endian header size appears only after v2() and sits between the version
    // and the records.
    std::vector<uint8_t> out = bytesOf("PT");
    putLe16(out, version_);
    if (v2_)
        putLe32(out, headerSize_);
    out.insert(out.end(), records_.begin(), records_.end());
    if (end)
        out.push_back(0xFF);
    return out;
}

std::vector<uint8_t> ptSound(PtWriter header, std::span<const uint8_t> data, size_t base)
{
    // A copy with a zero 0x88 record measures the finished header, because that fixed 4-byte
    // record takes 6 bytes whatever its value. A bare v1 header comes to 4 + 6 + 1 = 11 bytes.
    PtWriter probe = header;
    const size_t length = probe.dataOffset(0).build().size();
    // Byte 3 is the version's high byte, checked before the 0x88 record is added. With base 100,
    // the 11-byte v1 header above points to 111, while a v2 header stores only its own length.
    const bool relative = (header.build()[3] == 2);
    header.dataOffset(static_cast<uint32_t>(relative ? length : base + length));
    std::vector<uint8_t> out = header.build();
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The size counts the 8 bytes of id and size plus the payload, so ids are expected to be four
// characters; an empty payload gives 8.
SchlWriter& SchlWriter::chunk(std::string_view id, std::span<const uint8_t> payload)
{
    out_.insert(out_.end(), id.begin(), id.end());
    putLe32(out_, static_cast<uint32_t>(payload.size() + 8));
    out_.insert(out_.end(), payload.begin(), payload.end());
    return *this;
}

SchlWriter& SchlWriter::header(const PtWriter& pt) { return chunk("SCHl", pt.build()); }

SchlWriter& SchlWriter::count(uint32_t blocks)
{
    std::vector<uint8_t> p;
    putLe32(p, blocks);
    return chunk("SCCl", p);
}

SchlWriter& SchlWriter::block(uint32_t samples, std::span<const uint8_t> payload)
{
    std::vector<uint8_t> p;
    putLe32(p, samples);
    p.insert(p.end(), payload.begin(), payload.end());
    return chunk("SCDl", p);
}

// The sample count is per channel: 200 interleaved values in 2 channels give 100. channels must
// not be zero.
SchlWriter& SchlWriter::pcmBlock(uint32_t channels, std::span<const int16_t> interleaved)
{
    return block(static_cast<uint32_t>(interleaved.size() / channels), le16s(interleaved));
}

SchlWriter& SchlWriter::end() { return chunk("SCEl", {}); }

SchlWriter& SchlWriter::raw(std::span<const uint8_t> bytes)
{
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> le16s(std::span<const int16_t> samples)
{
    std::vector<uint8_t> out;
    for (int16_t s : samples)
        putLe16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<uint8_t> qkxaBlockPayload(std::span<const int16_t> history, std::span<const uint8_t> frames)
{
    std::vector<uint8_t> out = le16s(history);
    out.insert(out.end(), frames.begin(), frames.end());
    return out;
}

std::vector<uint8_t> qkxaStereoFrame(int filterL, int shiftL, std::span<const int> left, int filterR, int shiftR,
                                     std::span<const int> right)
{
    if (left.size() != 28 || right.size() != 28)
        throw std::invalid_argument("a QK-XA frame holds 28 samples per channel");
    std::vector<uint8_t> out;
    // Byte 0 pairs the filters and byte 1 the shifts, with the left channel in the high nibble.
    // These values are not masked, so they must already fit 0..15.
    out.push_back(static_cast<uint8_t>(filterL << 4 | filterR));
    out.push_back(static_cast<uint8_t>(shiftL << 4 | shiftR));
    for (size_t i = 0; i < 28; ++i)
        out.push_back(static_cast<uint8_t>((left[i] & 0x0F) << 4 | (right[i] & 0x0F)));
    return out;
}

std::vector<uint8_t> qkxaStereoFromMono(std::span<const uint8_t> left, std::span<const uint8_t> right)
{
    // A mono frame is 15 bytes: a filter/shift byte, then 28 nibbles. Two 30-byte inputs give two
    // stereo frames, 60 bytes in all.
    if (left.size() != right.size() || left.size() % 15 != 0)
        throw std::invalid_argument("mono frame sequences must match in length");
    std::vector<uint8_t> out;
    for (size_t f = 0; f < left.size(); f += 15) {
        const auto l = left.subspan(f, 15);
        const auto r = right.subspan(f, 15);
        std::vector<int> ln(28), rn(28);
        for (int i = 0; i < 28; ++i) {
            ln[static_cast<size_t>(i)] = nibbleAt(l, i);
            rn[static_cast<size_t>(i)] = nibbleAt(r, i);
        }
        const auto frame = qkxaStereoFrame(l[0] >> 4, l[0] & 0x0F, ln, r[0] >> 4, r[0] & 0x0F, rn);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// Any model other than 0 gets the model-1 table. pulse, zeroRun and largePulse look up their words
// here by command number.
const std::vector<LoquelCodeWord>& loquelCodeWords(int model)
{
    static const std::vector<LoquelCodeWord> model0 = {
        {"00", 4},        {"01", 5},        {"10", 6},        {"1100", 9},       {"1101", 10},
        {"11100", 13},    {"11101", 14},    {"111100", 17},   {"111101", 18},    {"1111100", 21},
        {"1111101", 22},  {"11111100", 25}, {"11111101", 26}, {"11111110", 0},   {"11111111", 2},
    };
    static const std::vector<LoquelCodeWord> model1 = {
        {"00", 4},       {"010", 7},      {"011", 8},      {"100", 11},     {"101", 12},
        {"1100", 15},    {"1101", 16},    {"11100", 19},   {"11101", 20},   {"111100", 23},
        {"111101", 24},  {"1111100", 27}, {"1111101", 28}, {"1111110", 1},  {"1111111", 3},
    };
    return model == 0 ? model0 : model1;
}

namespace {

// Pulse value → command, per model (0 and ±1 keep or return to model 0).
int pulseCommand(int model, int value)
{
    static const int model0[13] = {25, 21, 17, 13, 9, 5, 4, 6, 10, 14, 18, 22, 26};
    static const int model1[13] = {27, 23, 19, 15, 11, 7, 4, 8, 12, 16, 20, 24, 28};
    if (value < -6 || value > 6)
        throw std::invalid_argument("pulse value outside -6..6");
    // Index value + 6 maps -6..6 onto the 13 entries. Value 0 gives command 4 in both models, and
    // value 3 gives 14 in model 0.
    return (model == 0 ? model0 : model1)[value + 6];
}

// Searches the list in order for the command. Commands 0 and 2 exist only in model 0, and 1 and 3
// only in model 1, so callers pick the one that matches model_; a miss throws.
const std::string& wordOf(int model, int command)
{
    for (const auto& w : loquelCodeWords(model))
        if (w.command == command)
            return w.bits;
    throw std::invalid_argument("no code word for that command in this model");
}

} // namespace

// Bit i of value goes to the next free bit, and each byte fills from its least significant bit. A
// fresh zero byte starts every 8 bits, so bits(5, 3) then bits(1, 1) give the single byte 0x0D.
LoquelWriter& LoquelWriter::bits(uint32_t value, int n)
{
    for (int i = 0; i < n; ++i) {
        if (bitCount_ % 8 == 0)
            bytes_.push_back(0);
        if ((value >> i) & 1u)
            bytes_.back() |= static_cast<uint8_t>(1u << (bitCount_ % 8));
        ++bitCount_;
    }
    return *this;
}

LoquelWriter& LoquelWriter::word(std::string_view bitsInOrder)
{
    for (char c : bitsInOrder)
        bits(c == '1' ? 1 : 0, 1);
    return *this;
}

LoquelWriter& LoquelWriter::header(bool reduced, int t, int g, int m)
{
    return bits(reduced ? 1 : 0, 1).bits(static_cast<uint32_t>(t), 4).bits(static_cast<uint32_t>(g), 4).bits(
        static_cast<uint32_t>(m), 6);
}

LoquelWriter& LoquelWriter::coefficients(const std::vector<int>& codes)
{
    if (codes.size() != 12)
        throw std::invalid_argument("a frame has 12 coefficient codes");
    // Four 6-bit codes and eight 5-bit codes make 64 bits per frame. The first four codes are not
    // range checked.
    for (size_t i = 0; i < 12; ++i) {
        if (i < 4) {
            bits(static_cast<uint32_t>(codes[i]), 6);
        } else {
            if (codes[i] < 16 || codes[i] > 47)
                throw std::invalid_argument("coefficients 4 to 11 take codes 16 to 47");
            bits(static_cast<uint32_t>(codes[i] - 16), 5);
        }
    }
    return *this;
}

LoquelWriter& LoquelWriter::identityCoefficients(int code0)
{
    return coefficients({code0, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32});
}

LoquelWriter& LoquelWriter::subframe(int lag, int pitchGain, int gainIndex)
{
    model_ = 0;
    return bits(static_cast<uint32_t>(lag), 8).bits(static_cast<uint32_t>(pitchGain), 4).bits(
        static_cast<uint32_t>(gainIndex), 6);
}

LoquelWriter& LoquelWriter::reducedSubframe(int lag, int pitchGain, int gainIndex, int phase, int zero)
{
    return subframe(lag, pitchGain, gainIndex).bits(static_cast<uint32_t>(phase), 1).bits(
        static_cast<uint32_t>(zero), 1);
}

LoquelWriter& LoquelWriter::residual(int value, int times)
{
    for (int i = 0; i < times; ++i)
        word(value == 0 ? "0" : value > 0 ? "11" : "10");
    return *this;
}

LoquelWriter& LoquelWriter::pulse(int value, int times)
{
    for (int i = 0; i < times; ++i) {
        // The word comes from the current model, and then the model for the next pulse is chosen.
        // pulse(3) in model 0 writes the command-14 word "11101" and switches to model 1; a
        // following pulse(0) writes "00" and returns to model 0.
        word(wordOf(model_, pulseCommand(model_, value)));
        model_ = (value >= -1 && value <= 1) ? 0 : 1;
    }
    return *this;
}

LoquelWriter& LoquelWriter::zeroRun(int count)
{
    if (count < 7 || count > 70)
        throw std::invalid_argument("a zero run codes 7 to 70 zeros");
    // Writes escape command 2 in model 0 or 3 in model 1, then count - 7 in 6 bits, so 7..70 maps
    // to 0..63. The model then returns to 0.
    word(wordOf(model_, model_ == 0 ? 2 : 3));
    model_ = 0;
    return bits(static_cast<uint32_t>(count - 7), 6);
}

LoquelWriter& LoquelWriter::largePulse(int value)
{
    const int magnitude = value < 0 ? -value : value;
    if (magnitude < 7)
        throw std::invalid_argument("a large pulse is at least 7");
    // Writes escape command 0 or 1, then magnitude - 7 one bits, a zero, and a sign bit that is
    // set for positive values. For -9 that is "1100" after the escape word.
    word(wordOf(model_, model_ == 0 ? 0 : 1));
    model_ = 1;
    for (int i = 7; i < magnitude; ++i)
        bits(1, 1);
    return bits(0, 1).bits(value > 0 ? 1 : 0, 1);
}

std::vector<uint8_t> LoquelWriter::block(bool headerFlag) const
{
    std::vector<uint8_t> out{static_cast<uint8_t>(headerFlag ? 1 : 0)};
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    return out;
}

std::vector<uint8_t> LoquelWriter::payload() const { return bytes_; }

} // namespace vd26::synthtree
