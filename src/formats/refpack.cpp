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

} // namespace

bool isCompressed(std::span<const uint8_t> data)
{
    return data.size() > 4 && data[1] == 0xFB && (data[0] & 0x3E) == 0x10;
}

uint32_t uncompressedSize(std::span<const uint8_t> data)
{
    return header(data).size;
}

std::vector<uint8_t> decompress(std::span<const uint8_t> data)
{
    const Header h = header(data);
    Reader r(data);
    r.seek(h.length);

    // The declared size is only a claim: reserve no more than the remaining
    // input could ever expand to, so a tiny header cannot demand gigabytes.
    // Well-formed streams still get their exact size reserved up front.
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(std::min<uint64_t>(h.size, kMaxExpansion * r.remaining())));

    for (;;) {
        if (r.remaining() == 0)
            truncated();
        const uint8_t b0 = r.u8();
        size_t commandBytes = 0, literals = 0, length = 0, distance = 0;
        bool end = false;
        if (b0 < 0x80) {
            commandBytes = 1;
        } else if (b0 < 0xC0) {
            commandBytes = 2;
        } else if (b0 < 0xE0) {
            commandBytes = 3;
        }
        if (r.remaining() < commandBytes)
            truncated();
        const auto b = r.bytes(commandBytes);
        if (b0 < 0x80) {
            literals = b0 & 3;
            length = ((b0 >> 2) & 7) + 3;
            distance = ((b0 & 0x60) << 3) + b[0] + 1;
        } else if (b0 < 0xC0) {
            literals = b[0] >> 6;
            length = (b0 & 0x3F) + 4;
            distance = ((b[0] & 0x3F) << 8) + b[1] + 1;
        } else if (b0 < 0xE0) {
            literals = b0 & 3;
            length = ((b0 & 0x0C) << 6) + b[2] + 5;
            distance = ((b0 & 0x10) << 12) + (b[0] << 8) + b[1] + 1;
        } else if (b0 < 0xFC) {
            literals = ((b0 & 0x1F) + 1) * 4;
        } else {
            literals = b0 & 3;
            end = true;
        }

        if (r.remaining() < literals)
            truncated();
        const auto lit = r.bytes(literals);
        out.insert(out.end(), lit.begin(), lit.end());

        if (length) {
            const size_t at = out.size();
            if (distance > at)
                throw FormatError(format("RefPack: bad distance {} at out {}", distance, at));
            if (length <= 16 || distance < length) {
                // Short or overlapping: byte by byte, each byte possibly one
                // this copy has just written.
                for (size_t i = at - distance; i < at - distance + length; ++i)
                    out.push_back(out[i]);
            } else {
                out.resize(at + length);
                std::memcpy(out.data() + at, out.data() + at - distance, length);
            }
        }

        if (end) {
            if (out.size() != h.size)
                throw FormatError(format("RefPack: produced {} bytes, header says {}", out.size(), h.size));
            return out;
        }
        if (out.size() > h.size)
            throw FormatError("RefPack: output exceeds declared size");
    }
}

std::vector<uint8_t> decompressIfNeeded(std::span<const uint8_t> data)
{
    if (isCompressed(data))
        return decompress(data);
    return std::vector<uint8_t>(data.begin(), data.end());
}

} // namespace vd26::formats::refpack
