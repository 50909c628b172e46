/*
 * Encodes an ANIM clip from an AnimSpec. writeAnim checks each key's channel count, settles the
 * width table (given, or from minimalWidths), and writes a 36-byte header and the widths. It then
 * writes each key as a length-prefixed payload from keyPayload. Whole keys store every channel
 * past 0 as i16. Delta keys store channels 1..8 as i16 and pack differences from the previous key
 * for channels 9 on through BitPacker.
 */
#include "synthtree/anim_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

namespace {

// Two's-complement range: width 4 gives half 8 and accepts -8..7; width 0 accepts only 0.
bool fits(int64_t value, unsigned width)
{
    if (width == 0)
        return value == 0;
    const int64_t half = int64_t{1} << (width - 1);
    return value >= -half && value < half;
}

int32_t delta(int32_t from, int32_t to)
{
    // Subtracts in unsigned, so the difference wraps instead of overflowing signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

void putI16(std::vector<uint8_t>& out, int32_t v)
{
    if (v < INT16_MIN || v > INT16_MAX)
        throw std::invalid_argument("whole channel value outside i16");
    putLe16(out, static_cast<uint16_t>(v));
}

std::vector<uint8_t> keyPayload(const AnimSpec& spec, const std::vector<uint8_t>& widths, size_t k)
{
    const auto& key = spec.frames[k];
    std::vector<uint8_t> out;
    // Channel 0 keeps its low 16 bits, with no range check, unlike the i16 channels.
    putLe16(out, static_cast<uint32_t>(key.at(0)) & 0xFFFF);
    const bool whole = k == 0 || !spec.deltaKeys;
    const size_t wholeChannels = whole ? key.size() : std::min<size_t>(key.size(), 9);
    for (size_t c = 1; c < wholeChannels; ++c)
        putI16(out, key[c]);
    if (whole)
        return out;
    BitPacker bits;
    for (size_t c = 9; c < key.size(); ++c)
        bits.put(delta(spec.frames[k - 1][c], key[c]), widths[c]);
    const auto stream = bits.bytes();
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

} // namespace

void BitPacker::put(int32_t value, unsigned width)
{
    if (width > 16 || !fits(value, width))
        throw std::invalid_argument("value does not fit its bit width");
    // Emits bit width-1 down to 0, most significant first: -3 at width 3 gives 1, 0, 1.
    for (unsigned b = width; b-- > 0;)
        bits_.push_back(((static_cast<uint32_t>(value) >> b) & 1u) != 0);
}

std::vector<uint8_t> BitPacker::bytes() const
{
    std::vector<uint8_t> out;
    // Each 16 stored bits make one word, the first bit at 0x8000; 17 bits give two words, the
    // second zero-padded.
    for (size_t word = 0; word * 16 < bits_.size(); ++word) {
        uint32_t w = 0;
        for (size_t b = 0; b < 16; ++b) {
            const size_t k = word * 16 + b;
            if (k < bits_.size() && bits_[k])
                w |= 0x8000u >> b;
        }
        putLe16(out, w);
    }
    return out;
}

uint16_t animChannels(uint16_t triplets, uint16_t quaternions)
{
    // For a player clip, 5 triplets and 14 quaternions give 9 + 15 + 56 = 80 channels.
    return static_cast<uint16_t>(9 + 3 * triplets + 4 * quaternions);
}

std::vector<uint8_t> minimalWidths(const std::vector<std::vector<int32_t>>& frames, size_t channels)
{
    std::vector<uint8_t> widths(channels, 0);
    for (size_t k = 1; k < frames.size(); ++k)
        for (size_t c = 9; c < channels; ++c) {
            const int32_t d = delta(frames[k - 1].at(c), frames[k].at(c));
            // Deltas 5 and -6 on one channel widen it to 4 bits (-8..7); channels 0..8 stay 0.
            while (!fits(d, widths[c]))
                ++widths[c];
        }
    return widths;
}

std::vector<uint8_t> writeAnim(const AnimSpec& spec)
{
    const uint16_t channels = animChannels(spec.triplets, spec.quaternions);
    for (const auto& key : spec.frames)
        if (key.size() != channels)
            throw std::invalid_argument("key with the wrong number of channels");
    std::vector<uint8_t> widths;
    if (spec.deltaKeys)
        widths = spec.bitWidths.empty() ? minimalWidths(spec.frames, channels) : spec.bitWidths;
    if (spec.deltaKeys && widths.size() != channels)
        throw std::invalid_argument("bit-width table of the wrong size");

    std::vector<uint8_t> out = {0x01, 0x0B};
    // One width byte per channel follows the 36 fixed bytes; whole-key clips have no table.
    const size_t headerSize = 36 + widths.size();
    putLe16(out, static_cast<uint32_t>(headerSize));
    putLe16(out, spec.header4);
    putLe16(out, static_cast<uint32_t>(spec.frames.size()));
    putLe16(out, static_cast<uint16_t>(spec.mark0));
    putLe16(out, static_cast<uint16_t>(spec.mark1));
    putLe16(out, static_cast<uint16_t>(spec.mark2));
    // Bit 15 is set for whole keys and cleared for delta keys, whatever the caller passed.
    putLe16(out, spec.deltaKeys ? spec.flags & 0x7FFFu : spec.flags | 0x8000u);
    putLe16(out, channels);
    putLe16(out, spec.header18);
    putLe16(out, spec.triplets);
    putLe16(out, spec.quaternions);
    out.resize(36, 0);
    out.insert(out.end(), widths.begin(), widths.end());
    for (size_t k = 0; k < spec.frames.size(); ++k) {
        const auto payload = keyPayload(spec, widths, k);
        // The length prefix counts its own 2 bytes.
        putLe16(out, static_cast<uint32_t>(payload.size() + 2));
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

std::vector<int32_t> playerKey()
{
    std::vector<int32_t> key(animChannels(5, 14), 0);
    // playerQuatChannel(q, 3) is 24 + 4q + 3, so q = 0 sets channel 27 and q = 13 sets 79, the
    // last of the 80.
    for (size_t q = 0; q < 14; ++q)
        key[playerQuatChannel(q, 3)] = 0x4000;
    return key;
}

} // namespace vd26::synthtree
