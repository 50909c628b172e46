/*
 * Checks the SHPI/FSH container parser. FshFile::parse reads a 16-byte header and a directory of
 * 8-byte entries (a 4-byte name and an offset), follows each entry's chain of linked records, and
 * decodes the first bitmap with the first palette into RGBA. Files are built byte by byte with the
 * synthtree writers (fshBitmapRecord, fshPaletteRecord, fshChain, fshFile, fshFileRaw), and many
 * cases then patch single bytes to reach one exact error message. Other tests call decodeFshBitmap
 * on a bare chain and fshPaletteRecordsAt on runs of palette records. They also cover
 * RefPack-packed pixels, the fallback to the process-wide palette set by ScopedGlobalPalette,
 * allocation limits measured through the allocations fixture, and a PNG round trip through libpng.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/allocations.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/global_palette.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "formats/fsh.hpp"
#include "formats/png.hpp"

#include <png.h>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using vd26::FormatError;
using namespace vd26::formats;
using namespace vd26::fixtures;
using namespace vd26::synthtree;
using vd26::fixtures::sharedTree;

namespace {

// A file of one entry "img " holding the given chain.
std::vector<uint8_t> oneEntry(std::vector<FshRecord> chain)
{
    // The name "img " fills all four name bytes. With one entry, the directory ends and the first
    // record starts at 16 + 8 = 24.
    const FshEntrySpec spec{"img ", std::move(chain)};
    return fshFile(std::span(&spec, 1));
}

FshBitmap decodeOne(std::vector<FshRecord> chain)
{
    // Parses a whole file, then returns a copy of the single entry's decoded bitmap.
    const auto file = FshFile::parse(oneEntry(std::move(chain)));
    EXPECT_EQ(file.entries.size(), 1u);
    EXPECT_TRUE(file.entries[0].bitmap.has_value());
    return *file.entries[0].bitmap;
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGrey{128, 128, 128, 255};

} // namespace

TEST(Fsh, DirectFormatsDecodePixelExact)
{
    struct Case {
        uint8_t type;
        const char* name;
        std::vector<uint8_t> stored; // two pixels
        std::vector<uint8_t> rgba;
    };
    // For argb4444, 0x8F40 splits into A 8, R F, G 4, B 0, and each nibble is multiplied by 17.
    // For argb1555, 0xC3E0 gives alpha bit 1, R 16 (131) and G 31 (255). 0x0001 gives B 1 (8) and
    // alpha 0. The 8888 and 888 formats store B, G, R first. The 565 results fit v*255/31 rounded
    // down; bit replication would give 132 for 16.
    const Case cases[] = {
        {0x6D, "argb4444", {0x40, 0x8F, 0x0F, 0xF0}, {255, 68, 0, 136, 0, 0, 255, 255}},
        // 5-bit 16 truncates to 131, 6-bit 33 to 133.
        {0x78, "rgb565", {0x30, 0x84, 0xFF, 0xFF}, {131, 133, 131, 255, 255, 255, 255, 255}},
        {0x7E, "argb1555", {0xE0, 0xC3, 0x01, 0x00}, {131, 255, 0, 255, 0, 0, 8, 0}},
        {0x7D, "argb8888", {0x10, 0x20, 0x30, 0x40, 1, 2, 3, 4}, {0x30, 0x20, 0x10, 0x40, 3, 2, 1, 4}},
        {0x7F, "rgb888", {0x10, 0x20, 0x30, 1, 2, 3}, {0x30, 0x20, 0x10, 255, 3, 2, 1, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(fshTypeName(c.type), c.name);
        const auto bm = decodeOne({fshBitmapRecord(c.type, 2, 1, c.stored)});
        EXPECT_EQ(bm.type, c.type);
        // packed is 0 for uncompressed types, and direct formats keep no indices or palette.
        EXPECT_EQ(bm.packed, 0);
        EXPECT_THAT(bm.rgba, ElementsAreArray(c.rgba));
        EXPECT_TRUE(bm.indices.empty());
        EXPECT_TRUE(bm.palette.empty());
        EXPECT_EQ(bm.paletteType, 0);
    }
    // 0xFB is 0x7B with the packed bit set, and it gets the same name. An unknown type such as
    // 0x7C gets an empty string.
    EXPECT_STREQ(fshTypeName(0xFB), "8bit-pal");
    EXPECT_STREQ(fshTypeName(0x7C), "");
}

TEST(Fsh, WriterEncodingsRoundTripPlainColours)
{
    // Every channel is 0 or 255, values that each listed format stores exactly, so decoding must
    // give them back unchanged.
    const std::vector<Rgba> colours = {kRed, kGreen, kBlue, {255, 255, 255, 255}, {0, 0, 0, 255}};
    for (uint8_t type : {0x6D, 0x78, 0x7D, 0x7E, 0x7F}) {
        SCOPED_TRACE(fshTypeName(type));
        const auto bm = decodeOne({fshBitmapRecord(type, 5, 1, fshEncodeDirect(type, colours))});
        std::vector<uint8_t> expected;
        for (const auto& c : colours)
            expected.insert(expected.end(), c.begin(), c.end());
        EXPECT_EQ(bm.rgba, expected);
    }
}

TEST(Fsh, PaletteRecordTypesConvertPixelExact)
{
    struct Case {
        uint8_t type;
        std::vector<uint8_t> entry;
        Rgba rgba;
    };
    // 0x22 widens 6-bit channels by bit replication: 33 becomes (33<<2)|(33>>4) = 134. For 0x41,
    // the shift gives 0x104, truncated to 0x04, OR 4 gives 4. 0x29 and 0x2D read 0x7FFF and 0xC000
    // as 1555: the first is white with alpha bit 0, the second has R 16 (131) with alpha set. 0x2A
    // and 0x2E store B, G, R, A.
    const Case cases[] = {
        {0x01, {0x10, 0x20, 0x30}, {0x10, 0x20, 0x30, 255}},
        {0x24, {0x10, 0x20, 0x30}, {0x10, 0x20, 0x30, 255}},
        // Bit replication: 33 -> 134, 63 -> 255; the shifted byte keeps 8 bits.
        {0x22, {33, 63, 0x41}, {134, 255, 4, 255}},
        {0x29, {0xFF, 0x7F}, {255, 255, 255, 0}},
        {0x2D, {0x00, 0xC0}, {131, 0, 0, 255}},
        {0x2A, {0x10, 0x20, 0x30, 0x40}, {0x30, 0x20, 0x10, 0x40}},
        {0x2E, {0x10, 0x20, 0x30, 0x00}, {0x30, 0x20, 0x10, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        FshRecord pal;
        pal.type = c.type;
        // A palette record's entry count is taken from its width field.
        pal.width = 1;
        pal.data = c.entry;
        const auto bm = decodeOne({fshBitmapRecord(0x7B, 1, 1, {0}), pal});
        EXPECT_EQ(bm.paletteType, c.type);
        EXPECT_FALSE(bm.paletteFromGlobal);
        EXPECT_THAT(bm.palette, ElementsAre(c.rgba));
        EXPECT_THAT(bm.rgba, ElementsAreArray(c.rgba));
    }
}

TEST(Fsh, PaletteRecordReadsWhatItsDataHolds)
{
    // A record declaring 2 entries over data for 300 reads 256 of them.
    std::vector<Rgba> many(300, kGrey);
    many[255] = kBlue;
    auto pal = fshPaletteRecord(0x24, many);
    // The declared count is smaller than the data. The data decides, up to 256 entries, so index
    // 255 finds the blue entry.
    pal.width = 2;
    auto bm = decodeOne({fshBitmapRecord(0x7B, 1, 1, {255}), pal});
    EXPECT_EQ(bm.palette.size(), 256u);
    EXPECT_THAT(bm.rgba, ElementsAreArray(kBlue));

    // 32-bit palettes declaring 255 over 256 stored entries make the last clear.
    std::vector<Rgba> full(256, kRed);
    for (uint16_t declared : {255, 256}) {
        SCOPED_TRACE(declared);
        auto p = fshPaletteRecord(0x2A, full);
        p.width = declared;
        bm = decodeOne({fshBitmapRecord(0x7B, 2, 1, {254, 255}), p});
        // Only index 255 is affected: it is clear when 255 are declared and opaque when 256 are.
        EXPECT_THAT(bm.rgba, ElementsAre(255, 0, 0, 255, 255, 0, 0, declared == 255 ? 0 : 255));
    }

    auto shortPal = fshPaletteRecord(0x24, std::vector<Rgba>(3, kRed));
    // The opposite case fails: 4 declared 24-bit entries need 12 bytes, but the record holds 9.
    shortPal.width = 4;
    EXPECT_THAT([&] { decodeOne({fshBitmapRecord(0x7B, 1, 1, {0}), shortPal}); },
                throwsFormat("FSH palette 0x24: 4 entries exceed record"));
}

TEST(Fsh, FourBitRowsContinueMidByte)
{
    const std::vector<uint8_t> indices = {0, 1, 2, 3, 4, 5}; // 3 x 2
    const std::vector<Rgba> colours = {kRed, kGreen, kBlue, kGrey, {1, 2, 3, 4}, {5, 6, 7, 8}};
    const auto bm = decodeOne({fshBitmapRecord(0x7A, 3, 2, fshPackNibbles(indices)), fshPaletteRecord(0x2A, colours)});
    // High nibble first. With width 3, row 0 is 0, 1, 2 and row 1 begins in the low nibble of
    // 0x23, because rows are not padded to whole bytes.
    EXPECT_EQ(fshPackNibbles(indices), (std::vector<uint8_t>{0x01, 0x23, 0x45}));
    EXPECT_EQ(bm.indices, indices);
    std::vector<uint8_t> expected;
    for (const auto& c : colours)
        expected.insert(expected.end(), c.begin(), c.end());
    EXPECT_EQ(bm.rgba, expected);
}

TEST(Fsh, PaletteChoice)
{
    const std::vector<Rgba> two = {kRed, kGreen};
    const std::vector<Rgba> globalFour = {kBlue, kBlue, kBlue, kGrey};
    struct Case {
        const char* what;
        std::vector<uint8_t> indices;
        bool chainPalette;
        std::vector<Rgba> global;
        uint8_t paletteType; // expected
        std::string error;   // expected, or ""
    };
    // The own palette wins when it covers every index. Otherwise the global palette is used if it
    // covers them. If the chain had its own palette and neither fits, the error names the bad
    // index and the own palette's size. Without an own palette, any failure reports a missing
    // palette, even when a global palette exists but is too small.
    const Case cases[] = {
        {"own palette covers the indices", {0, 1}, true, globalFour, 0x24, ""},
        {"own palette too small, global fits", {0, 3}, true, globalFour, kGlobalPaletteType, ""},
        {"own palette too small, global too", {0, 7}, true, globalFour, 0, "FSH palette index 7 >= 2"},
        {"own palette too small, no global", {2, 0}, true, {}, 0, "FSH palette index 2 >= 2"},
        {"no own palette, global fits", {3, 3}, false, globalFour, kGlobalPaletteType, ""},
        {"no palette anywhere", {0, 0}, false, {}, 0, "FSH paletted bitmap without palette"},
        {"no own palette, global too small", {0, 4}, false, globalFour, 0, "FSH paletted bitmap without palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty vector means no global palette is set.
        ScopedGlobalPalette global(c.global);
        std::vector<FshRecord> chain = {fshBitmapRecord(0x7B, 2, 1, c.indices)};
        if (c.chainPalette)
            chain.push_back(fshPaletteRecord(0x24, two));
        if (!c.error.empty()) {
            EXPECT_THAT([&] { decodeOne(chain); }, throwsFormat(c.error));
            continue;
        }
        const auto bm = decodeOne(chain);
        EXPECT_EQ(bm.paletteType, c.paletteType);
        EXPECT_EQ(bm.paletteFromGlobal, c.paletteType == kGlobalPaletteType);
        // The expected palette follows the decoded flag, so the pixel check holds for both
        // sources.
        const auto& pal = bm.paletteFromGlobal ? c.global : two;
        EXPECT_EQ(bm.palette, pal);
        EXPECT_EQ(bm.indices, c.indices);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_THAT(std::vector<uint8_t>(bm.rgba.begin() + 4 * i, bm.rgba.begin() + 4 * i + 4),
                        ElementsAreArray(pal[c.indices[i]]));
    }
}

TEST(Fsh, EmptyPalettedImageNeedsNoPalette)
{
    // With no global palette at all, a paletted image of zero width or zero height still decodes,
    // because there are no indices to look up.
    ScopedGlobalPalette none({});
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}}) {
        const auto bm = decodeOne({fshBitmapRecord(0x7B, uint16_t(w), uint16_t(h), {})});
        EXPECT_TRUE(bm.rgba.empty());
        EXPECT_TRUE(bm.indices.empty());
    }
}

TEST(Fsh, OnlyTheFirstBitmapAndFirstPaletteOfAChainCount)
{
    const std::vector<Rgba> first = {kRed}, second = {kGreen, kBlue};
    // The second bitmap and second palette are ignored, and a trailing empty record of type 0x55
    // does not stop decoding.
    const auto bm = decodeOne({fshBitmapRecord(0x7B, 1, 1, {0}), fshCommentRecord("x"),
                               fshBitmapRecord(0x7D, 1, 1, {1, 2, 3, 4}), fshPaletteRecord(0x24, first),
                               fshPaletteRecord(0x2A, second), FshRecord{0x55, 0, 0, 0, 0, 0, 0, {}, {}}});
    EXPECT_EQ(bm.type, 0x7B);
    EXPECT_EQ(bm.palette, first);
    EXPECT_THAT(bm.rgba, ElementsAreArray(kRed));
}

TEST(Fsh, DirectoryAndComments)
{
    const std::vector<Rgba> pal = {kRed, kGreen};
    std::string text = "made by hand";
    // Text after an embedded NUL is dropped from the comment.
    text += '\0';
    text += "hidden";
    const FshEntrySpec specs[] = {
        {"ab", {fshBitmapRecord(0x7D, 1, 1, {0, 0, 0, 0}), fshCommentRecord(text), fshCommentRecord("two")}},
        {"pal!", {fshPaletteRecord(0x24, pal), fshCommentRecord("palette")}},
        {"note", {fshCommentRecord("only a note")}},
    };
    const auto file = FshFile::parse(fshFile(specs, "GIM"));
    EXPECT_EQ(file.directoryId, "GIM");
    ASSERT_EQ(file.entries.size(), 3u);
    // A two-character name is padded with NULs to its four bytes.
    EXPECT_EQ(file.entries[0].name, std::string("ab\0\0", 4));
    // Three directory entries end at 16 + 3*8 = 40, where the first chain starts.
    EXPECT_EQ(file.entries[0].offset, 16u + 24u);
    EXPECT_EQ(file.entries[0].firstType, 0x7D);
    EXPECT_THAT(file.entries[0].comments, ElementsAre("made by hand", "two"));
    // An entry whose chain starts with a palette has no bitmap. A comment-only entry reports type
    // 0x70, the comment record type.
    EXPECT_EQ(file.entries[1].firstType, 0x24);
    EXPECT_FALSE(file.entries[1].bitmap);
    EXPECT_THAT(file.entries[1].comments, ElementsAre("palette"));
    EXPECT_EQ(file.entries[2].firstType, 0x70);
    EXPECT_FALSE(file.entries[2].bitmap);
    EXPECT_THAT(file.entries[2].comments, ElementsAre("only a note"));
    // declaredSize is read back from the header and equals the file size the writer produced.
    EXPECT_EQ(file.declaredSize, fshFile(specs, "GIM").size());
}

TEST(Fsh, HeaderFieldsAndMipLevels)
{
    struct Case {
        uint16_t width, height;
        unsigned declared;
        size_t extraBytes;
        uint8_t mips;
    };
    // Each level halves both sides, stopping at 1. For 4x4, levels 2x2 (4 bytes) and 1x1 (1 byte)
    // need 5 extra bytes, so 4 bytes give one level. A level is counted only if its bytes are
    // present and it was declared, and no level is counted once 1x1 has been reached.
    const Case cases[] = {
        {4, 4, 2, 4 + 1, 2},  // 2x2 and 1x1 present
        {4, 4, 2, 4, 1},      // 1x1 missing
        {4, 4, 5, 4 + 1, 2},  // no level below 1x1
        {4, 1, 3, 2 + 1, 2},  // halving never goes below 1
        {4, 4, 0, 100, 0},    // none declared
        {1, 1, 7, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " declared " << c.declared);
        auto rec = fshBitmapRecord(0x7B, c.width, c.height, std::vector<uint8_t>(size_t{c.width} * c.height + c.extraBytes, 0));
        rec.centreX = 3;
        rec.centreY = 4;
        rec.posX = 5;
        // The top 4 bits of posY declare the mip count and the low 12 bits hold the position. posY
        // is returned whole, flag bits included.
        rec.posY = static_cast<uint16_t>((c.declared << 12) | 6);
        std::vector<Rgba> pal = {kRed};
        const auto bm = decodeOne({rec, fshPaletteRecord(0x24, pal)});
        EXPECT_EQ(bm.mipLevels, c.mips);
        EXPECT_EQ(bm.centreX, 3);
        EXPECT_EQ(bm.centreY, 4);
        EXPECT_EQ(bm.posX, 5);
        EXPECT_EQ(bm.posY, rec.posY);
    }
}

TEST(Fsh, ChainLayoutRules)
{
    // A chain's zero-link last record reaches to the end of the data, so its
    // palette reads entries past the record it was written as.
    {
        std::vector<Rgba> one = {kRed};
        auto chain = fshChain(std::vector<FshRecord>{fshBitmapRecord(0x7B, 2, 1, {0, 200}), fshPaletteRecord(0x24, one)});
        std::vector<uint8_t> data = chain;
        // Adds room for 255 more 3-byte entries after the one written entry. Entry 0 starts 3
        // bytes before chain.size(), so entry 200 lies at chain.size() - 3 + 600.
        data.resize(chain.size() + 3 * 255, 0);
        data[chain.size() + 3 * 199] = 0x42; // entry 200
        const auto bm = decodeFshBitmap(data, 0, chain.size(), false);
        EXPECT_EQ(bm.palette.size(), 256u);
        EXPECT_THAT(bm.rgba, ElementsAre(255, 0, 0, 255, 0x42, 0, 0, 255));
    }
    // A first record with a link runs past the next entry's offset; entries
    // may also share one chain.
    {
        std::vector<Rgba> one = {kGreen};
        auto bitmap = fshBitmapRecord(0x7B, 2, 1, {0, 0});
        // Bytes 10.. of the bitmap header double as an empty comment record
        // that another entry points at.
        bitmap.centreY = 0x70;
        const auto chain = fshChain(std::vector<FshRecord>{bitmap, fshPaletteRecord(0x24, one)});
        // Four directory entries end at 16 + 32 = 48.
        const uint32_t start = 16 + 4 * 8;
        // The bitmap record is 16 header bytes plus 2 pixel bytes, so the palette record starts at
        // start + 18.
        const FshDirEntry dir[] = {{"bmp", start}, {"mid", start + 10}, {"pal", start + 18}, {"same", start}};
        const auto file = FshFile::parse(fshFileRaw(dir, chain));
        ASSERT_TRUE(file.entries[0].bitmap);
        EXPECT_THAT(file.entries[0].bitmap->rgba, ElementsAre(0, 255, 0, 255, 0, 255, 0, 255));
        EXPECT_EQ(file.entries[1].firstType, 0x70);
        EXPECT_THAT(file.entries[1].comments, ElementsAre(""));
        EXPECT_EQ(file.entries[2].firstType, 0x24);
        EXPECT_FALSE(file.entries[2].bitmap);
        // An entry sharing the first entry's offset decodes to the same pixels.
        EXPECT_EQ(file.entries[3].bitmap->rgba, file.entries[0].bitmap->rgba);
    }
}

TEST(Fsh, ChainBudget)
{
    auto chainOf = [](size_t records) {
        std::vector<FshRecord> chain = {fshBitmapRecord(0x7D, 1, 1, {1, 2, 3, 4})};
        while (chain.size() < records)
            chain.push_back(fshCommentRecord(""));
        return oneEntry(chain);
    };
    // A chain of 65 records is accepted and 66 is rejected, which fixes the limit exactly.
    EXPECT_NO_THROW(FshFile::parse(chainOf(65)));
    auto tooLong = chainOf(66);
    EXPECT_THAT([&] { FshFile::parse(tooLong); }, throwsFormat("FSH record chain too long"));
}

TEST(Fsh, RejectsDamagedFiles)
{
    // The file is 44 bytes: a 16-byte header, one 8-byte directory entry, and a 16-byte header
    // with 4 pixel bytes.
    const auto good = oneEntry({fshBitmapRecord(0x7D, 1, 1, {1, 2, 3, 4})}); // record at 24
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        auto d = good;
        std::copy(bytes.begin(), bytes.end(), d.begin() + static_cast<long>(at));
        return d;
    };
    auto withRecord = [](FshRecord r) { return oneEntry({std::move(r)}); };
    FshRecord comment = fshCommentRecord("abc");
    comment.data.push_back(0);
    auto longComment = oneEntry({comment});
    // Byte 28 lies 4 bytes into the comment record, and the comment's data there holds 4 bytes.
    longComment[24 + 4] = 5; // says 5 bytes, holds 4

    std::vector<uint8_t> fifteen(good.begin(), good.begin() + 15);
    FshRecord hop = fshCommentRecord("");
    hop.link = 10; // to 2 bytes before the end of the data
    // The link sends the next record to offset 34. Three padding bytes make the data end at 35, so
    // reading that record's 4-byte header runs past the end.
    auto cutHeader = oneEntry({hop});
    cutHeader.resize(cutHeader.size() + 3, 0);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // Five entries would need 16 + 40 bytes of header and directory, more than the 44 present.
    // Offset 23 falls inside the directory, and 44 is the end of the data. Link 7 is below the
    // minimum of 8, and link 21 reaches 45. Offset 38 leaves only 6 bytes for a zero-link record.
    // Link 12 is shorter than the 16-byte bitmap header.
    const Case cases[] = {
        {"15 bytes", fifteen, "not a SHPI file"},
        {"wrong magic", patched(0, {'S', 'H', 'P', 'J'}), "not a SHPI file"},
        {"count beyond the data", patched(8, {5}), "SHPI entry count 5 implausible"},
        {"offset inside directory", patched(20, {23}), "SHPI entry 'img ' offset 23 out of range"},
        {"offset at the end", patched(20, {44}), "SHPI entry 'img ' offset 44 out of range"},
        {"link below 8", patched(25, {7}), "FSH record at 24 has bad length"},
        {"link past the data", patched(25, {21}), "FSH record at 24 has bad length"},
        {"record header cut short", cutHeader, "read of 4 bytes at 34 past end (35)"},
        {"zero-link record under 8 bytes", patched(20, {38}), "FSH record at 38 has bad length"},
        {"record shorter than header", patched(25, {12}), "FSH record at 24 shorter than header"},
        {"comment past record", longComment, "FSH comment exceeds record"},
        {"0xEF is not a comment", patched(24, {0xEF}), "FSH unknown record type 0xEF at 24"},
        {"pixels cut short", withRecord(fshBitmapRecord(0x7B, 4, 4, std::vector<uint8_t>(15))),
         "FSH bitmap 4x4 type 0x7B truncated"},
        // Sizes from the header must not wrap or allocate before the check.
        {"huge 8-bit header", withRecord(fshBitmapRecord(0x7B, 65535, 65535, {1, 2, 3})),
         "FSH bitmap 65535x65535 type 0x7B truncated"},
        {"huge 32-bit header", withRecord(fshBitmapRecord(0x7D, 65535, 65535, {1, 2, 3, 4})),
         "FSH bitmap 65535x65535 type 0x7D truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { FshFile::parse(c.bytes); }, throwsFormat(c.message));
    }

    // The fields are the magic, a size of 16, a count of 0 and a zero directory id.
    const std::vector<uint8_t> empty = {'S', 'H', 'P', 'I', 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(FshFile::parse(empty).entries.empty());
    auto one = empty;
    // One entry would need 24 bytes, but the file has 16.
    one[8] = 1;
    EXPECT_THAT([&] { FshFile::parse(one); }, throwsFormat("SHPI entry count 1 implausible"));
    EXPECT_FALSE(FshFile::isFsh(fifteen));
    EXPECT_TRUE(FshFile::isFsh(empty));
}

TEST(Fsh, DecodeSingleChain)
{
    std::vector<Rgba> pal = {kRed};
    const auto palChain = fshChain(std::vector<FshRecord>{fshPaletteRecord(0x24, pal)});
    EXPECT_THAT([&] { decodeFshBitmap(palChain, 0, palChain.size(), false); },
                throwsFormat("FSH record at 0 is not a bitmap (type 0x24)"));
    // Both a start at the end of the data and an end past it are out of range.
    EXPECT_THAT([&] { decodeFshBitmap(palChain, 4, 4, false); }, throwsFormat("FSH record at 4 out of range"));
    EXPECT_THAT([&] { decodeFshBitmap(palChain, 0, palChain.size() + 1, false); },
                throwsFormat("FSH record at 0 out of range"));
    const auto bmChain = fshChain(std::vector<FshRecord>{fshBitmapRecord(0x7F, 1, 1, {1, 2, 3})});
    std::vector<uint8_t> data(5, 0xAA);
    data.insert(data.end(), bmChain.begin(), bmChain.end());
    // Offsets are absolute within the data: the chain after five filler bytes decodes at 5, and
    // its B, G, R bytes become {3,2,1,255}.
    EXPECT_THAT(decodeFshBitmap(data, 5, data.size(), false).rgba, ElementsAre(3, 2, 1, 255));
}

TEST(Fsh, PaletteRecordRuns)
{
    const std::vector<Rgba> a = {kRed, kGreen};
    const std::vector<Rgba> b = {kBlue};
    const auto first = palRunRecord(0x24, 2, fshPaletteBytes(0x24, a));
    const auto junk = palRunRecord(0x7B, 1, std::vector<uint8_t>(4, 9));
    const auto damaged = palRunRecord(0x2A, 3, fshPaletteBytes(0x2A, b)); // declares more than it holds
    const auto second = palRunRecord(0x2A, 1, fshPaletteBytes(0x2A, b));
    std::vector<uint8_t> data(3, 0);
    for (const auto* rec : {&first, &junk, &damaged, &second})
        data.insert(data.end(), rec->begin(), rec->end());

    // The scan starts at offset 3. A record that is not a palette, and a palette declaring more
    // entries than it holds, are both skipped without ending the run, so 'second' still adds blue.
    EXPECT_THAT(fshPaletteRecordsAt(data, 3, data.size()), ElementsAre(kRed, kGreen, kBlue));
    // The run stops before a record that would start past end.
    EXPECT_THAT(fshPaletteRecordsAt(data, 3, 3 + first.size() + 15), ElementsAre(kRed, kGreen));
    // Fifteen bytes are too few for a record, so nothing is read.
    EXPECT_TRUE(fshPaletteRecordsAt(data, data.size() - 15, data.size()).empty());
    // A start past the data gives an empty result instead of an error.
    EXPECT_TRUE(fshPaletteRecordsAt(data, data.size() + 100, SIZE_MAX).empty());

    // A length of 15 or less: the entries run to the end of the data and the run stops.
    auto open = palRunRecord(0x24, 0, fshPaletteBytes(0x24, std::vector<Rgba>(300, kGrey)), 1);
    open.insert(open.end(), second.begin(), second.end());
    // The open record supplies 300 entries, which are cut to 256. The record after it is not
    // reached.
    EXPECT_EQ(fshPaletteRecordsAt(open, 0, open.size()).size(), 256u);

    // At most 32 records are visited.
    std::vector<uint8_t> many;
    for (int i = 0; i < 40; ++i)
        many.insert(many.end(), second.begin(), second.end());
    // Each record adds one entry, so 40 records yield 32.
    EXPECT_EQ(fshPaletteRecordsAt(many, 0, many.size()).size(), 32u);
}

TEST(Fsh, SyntheticTreeArtParses)
{
    ScopedGlobalPalette none({});
    const auto& root = sharedTree();
    struct Case {
        const char* path;
        size_t entries;
    };
    for (const Case& c : {Case{"INGAME/MISC/MISC8.FSH", 18}, Case{"INGAME/MISC/MISC16.FSH", 12}, Case{"FE/MAUS.FSH", 1},
                         Case{"FE/ART/SYNBACK.FSH", 1}}) {
        SCOPED_TRACE(c.path);
        const auto path = vd26::findCaseInsensitive(root, c.path);
        ASSERT_FALSE(path.empty());
        const auto file = FshFile::parse(vd26::readFile(path));
        ASSERT_EQ(file.entries.size(), c.entries);
        for (const auto& e : file.entries) {
            ASSERT_TRUE(e.bitmap) << e.name;
            // Every entry decodes to exactly width x height RGBA pixels.
            EXPECT_EQ(e.bitmap->rgba.size(), size_t{e.bitmap->width} * e.bitmap->height * 4);
        }
    }
}

TEST(Fsh, PackedPixelData)
{
    std::vector<uint8_t> idx(16 * 16);
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = static_cast<uint8_t>(i % 3);
    const std::vector<Rgba> pal = {kRed, kGreen, kBlue};
    auto plainRec = fshBitmapRecord(0x7B, 16, 16, idx);
    // Declares 4 mip levels: 8x8, 4x4, 2x2 and 1x1, which take 64, 16, 4 and 1 bytes after the 256
    // base bytes.
    plainRec.posY = 4 << 12;
    plainRec.data.resize(idx.size() + 64 + 16 + 4 + 1, 0); // every mip level present
    const auto plain = decodeOne({plainRec, fshPaletteRecord(0x24, pal)});
    EXPECT_EQ(plain.mipLevels, 4);

    auto packedRec = plainRec;
    // The high type bit marks RefPack-compressed pixel data. It is removed from the reported type
    // and shows up as packed = 1.
    packedRec.type |= 0x80;
    packedRec.data = refpackCompress(plainRec.data);
    const auto packed = decodeOne({packedRec, fshPaletteRecord(0x24, pal)});
    EXPECT_EQ(packed.type, 0x7B);
    EXPECT_EQ(packed.packed, 1);
    EXPECT_EQ(packed.mipLevels, 0); // not counted for packed data
    EXPECT_EQ(packed.rgba, plain.rgba);

    struct Case {
        const char* what;
        FshRecord record;
        std::string message;
    };
    auto packedOf = [](uint8_t type, uint16_t w, uint16_t h, const std::vector<uint8_t>& pixels) {
        return fshBitmapRecord(static_cast<uint8_t>(type | 0x80), w, h, refpackCompress(pixels));
    };
    auto cut = packedOf(0x7D, 2, 2, std::vector<uint8_t>(16, 7));
    cut.data.pop_back();
    auto shortAndCut = packedOf(0x7D, 2, 2, std::vector<uint8_t>(15, 7));
    shortAndCut.data.pop_back();
    // A 2x2 argb8888 image needs 16 bytes, so unpacking to 15 is too small. A 65535-square header
    // cannot be met by 64 bytes. Type 0xFD over raw bytes fails to read as RefPack. Dropping the
    // last byte of the stream truncates it.
    const Case cases[] = {
        {"unpacks short", packedOf(0x7D, 2, 2, std::vector<uint8_t>(15, 7)), "FSH compressed bitmap too small"},
        {"huge header", packedOf(0x7D, 65535, 65535, std::vector<uint8_t>(64, 7)), "FSH compressed bitmap too small"},
        {"not packed at all", fshBitmapRecord(0xFD, 1, 1, {1, 2, 3, 4, 5, 6}), "not RefPack"},
        {"damaged stream", cut, "RefPack: truncated input"},
        // The stream is unpacked before its size is compared with level 0.
        {"damaged stream that also claims too little", shortAndCut, "RefPack: truncated input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { decodeOne({c.record}); }, throwsFormat(c.message));
    }
}

namespace {

// Decodes a PNG with libpng's simplified reader into RGBA8.
std::vector<uint8_t> readPng(const std::vector<uint8_t>& png, uint32_t& width, uint32_t& height)
{
    // The simplified libpng API needs a zeroed png_image with its version set before reading.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE gives the buffer size for the RGBA format just chosen, and a row stride of 0
    // means rows are packed tightly. On failure an empty vector is returned and width and height
    // are left untouched.
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return {};
    width = image.width;
    height = image.height;
    return rgba;
}

} // namespace

TEST(Fsh, DecodedEntriesSurviveAPngRoundTrip)
{
    std::vector<Rgba> colours;
    for (unsigned i = 0; i < 35; ++i)
        colours.push_back({uint8_t(i * 7), uint8_t(255 - i * 5), uint8_t(i * i), uint8_t(i % 2 ? 255 : i * 3)});
    std::vector<uint8_t> idx(35);
    // Indices stay below 16, so the same list fits the 4-bit entry as well as the 8-bit one.
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = static_cast<uint8_t>(i % 16);
    std::vector<FshEntrySpec> specs;
    for (uint8_t t : {0x6D, 0x78, 0x7D, 0x7E, 0x7F})
        specs.push_back({fshTypeName(t), {fshBitmapRecord(t, 7, 5, fshEncodeDirect(t, colours))}});
    specs.push_back({"pal4", {fshBitmapRecord(0x7A, 7, 5, fshPackNibbles(idx)), fshPaletteRecord(0x2A, colours)}});
    specs.push_back({"pal8", {fshBitmapRecord(0x7B, 7, 5, idx), fshPaletteRecord(0x2E, colours)}});
    const auto file = FshFile::parse(fshFile(specs));
    for (const auto& e : file.entries) {
        SCOPED_TRACE(e.name);
        const auto& bm = *e.bitmap;
        uint32_t w = 0, h = 0;
        const auto back = readPng(encodePng(bm.width, bm.height, bm.rgba), w, h);
        EXPECT_EQ(w, bm.width);
        EXPECT_EQ(h, bm.height);
        // Decoding the PNG must return exactly the RGBA the FSH decoder produced, alpha included.
        EXPECT_EQ(back, bm.rgba);
    }
}

TEST(Fsh, EntriesSharingAChainDecodeItOnceWithinABudget)
{
    // One 256 x 256 8-bit bitmap and its palette, named by n entries.
    std::vector<Rgba> grey(256);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 255};
    std::vector<uint8_t> pixels(256 * 256);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    // The chain holds a 256 x 256 8-bit bitmap and a palette, which decode to 262144 RGBA bytes
    // per entry.
    const auto chain = fshChain(std::vector<FshRecord>{fshBitmapRecord(0x7B, 256, 256, pixels), fshPaletteRecord(0x24, grey)});
    auto sharing = [&](size_t n) {
        // Every entry points just past the directory, at 16 + 8n, so all of them share the one
        // chain.
        const uint32_t start = static_cast<uint32_t>(16 + 8 * n);
        std::vector<FshDirEntry> dir;
        for (size_t i = 0; i < n; ++i)
            dir.push_back({fmt::format("e{:03}", i % 1000), start});  // four bytes, no NUL
        return fshFileRaw(dir, chain);
    };

    const auto few = sharing(3);
    resetLargestAllocation();
    const auto file = FshFile::parse(few);
    // With three entries, no single allocation may exceed four times the file size of about 66 KB,
    // which leaves room for one 256 KB image.
    EXPECT_LE(largestAllocation(), 4 * few.size());
    ASSERT_EQ(file.entries.size(), 3u);
    for (const auto& e : file.entries) {
        ASSERT_TRUE(e.bitmap);
        EXPECT_EQ(e.bitmap->rgba, file.entries[0].bitmap->rgba);
        EXPECT_EQ(e.bitmap->indices, pixels);
    }

    // 2000 entries in 82 KB would decode to 657 MB.
    const auto many = sharing(2000);
    resetLargestAllocation();
    // Three 256 x 256 RGBA images would total 786432 bytes per three entries, and 2000 entries far
    // exceed the 67108864-byte (64 MiB) cap. The error names the entry and the file size.
    EXPECT_THAT([&] { FshFile::parse(many); },
                ThrowsMessage<FormatError>(testing::MatchesRegex(
                    "SHPI entry 'e[0-9]+': images decode to more than 67108864 bytes from a [0-9]+-byte file")));
    // The cap must trip before any image is decoded, so the largest allocation stays near the size
    // of the directory data.
    EXPECT_LE(largestAllocation(), 8 * many.size());  // the directory's entries, not the images
}
