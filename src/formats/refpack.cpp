#include "formats/refpack.hpp"

#include <algorithm>
#include <cstring>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats::refpack {

namespace {

struct Header {
    uint32_t size;  // uncompressed
    size_t length;  // bytes before the first command
};

// The most output one input byte can yield: a 4-byte command copying 1028.
constexpr uint64_t kMaxExpansion = 257;

Header header(std::span<const uint8_t> data)
{
    if (!isCompressed(data))
        throw FormatError("not RefPack");
    const bool wide = (data[0] & 0x80) != 0;
    const bool withPacked = (data[0] & 0x01) != 0;
    Reader r(data);
    if (wide) {
        r.seek(withPacked ? 6 : 2);
        return {be32(r), withPacked ? size_t{10} : size_t{6}};
    }
    r.seek(withPacked ? 5 : 2);
    return {be24(r), withPacked ? size_t{8} : size_t{5}};
}

[[noreturn]] void truncated()
{
    throw FormatError("RefPack: truncated input");
}

[[noreturn]] void badDistance(size_t distance, size_t at)
{
    throw FormatError(format("RefPack: bad distance {} at out {}", distance, at));
}

[[noreturn]] void produced(size_t got, uint32_t declared)
{
    throw FormatError(format("RefPack: produced {} bytes, header says {}", got, declared));
}

// The widest spill past a command's own output: a 16-byte chunk started at
// its last byte.
constexpr size_t kSlack = 16;

// Appends `length` bytes, each the byte `distance` before it (1 <= distance,
// distance <= bytes already written before dst). May write up to 15 bytes past
// dst + length.
inline void copyMatch(uint8_t* dst, size_t distance, size_t length)
{
    const uint8_t* src = dst - distance;
    if (distance >= 16) {
        // Every 16-byte chunk reads bytes written before it starts.
        for (size_t i = 0; i < length; i += 16)
            std::memcpy(dst + i, src + i, 16);
    } else if (distance >= 8) {
        for (size_t i = 0; i < length; i += 8)
            std::memcpy(dst + i, src + i, 8);
    } else {
        // A period shorter than a chunk: widen it to an 8-byte pattern and
        // step by the largest multiple of the period that fits in 8.
        uint8_t pattern[8];
        for (size_t i = 0; i < 8; ++i)
            pattern[i] = src[i % distance];
        const size_t step = 8 - 8 % distance;
        for (size_t i = 0; i < length; i += step)
            std::memcpy(dst + i, pattern, 8);
    }
}

} // namespace

bool isCompressed(std::span<const uint8_t> data)
{
    return data.size() > 4 && data[1] == 0xFB && (data[0] & 0x3E) == 0x10;
}

uint32_t uncompressedSize(std::span<const uint8_t> data)
{
    return header(data).size;
}

Bytes decompress(std::span<const uint8_t> data)
{
    const Header h = header(data);
    const uint8_t* in = data.data() + h.length;
    const uint8_t* const inEnd = data.data() + data.size();

    // The declared size is only a claim: size the buffer no larger than the
    // remaining input could ever expand to, so a tiny header cannot demand
    // gigabytes. Well-formed streams get their exact size in one allocation,
    // left unzeroed: every byte is written by a command before any command
    // reads it, and the bytes past the end are cut off before returning.
    Bytes out(static_cast<size_t>(
        std::min<uint64_t>(h.size, kMaxExpansion * static_cast<uint64_t>(inEnd - in))));
    size_t n = 0; // bytes produced

    for (;;) {
        if (in == inEnd)
            truncated();
        const uint8_t b0 = *in++;
        size_t literals, length = 0, distance = 0;
        bool end = false;
        // Command bytes and literals are checked against the input once; the
        // copies below then run without per-byte checks.
        if (b0 < 0x80) {
            if (inEnd - in < 1)
                truncated();
            literals = b0 & 3;
            length = ((b0 >> 2) & 7) + 3;
            distance = ((b0 & 0x60) << 3) + in[0] + 1;
            in += 1;
        } else if (b0 < 0xC0) {
            if (inEnd - in < 2)
                truncated();
            literals = in[0] >> 6;
            length = (b0 & 0x3F) + 4;
            distance = ((in[0] & 0x3F) << 8) + in[1] + 1;
            in += 2;
        } else if (b0 < 0xE0) {
            if (inEnd - in < 3)
                truncated();
            literals = b0 & 3;
            length = ((b0 & 0x0C) << 6) + in[2] + 5;
            distance = ((b0 & 0x10) << 12) + (in[0] << 8) + in[1] + 1;
            in += 3;
        } else if (b0 < 0xFC) {
            literals = ((b0 & 0x1F) + 1) * 4;
        } else {
            literals = b0 & 3;
            end = true;
        }
        if (static_cast<size_t>(inEnd - in) < literals)
            truncated();

        const size_t need = n + literals + length;
        if (need + kSlack <= out.size()) {
            // Room for the widest write: literals and copies go in 16- or
            // 8-byte chunks that may spill into the slack; later commands
            // overwrite the spill.
            uint8_t* const o = out.data();
            if (static_cast<size_t>(inEnd - in) >= literals + 16) {
                // One chunk even for no literals: cheaper than the branch.
                size_t i = 0;
                do
                    std::memcpy(o + n + i, in + i, 16);
                while ((i += 16) < literals);
            } else {
                std::memcpy(o + n, in, literals);
            }
            in += literals;
            n += literals;
            if (length) {
                if (distance > n)
                    badDistance(distance, n);
                copyMatch(o + n, distance, length);
                n += length;
            }
        } else {
            // Near the end of the buffer: exact writes, and a stream that
            // would run past the declared size is refused before writing.
            if (need > h.size) {
                if (length && distance > n + literals)
                    badDistance(distance, n + literals);
                if (end)
                    produced(n + literals, h.size);
                throw FormatError("RefPack: output exceeds declared size");
            }
            if (need > out.size())
                out.resize(static_cast<size_t>(std::min<uint64_t>(h.size, std::max<uint64_t>(need + kSlack, 2 * uint64_t{out.size()}))));
            uint8_t* const o = out.data();
            if (literals) // an empty buffer has no data pointer to copy to
                std::memcpy(o + n, in, literals);
            in += literals;
            n += literals;
            if (length) {
                if (distance > n)
                    badDistance(distance, n);
                for (size_t i = 0; i < length; ++i, ++n)
                    o[n] = o[n - distance];
            }
        }

        if (end) {
            if (n != h.size)
                produced(n, h.size);
            out.resize(n);
            return out;
        }
        if (n > h.size)
            throw FormatError("RefPack: output exceeds declared size");
    }
}

Bytes decompressIfNeeded(std::span<const uint8_t> data)
{
    if (isCompressed(data))
        return decompress(data);
    return Bytes(data.begin(), data.end());
}

} // namespace vd26::formats::refpack
