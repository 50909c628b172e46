/*
 * Writes SHPI image files: single records, record chains, the file directory over them, and the
 * pixel and palette encodings their data holds. fshFile lays each entry's chain after a 16-byte
 * header and 8 bytes per directory entry, works out each entry's offset, and passes directory and
 * body to fshFileRaw, which writes them as given. fshChain serialises every record twice, once
 * only to measure it for the default link. The palette helpers produce the entry bytes that
 * fshPaletteRecord and palRunRecord wrap.
 */
#include "synthtree/fsh_writer.hpp"

#include <stdexcept>

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

namespace {

bool isComment(uint8_t type)
{
    // These two types get a byte length in their header instead of the six 16-bit dimension
    // fields.
    return type == 0x6F || type == 0x70;
}

unsigned to5(uint8_t c)
{
    // Keeps the top five bits of an 8-bit channel: 255 becomes 31, 7 becomes 0.
    return c >> 3;
}

} // namespace

FshRecord fshBitmapRecord(uint8_t type, uint16_t width, uint16_t height, std::vector<uint8_t> pixels)
{
    FshRecord r;
    r.type = type;
    r.width = width;
    r.height = height;
    r.data = std::move(pixels);
    return r;
}

FshRecord fshPaletteRecord(uint8_t type, std::span<const Rgba> colours)
{
    FshRecord r;
    r.type = type;
    r.width = static_cast<uint16_t>(colours.size());
    r.height = 1;
    r.data = fshPaletteBytes(type, colours);
    return r;
}

FshRecord fshCommentRecord(std::string_view text)
{
    FshRecord r;
    r.type = 0x70;
    r.data = bytesOf(text);
    return r;
}

std::vector<uint8_t> fshRecordBytes(const FshRecord& record, uint32_t link)
{
    std::vector<uint8_t> out;
    out.push_back(record.type);
    // The link is split: its low byte in byte 1 and the value shifted down by 8 as a 16-bit field,
    // so a link of 300 stores 44 then 1.
    out.push_back(static_cast<uint8_t>(link));
    putLe16(out, link >> 8);
    if (isComment(record.type)) {
        // A comment's header is 8 bytes (type, link, length) against 16 for other records, so a
        // two-character comment record is 10 bytes.
        putLe32(out, static_cast<uint32_t>(record.data.size()));
    } else {
        for (uint16_t v : {record.width, record.height, record.centreX, record.centreY, record.posX, record.posY})
            putLe16(out, v);
    }
    out.insert(out.end(), record.data.begin(), record.data.end());
    return out;
}

std::vector<uint8_t> fshChain(std::span<const FshRecord> records)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < records.size(); ++i) {
        const bool last = i + 1 == records.size();
        // The link does not change a record's size, so serialising with link 0 measures it; a
        // 16-byte header plus 32 data bytes defaults to a link of 48, and the last record to 0.
        const size_t own = fshRecordBytes(records[i], 0).size();
        const uint32_t link = records[i].link.value_or(last ? 0 : static_cast<uint32_t>(own));
        const auto bytes = fshRecordBytes(records[i], link);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::vector<uint8_t> fshFile(std::span<const FshEntrySpec> entries, std::string_view directoryId)
{
    std::vector<FshDirEntry> directory;
    std::vector<uint8_t> body;
    // Chains start after the 16-byte file header and 8 bytes per directory entry: with two entries
    // the first chain sits at byte 32.
    const size_t start = 16 + 8 * entries.size();
    for (const auto& e : entries) {
        directory.push_back({e.name, static_cast<uint32_t>(start + body.size())});
        const auto chain = fshChain(e.chain);
        body.insert(body.end(), chain.begin(), chain.end());
    }
    return fshFileRaw(directory, body, directoryId);
}

std::vector<uint8_t> fshFileRaw(std::span<const FshDirEntry> directory, std::span<const uint8_t> body,
                                std::string_view directoryId)
{
    // Names and the directory id are cut to 4 bytes and NUL-padded, so "pal" becomes p, a, l, NUL.
    auto fourBytes = [](std::string_view s) {
        std::string out(s.substr(0, 4));
        out.resize(4, '\0');
        return out;
    };
    std::vector<uint8_t> out = bytesOf("SHPI");
    // The stored size covers header, directory and body, the whole file.
    putLe32(out, static_cast<uint32_t>(16 + 8 * directory.size() + body.size()));
    putLe32(out, static_cast<uint32_t>(directory.size()));
    const auto id = fourBytes(directoryId);
    out.insert(out.end(), id.begin(), id.end());
    for (const auto& e : directory) {
        const auto name = fourBytes(e.name);
        out.insert(out.end(), name.begin(), name.end());
        putLe32(out, e.offset);
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> shpiPaletteFile(std::span<const Rgba> colours)
{
    // Run length 1 makes the entries reach to the end of the file; read as a
    // chain the same bytes are a zero-link palette record of type 0x01
    // declaring one entry.
    const auto run = palRunRecord(0x01, static_cast<uint16_t>(colours.size() & 0xFF), fshPaletteBytes(0x01, colours), 1);
    // Offset 24 is the first byte after the 16-byte header and the one 8-byte directory entry,
    // where the run begins.
    const FshDirEntry entry{"pal", 24};
    return fshFileRaw(std::span(&entry, 1), run);
}

std::vector<uint8_t> fshEncodeDirect(uint8_t format, std::span<const Rgba> pixels)
{
    std::vector<uint8_t> out;
    for (const auto& [r, g, b, a] : pixels) {
        switch (format) {
        // Four bits per channel, alpha in the top nibble; each channel keeps its high four bits.
        case 0x6D: putLe16(out, ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
        // Green keeps six bits and red and blue five, so opaque white packs to 0xFFFF.
        case 0x78: putLe16(out, (to5(r) << 11) | ((g >> 2) << 5) | to5(b)); break;
        // Alpha collapses to the top bit, set at 128 or above, with five bits per colour channel
        // below it.
        case 0x7E: putLe16(out, (a >= 128 ? 0x8000 : 0) | (to5(r) << 10) | (to5(g) << 5) | to5(b)); break;
        case 0x7D: out.insert(out.end(), {b, g, r, a}); break;
        case 0x7F: out.insert(out.end(), {b, g, r}); break;
        default: throw std::invalid_argument("fshEncodeDirect: not a direct format");
        }
    }
    return out;
}

std::vector<uint8_t> fshPackNibbles(std::span<const uint8_t> indices)
{
    // An odd count rounds up and leaves the last low nibble zero: indices 1, 2, 3 pack to 0x12,
    // 0x30.
    std::vector<uint8_t> out((indices.size() + 1) / 2, 0);
    for (size_t i = 0; i < indices.size(); ++i)
        out[i / 2] |= static_cast<uint8_t>((i & 1) ? (indices[i] & 15) : (indices[i] << 4));
    return out;
}

std::vector<uint8_t> fshPaletteBytes(uint8_t type, std::span<const Rgba> colours)
{
    std::vector<uint8_t> out;
    for (const auto& [r, g, b, a] : colours) {
        switch (type) {
        case 0x01: case 0x24: out.insert(out.end(), {r, g, b}); break;
        // Six bits per channel, so 255 stores as 63.
        case 0x22: out.insert(out.end(), {uint8_t(r >> 2), uint8_t(g >> 2), uint8_t(b >> 2)}); break;
        case 0x29: case 0x2D: putLe16(out, (a >= 128 ? 0x8000 : 0) | (to5(r) << 10) | (to5(g) << 5) | to5(b)); break;
        case 0x2A: case 0x2E: out.insert(out.end(), {b, g, r, a}); break;
        default: throw std::invalid_argument("fshPaletteBytes: not a palette type");
        }
    }
    return out;
}

std::vector<uint8_t> palRunRecord(uint8_t type, uint16_t declared, std::span<const uint8_t> entryBytes,
                                  std::optional<uint32_t> length)
{
    std::vector<uint8_t> out;
    // The default length counts the 16-byte head plus the entries: three RGB colours make 25.
    putLe32(out, length.value_or(static_cast<uint32_t>(16 + entryBytes.size())));
    out.push_back(type);
    out.push_back(0);
    putLe16(out, declared);
    // Length, type, zero and count fill 8 bytes; the rest of the 16-byte head is zero.
    out.resize(16, 0);
    out.insert(out.end(), entryBytes.begin(), entryBytes.end());
    return out;
}

} // namespace vd26::synthtree
