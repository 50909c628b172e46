#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/global_palette.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "formats/palette.hpp"

using testing::Each;
using testing::ElementsAre;
using namespace vd26::formats;
using namespace vd26::synthtree;
using vd26::fixtures::sharedTree;
using vd26::fixtures::ScopedGlobalPalette;

namespace {

std::vector<Rgba> ramp(size_t n)
{
    std::vector<Rgba> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 255});
    return out;
}

} // namespace

TEST(Palette, GlobalPaletteIsReplacedWhole)
{
    ScopedGlobalPalette restore({});
    EXPECT_EQ(globalPaletteSize(), 0u);
    const auto three = ramp(3);
    setGlobalPalette(three);
    EXPECT_EQ(globalPalette(), three);
    EXPECT_EQ(globalPaletteSize(), 3u);
    setGlobalPalette({});
    EXPECT_EQ(globalPaletteSize(), 0u);
}

TEST(Palette, SearchesShpiPaletteRecords)
{
    for (size_t n : {2, 16, 256}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(vd26GlobalPaletteFromPalArchive(shpiPaletteFile(ramp(n))), ramp(n));
    }
}

TEST(Palette, RawScanTakesTheFirstWindowAfterAHeader)
{
    EXPECT_TRUE(vd26GlobalPaletteFromPalArchive(std::vector<uint8_t>(15, 0)).empty());
    EXPECT_TRUE(vd26GlobalPaletteFromPalArchive(std::vector<uint8_t>(1055, 0)).empty());
    auto zeros = vd26GlobalPaletteFromPalArchive(std::vector<uint8_t>(1056, 0));
    EXPECT_EQ(zeros.size(), 256u);
    EXPECT_THAT(zeros, Each(ElementsAre(0, 0, 0, 255)));

    // The window at 32 has its header byte but no entry with a zero fourth
    // byte; the window at 100 has both (its entry 250), so it is taken.
    std::vector<uint8_t> data(1200, 0x11);
    data[21] = 0;
    data[89] = 0;
    data[1103] = 0;
    data[100] = 1;
    data[101] = 2;
    data[102] = 3;
    auto pal = vd26GlobalPaletteFromPalArchive(data);
    ASSERT_EQ(pal.size(), 256u);
    EXPECT_THAT(pal[0], ElementsAre(1, 2, 3, 255));
    EXPECT_THAT(pal[250], ElementsAre(0x11, 0x11, 0x11, 255));

    // Without a zero header byte no window qualifies.
    data[89] = 0x11;
    EXPECT_TRUE(vd26GlobalPaletteFromPalArchive(data).empty());
}

TEST(Palette, ShpiWithOneColourFallsThroughToTheRawScan)
{
    // A one-entry palette run at the end of a file whose earlier bytes hold a
    // raw table (header byte at 25, a zero fourth byte in the window at 36).
    std::vector<uint8_t> body(1100, 7);
    body[1] = 0;
    body[51] = 0; // file offset 75, the fourth byte of entry 9
    const std::vector<Rgba> one = {{200, 100, 50, 255}};
    const auto run = palRunRecord(0x01, 1, fshPaletteBytes(0x01, one), 1);
    body.insert(body.end(), run.begin(), run.end());
    const FshDirEntry entry{"pal", 24 + 1100};
    const auto file = fshFileRaw(std::span(&entry, 1), body);
    ASSERT_EQ(file[25], 0);

    const auto pal = vd26GlobalPaletteFromPalArchive(file);
    ASSERT_EQ(pal.size(), 256u);
    EXPECT_THAT(pal[0], ElementsAre(7, 7, 7, 255));
}

TEST(Palette, SyntheticTreePaletteArchive)
{
    const auto path = vd26::findCaseInsensitive(sharedTree(), "FE/PACK/PAL.PAK");
    ASSERT_FALSE(path.empty());
    const auto pal = vd26GlobalPaletteFromPalArchive(vd26::readFile(path));
    ASSERT_EQ(pal.size(), 256u);
    EXPECT_THAT(pal[0], ElementsAre(0, 0, 0, 255));
    EXPECT_THAT(pal[215], ElementsAre(255, 255, 255, 255));
}

namespace {

std::vector<uint8_t> bigOf(std::initializer_list<std::pair<const char*, std::vector<uint8_t>>> members)
{
    BigWriter w;
    for (const auto& [name, bytes] : members)
        w.add(name, bytes);
    return w.build();
}

} // namespace

TEST(Palette, SearchesPackedArchivesAndBigMembers)
{
    const auto small = shpiPaletteFile(ramp(16));
    const auto large = shpiPaletteFile(ramp(256));
    auto otherLarge = ramp(256);
    otherLarge[0] = {1, 1, 1, 255};
    std::vector<uint8_t> brokenStream = refpackCompress(large);
    brokenStream.resize(brokenStream.size() / 2);

    struct Case {
        const char* what;
        std::vector<uint8_t> archive;
        std::vector<Rgba> expected;
    };
    const Case cases[] = {
        {"packed SHPI", refpackCompress(large), ramp(256)},
        {"larger member wins", bigOf({{"a.fsh", small}, {"b.fsh", large}}), ramp(256)},
        {"ties keep the first", bigOf({{"a.fsh", large}, {"b.fsh", shpiPaletteFile(otherLarge)}}), ramp(256)},
        {"packed member of a packed archive",
         refpackCompress(bigOf({{"x.bin", std::vector<uint8_t>(40, 9)}, {"p.fsh", refpackCompress(small)}})), ramp(16)},
        {"broken member keeps earlier finds", bigOf({{"a.fsh", small}, {"z.fsh", brokenStream}, {"b.fsh", large}}),
         ramp(16)},
        {"one colour is no palette", bigOf({{"a.fsh", shpiPaletteFile(ramp(1))}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vd26GlobalPaletteFromPalArchive(c.archive), c.expected);
    }
    EXPECT_THROW(vd26GlobalPaletteFromPalArchive(brokenStream), vd26::FormatError);
}

TEST(Palette, NestedArchivesAreFollowedToABoundedDepth)
{
    auto nested = [](size_t levels) {
        auto bytes = shpiPaletteFile(ramp(16));
        for (size_t i = 0; i < levels; ++i)
            bytes = refpackCompress(bigOf({{"inner.big", bytes}}));
        return bytes;
    };
    EXPECT_EQ(vd26GlobalPaletteFromPalArchive(nested(4)), ramp(16));
    EXPECT_TRUE(vd26GlobalPaletteFromPalArchive(nested(5)).empty());
}

namespace {

// Four levels of packed archives, each holding k copies of the level below:
// a few hundred bytes that would ask for k^4 member searches.
std::vector<uint8_t> repeatedNesting(size_t k, std::vector<uint8_t> innermost)
{
    auto bytes = std::move(innermost);
    for (int level = 0; level < 4; ++level) {
        BigWriter w;
        const auto packed = refpackCompress(bytes);
        for (size_t i = 0; i < k; ++i)
            w.add("m" + std::to_string(i), packed);
        bytes = refpackCompress(w.build());
    }
    return bytes;
}

} // namespace

TEST(Palette, RepeatedMembersEndTheSearchWithinItsBudget)
{
    const auto archive = repeatedNesting(100, std::vector<uint8_t>(64, 0x33));
    EXPECT_LT(archive.size(), 4096u);
    EXPECT_TRUE(vd26GlobalPaletteFromPalArchive(archive).empty());

    // A palette at the bottom of a narrow nest is still found.
    EXPECT_EQ(vd26GlobalPaletteFromPalArchive(repeatedNesting(2, shpiPaletteFile(ramp(16)))), ramp(16));
}

TEST(Palette, RawScanOfAWorstCaseBufferIsLinear)
{
    // Every header byte zero and no fourth byte zero: each window is a
    // candidate that fails, the case a naive scan pays 256 reads for.
    std::vector<uint8_t> data(2u << 20);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (i % 4 == 1) ? 0 : 0x40;
    EXPECT_TRUE(vd26GlobalPaletteFromPalArchive(data).empty());
    data[data.size() - 1] = 0;  // the last window's last entry
    const auto pal = vd26GlobalPaletteFromPalArchive(data);
    ASSERT_EQ(pal.size(), 256u);
    EXPECT_THAT(pal[255], ElementsAre(0x40, 0, 0x40, 255));
}
