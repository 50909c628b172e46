#pragma once
// Writer of SHPI image files for tests, tools and benchmarks: record chains of
// bitmaps, palettes and comments, and the palette-record runs of palette archives.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fsh.hpp"

namespace vd26::synthtree {

using formats::Rgba;

// One record of a chain. The writer fills in each link (the record's own
// length, 0 for the last record) unless `link` overrides it.
struct FshRecord {
    uint8_t type = 0;
    uint16_t width = 0; // for palette records: the declared entry count
    uint16_t height = 0;
    uint16_t centreX = 0;
    uint16_t centreY = 0;
    uint16_t posX = 0;
    uint16_t posY = 0;
    std::vector<uint8_t> data; // after the 16-byte header; a comment's text
    std::optional<uint32_t> link;
};

FshRecord fshBitmapRecord(uint8_t type, uint16_t width, uint16_t height, std::vector<uint8_t> pixels);
// A palette record of the colours in that record type's encoding; the
// declared count is the number of colours.
FshRecord fshPaletteRecord(uint8_t type, std::span<const Rgba> colours);
FshRecord fshCommentRecord(std::string_view text);

std::vector<uint8_t> fshRecordBytes(const FshRecord& record, uint32_t link);
// The records back to back, each linked to the next.
std::vector<uint8_t> fshChain(std::span<const FshRecord> records);

struct FshEntrySpec {
    std::string name; // up to 4 bytes, padded with NULs
    std::vector<FshRecord> chain;
};
std::vector<uint8_t> fshFile(std::span<const FshEntrySpec> entries, std::string_view directoryId = "GIMX");

// Stored pixel bytes of colours in a direct (non-paletted) bitmap format.
std::vector<uint8_t> fshEncodeDirect(uint8_t format, std::span<const Rgba> pixels);
// 4-bit indices, high nibble first, running across rows.
std::vector<uint8_t> fshPackNibbles(std::span<const uint8_t> indices);
// Entry bytes of a palette record type (0x01, 0x22, 0x24, 0x29, 0x2A, 0x2D, 0x2E).
std::vector<uint8_t> fshPaletteBytes(uint8_t type, std::span<const Rgba> colours);

// A length-prefixed palette record as palette archives lay them out:
// u32 length (default: the record's own), type, pad, u16 count, 8 pad, entries.
std::vector<uint8_t> palRunRecord(uint8_t type, uint16_t declared, std::span<const uint8_t> entryBytes,
                                  std::optional<uint32_t> length = std::nullopt);

// An SHPI palette file as palette archives hold it: one entry whose bytes read
// both as a record chain and as a run of one palette record (RGB, type 0x01)
// holding the colours (1 to 256).
std::vector<uint8_t> shpiPaletteFile(std::span<const Rgba> colours);

// A file whose directory is given as is (offsets from the file's start) over
// the bytes that follow it, for damaged or overlapping layouts.
struct FshDirEntry {
    std::string name;
    uint32_t offset = 0;
};
std::vector<uint8_t> fshFileRaw(std::span<const FshDirEntry> directory, std::span<const uint8_t> body,
                                std::string_view directoryId = "GIMX");

} // namespace vd26::synthtree
