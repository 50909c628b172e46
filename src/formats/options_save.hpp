#pragma once
// The 1998 game's option block, USER/OPTIONS.SAV: 132 bytes. Ten fields are
// decoded into members; every other byte rides along in `raw`, so a block read,
// edited and written back differs only where a member was changed.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::formats {

struct OptionsSave {
    static constexpr size_t kSize = 132;
    // "NRAZ" read as a little-endian word; the block starts with it twice.
    static constexpr uint32_t kMagic = 0x5A41524E;
    static constexpr uint8_t kMaxLanguage = 8;

    uint16_t stadium = 0;
    uint8_t dayNight = 0;
    uint32_t gameSpeed = 0;
    uint32_t detailFields = 0;
    uint32_t detailStadium = 0;
    uint32_t halfLength = 0;
    uint32_t clockStyle = 0;
    uint32_t volumeBlock = 0;
    std::array<uint32_t, 6> cameraMode{};
    uint8_t language = 0;
    std::vector<uint8_t> raw;

    // Throws FormatError for a block shorter than 132 bytes, a wrong magic or
    // a language byte above 8. Bytes past the 132nd are ignored.
    static OptionsSave parse(std::span<const uint8_t> bytes);
    // The magic, zeros, and `language` at its offset.
    static OptionsSave defaults(uint8_t language);

    // Members from `raw` and back; the magic and the undecoded bytes are never
    // touched. Both expect `raw` to hold the whole block.
    void syncFromRaw();
    void syncToRaw();
    // `raw` as it stands: edits reach it only through syncToRaw().
    std::vector<uint8_t> serialize() const { return raw; }
};

} // namespace vd26::formats
