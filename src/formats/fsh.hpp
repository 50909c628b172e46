#pragma once
// SHPI ("FSH") image files: a directory of named record chains, the first
// bitmap of each chain decoded to RGBA8 (R, G, B, A; rows as stored).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vd26::formats {

// One colour: R, G, B, A.
using Rgba = std::array<uint8_t, 4>;

// Palette type stored in a bitmap that was drawn with the process-wide palette.
inline constexpr uint8_t kGlobalPaletteType = 0xFE;

struct FshBitmap {
    uint8_t type = 0;   // pixel format: the record type's low 7 bits
    uint8_t packed = 0; // 1 when the pixel data was RefPack-compressed
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t centreX = 0; // hot spot
    uint16_t centreY = 0;
    uint16_t posX = 0;
    uint16_t posY = 0;           // top 4 bits: declared extra mipmap levels
    uint8_t mipLevels = 0;       // extra levels whose data is present (not decoded)
    uint8_t paletteType = 0;     // palette record type, kGlobalPaletteType, or 0
    bool paletteFromGlobal = false;
    std::vector<uint8_t> rgba;    // width x height x 4
    std::vector<uint8_t> indices; // paletted formats only: one index per pixel
    std::vector<Rgba> palette;    // paletted formats only: the palette drawn with
};

struct FshFile {
    struct Entry {
        std::string name; // the 4 stored bytes, NULs included
        uint32_t offset = 0;
        uint8_t firstType = 0; // full type byte of the chain's first record
        std::optional<FshBitmap> bitmap;
        std::vector<std::string> comments;
    };

    uint32_t declaredSize = 0;
    std::string directoryId;
    std::vector<Entry> entries;

    static FshFile parse(std::span<const uint8_t> data);
    static bool isFsh(std::span<const uint8_t> data);
};

// Decodes the chain whose first record is at pos; end bounds that record when
// its link is 0. A font atlas never uses the process-wide palette, and a 4-bit
// atlas becomes white with alpha 17 x index.
FshBitmap decodeFshBitmap(std::span<const uint8_t> data, size_t pos, size_t end, bool fontAtlas);

// The entries of a run of length-prefixed palette records at pos (at most 32
// records). Never throws: unreadable records are skipped or end the run.
std::vector<Rgba> fshPaletteRecordsAt(std::span<const uint8_t> data, size_t pos, size_t end);

// "rgb565", "8bit-pal", ... for the bitmap format in the low 7 bits; "" otherwise.
const char* fshTypeName(uint8_t type);

} // namespace vd26::formats
