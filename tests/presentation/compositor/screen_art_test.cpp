/*
 * Checks ScreenArt, which resolves a layout's art folder and file to an FSH sheet and a shape
 * within it, uploading the shape as a renderer texture named by its cache key. A file is sought
 * first at the exact place below base, with or without '.fsh' and in any letter case. Only if that
 * fails is it sought in an index of the tree under indexRoot, ranked by folder match, then
 * extension, then path. Files, shapes and problems are cached, so each failure is recorded or
 * logged once, and no lookup throws. The last tests cover loadFeCursor, which reads CURS shapes
 * from the front-end mouse sheets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_screens.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "presentation/compositor/screen_art.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26::synthtree;
using vd26::fixtures::TempDir;
using vd26::fixtures::sharedTree;
using vd26::presentation::FeCursor;
using vd26::presentation::ScreenArt;
using vd26::presentation::testkit::RecordingRenderer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One shape per name, each as wide as asked and 2 high, so a lookup shows
// which file and entry it found by the width.
std::vector<uint8_t> sheet(const std::vector<std::pair<std::string, uint16_t>>& shapes)
{
    std::vector<FshEntrySpec> entries;
    for (const auto& [name, width] : shapes) {
        std::vector<Rgba> px(size_t{width} * 2, Rgba{10, 20, 30, 255});
        entries.push_back({name, {fshBitmapRecord(0x7D, width, 2, fshEncodeDirect(0x7D, px))}});
    }
    return fshFile(entries);
}

class ScreenArtTest : public ::testing::Test {
protected:
    void put(const std::string& rel, const std::vector<uint8_t>& bytes) { vd26::writeFile(root() / rel, bytes); }
    fs::path root() const { return dir / "tree"; }
    // base is where relative folders from a layout resolve; indexRoot is the tree that is indexed
    // and that references may not leave.
    ScreenArt art(const fs::path& base)
    {
        ScreenArt a;
        a.renderer = &renderer;
        a.indexRoot = root();
        a.base = base;
        return a;
    }

    TempDir dir;
    RecordingRenderer renderer;
};

TEST_F(ScreenArtTest, ExactPlaceFirstWithOrWithoutExtension)
{
    // The empty layout file only makes the base folder exist.
    put("FE/PACK/LAYOUTS/x.lay", {});
    put("FE/PACK/Global/Title.FSH", sheet({{"titl", 7}}));
    put("FE/PACK/Global/NOEXT", sheet({{"titl", 5}}));
    ScreenArt a = art(root() / "FE/PACK/LAYOUTS");
    // ../global//TITLE, then the same with .fsh, each in any letter case.
    EXPECT_EQ(a.shape("..\\global\\", "TITLE", "titl", -1).width, 7);
    EXPECT_EQ(a.shape("..\\GLOBAL", "noext", "TITL", -1).width, 5);
    EXPECT_FALSE(a.indexed) << "the exact place needs no index";
    EXPECT_THAT(a.problems, IsEmpty());
    // Both lookups opened a file, so two entries are cached.
    EXPECT_THAT(a.fileCache, ::testing::SizeIs(2));
}

TEST_F(ScreenArtTest, IndexRanksFolderThenExtensionThenPath)
{
    put("FE/A/title.fsh", sheet({{"titl", 1}}));
    put("FE/GLOBAL/TITLE.PAK", sheet({{"titl", 2}}));
    put("FE/GLOBAL/title.fsh", sheet({{"titl", 3}}));
    put("FE/A/logo.fsh", sheet({{"logo", 4}}));
    put("FE/GLOBAL/LOGO.PAK", sheet({{"logo", 5}}));
    put("FE/Z/Logo.Fsh", sheet({{"logo", 6}}));
    put("FE/PACK/LAYOUTS/x.lay", {});
    struct Case {
        std::string folder, file;
        int width;
    };
    // None of the '..\nowhere' folders exist, so every case goes through the index, which is keyed
    // by the file's stem without extension, as 'logo.bin' shows.
    const std::vector<Case> cases = {
        {"..\\nowhere\\global", "title", 3},  // folder and .fsh: -6
        {"..\\nowhere\\GLOBAL", "logo.bin", 5}, // folder alone (-4) beats .fsh elsewhere (-2)
        {"..\\nowhere\\global\\", "title", 1},  // no folder key: .fsh, then path order
        {"", "Logo", 4},
        {"..\\nowhere\\z", "logo", 6},
    };
    // A fresh ScreenArt for each case keeps earlier lookups out of the caches; the shape name is
    // the first four letters of the file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.file);
        ScreenArt a = art(root() / "FE/PACK/LAYOUTS");
        EXPECT_EQ(a.shape(c.folder, c.file, c.file.substr(0, 4), -1).width, c.width);
        EXPECT_TRUE(a.indexed);
    }
}

TEST_F(ScreenArtTest, AliasesPickTheirFolderElseTheFirstIndexed)
{
    put("FE/A/TITLBR.FSH", sheet({{"titl", 1}}));
    put("FE/IgOption/titlbr.fsh", sheet({{"titl", 2}}));
    put("FE/B/INGAME.FSH", sheet({{"btn0", 3}}));
    ScreenArt a = art(root() / "FE");
    // 'igtitlbr' is found as a titlbr sheet in the IgOption folder when there is one, and
    // 'BUTTON.FSH' and 'btnup' both reach INGAME.FSH.
    EXPECT_EQ(a.shape("..\\somewhere", "igtitlbr", "titl", -1).width, 2);
    EXPECT_EQ(a.shape("", "BUTTON.FSH", "btn0", -1).width, 3);
    EXPECT_EQ(a.shape("", "btnup", "btn0", -1).width, 3);
    EXPECT_THAT(a.problems, IsEmpty());

    // With IgOption gone, a fresh ScreenArt takes the first indexed TITLBR.FSH.
    fs::remove_all(root() / "FE/IgOption");
    ScreenArt b = art(root() / "FE");
    EXPECT_EQ(b.shape("", "igtitlbr", "titl", -1).width, 1);
}

TEST_F(ScreenArtTest, ReferencesCannotLeaveTheTree)
{
    put("FE/PACK/LAYOUTS/x.lay", {});
    vd26::writeFile(dir / "outside.fsh", sheet({{"outs", 9}}));
    ScreenArt a = art(root() / "FE/PACK/LAYOUTS");
    // Four levels up from FE/PACK/LAYOUTS reach the temp folder above the tree, where outside.fsh
    // does exist, yet both lookups fail and the only problem recorded names the reference with
    // forward slashes.
    EXPECT_EQ(a.shape("..\\..\\..\\..", "outside", "outs", -1), ScreenArt::Shape{});
    EXPECT_EQ(a.file("../../../..", "outside.fsh"), nullptr);
    EXPECT_THAT(a.problems, ElementsAre("../../../../outside#outs (no such art file)"));
}

TEST_F(ScreenArtTest, ShapesByNameOrIndexCachedWithTheirProblems)
{
    std::vector<FshEntrySpec> entries;
    // The last two are stored padded, with NULs and with blanks.
    for (std::string name : {"aaaa", "bbbb", "cccc", "dddd", "ee", "ff  "}) {
        const std::vector<Rgba> px(8, Rgba{1, 2, 3, 255});
        entries.push_back({name, {fshBitmapRecord(0x7D, 4, 2, fshEncodeDirect(0x7D, px))}});
    }
    entries.push_back({"flat", {fshBitmapRecord(0x7D, 0, 2, {})}});
    put("ART/SHEET.FSH", fshFile(entries));
    ScreenArt a = art(root());

    struct Case {
        std::string name;
        int index;
        std::string key;
        bool found;
    };
    // Names match in any case and despite NUL or blank padding, and an unknown name falls back to
    // the index; 'NULL' counts as no name, so its key carries the index. Indices count from 0, so
    // 3 is dddd and 6 is the zero-width flat entry.
    const std::vector<Case> cases = {
        {"CCCC", -1, "art/sheet#cccc", true},
        {"NULL", 3, "art/sheet#3", true},
        {"", -2, "art/sheet#-2", false},
        {"", 6, "art/sheet#6", false},       // no pixels
        {"flat", -1, "art/sheet#flat", false}, // width 0
        {"zzzz", 1, "art/sheet#zzzz", true},   // an unknown name falls back to the index
        {"zzzz", 1, "art/sheet#zzzz", true},
        {"EE", -1, "art/sheet#ee", true},
        {"ff", -1, "art/sheet#ff", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ScreenArt::Shape s = a.shape("art", "sheet", c.name, c.index);
        EXPECT_EQ(s.texture != 0, c.found);
        // Failed lookups are cached as well as found shapes.
        EXPECT_TRUE(a.shapeCache.contains(c.key));
        if (c.found) {
            EXPECT_EQ(renderer.names.at(s.texture), c.key);
            EXPECT_EQ(s.width, 4);
            EXPECT_EQ(s.height, 2);
        }
    }
    // The second lookup, in other letter case, hits the same cache entry, so the problem list
    // gains only one line.
    a.shape("art", "nofile", "aaaa", -1);
    a.shape("ART", "NOFILE", "AAAA", -1);
    EXPECT_THAT(a.problems, ElementsAre("art/sheet#-2", "art/sheet#6", "art/sheet#flat",
                                        "art/nofile#aaaa (no such art file)"));
    // The renderer's name table gives a second ScreenArt the same texture.
    ScreenArt b = art(root());
    // The second ScreenArt starts with empty caches, but the renderer hands back the texture it
    // already made under the same debug name.
    EXPECT_EQ(b.shape("art", "sheet", "cccc", -1).texture, a.shape("art", "sheet", "cccc", -1).texture);
}

TEST_F(ScreenArtTest, BadFilesAndUnreadableRootsAreReportedOnceAndNeverThrow)
{
    // A sheet that cannot be parsed.
    put("ART/BROKEN.FSH", bytesOf("SHPI but not really"));
    ScreenArt a = art(root());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(a.file("art", "broken"), nullptr);
    EXPECT_EQ(a.file("ART", "BROKEN"), nullptr);
    EXPECT_EQ(a.shape("art", "broken", "x", -1).texture, 0u);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, ::testing::StartsWith("art: \"" + (root() / "ART/BROKEN.FSH").native() + "\": "));
    // Three lookups in two letter cases log one line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

    ScreenArt lost = art(root());
    // With the index root missing, a lookup that misses the exact place needs the index and fails
    // without throwing.
    lost.indexRoot = dir / "no-such-tree";
    lost.base = root();
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(EXPECT_EQ(lost.file("x", "y"), nullptr));
    EXPECT_NO_THROW(lost.file("x", "z"));
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, ::testing::StartsWith("art: \"" + (dir / "no-such-tree").native() + "\": "));
    // Two misses log the unreadable root only once.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(ScreenArtTest, IndexListsFollowNameOrder)
{
    for (const char* rel : {"b/X.FSH", "a/z/x.pak", "a/x.fsh", "A/X.FSH", "c/x.txt"})
        put(rel, sheet({{"xxxx", 1}}));
    ScreenArt a = art(root());
    a.indexTree();
    std::vector<std::string> listed;
    // The index keys files by lower-case stem and skips the .txt file; it lists the others in byte
    // order of their paths, where upper case comes first.
    for (const fs::path& p : a.index.at("x"))
        listed.push_back(p.lexically_relative(root()).generic_string());
    EXPECT_THAT(listed, ElementsAre("A/X.FSH", "a/x.fsh", "a/z/x.pak", "b/X.FSH"));
}

TEST_F(ScreenArtTest, CursorTakesTheFirstCursShapeAndCountsThemAll)
{
    auto curs = [](uint16_t w, uint16_t hx) {
        std::vector<Rgba> px(size_t{w} * 3, Rgba{255, 255, 255, 255});
        auto r = fshBitmapRecord(0x7D, w, 3, fshEncodeDirect(0x7D, px));
        r.centreX = hx;
        r.centreY = 1;
        return FshEntrySpec{"CURS", {r}};
    };
    // An empty first cursor spoils both files: the count has passed 1.
    put("FE/PACK/MAUS.PAK", refpackCompress(fshFile(std::vector{curs(0, 0), curs(4, 2)})));
    put("FE/MAUS.FSH", fshFile(std::vector{curs(5, 3)}));
    FeCursor cursor;
    cursor.width = 99;
    // The preset width shows that a failed load clears the cursor, while shapeCount still totals
    // the CURS shapes of both files.
    EXPECT_FALSE(vd26::presentation::loadFeCursor(root(), cursor));
    EXPECT_EQ(cursor.width, 0);
    EXPECT_EQ(cursor.shapeCount, 3);

    fs::remove(vd26::findCaseInsensitive(root(), "FE/PACK/MAUS.PAK"));
    // With only FE/MAUS.FSH left, its cursor loads, with the hot spot taken from the shape's
    // centre and four bytes for each pixel.
    EXPECT_TRUE(vd26::presentation::loadFeCursor(root(), cursor));
    EXPECT_EQ(cursor.width, 5);
    EXPECT_EQ(cursor.hotX, 3);
    EXPECT_EQ(cursor.pixels.size(), 5u * 3 * 4);
}

TEST(ScreenArtTree, CursorComesFromThePackedArchive)
{
    FeCursor cursor;
    // The shared tree's cursor is a single 12 by 16 shape from the packed archive.
    ASSERT_TRUE(vd26::presentation::loadFeCursor(sharedTree(), cursor));
    EXPECT_EQ(cursor.width, 12);
    EXPECT_EQ(cursor.height, 16);
    EXPECT_EQ(cursor.hotX, kCursorHotX);
    EXPECT_EQ(cursor.hotY, kCursorHotY);
    EXPECT_EQ(cursor.shapeCount, 1);
}

} // namespace
