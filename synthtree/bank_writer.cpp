/*
 * Builds BNK sound banks and DCT movie chunks. BnkWriter only stores slots, and build() lays them
 * out: a fixed header, a zeroed table of 4-byte entries, then each used slot's PT sound, whose
 * absolute position is passed to ptSound as its base. DctFrameWriter builds a stream written most
 * significant bit first that starts with a 64-bit zero header. chunk() wraps that stream, swaps
 * byte pairs and stores the display time, and dctFile puts such chunks behind a 12-byte SCHl
 * chunk.
 */
#include "synthtree/bank_writer.hpp"

#include <stdexcept>

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

BnkWriter& BnkWriter::headerValue(uint32_t v)
{
    headerValue_ = v;
    return *this;
}

BnkWriter& BnkWriter::declaredCount(uint16_t n)
{
    declared_ = n;
    return *this;
}

BnkWriter& BnkWriter::empty()
{
    slots_.push_back({false, {}, {}});
    return *this;
}

BnkWriter& BnkWriter::sound(PtWriter header, std::vector<uint8_t> data)
{
    slots_.push_back({true, std::move(header), std::move(data)});
    return *this;
}

std::vector<uint8_t> BnkWriter::build() const
{
    std::vector<uint8_t> out = bytesOf("BNKl");
    out.push_back(version_);
    out.push_back(0);
    // A negative declared_, the default, means the real number of slots is written.
    putLe16(out, declared_ >= 0 ? static_cast<uint32_t>(declared_) : static_cast<uint32_t>(slots_.size()));
    putLe32(out, headerValue_);
    if (version_ == 4)
        out.insert(out.end(), 8, 0);
    // The header is 12 bytes for version 2 and 20 for version 4, and the table starts right after
    // it.
    const size_t table = out.size();
    out.resize(table + 4 * slots_.size(), 0);
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].used)
            continue;
        const size_t at = out.size();
        const size_t entry = table + 4 * i;
        // Each entry holds the distance from itself to its sound. With two slots after a 12-byte
        // header, the entries sit at 12 and 16, the first sound starts at 20, and its entry gets
        // 8. Empty slots keep 0.
        const uint32_t distance = static_cast<uint32_t>(at - entry);
        for (int b = 0; b < 4; ++b)
            out[entry + static_cast<size_t>(b)] = static_cast<uint8_t>(distance >> (8 * b));
        const auto sound = ptSound(slots_[i].header, slots_[i].data, at);
        out.insert(out.end(), sound.begin(), sound.end());
    }
    return out;
}

namespace {

struct KnownWord {
    int run, level;
    const char* bits;
};

// A hand-copied part of MPEG-1 table B.14 (dct_coeff_next, no sign bit).
const KnownWord kKnown[] = {
    {0, 1, "11"},          {1, 1, "011"},        {0, 2, "0100"},       {2, 1, "0101"},
    {0, 3, "00101"},       {3, 1, "00111"},      {4, 1, "00110"},      {1, 2, "000110"},
    {5, 1, "000111"},      {6, 1, "000101"},     {7, 1, "000100"},     {0, 4, "0000110"},
    {2, 2, "0000100"},     {8, 1, "0000111"},    {9, 1, "0000101"},    {0, 5, "00100110"},
    {0, 6, "00100001"},    {1, 3, "00100101"},   {13, 1, "00100000"},  {0, 7, "0000001010"},
    {16, 1, "0000001000"}, {0, 8, "000000011101"}, {21, 1, "000000010110"}, {0, 12, "0000000011010"},
    {26, 1, "0000000011011"}, {0, 16, "00000000011111"}, {0, 31, "00000000010000"},
    {0, 32, "000000000011000"}, {1, 14, "000000000011001"}, {1, 15, "0000000000010011"},
    {6, 3, "0000000000010100"}, {31, 1, "0000000000011011"},
};

} // namespace

DctFrameWriter::DctFrameWriter(uint16_t width, uint16_t height, uint16_t displayMs)
    : width_(width), height_(height), displayMs_(displayMs)
{
    bits(0, 32).bits(0, 32);  // the frame header; the display time is set in chunk()
}

DctFrameWriter& DctFrameWriter::bits(uint32_t value, int n)
{
    // Bits are taken from the top of value down and fill each byte from its most significant bit,
    // so bits(5, 3) on a fresh byte gives 0xA0. Bit positions 32 and above are written as zeros.
    for (int i = n - 1; i >= 0; --i) {
        if (bitCount_ % 8 == 0)
            stream_.push_back(0);
        if (i < 32 && ((value >> i) & 1u))
            stream_.back() |= static_cast<uint8_t>(0x80u >> (bitCount_ % 8));
        ++bitCount_;
    }
    return *this;
}

DctFrameWriter& DctFrameWriter::word(std::string_view bitsInOrder)
{
    for (char c : bitsInOrder)
        bits(c == '1' ? 1 : 0, 1);
    return *this;
}

DctFrameWriter& DctFrameWriter::prefix(bool eleven) { return eleven ? word("11").bits(0x1A5, 9) : word("00"); }
DctFrameWriter& DctFrameWriter::skip() { return word("0"); }
DctFrameWriter& DctFrameWriter::coded() { return word("1"); }
DctFrameWriter& DctFrameWriter::end() { return word("10"); }

DctFrameWriter& DctFrameWriter::escape(int run, int level)
{
    if (run < 0 || run > 31 || level < -128 || level > 127)
        throw std::invalid_argument("escape run 0-31, level -128..127");
    // Writes 19 bits: the 6-bit escape word, the run in 5 bits, and the low byte of the level in
    // two's complement, so -1 becomes 0xFF.
    return word("000001").bits(static_cast<uint32_t>(run), 5).bits(static_cast<uint32_t>(level) & 0xFF, 8);
}

DctFrameWriter& DctFrameWriter::coefficient(int run, int level)
{
    // Only pairs in the list get a table word. Everything else, every negative level included,
    // goes through escape and its range check.
    for (const auto& k : kKnown)
        if (k.run == run && k.level == level)
            return word(k.bits);
    return escape(run, level);
}

DctFrameWriter& DctFrameWriter::block(const std::vector<std::pair<int, int>>& pairs)
{
    coded();
    for (const auto& [run, level] : pairs)
        coefficient(run, level);
    return end();
}

DctFrameWriter& DctFrameWriter::emptyMacroblock()
{
    prefix();
    for (int i = 0; i < 6; ++i)
        skip();
    return *this;
}

std::vector<uint8_t> DctFrameWriter::chunk() const
{
    std::vector<uint8_t> body = stream_;
    std::vector<uint8_t> out = bytesOf("mTCD");
    putLe32(out, static_cast<uint32_t>(16 + body.size()));
    putLe32(out, 0);
    putLe16(out, width_);
    putLe16(out, height_);
    // Swapping starts at the body, which is chunk offset 16. An odd final byte stays where it is.
    for (size_t i = 0; i + 1 < body.size(); i += 2)
        std::swap(body[i], body[i + 1]);
    out.insert(out.end(), body.begin(), body.end());
    // The display time is written after the swap, so chunk bytes 18-19 hold it in plain big-endian
    // order inside the zeroed frame header.
    out[18] = static_cast<uint8_t>(displayMs_ >> 8);
    out[19] = static_cast<uint8_t>(displayMs_);
    return out;
}

std::vector<uint8_t> dctFile(const std::vector<std::vector<uint8_t>>& chunks)
{
    std::vector<uint8_t> out = bytesOf("SCHl");
    putLe32(out, 12);
    putLe32(out, 0);
    for (const auto& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

} // namespace vd26::synthtree
