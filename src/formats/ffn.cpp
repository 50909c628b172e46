/*
 * Reads an FNTF font: a few header fields, a table of 11-byte glyph entries at offset 32, and an
 * atlas decoded as an FSH record chain at atlasOffset. The atlas is decoded with fontAtlas set, so
 * a 4-bit atlas draws through the white alpha ramp. Every glyph rectangle is then checked to lie
 * inside the atlas.
 */
#include "formats/ffn.hpp"

#include <cstring>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

namespace {

constexpr size_t kGlyphTable = 32;
constexpr size_t kGlyphBytes = 11;
// The smallest atlas: one bitmap record header.
constexpr size_t kMinAtlas = 16;

} // namespace

bool FfnFont::isFfn(std::span<const uint8_t> data)
{
    return data.size() >= 32 && std::memcmp(data.data(), "FNTF", 4) == 0;
}

FfnFont FfnFont::parse(std::span<const uint8_t> data)
{
    if (!isFfn(data))
        throw FormatError("not an FNTF font");
    Reader r(data);
    FfnFont font;
    r.seek(4);
    font.header4 = r.u32le();
    font.header8 = r.u16le();
    const uint16_t count = r.u16le();
    font.header12 = r.u16le();
    r.seek(18);
    font.cellHeight = r.u16le();
    const uint16_t tableOffset = r.u16le();
    r.seek(28);
    const uint32_t atlasOffset = r.u32le();
    // The glyph table must end at or before the atlas, and the atlas must have room for its
    // 16-byte record header. For example, 10 glyphs need atlasOffset of at least 32 + 110 = 142.
    if (tableOffset != kGlyphTable || atlasOffset < kGlyphTable + uint64_t{count} * kGlyphBytes ||
        uint64_t{atlasOffset} + kMinAtlas > data.size())
        throw FormatError(format("FNTF tables out of range (glyphs @{} x{}, atlas @{})", tableOffset, count,
                                 atlasOffset));

    r.seek(kGlyphTable);
    font.glyphs.resize(count);
    // The fields read here add up to 11 bytes, the stride that kGlyphBytes gives the range check
    // above.
    for (auto& g : font.glyphs) {
        g.code = r.u16le();
        g.width = r.u8();
        g.height = r.u8();
        g.x = r.u16le();
        g.y = r.u16le();
        g.advance = r.u8();
        g.offsetX = static_cast<int8_t>(r.u8());
        g.offsetY = static_cast<int8_t>(r.u8());
    }

    font.atlas = decodeFshBitmap(data, atlasOffset, data.size(), true);
    // The sums are computed as int, so a large x plus width cannot wrap before it is compared.
    for (const auto& g : font.glyphs)
        if (g.x + g.width > font.atlas.width || g.y + g.height > font.atlas.height)
            throw FormatError(format("FNTF glyph {} outside {}x{} atlas", g.code, font.atlas.width,
                                     font.atlas.height));
    return font;
}

} // namespace vd26::formats
