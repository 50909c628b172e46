/*
 * Frames save data as a stream of records. Each record is a 12-byte little-endian header (tag,
 * format id, payload size), then the payload, then a 16-bit CRC over the header and payload. The
 * CRC table is built at compile time and shared through crcTable. serialize and parse both run
 * crc16SaveFormat from kSaveFrameCrcInit over each record's first 12 + size bytes, so a stream
 * written by one reads back through the other.
 */
#include "core/bytes_out.hpp"
#include "formats/saveframe.hpp"

#include <limits>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

namespace {

constexpr std::array<uint16_t, 256> makeCrcTable()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i;
        // Each of the 8 steps shifts right and XORs in the polynomial when the bit shifted out was
        // 1; this is the least-significant-bit-first form.
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 1) ? (v >> 1) ^ 0xA001u : v >> 1;
        table[i] = static_cast<uint16_t>(v);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

} // namespace

const std::array<uint16_t, 256>& crcTable()
{
    return kCrcTable;
}

uint16_t crc16SaveFormat(std::span<const uint8_t> bytes, uint16_t init)
{
    uint16_t crc = init;
    // The low byte of crc XOR the input byte picks the table entry, and the high byte shifts down
    // into the low position.
    for (uint8_t b : bytes)
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ b) & 0xFF]);
    return crc;
}

uint32_t saveFramePayloadSize(uint64_t n)
{
    // For example, a payload of exactly 2^32 bytes throws instead of being framed with size 0.
    if (n > std::numeric_limits<uint32_t>::max())
        throw FormatError(format("saveframe: payload of {} bytes does not fit a record", n));
    return static_cast<uint32_t>(n);
}

std::vector<uint8_t> SaveFrameStream::serialize() const
{
    std::vector<uint8_t> out;
    for (const SaveChunk& chunk : chunks) {
        const uint32_t size = saveFramePayloadSize(chunk.payload.size());
        // start marks the record's first byte, so the CRC covers this record alone.
        const size_t start = out.size();
        putLe32(out, chunk.tag);
        putLe32(out, chunk.formatId);
        putLe32(out, size);
        out.insert(out.end(), chunk.payload.begin(), chunk.payload.end());
        const uint16_t crc = crc16SaveFormat(std::span(out).subspan(start), kSaveFrameCrcInit);
        // The CRC goes after the payload, little-endian, and is not itself part of any checksum.
        putLe16(out, crc);
    }
    return out;
}

SaveFrameStream SaveFrameStream::parse(std::span<const uint8_t> data)
{
    SaveFrameStream stream;
    Reader r(data);
    // Records are read back to back until no byte is left.
    while (r.remaining() > 0) {
        const size_t start = r.pos();
        SaveChunk chunk;
        chunk.tag = r.u32le();
        chunk.formatId = r.u32le();
        const uint32_t size = r.u32le();
        // Reader::bytes checks the size against the data before anything is copied.
        const auto payload = r.bytes(size);
        const uint16_t stored = r.u16le();
        // 12 + size spans the tag, format id, size field and payload, the same bytes serialize
        // hashed. Widening to size_t first keeps the sum from wrapping in 32 bits.
        const uint16_t computed =
            crc16SaveFormat(data.subspan(start, 12 + static_cast<size_t>(size)), kSaveFrameCrcInit);
        // A single bad record rejects the whole stream.
        if (stored != computed)
            throw FormatError(format("saveframe: CRC mismatch in record at {}", start));
        chunk.payload.assign(payload.begin(), payload.end());
        stream.chunks.push_back(std::move(chunk));
    }
    return stream;
}

} // namespace vd26::formats
