/*
 * Reads and writes the 132-byte options block. parse checks the length, the doubled magic and the
 * language byte, then copies exactly kSize bytes into raw and decodes the members from it.
 * defaults builds a zeroed block holding the magic and one language byte. syncFromRaw and
 * syncToRaw move the ten members between raw and their fields at fixed little-endian offsets, and
 * leave every other byte of raw as it is.
 */
#include "formats/options_save.hpp"

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

namespace {

// Offsets of the decoded fields in the block.
constexpr size_t kStadium = 0x08;
constexpr size_t kDayNight = 0x0A;
constexpr size_t kGameSpeed = 0x14;
constexpr size_t kDetailFields = 0x18;
constexpr size_t kDetailStadium = 0x1C;
constexpr size_t kLanguage = 0x23;
constexpr size_t kHalfLength = 0x24;
constexpr size_t kClockStyle = 0x28;
constexpr size_t kVolumeBlock = 0x60;
constexpr size_t kCameraModes = 0x64;

// A fresh Reader for each call, so the read never moves the position of a caller's own reader.
uint32_t le32At(std::span<const uint8_t> block, size_t at)
{
    Reader r(block);
    r.seek(at);
    return r.u32le();
}

// Writes the low `width` bytes of value, low byte first; the magic is written as 4E 52 41 5A.
// Through at(), a raw shorter than at + width throws std::out_of_range instead of growing the
// block.
void put(std::vector<uint8_t>& block, size_t at, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        block.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

OptionsSave OptionsSave::parse(std::span<const uint8_t> bytes)
{
    if (bytes.size() < kSize)
        throw FormatError(format("options.sav: {} bytes, need {}", bytes.size(), kSize));
    const uint32_t first = le32At(bytes, 0);
    const uint32_t second = le32At(bytes, 4);
    // Both copies of the magic must match, so a block holding only one of them is refused.
    if (first != kMagic || second != kMagic)
        throw FormatError(format("options.sav: bad magic {:08x}/{:08x}", first, second));
    OptionsSave block;
    block.raw.assign(bytes.begin(), bytes.begin() + kSize);
    block.syncFromRaw();
    // Checked only after syncFromRaw, because the language is decoded from raw like the other
    // members.
    if (block.language > kMaxLanguage)
        throw FormatError(format("options.sav: language byte {} out of range", block.language));
    return block;
}

OptionsSave OptionsSave::defaults(uint8_t language)
{
    OptionsSave block;
    // The zeros must exist before put is called, because at() writes only inside the current size.
    block.raw.assign(kSize, 0);
    put(block.raw, 0, kMagic, 4);
    put(block.raw, 4, kMagic, 4);
    block.language = language;
    block.syncToRaw();
    return block;
}

void OptionsSave::syncFromRaw()
{
    Reader r(raw);
    r.seek(kStadium);
    stadium = r.u16le();
    // The 16-bit read at 0x08 leaves the reader at 0x0A, which is kDayNight, so no seek comes
    // before this read.
    dayNight = r.u8();
    gameSpeed = le32At(raw, kGameSpeed);
    detailFields = le32At(raw, kDetailFields);
    detailStadium = le32At(raw, kDetailStadium);
    r.seek(kLanguage);
    language = r.u8();
    halfLength = le32At(raw, kHalfLength);
    clockStyle = le32At(raw, kClockStyle);
    volumeBlock = le32At(raw, kVolumeBlock);
    // Six 32-bit words from 0x64 end at 0x7C, inside the 132 bytes.
    for (size_t n = 0; n < cameraMode.size(); ++n)
        cameraMode[n] = le32At(raw, kCameraModes + 4 * n);
}

void OptionsSave::syncToRaw()
{
    // Each width equals the member's size, and the fields share no bytes, so the order of the
    // writes does not matter.
    put(raw, kStadium, stadium, 2);
    put(raw, kDayNight, dayNight, 1);
    put(raw, kGameSpeed, gameSpeed, 4);
    put(raw, kDetailFields, detailFields, 4);
    put(raw, kDetailStadium, detailStadium, 4);
    put(raw, kLanguage, language, 1);
    put(raw, kHalfLength, halfLength, 4);
    put(raw, kClockStyle, clockStyle, 4);
    put(raw, kVolumeBlock, volumeBlock, 4);
    for (size_t n = 0; n < cameraMode.size(); ++n)
        put(raw, kCameraModes + 4 * n, cameraMode[n], 4);
}

} // namespace vd26::formats
