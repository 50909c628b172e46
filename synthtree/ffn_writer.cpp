/*
 * Serialises an FfnWriter into an FNTF font: a 32-byte header, an 11-byte record per glyph, then
 * the atlas as an SHPI record chain built by fshChain.
 */
#include "synthtree/ffn_writer.hpp"

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

std::vector<uint8_t> FfnWriter::serialize() const
{
    std::vector<uint8_t> out = bytesOf("FNTF");
    putLe32(out, header4);
    putLe16(out, header8);
    putLe16(out, static_cast<uint16_t>(glyphs.size()));
    putLe16(out, header12);
    putLe32(out, 0);
    putLe16(out, cellHeight);
    putLe16(out, tableOffset);
    // The fields so far fill 22 bytes; padding to 28 puts the atlas offset at bytes 28..31, so
    // glyph records start at 32 whatever tableOffset holds.
    out.resize(28, 0);
    // With three glyphs the default atlas offset is 32 + 33 = 65, the byte the chain actually
    // starts at.
    const uint32_t tableEnd = static_cast<uint32_t>(32 + 11 * glyphs.size());
    const uint32_t atlasAt = atlasOffset.value_or(tableEnd);
    putLe32(out, atlasAt);
    for (const auto& g : glyphs) {
        putLe16(out, g.code);
        out.push_back(g.width);
        out.push_back(g.height);
        putLe16(out, g.x);
        putLe16(out, g.y);
        out.push_back(g.advance);
        out.push_back(static_cast<uint8_t>(g.offsetX));
        out.push_back(static_cast<uint8_t>(g.offsetY));
    }
    const auto chain = fshChain(atlas);
    out.insert(out.end(), chain.begin(), chain.end());
    return out;
}

} // namespace vd26::synthtree
