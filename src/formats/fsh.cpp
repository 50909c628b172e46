/*
 * Decodes SHPI image files: a directory of named entries, each pointing at a chain of records
 * linked by 24-bit lengths. walk follows one chain. It takes the first record as the bitmap when
 * its type is a pixel format, keeps the first palette record and collects comment records. It then
 * converts the pixels to RGBA, using the chain's palette, the global palette or a font ramp for
 * indexed formats. parse ends each chain at the next entry's offset, decodes a shared chain once,
 * and holds the total decoded size to a budget. decodeFshBitmap and fshPaletteRecordsAt serve
 * callers that hold a record offset rather than a directory.
 */
#include "formats/fsh.hpp"

#include <algorithm>
#include <map>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/palette.hpp"
#include "formats/refpack.hpp"

namespace vd26::formats {

namespace {

// Chains longer than this are taken as a loop in damaged data.
constexpr int kChainBudget = 65;
// This caps the number of records fshPaletteRecordsAt visits in one run.
constexpr int kPaletteRunRecords = 32;
// Because a palette never keeps more than 256 entries, every 8-bit index could reach any entry.
constexpr size_t kMaxPaletteEntries = 256;
// Entries may share one record chain, so the decoded images of a file can be
// many times its size. What a file may decode to in all is held to a budget
// that no real image file approaches: 64 times its size, at least 64 MiB.
constexpr uint64_t kDecodedPerFileByte = 64;
// The limit is the larger of the floor and 64 × file size. A 100 KB file gets 64 MiB, and a 2 MiB
// file gets 128 MiB.
constexpr uint64_t kDecodedFloor = uint64_t{64} << 20;

uint64_t decodedBytes(const FshBitmap& bm)
{
    // This counts every buffer a decoded bitmap owns: RGBA pixels, indices and palette entries.
    return bm.rgba.size() + bm.indices.size() + bm.palette.size() * sizeof(Rgba);
}

struct Palette {
    uint8_t type = 0;
    std::vector<Rgba> entries;
};

struct ChainResult {
    std::optional<FshBitmap> bitmap;
    uint8_t firstType = 0;
    std::vector<std::string> comments;
};

bool isComment(uint8_t type)
{
    return type == 0x6F || type == 0x70;
}

unsigned bitsPerPixel(uint8_t format)
{
    // A return of 0 marks a type that is not a pixel format. walk relies on this to tell bitmaps
    // from palette and other records.
    switch (format) {
    case 0x6D: case 0x78: case 0x7E: return 16;
    case 0x7A: return 4;
    case 0x7B: return 8;
    case 0x7D: return 32;
    case 0x7F: return 24;
    default: return 0;
    }
}

bool isPaletted(uint8_t format)
{
    return format == 0x7A || format == 0x7B;
}

// Bytes per entry of a palette record type; 0 for anything else.
size_t paletteEntryBytes(uint8_t type)
{
    switch (type) {
    case 0x01: case 0x22: case 0x24: return 3;
    case 0x29: case 0x2D: return 2;
    case 0x2A: case 0x2E: return 4;
    default: return 0;
    }
}

uint8_t widen5(unsigned v)
{
    // This scales 0..31 to 0..255 with truncation: 31 gives 255 and 16 gives 131.
    return static_cast<uint8_t>(v * 255 / 31);
}

Rgba fromArgb1555(unsigned v)
{
    // Red is bits 10-14, green bits 5-9, blue bits 0-4, and bit 15 makes alpha fully on or fully
    // off.
    return {widen5((v >> 10) & 31), widen5((v >> 5) & 31), widen5(v & 31),
            static_cast<uint8_t>((v & 0x8000) ? 255 : 0)};
}

// 6-bit channels of the VGA-style palettes are widened by bit replication,
// which is not the same rounding as x 255 / 63.
uint8_t widen6(uint8_t c)
{
    // For example, 63 becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130, where 32 × 255 / 63
    // would give 129.
    return static_cast<uint8_t>((c << 2) | ((c >> 4) & 3));
}

Palette readPalette(uint8_t type, uint16_t count, std::span<const uint8_t> data)
{
    const size_t d = paletteEntryBytes(type);
    // count is the record's width field. It only has to fit inside the record; a short count still
    // reads every stored entry up to 256. For example, count 16 over 768 bytes of 3-byte entries
    // yields 256 entries.
    if (data.size() < uint64_t{d} * count)
        throw FormatError(format("FSH palette 0x{:02X}: {} entries exceed record", type, count));
    // The declared count only has to fit; the data decides how much is read.
    const size_t n = std::min(kMaxPaletteEntries, data.size() / d);
    Palette pal{type, {}};
    pal.entries.reserve(n);
    Reader r(data);
    for (size_t i = 0; i < n; ++i) {
        auto c = r.bytes(d);
        switch (type) {
        case 0x22: pal.entries.push_back({widen6(c[0]), widen6(c[1]), widen6(c[2]), 255}); break;
        case 0x29: case 0x2D: pal.entries.push_back(fromArgb1555(c[0] | (c[1] << 8))); break;
        // The stored order is blue, green, red, alpha; it is swapped to RGBA.
        case 0x2A: case 0x2E: pal.entries.push_back({c[2], c[1], c[0], c[3]}); break;
        default: pal.entries.push_back({c[0], c[1], c[2], 255}); break;
        }
    }
    // A 32-bit palette declaring 255 entries over 256 stored ones marks the
    // last as transparent.
    if ((type == 0x2A || type == 0x2E) && count == 255 && data.size() / d >= 256)
        for (size_t i = 255; i < pal.entries.size(); ++i)
            pal.entries[i][3] = 0;
    return pal;
}

// The pixel data of a RefPack-packed bitmap record. The stream is unpacked
// first, so a damaged stream reports its own error whatever size it claims;
// the unpacker bounds what it allocates by the input.
Bytes unpackPixels(std::span<const uint8_t> packed, uint64_t level0)
{
    auto pixels = refpack::decompress(packed);
    if (pixels.size() < level0)
        throw FormatError("FSH compressed bitmap too small");
    return pixels;
}

const Palette& fontRamp()
{
    static const Palette ramp = [] {
        // There are 16 white entries with alpha 0, 17, ..., 255, so index 0 is clear and index 15
        // is opaque.
        Palette p;
        for (unsigned i = 0; i < 16; ++i)
            p.entries.push_back({255, 255, 255, static_cast<uint8_t>(17 * i)});
        return p;
    }();
    return ramp;
}

void convertPaletted(FshBitmap& bm, std::span<const uint8_t> src, const Palette* chainPalette, bool fontAtlas)
{
    const size_t count = size_t{bm.width} * bm.height;
    bm.indices.resize(count);
    if (bm.type == 0x7B) {
        // An 8-bit bitmap has one index byte per pixel.
        std::copy_n(src.begin(), count, bm.indices.begin());
    } else {
        // Nibbles run across row ends: an odd width continues mid-byte.
        for (size_t i = 0; i < count; ++i)
            bm.indices[i] = (i & 1) ? (src[i / 2] & 15) : (src[i / 2] >> 4);
    }
    // The largest index decides which palette is used: the chain or global palette is taken only
    // when it covers every index.
    const size_t maxIndex = count ? *std::max_element(bm.indices.begin(), bm.indices.end()) : 0;

    const Palette* use = nullptr;
    // A 4-bit font atlas always uses the ramp. An 8-bit one always uses the chain palette, even
    // when that palette is missing or too short; the checks below then throw.
    if (fontAtlas) {
        use = bm.type == 0x7A ? &fontRamp() : chainPalette;
    } else if (chainPalette && maxIndex < chainPalette->entries.size()) {
        use = chainPalette;
    } else if (!globalPalette().empty() && maxIndex < globalPalette().size()) {
        bm.palette = globalPalette();
        bm.paletteType = kGlobalPaletteType;
        bm.paletteFromGlobal = true;
    } else {
        // As a last resort the chain palette is used even when it is too small, so the error below
        // can name the offending index.
        use = chainPalette;
    }
    // The ramp is not copied, so a 4-bit font atlas keeps an empty palette and its default
    // paletteType.
    if (use && use != &fontRamp()) {
        bm.palette = use->entries;
        bm.paletteType = use->type;
    }
    // A zero-size bitmap returns here, after its palette has been chosen, and never reaches the
    // missing-palette error.
    if (count == 0)
        return;
    // A global palette has no Palette object, so its entries are read from the copy in bm.palette.
    const std::vector<Rgba>* entries = bm.paletteFromGlobal ? &bm.palette : use ? &use->entries : nullptr;
    if (!entries)
        throw FormatError("FSH paletted bitmap without palette");
    // The error reports the first index in pixel order that lies past the palette.
    if (maxIndex >= entries->size()) {
        const auto bad = std::find_if(bm.indices.begin(), bm.indices.end(),
                                      [&](uint8_t i) { return i >= entries->size(); });
        throw FormatError(format("FSH palette index {} >= {}", *bad, entries->size()));
    }
    // rgba was already sized to count × 4 by toRgba.
    uint8_t* out = bm.rgba.data();
    for (size_t i = 0; i < count; ++i, out += 4)
        std::copy_n((*entries)[bm.indices[i]].begin(), 4, out);
}

void convertDirect(FshBitmap& bm, std::span<const uint8_t> src)
{
    const size_t count = size_t{bm.width} * bm.height;
    const uint8_t* in = src.data();
    uint8_t* out = bm.rgba.data();
    auto put = [&out](unsigned r, unsigned g, unsigned b, unsigned a) {
        out[0] = static_cast<uint8_t>(r);
        out[1] = static_cast<uint8_t>(g);
        out[2] = static_cast<uint8_t>(b);
        out[3] = static_cast<uint8_t>(a);
        out += 4;
    };
    for (size_t i = 0; i < count; ++i) {
        switch (bm.type) {
        case 0x6D: {
            const unsigned v = in[0] | (in[1] << 8);
            // ARGB4444: multiplying a nibble by 17 maps 15 to 255, with alpha in the top nibble.
            put(((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17, (v >> 12) * 17);
            in += 2;
            break;
        }
        case 0x78: {
            const unsigned v = in[0] | (in[1] << 8);
            // RGB565: the 6-bit green channel is scaled by 255 / 63 and is not bit-replicated like
            // widen6.
            put(widen5(v >> 11), ((v >> 5) & 63) * 255 / 63, widen5(v & 31), 255);
            in += 2;
            break;
        }
        case 0x7E: {
            const Rgba c = fromArgb1555(in[0] | (in[1] << 8));
            put(c[0], c[1], c[2], c[3]);
            in += 2;
            break;
        }
        case 0x7D:
            // The stored order is blue, green, red, alpha.
            put(in[2], in[1], in[0], in[3]);
            in += 4;
            break;
        default: // 0x7F
            put(in[2], in[1], in[0], 255);
            in += 3;
            break;
        }
    }
}

// src holds at least the level-0 pixel data, already checked against the
// bitmap's size.
void toRgba(FshBitmap& bm, std::span<const uint8_t> src, const Palette* chainPalette, bool fontAtlas)
{
    // The buffer is zero-filled before the conversion writes each pixel.
    bm.rgba.assign(size_t{bm.width} * bm.height * 4, 0);
    if (isPaletted(bm.type))
        convertPaletted(bm, src, chainPalette, fontAtlas);
    else
        convertDirect(bm, src);
}

// Extra mipmap levels whose data is present after level 0.
uint8_t countMipLevels(const FshBitmap& bm, unsigned bpp, uint64_t level0, size_t available)
{
    // The top four bits of posY hold the declared mip count, 0-15. For example, an 8×8 8-bit
    // bitmap declaring 3 levels with 80 bytes available counts 64 + 16 = 80 and stops at the next
    // level (84 > 80), giving 1.
    const unsigned declared = bm.posY >> 12;
    uint64_t w = bm.width, h = bm.height, total = level0;
    unsigned m = 0;
    // Halving stops at 1×1, whatever count is declared.
    while (m < declared && (w > 1 || h > 1)) {
        w = std::max<uint64_t>(1, w / 2);
        h = std::max<uint64_t>(1, h / 2);
        total += (w * h * bpp + 7) / 8;
        if (total > available)
            break;
        ++m;
    }
    return static_cast<uint8_t>(m);
}

ChainResult walk(std::span<const uint8_t> data, size_t start, size_t end, bool fontAtlas)
{
    // end only limits the first record when that record has a zero link; later records are limited
    // by the data size.
    if (start >= end || end > data.size())
        throw FormatError(format("FSH record at {} out of range", start));
    ChainResult out;
    std::optional<Palette> palette;
    Bytes unpacked;
    std::span<const uint8_t> pixels;
    Reader r(data);
    size_t pos = start;
    for (int budget = kChainBudget;;) {
        const bool first = pos == start;
        r.seek(pos);
        const auto head = r.bytes(4);
        const uint8_t type = head[0];
        // The three header bytes after the type form a little-endian record length; 0 marks the
        // chain's last record.
        const uint32_t link = head[1] | (uint32_t{head[2]} << 8) | (uint32_t{head[3]} << 16);
        size_t recordEnd = 0;
        if (link != 0) {
            // A link must cover at least an 8-byte header and keep the record inside the data.
            if (link < 8 || link > data.size() - pos)
                throw FormatError(format("FSH record at {} has bad length", pos));
            recordEnd = pos + link;
        } else {
            // A chain's last record reaches to the end of the whole data.
            recordEnd = first ? end : data.size();
            if (recordEnd < pos + 8)
                throw FormatError(format("FSH record at {} has bad length", pos));
        }
        if (first)
            out.firstType = type;

        if (isComment(type)) {
            // A comment record holds a 32-bit byte count after its header; the text kept is cut at
            // its first NUL.
            const uint32_t n = r.u32le();
            if (n > recordEnd - r.pos())
                throw FormatError("FSH comment exceeds record");
            auto text = r.bytes(n);
            const auto nul = std::find(text.begin(), text.end(), uint8_t{0});
            out.comments.emplace_back(text.begin(), nul);
        } else {
            // The 4-byte head plus six 16-bit fields make the 16-byte header that bitmap and
            // palette records share.
            if (recordEnd - pos < 16)
                throw FormatError(format("FSH record at {} shorter than header", pos));
            const uint16_t width = r.u16le();
            const uint16_t height = r.u16le();
            const uint16_t centreX = r.u16le();
            const uint16_t centreY = r.u16le();
            const uint16_t posX = r.u16le();
            const uint16_t posY = r.u16le();
            const auto body = data.subspan(pos + 16, recordEnd - pos - 16);
            // Bit 0x80 marks RefPack-packed pixels, and the low seven bits give the pixel format.
            const uint8_t format7 = type & 0x7F;
            // Only the first record can become the bitmap; a later record with a pixel-format type
            // is neither decoded nor rejected.
            if (first && bitsPerPixel(format7) != 0) {
                FshBitmap bm;
                bm.type = format7;
                bm.packed = (type & 0x80) ? 1 : 0;
                bm.width = width;
                bm.height = height;
                bm.centreX = centreX;
                bm.centreY = centreY;
                bm.posX = posX;
                bm.posY = posY;
                // Sizes come from the file: 64-bit, and checked against the
                // data before any pixel buffer is allocated.
                const unsigned bpp = bitsPerPixel(format7);
                // Sizes are rounded up to whole bytes: a 3×3 4-bit bitmap needs (36 + 7) / 8 = 5
                // bytes.
                const uint64_t level0 = (uint64_t{width} * bpp * height + 7) / 8;
                if (bm.packed) {
                    // Packed bitmaps get no mip count. pixels points into unpacked, which lives
                    // until toRgba runs after the loop.
                    unpacked = unpackPixels(body, level0);
                    pixels = unpacked;
                } else {
                    if (body.size() < level0)
                        throw FormatError(format("FSH bitmap {}x{} type 0x{:02X} truncated", width, height, format7));
                    bm.mipLevels = countMipLevels(bm, bpp, level0, body.size());
                    pixels = body;
                }
                out.bitmap = std::move(bm);
            } else if (paletteEntryBytes(type) != 0) {
                // Only the first palette record is kept. Its width field is passed as the entry
                // count.
                if (!palette)
                    palette = readPalette(type, width, body);
            } else if (first) {
                throw FormatError(format("FSH unknown record type 0x{:02X} at {}", type, pos));
            }
        }

        if (link == 0)
            break;
        pos += link;
        // After 65 followed links the chain is rejected.
        if (--budget == 0)
            throw FormatError("FSH record chain too long");
    }
    if (out.bitmap)
        toRgba(*out.bitmap, pixels, palette ? &*palette : nullptr, fontAtlas);
    return out;
}

} // namespace

bool FshFile::isFsh(std::span<const uint8_t> data)
{
    return data.size() >= 16 && data[0] == 'S' && data[1] == 'H' && data[2] == 'P' && data[3] == 'I';
}

FshFile FshFile::parse(std::span<const uint8_t> data)
{
    if (!isFsh(data))
        throw FormatError("not a SHPI file");
    Reader r(data);
    r.seek(4);
    FshFile file;
    // declaredSize is stored for callers and not compared with the data size.
    file.declaredSize = r.u32le();
    const uint32_t count = r.u32le();
    const auto id = r.bytes(4);
    file.directoryId.assign(id.begin(), std::find(id.begin(), id.end(), uint8_t{0}));
    // The header takes 16 bytes and each entry 8 more. For example, a 1000-byte file allows at
    // most 125 - 2 = 123 entries.
    if (count > data.size() / 8 - 2)
        throw FormatError(format("SHPI entry count {} implausible", count));

    const uint64_t directoryEnd = 16 + uint64_t{count} * 8;
    file.entries.resize(count);
    std::vector<uint32_t> offsets;
    offsets.reserve(count);
    for (auto& e : file.entries) {
        const auto name = r.bytes(4);
        e.name.assign(name.begin(), name.end());
        e.offset = r.u32le();
        // An offset must point past the directory and inside the file.
        if (e.offset < directoryEnd || e.offset >= data.size())
            throw FormatError(format("SHPI entry '{}' offset {} out of range", e.name, e.offset));
        offsets.push_back(e.offset);
    }
    // Sorted offsets let upper_bound find where each chain ends.
    std::sort(offsets.begin(), offsets.end());
    const uint64_t decodedLimit = std::max(kDecodedFloor, kDecodedPerFileByte * data.size());
    uint64_t decoded = 0;
    std::map<uint32_t, size_t> decodedAt;  // chain offset -> the entry that decoded it
    // spend adds one bitmap's buffers to the running total and throws once the total passes the
    // limit.
    auto spend = [&](const FshFile::Entry& e, const FshBitmap& bm) {
        decoded += decodedBytes(bm);
        if (decoded > decodedLimit)
            throw FormatError(format("SHPI entry '{}': images decode to more than {} bytes from a {}-byte file",
                                     e.name, decodedLimit, data.size()));
    };
    for (size_t i = 0; i < file.entries.size(); ++i) {
        auto& e = file.entries[i];
        // A chain ends where the next entry begins; several entries may share
        // one chain, which is decoded once and copied to the others (within
        // the budget, checked before the copy is made).
        if (const auto same = decodedAt.find(e.offset); same != decodedAt.end()) {
            const auto& first = file.entries[same->second];
            if (first.bitmap)
                spend(e, *first.bitmap);
            e.firstType = first.firstType;
            e.bitmap = first.bitmap;
            e.comments = first.comments;
        } else {
            const auto next = std::upper_bound(offsets.begin(), offsets.end(), e.offset);
            // upper_bound skips entries that share this offset, so the chain ends at the next
            // distinct offset, or at the file end for the last one.
            const size_t end = next == offsets.end() ? data.size() : *next;
            auto chain = walk(data, e.offset, end, false);
            e.firstType = chain.firstType;
            e.bitmap = std::move(chain.bitmap);
            e.comments = std::move(chain.comments);
            // The index of the decoding entry is stored so that later entries at the same offset
            // copy from it.
            decodedAt.emplace(e.offset, i);
            if (e.bitmap)
                spend(e, *e.bitmap);
        }
    }
    return file;
}

FshBitmap decodeFshBitmap(std::span<const uint8_t> data, size_t pos, size_t end, bool fontAtlas)
{
    // This throws when the chain's first record is not a bitmap.
    auto chain = walk(data, pos, end, fontAtlas);
    if (!chain.bitmap)
        throw FormatError(format("FSH record at {} is not a bitmap (type 0x{:02X})", pos, chain.firstType));
    return std::move(*chain.bitmap);
}

std::vector<Rgba> fshPaletteRecordsAt(std::span<const uint8_t> data, size_t pos, size_t end)
{
    // The records are read leniently: bad records are skipped, and the walk stops quietly at any
    // bound, so the result may be empty.
    std::vector<Rgba> out;
    const size_t size = data.size();
    auto headerFits = [size](size_t p) { return p <= size && size - p >= 16; };
    if (!headerFits(pos))
        return out;
    for (int visited = 0; visited < kPaletteRunRecords; ++visited) {
        if (!headerFits(pos) || pos >= end)
            break;
        Reader r(data);
        r.seek(pos);
        // Here the first word is taken as the record length, the byte at +4 as the palette type,
        // and the 16-bit word at +6 as the entry count, where 0 means 256.
        const uint32_t length = r.u32le();
        const uint8_t type = r.u8();
        r.skip(1);
        const uint16_t declared = r.u16le();
        if (paletteEntryBytes(type) != 0) {
            const size_t avail = size - pos - 16;
            // A length above 15 limits the palette data to the record body; otherwise all data
            // after the header is offered.
            const size_t len = length > 15 ? std::min<size_t>(avail, length - 16) : avail;
            try {
                const auto pal = readPalette(type, declared == 0 ? 256 : declared, data.subspan(pos + 16, len));
                out.insert(out.end(), pal.entries.begin(), pal.entries.end());
            } catch (const FormatError&) {
                // A record that does not hold its declared entries is skipped.
            }
        }
        // A length of 15 or less cannot move past the header, so the run ends here.
        if (length <= 15)
            break;
        pos += length;
        if (pos + 16 > end || !headerFits(pos))
            break;
    }
    return out;
}

const char* fshTypeName(uint8_t type)
{
    // The packing bit is ignored, and unknown formats give an empty string.
    switch (type & 0x7F) {
    case 0x6D: return "argb4444";
    case 0x78: return "rgb565";
    case 0x7A: return "4bit-pal";
    case 0x7B: return "8bit-pal";
    case 0x7D: return "argb8888";
    case 0x7E: return "argb1555";
    case 0x7F: return "rgb888";
    default: return "";
    }
}

} // namespace vd26::formats
