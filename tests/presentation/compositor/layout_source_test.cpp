/*
 * Checks readLayout, which turns a layout reference into text: either a loose file, returned as
 * stored, or 'archive@member', read from a BIGF archive in which a member and the whole file may
 * each be refpack-compressed. It also reports the data directory, which is the folder of the
 * archive or file, and it writes that directory even when reading fails. Stored member names match
 * by their last path component in any letter case, and the first match wins. Failures throw
 * messages naming the missing piece, and a second overload takes the archive as a path so that its
 * folder may hold an at sign.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_screens.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/layout_source.hpp"

namespace {

namespace fs = std::filesystem;
using vd26::synthtree::BigWriter;
using vd26::synthtree::bytesOf;
using vd26::synthtree::refpackCompress;
using vd26::presentation::readLayout;

class LayoutSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        BigWriter big;
        big.add("LAYOUTS\\FEFLOW07.LAY", "first")
            .add("feflow07.lay", "second")
            .add("SUB@X.LAY", "at sign")
            .add("packed.lay", refpackCompress(bytesOf("unpacked member")));
        put("plain.big", big.build());
        put("packed.big", refpackCompress(big.build()));
        put("prefixed.big", big.withPrefix().build());
        // 52 bytes of 'x', rejected as not a BIGF archive.
        put("short.big", std::vector<uint8_t>(52, 'x'));
        // Compressed on disk, yet a loose file comes back without being unpacked.
        put("loose.lay", refpackCompress(bytesOf("loose text kept as stored")));
        put("odd@dir/inside.big", BigWriter().add("A.LAY", "behind an at sign").build());
    }
    void put(const std::string& rel, const std::vector<uint8_t>& bytes) { vd26::writeFile(dir / rel, bytes); }
    // A path under the temp folder as a native string, the form a reference carries.
    std::string ref(const std::string& rel) const { return (dir / rel).native(); }

    vd26::fixtures::TempDir dir;
};

TEST_F(LayoutSource, ReadsMembersAndLooseFiles)
{
    struct Case {
        std::string reference;
        std::string text;
    };
    const std::string packedMember = "unpacked member";
    const std::vector<Case> cases = {
        // The last component matches, and the first entry that matches wins.
        {ref("plain.big") + "@FEFLOW07.LAY", "first"},
        {ref("plain.big") + "@layouts/feflow07.lay", "first"},
        // Everything after the first at sign is the member.
        {ref("plain.big") + "@SUB@X.LAY", "at sign"},
        {ref("plain.big") + "@PACKED.LAY", packedMember},
        {ref("packed.big") + "@packed.lay", packedMember},
        {ref("prefixed.big") + "@FeFlow07.lay", "first"},
        {ref("loose.lay"), std::string(reinterpret_cast<const char*>(
                               refpackCompress(bytesOf("loose text kept as stored")).data()),
                           refpackCompress(bytesOf("loose text kept as stored")).size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        fs::path dataDir;
        EXPECT_EQ(readLayout(c.reference, dataDir), c.text);
        EXPECT_EQ(dataDir, dir.path());
    }
}

TEST_F(LayoutSource, FailuresNameWhatWasMissing)
{
    struct Case {
        std::string reference;
        std::string message;
        fs::path dataDir;
    };
    const std::vector<Case> cases = {
        // Only the stored names are normalised, not the member asked for.
        {ref("plain.big") + "@LAYOUTS\\FEFLOW07.LAY",
         ref("plain.big") + "@LAYOUTS\\FEFLOW07.LAY: no such archive member", dir.path()},
        {ref("plain.big") + "@", ref("plain.big") + "@: no such archive member", dir.path()},
        {ref("short.big") + "@A.LAY", "not a BIGF archive", dir.path()},
        {ref("missing.big") + "@A.LAY", "cannot open " + ref("missing.big"), dir.path()},
        {"", "cannot open ", fs::path()},
        // A folder with an at sign cannot be named in a reference.
        {ref("odd@dir/inside.big") + "@A.LAY", "cannot open " + ref("odd"), dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // The stale value shows that every failure still overwrites the data directory: with the
        // archive's folder, or with an empty path for an empty reference.
        fs::path dataDir = "/stale";
        try {
            readLayout(c.reference, dataDir);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(dataDir, c.dataDir);
    }
}

TEST_F(LayoutSource, ArchiveGivenAsAPathMayHoldAnAtSign)
{
    fs::path dataDir;
    // Lower-case 'a.lay' still finds 'A.LAY', and the data directory is the folder whose name
    // holds the at sign.
    EXPECT_EQ(readLayout(dir / "odd@dir/inside.big", "a.lay", dataDir), "behind an at sign");
    EXPECT_EQ(dataDir, dir / "odd@dir");
}

TEST(LayoutSourceTree, TheTestScreenBuildsFromItsPackedMember)
{
    const fs::path archive = vd26::findCaseInsensitive(vd26::fixtures::sharedTree(), vd26::synthtree::kLayoutArchive);
    ASSERT_FALSE(archive.empty());
    fs::path dataDir;
    // The test screen's member name is its name plus '.LAY', read from the shared tree's layout
    // archive, which is found in any letter case.
    const std::string text = readLayout(archive, std::string(vd26::synthtree::kTestScreen) + ".LAY", dataDir);
    const auto doc = vd26::formats::LayoutDocument::parse(text);
    const auto screen = vd26::formats::ScreenLayout::build("SYNTEST", doc, nullptr, nullptr, "PC");
    EXPECT_EQ(screen.objects.size(), 16u);
    EXPECT_THAT(screen.warnings, ::testing::IsEmpty());
    EXPECT_EQ(screen.hilitePane, "Title");
}

TEST(Slashes, TurnsOnlyBackslashes)
{
    // Forward slashes, doubled slashes and blanks pass through unchanged.
    EXPECT_EQ(vd26::presentation::slashes("..\\global\\/a b"), "../global//a b");
}

} // namespace
