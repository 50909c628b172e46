// Kit and face textures from small paletted FSH files in a tree of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/format_error.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/fcdb.hpp"
#include "presentation/match/kits.hpp"

namespace vd26::presentation {
namespace {

using synthtree::FshEntrySpec;
using formats::Rgba;

// Palette index i draws (i, 255 - i, 42).
Rgba colourOf(uint8_t i)
{
    // Alpha is always 255, so every palette entry is opaque; any see-through pixel in the face
    // tests comes from how the code under test treats an index, not from the palette.
    return {i, static_cast<uint8_t>(255 - i), 42, 255};
}

// Builds n entries, where entry i is colourOf(i). The default 256 covers every one-byte index, and
// fourBit asks for only 16.
std::vector<Rgba> palette(size_t n = 256)
{
    std::vector<Rgba> p;
    for (size_t i = 0; i < n; ++i)
        p.push_back(colourOf(static_cast<uint8_t>(i)));
    return p;
}

// An entry whose bitmap holds one index byte per pixel, exactly as passed, followed by a full
// 256-entry palette record. The tests call this kind 8-bit, and index 255 shows the layer beneath.
FshEntrySpec paletted(std::string name, uint16_t w, uint16_t h, std::vector<uint8_t> indices)
{
    return {std::move(name), {synthtree::fshBitmapRecord(0x7B, w, h, std::move(indices)),
                              synthtree::fshPaletteRecord(0x2A, palette())}};
}

// Two indices are packed per byte by fshPackNibbles and paired with a 16-entry palette, so each
// index must be in 0..15.
FshEntrySpec fourBit(std::string name, uint16_t w, uint16_t h, const std::vector<uint8_t>& indices)
{
    return {std::move(name), {synthtree::fshBitmapRecord(0x7A, w, h, synthtree::fshPackNibbles(indices)),
                              synthtree::fshPaletteRecord(0x2A, palette(16))}};
}

// Height is derived as pixels.size() / w; for example, two pixels at w = 2 give a 2 × 1 image. It
// has no palette record, and the tests expect such entries to be dropped or passed over.
FshEntrySpec direct(std::string name, std::vector<Rgba> pixels, uint16_t w)
{
    return {std::move(name), {synthtree::fshBitmapRecord(0x7D, w, static_cast<uint16_t>(pixels.size() / w),
                                                        synthtree::fshEncodeDirect(0x7D, pixels))}};
}

// One filled colour for a w × h layer.
FshEntrySpec solid(std::string name, uint8_t index, uint16_t w = 4, uint16_t h = 1)
{
    // size_t{w} makes w × h multiply in size_t rather than int. The default 4 × 1 matches the face
    // strips that writeFaces uses.
    return paletted(std::move(name), w, h, std::vector<uint8_t>(size_t{w} * h, index));
}

std::vector<uint8_t> pixelsOf(std::initializer_list<uint8_t> indices)
{
    // Expected RGBA bytes for a row of indices, four bytes a pixel. For example, {3, 2, 1} gives
    // 3, 252, 42, 255, then 2, 253, 42, 255, then 1, 254, 42, 255.
    std::vector<uint8_t> out;
    for (const uint8_t i : indices) {
        const Rgba c = colourOf(i);
        out.insert(out.end(), {c[0], c[1], c[2], 255});
    }
    return out;
}

// The index that 8-bit face layers leave see-through, as the "index 255" transparency case shows.
constexpr uint8_t kClear = 255;

// Members are built in declaration order: the temp dir first, then the tree writer, the game data
// and the kit textures, all on the same path. kits keeps what it has read, so cases that rewrite
// files build a fresh KitTextures.
class Kits : public testing::Test {
protected:
    fixtures::TempDir dir;
    synthtree::TreeBuilder tree{dir.path()};
    GameData data{dir.path()};
    KitTextures kits{data};

    // Writes stem + ".FSH" under INGAME/PLAYER/TEXTURES, the same path the missing-file messages
    // name.
    void write(const std::string& stem, const std::vector<FshEntrySpec>& entries)
    {
        tree.file("INGAME/PLAYER/TEXTURES/" + stem + ".FSH", synthtree::fshFile(entries));
    }

    // Face strips whose right choice for {face 10, hair -1, facialHair 6}
    // shows one pixel each over a base layer; every wrong choice would cover
    // the whole face.
    void writeFaces(const std::string& strips, const std::string& base)
    {
        // The base uses index 5. Each decoy (fa00, hr00, fh05) is a solid index 99 over all four
        // pixels, so picking it would turn the whole face 99. The right strips each show one
        // index, 10, 20 or 30, in their own column.
        write("COM_30", {solid(base, 5)});
        write(strips, {solid("fa00", 99), paletted("fa01", 4, 1, {10, kClear, kClear, kClear}),
                       solid("hr00", 99), paletted("hr12", 4, 1, {kClear, 20, kClear, kClear}),
                       solid("fh05", 99), paletted("fh00", 4, 1, {kClear, kClear, 30, kClear})});
    }
};

// With these values the expected shape names (fa01, hr12, fh00) differ from the plain numbers in
// the look, so a literal lookup would pick a decoy.
const Look kOddLook{.keyLow = 0, .aux = 0, .hair = -1, .facialHair = 6, .face = 10, .shirtNumber = 0};

TEST_F(Kits, FileNames)
{
    // Only kit 12 has a home file, so only that request gets the H suffix. Kit 13 falls back to A,
    // and 7 shows the number padded to three digits.
    write("PK012H", {solid("shrt", 1)});
    write("PK999C", {solid("shrt", 1)});
    EXPECT_EQ(kits.kitFile(12, false), "PK012H");
    EXPECT_EQ(kits.kitFile(12, true), "PK012A");
    EXPECT_EQ(kits.kitFile(13, false), "PK013A"); // no home file
    EXPECT_EQ(kits.kitFile(7, true), "PK007A");

    // Each tuple is (kit, suffix, expected name). The negative kits and kit 7 check how the number
    // is mapped to a file, not just how it is formatted.
    const std::tuple<int, int, const char*> keepers[] = {
        {-1, 10, "GK05_30"}, {7, 70, "GK01_70"}, {0, 30, "GK00_30"}, {5, 90, "GK05_90"}, {-12, 0, "GK00_0"}};
    for (const auto& [kit, suffix, name] : keepers)
        EXPECT_EQ(kits.gkKitFile(kit, suffix), name) << kit << " " << suffix;

    // Kits 5 and -3 both resolve to the PK999C written above.
    EXPECT_EQ(kits.officialKitFile(5), "PK999C");
    EXPECT_EQ(kits.officialKitFile(-3), "PK999C");
    EXPECT_EQ(kits.officialKitFile(0), "PK026A"); // PK999B is absent
    EXPECT_EQ(kits.officialKitFile(7), "PK026A");
}

TEST(Look, CopiesTheAppearanceValues)
{
    // lookA and lookB arrive as keyLow and aux; the other four fields carry over unchanged.
    formats::FcdbPlayer p;
    p.lookA = 3;
    p.lookB = 2;
    p.hair = 15;
    p.facialHair = 7;
    p.face = 31;
    p.shirtNumber = 200;
    EXPECT_EQ(lookOf(p), (Look{.keyLow = 3, .aux = 2, .hair = 15, .facialHair = 7, .face = 31, .shirtNumber = 200}));
}

TEST_F(Kits, ImagesOfKitAndCommonFiles)
{
    // "cap" (padded with NULs) and "cap " trim to one name.
    write("PK012A", {solid("cap", 1), solid("cap ", 2), direct("rgbx", {{1, 2, 3, 4}}, 1), solid("sock", 4)});
    write("COM_30", {solid("sock", 50), solid("boot", 51), direct("grad", {{9, 9, 9, 9}}, 1)});
    // Look{} is enough here because PK012A's tree has no face strips to compose.
    const auto images = kits.imagesFor("PK012A", 30, Look{});
    std::vector<std::string> names;
    for (const auto& [name, image] : images)
        names.push_back(name);
    // The names come back in sorted order, and the kit's images and the common file's images are
    // merged under one set of names.
    EXPECT_THAT(names, testing::ElementsAre("boot", "cap", "sock"));
    EXPECT_EQ(images.at("cap").pixels, pixelsOf({1, 1, 1, 1}));
    EXPECT_EQ(images.at("sock").pixels, pixelsOf({4, 4, 4, 4})); // the kit's own
    // No boot exists in the kit, so the common file's 4-wide boot fills the gap.
    EXPECT_EQ(images.at("boot").width, 4u);
}

TEST_F(Kits, ShirtBacksMirroredWhereTheKitHasNone)
{
    // kit holds the entries written to PK001A, twins the mirrored names expected, and hjbx that
    // twin's expected pixels, left empty when it need not be checked.
    struct Case { const char* what; std::vector<FshEntrySpec> kit; std::vector<std::string> twins; std::vector<uint8_t> hjbx; };
    // Backs are mirrored left to right: {1, 2, 3} becomes {3, 2, 1}, and the direct-colour back's
    // two pixels swap as raw RGBA. A kit that already has hjbx keeps it unchanged.
    const Case cases[] = {
        {"no back: no twin", {solid("shrt", 1)}, {}, {}},
        {"a paletted back", {paletted("hjbk", 3, 1, {1, 2, 3})}, {"hjbx"}, pixelsOf({3, 2, 1})},
        {"its own twin stays", {paletted("hjbk", 3, 1, {1, 2, 3}), paletted("hjbx", 3, 1, {7, 7, 7})}, {"hjbx"},
         pixelsOf({7, 7, 7})},
        {"the back found in any case", {paletted("HJBK", 2, 1, {5, 6})}, {"hjbx"}, pixelsOf({6, 5})},
        {"a direct-colour back still gets its twin", {direct("hjbk", {{1, 2, 3, 4}, {5, 6, 7, 8}}, 2)}, {"hjbx"},
         {5, 6, 7, 8, 1, 2, 3, 4}},
        {"both sizes", {solid("mjbk", 9, 2, 2), solid("hjbk", 8, 1, 1)}, {"hjbx", "mjbx"},
         pixelsOf({8})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("PK001A", c.kit);
        // A fresh reader per case, since the fixture's kits would keep returning the first PK001A
        // it read.
        KitTextures fresh(data);
        const auto images = fresh.imagesFor("PK001A", 30, Look{});
        std::vector<std::string> twins;
        // The twin list is built in this fixed order, hjbx before mjbx, so each case lists hjbx
        // first.
        for (const char* t : {"hjbx", "mjbx"})
            if (images.contains(t))
                twins.emplace_back(t);
        EXPECT_EQ(twins, c.twins);
        if (!c.hjbx.empty()) {
            EXPECT_EQ(images.at("hjbx").pixels, c.hjbx);
        }
    }
}

TEST_F(Kits, FacesComposedFromTheLooksShapes)
{
    write("PK001A", {solid("shrt", 1)});
    writeFaces("HHIG_30", "hhdc");
    // Only HHIG_30 strips exist, so the composite named hifa appears and no mdfa is made.
    const auto images = kits.imagesFor("PK001A", 30, kOddLook);
    ASSERT_TRUE(images.contains("hifa"));
    EXPECT_FALSE(images.contains("mdfa"));
    const render::Image& face = images.at("hifa");
    EXPECT_EQ(face.width, 4u);
    EXPECT_EQ(face.height, 1u);
    // fa01, hr12 and fh00 over the base; the base's own solid colour is 5.
    EXPECT_EQ(face.pixels, pixelsOf({10, 20, 30, 5}));
    // The common file's images are there too.
    EXPECT_TRUE(images.contains("hhdc"));

    // faceComposite must give the very pixels that imagesFor put under hifa.
    EXPECT_EQ(kits.faceComposite(30, kOddLook).pixels, face.pixels);
}

TEST_F(Kits, MediumFacesAndAFaceInsteadOfTheOne)
{
    // The kit's own hifa (3) and mdfa (4) are both present, but only the HMED strips are written,
    // so only mdfa is replaced.
    write("PK001A", {solid("shrt", 1), solid("hifa", 3), solid("mdfa", 4)});
    writeFaces("HMED_30", "mhdc");
    const auto images = kits.imagesFor("PK001A", 30, kOddLook);
    EXPECT_EQ(images.at("mdfa").pixels, pixelsOf({10, 20, 30, 5})); // replaced by the composite
    EXPECT_EQ(images.at("hifa").pixels, pixelsOf({3, 3, 3, 3}));   // no high strips: the kit's stays
}

TEST_F(Kits, LayerTransparencyAndScaling)
{
    write("PK001A", {solid("shrt", 1)});
    struct Case { const char* what; std::vector<FshEntrySpec> common; std::vector<FshEntrySpec> strips; std::vector<uint8_t> pixels; };
    // Appends a fully clear fa00 and fh00 to the hair strips, so only the hair and the base decide
    // the pixels. fa00's width of 4 sets the face width.
    const auto clearFace = [](std::vector<FshEntrySpec> hair) {
        hair.push_back(paletted("fa00", 4, 1, {kClear, kClear, kClear, kClear}));
        hair.push_back(paletted("fh00", 1, 1, {kClear}));
        return hair;
    };
    // Expected outcomes: a 4-bit index 15 is painted, not treated as clear. An 8 × 2 base yields
    // its first row's even pixels 0, 2, 4, 6. A 2-wide hair doubles each pixel across 4. With no
    // usable paletted base, clear pixels come out as 16 zero bytes.
    const Case cases[] = {
        {"4-bit hair is painted everywhere", {solid("hhdc", 5)},
         clearFace({fourBit("hr00", 4, 1, {1, 2, 3, 15})}), pixelsOf({1, 2, 3, 15})},
        {"8-bit hair shows the base through index 255", {solid("hhdc", 5)},
         clearFace({paletted("hr00", 4, 1, {1, kClear, 3, kClear})}), pixelsOf({1, 5, 3, 5})},
        {"a base twice the size is sampled at every second pixel",
         {paletted("hhdc", 8, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
         clearFace({paletted("hr00", 1, 1, {kClear})}), pixelsOf({0, 2, 4, 6})},
        {"a small hair stretched over the face", {},
         clearFace({paletted("hr00", 2, 1, {7, 8})}), pixelsOf({7, 7, 8, 8})},
        {"no base and clear parts: transparent black", {solid("other", 5)},
         clearFace({paletted("hr00", 1, 1, {kClear})}), std::vector<uint8_t>(16, 0)},
        {"a direct-colour base is passed over", {direct("hhdc", {{1, 2, 3, 4}}, 1)},
         clearFace({paletted("hr00", 1, 1, {kClear})}), std::vector<uint8_t>(16, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty common list still writes COM_30, holding only "none", because a missing COM_30
        // makes imagesFor throw.
        write("COM_30", c.common.empty() ? std::vector{solid("none", 1)} : c.common);
        write("HHIG_30", c.strips);
        KitTextures fresh(data);
        EXPECT_EQ(fresh.imagesFor("PK001A", 30, Look{}).at("hifa").pixels, c.pixels);
    }
}

TEST_F(Kits, WideStripsScaleWithoutOverflow)
{
    // 39999 × 60000 is past int: the far end of the face must still take
    // pixel 59998 of the base.
    std::vector<uint8_t> wide(60000);
    // x % 250 keeps every base index below kClear, so no base pixel reads as see-through.
    for (size_t x = 0; x < wide.size(); ++x)
        wide[x] = static_cast<uint8_t>(x % 250);
    write("PK001A", {solid("shrt", 1)});
    write("COM_30", {paletted("hhdc", 60000, 1, wide)});
    // The 40000-wide clear fa00 sets the face width, and the 1 × 1 clear hair and facial hair add
    // nothing.
    write("HHIG_30", {paletted("fa00", 40000, 1, std::vector<uint8_t>(40000, kClear)),
                      paletted("hr00", 1, 1, {kClear}), paletted("fh00", 1, 1, {kClear})});
    const render::Image face = kits.faceComposite(30, Look{});
    ASSERT_EQ(face.width, 40000u);
    // 160000 bytes is 40000 × 1 pixels at four bytes each.
    ASSERT_EQ(face.pixels.size(), 160000u);
    for (const uint32_t j : {0u, 1u, 2u, 20000u, 39999u}) {
        // The reference uses 64-bit math. For j = 39999, 39999 × 60000 = 2399940000, which is past
        // INT_MAX; divided by 40000 it gives 59998, and 59998 % 250 = 248. j = 1 gives 1 and j =
        // 20000 gives 30000, hence index 0.
        const auto source = static_cast<uint8_t>(j * 60000ull / 40000 % 250);
        const Rgba c = colourOf(source);
        EXPECT_THAT(std::vector(face.pixels.begin() + 4 * j, face.pixels.begin() + 4 * j + 4),
                    testing::ElementsAre(c[0], c[1], c[2], 255)) << j;
    }
}

TEST_F(Kits, MissingFilesAndShapes)
{
    // Matches the exception's message text exactly, not just its type.
    const auto runtime = [](const std::string& text) {
        return testing::ThrowsMessage<std::runtime_error>(testing::StrEq(text));
    };
    EXPECT_THAT([&] { (void)kits.imagesFor("PK001A", 30, Look{}); },
                runtime("missing game file INGAME/PLAYER/TEXTURES/PK001A.FSH"));

    write("PK001A", {solid("shrt", 1)});
    // Asking for the strips makes imagesFor need COM_30 as well, and the error names that common
    // file.
    write("HHIG_30", {solid("fa00", 1)});
    // The face strips exist, their common file does not.
    EXPECT_THAT([&] { (void)kits.imagesFor("PK001A", 30, Look{}); },
                runtime("missing game file INGAME/PLAYER/TEXTURES/COM_30.FSH"));

    write("COM_30", {solid("hhdc", 1)});
    // FA03 is written in capitals. The prefix also differs by caller: imagesFor reports the file
    // stem HHIG_30, while faceComposite reports HHIG.
    write("HHIG_30", {solid("fa00", 1), solid("FA03", 1), solid("hr00", 1), solid("fh00", 1)});
    Look look;
    look.face = 3;
    // Face shapes are looked up letter case and all.
    EXPECT_THAT([&] { (void)kits.imagesFor("PK001A", 30, look); }, runtime("HHIG_30: shape 'fa03' missing"));
    EXPECT_THAT([&] { (void)kits.faceComposite(30, look); }, runtime("HHIG: shape 'fa03' missing"));
    // hair 4 looks up hr04, and facialHair -1 looks up fh05; each is reported once the earlier
    // shapes are found.
    look.face = 0;
    look.hair = 4;
    EXPECT_THAT([&] { (void)kits.faceComposite(30, look); }, runtime("HHIG: shape 'hr04' missing"));
    look.hair = 0;
    look.facialHair = -1;
    EXPECT_THAT([&] { (void)kits.faceComposite(30, look); }, runtime("HHIG: shape 'fh05' missing"));
}

TEST_F(Kits, FilesAreReadOnceAndFailuresNotKept)
{
    // Bytes that are not an FSH raise FormatError, and the reader must not remember this failure.
    tree.file("INGAME/PLAYER/TEXTURES/PK002A.FSH", synthtree::bytesOf("not an image"));
    EXPECT_THROW((void)kits.fshAt("PK002A"), FormatError);
    // Mended on disk, the next use reads it again; packed files are unpacked.
    tree.file("INGAME/PLAYER/TEXTURES/PK002A.FSH", synthtree::refpackCompress(synthtree::fshFile(
                                                       std::vector{solid("shrt", 1), solid("sock", 2)})));
    // Refpack-compressed content is unpacked before parsing, giving both entries.
    EXPECT_EQ(kits.fshAt("PK002A").entries.size(), 2u);

    write("COM_30", {solid("boot", 3)});
    writeFaces("HHIG_30", "hhdc");
    // This first call reads and keeps PK002A, COM_30 and HHIG_30.
    const auto first = kits.imagesFor("PK002A", 30, kOddLook);
    // Every file now reads differently; what was read stays.
    for (const char* stem : {"PK002A", "COM_30", "HHIG_30"})
        write(stem, {solid("fa00", 77), solid("hr00", 77), solid("fh00", 77), solid("boot", 77)});
    const auto second = kits.imagesFor("PK002A", 30, kOddLook);
    ASSERT_EQ(second.size(), first.size());
    for (const auto& [name, image] : first)
        EXPECT_EQ(second.at(name).pixels, image.pixels) << name;
    // kitFsh and fshAt hand back the same kept object, not copies.
    EXPECT_EQ(&kits.kitFsh("PK002A"), &kits.fshAt("PK002A"));
}

} // namespace
} // namespace vd26::presentation
