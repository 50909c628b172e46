#pragma once
// Save frames: the CRC-checked record stream that the program's own save files
// are built from. Payloads are opaque here.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::formats {

// The 256-entry table of the reflected polynomial 0xA001 (the CRC-16/ARC table).
const std::array<uint16_t, 256>& crcTable();

// Table-driven CRC-16 over bytes from the given start value, no final XOR.
// Save frames always start from kSaveFrameCrcInit.
uint16_t crc16SaveFormat(std::span<const uint8_t> bytes, uint16_t init);

inline constexpr uint16_t kSaveFrameCrcInit = 0xFBEA;

// The 32-bit size field of a record for a payload of n bytes. Throws
// FormatError when n does not fit, so no writer ever frames a wrapped size.
uint32_t saveFramePayloadSize(uint64_t n);

struct SaveChunk {
    uint32_t tag = 0;      // the four tag bytes read little-endian ("SLOT" is 0x544F4C53)
    uint32_t formatId = 0;
    std::vector<uint8_t> payload;

    bool operator==(const SaveChunk&) const = default;
};

struct SaveFrameStream {
    std::vector<SaveChunk> chunks;

    // Every record: tag, format id, size, payload, CRC-16 of the header and payload.
    std::vector<uint8_t> serialize() const;
    // Reads and checks every record; throws FormatError.
    static SaveFrameStream parse(std::span<const uint8_t> data);

    bool operator==(const SaveFrameStream&) const = default;
};

} // namespace vd26::formats
