#pragma once
// RefPack, the LZ77-style packing of whole archives, archive members and some
// image pixels. Only unpacking: the programs never pack.
#include <cstdint>
#include <span>
#include <vector>

#include "core/bytes.hpp"

namespace vd26::formats::refpack {

// More than 4 bytes, byte 1 is 0xFB and the flags byte masked with 0x3E is 0x10.
bool isCompressed(std::span<const uint8_t> data);

// The uncompressed size the header declares. Throws FormatError "not RefPack"
// or a short-header message.
uint32_t uncompressedSize(std::span<const uint8_t> data);

// Throws FormatError for any damage; never returns partial output.
Bytes decompress(std::span<const uint8_t> data);

// decompress when the bytes are packed, otherwise a copy of them. A buffer that
// only looks packed fails loudly rather than passing through.
Bytes decompressIfNeeded(std::span<const uint8_t> data);

} // namespace vd26::formats::refpack
