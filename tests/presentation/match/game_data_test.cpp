/*
 * Checks the game-data reader against a small generated tree. File names must resolve whatever
 * their letter case. Archive members are looked up without regard to case, and a backslash in a
 * member name stays a literal character. Failures must throw runtime_error with exact texts,
 * member listings keep their stored order, and exists answers without throwing. One SmallTree is
 * built on first use and read by every test, so no test may change it. The last two tests check
 * how fshImage picks an entry by name and how toImage copies a bitmap into a render image.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/fsh.hpp"
#include "presentation/match/game_data.hpp"

using namespace vd26;
using namespace vd26::synthtree;
using vd26::fixtures::TempDir;
using presentation::GameData;

namespace {

// Copies any byte range into a vector, so every case's call, member or file, returns the one type
// the std::function needs.
template <class Buffer>
std::vector<uint8_t> vec(const Buffer& b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

std::vector<uint8_t> bytes(std::string_view s)
{
    return bytesOf(s);
}

// A small tree in mixed case: a font spelt as a copied CD may spell it, a
// models archive with case twins and a member stored with a backslash, a font
// archive, an archive packed as a whole, and a file that is no archive.
struct SmallTree {
    // dir must stay declared before tree: members are built in declaration order, and tree's
    // initializer reads dir.path().
    TempDir dir;
    TreeBuilder tree{dir.path()};
    // Kept as a member because packed.pc is compressed from it; the case table expects exactly
    // this text back.
    const std::vector<uint8_t> packedText = bytes("a member that is packed, packed, packed, packed inside");

    SmallTree()
    {
        // Written directly in mixed case; the first test shows the later FE/PACK archives end up
        // inside this same Fe folder.
        writeFile(dir / "Fe/Eras10.ffn", bytes("font bytes"));
        // Twin.pc and TWIN.PC differ only by case, sub\ball.pc keeps a literal backslash, and
        // broken.pc holds bytes the tests expect RefPack to reject as truncated.
        tree.file("INGAME/PLAYER/MODELS/MODELS2.PAK",
                  BigWriter()
                      .add("cflag.pc", "flag model")
                      .add("Twin.pc", "first twin")
                      .add("TWIN.PC", "second twin")
                      .add("sub\\ball.pc", "ball model")
                      .add("packed.pc", refpackCompress(packedText))
                      .add("broken.pc", std::vector<uint8_t>{0x10, 0xFB, 0, 0, 4, 0xE0, 1, 2, 3, 4})
                      .build());
        tree.file("FE/PACK/IGFONTS.BIG", BigWriter().add("eras10.ffn", "font").build());
        // The archive is built first and then compressed whole, so reading a member means
        // unpacking the file before parsing it.
        tree.file("FE/PACK/PACKED.BIG",
                  refpackCompress(BigWriter().withPrefix().add("inner.txt", "inside a packed archive").build()));
        // A plain file, used to check the error raised when a non-archive is opened as one.
        tree.text("FE/README.TXT", "not an archive");
    }
};

const SmallTree& smallTree()
{
    // A function-local static is built once, on the first call, and then shared by every test; it
    // is const, so the tests can only read it.
    static const SmallTree t;
    return t;
}

} // namespace

// Guards the other tests: if the builder wrote names exactly as asked, the case-insensitive cases
// would pass without testing anything.
TEST(GameData, TreeCaseSpellingsHoldWhatTheTestAsks)
{
    // The cases below only mean something when the tree's spellings differ
    // from the names asked for.
    const auto& written = smallTree().tree.written();
    EXPECT_NE(written.at("INGAME/PLAYER/MODELS/MODELS2.PAK").lexically_relative(smallTree().dir.path()).string(),
              "INGAME/PLAYER/MODELS/MODELS2.PAK");
    // Two levels up from IGFONTS.BIG is the mixed-case Fe folder from the constructor, not a
    // separate FE folder.
    EXPECT_EQ(findCaseInsensitive(smallTree().dir.path(), "FE/PACK/IGFONTS.BIG").parent_path().parent_path(),
              smallTree().dir / "Fe");
}

TEST(GameData, FilesAndMembersResolveOrFailWithTheirTexts)
{
    const GameData data(smallTree().dir.path());
    const std::string models = "INGAME/PLAYER/MODELS/MODELS2.PAK";
    // The on-disk path of Fe: the "not a regular file" text names the resolved path, while the
    // "missing" texts quote the name as asked.
    const std::string folder = (smallTree().dir / "Fe").native();
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> call;
        std::string result; // the bytes as text, or the error's text
        bool throws;
    };
    // Member names match without regard to case but must agree in length and separator. With case
    // twins, the first stored entry answers both spellings.
    const Case cases[] = {
        {"upper-case name of Fe/Eras10.ffn", [&] { return data.file("FE/ERAS10.FFN"); }, "font bytes", false},
        {"lower-case name of Fe/Eras10.ffn", [&] { return data.file("fe/eras10.ffn"); }, "font bytes", false},
        {"missing file, named as asked", [&] { return data.file("fe/Nope.FFN"); }, "missing game file fe/Nope.FFN",
         true},
        {"a backslash is no separator", [&] { return data.file("FE\\ERAS10.FFN"); },
         "missing game file FE\\ERAS10.FFN", true},
        {"a name climbing out of the tree", [&] { return data.file("../x"); }, "missing game file ../x", true},
        {"a folder exists but is no file", [&] { return data.file("fe"); }, "not a regular file " + folder, true},
        {"member asked in upper case", [&] { return vec(data.member(models, "CFLAG.PC")); }, "flag model", false},
        {"member asked as stored", [&] { return vec(data.member(models, "cflag.pc")); }, "flag model", false},
        {"a longer name does not match", [&] { return vec(data.member(models, "cflag.pc ")); },
         "missing member cflag.pc  in " + models, true},
        {"stored backslash, asked with a slash", [&] { return vec(data.member(models, "sub/ball.pc")); },
         "missing member sub/ball.pc in " + models, true},
        {"stored backslash, asked with one", [&] { return vec(data.member(models, "SUB\\BALL.PC")); }, "ball model",
         false},
        {"case twins: the first wins", [&] { return vec(data.member(models, "twin.pc")); }, "first twin", false},
        {"case twins: also asked as the second", [&] { return vec(data.member(models, "TWIN.PC")); }, "first twin",
         false},
        {"packed member of a plain archive", [&] { return vec(data.member(models, "packed.pc")); },
         "a member that is packed, packed, packed, packed inside", false},
        {"member of a packed archive", [&] { return vec(data.member("fe/pack/packed.big", "INNER.TXT")); },
         "inside a packed archive", false},
        {"missing member", [&] { return vec(data.member("FE/PACK/IGFONTS.BIG", "eras14bi.ffn")); },
         "missing member eras14bi.ffn in FE/PACK/IGFONTS.BIG", true},
        {"member of a missing archive", [&] { return vec(data.member("FE/PACK/NONE.BIG", "x")); },
         "missing game file FE/PACK/NONE.BIG", true},
        {"member of a file that is no archive", [&] { return vec(data.member("FE/README.TXT", "x")); },
         "not a BIGF archive", true},
        {"a damaged packed member", [&] { return vec(data.member(models, "broken.pc")); }, "RefPack: truncated input",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.throws) {
            // StrEq compares the whole message, so any extra prefix or suffix on an error text
            // fails the case.
            EXPECT_THAT(c.call, testing::ThrowsMessage<std::runtime_error>(testing::StrEq(c.result)));
        } else {
            const std::vector<uint8_t> got = c.call();
            EXPECT_EQ(std::string(got.begin(), got.end()), c.result);
        }
    }
}

TEST(GameData, MembersListsTheDirectoryInStoredOrder)
{
    const GameData data(smallTree().dir.path());
    // Stored spellings come back unchanged, case twins included, in archive order. The packed
    // archive is listed after it is unpacked.
    EXPECT_THAT(data.members("ingame/player/models/models2.pak"),
                testing::ElementsAre("cflag.pc", "Twin.pc", "TWIN.PC", "sub\\ball.pc", "packed.pc", "broken.pc"));
    EXPECT_THAT(data.members("FE/PACK/PACKED.BIG"), testing::ElementsAre("inner.txt"));
    EXPECT_THAT([&] { data.members("FE/PACK/NONE.BIG"); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("missing game file FE/PACK/NONE.BIG")));
}

// Folders count as existing. A backslash, a climb out of the tree, an absolute path or a path
// through a file all give false.
TEST(GameData, ExistsAnswersForFilesAndFoldersAndNeverThrows)
{
    const GameData data(smallTree().dir.path());
    struct Case {
        const char* name;
        bool exists;
    };
    const Case cases[] = {
        {"FE/ERAS10.FFN", true},   {"fe/eras10.ffn", true},  {"FE", true},
        {"fe/pack", true},         {"FE/NOPE.FFN", false},   {"FE\\ERAS10.FFN", false},
        {"../etc", false},         {"/etc/passwd", false},   {"FE/ERAS10.FFN/X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(data.exists(c.name), c.exists);
    }
    // A root that does not exist still yields false rather than an exception.
    const GameData nowhere(smallTree().dir / "no such tree");
    EXPECT_FALSE(nowhere.exists("FE"));
}

namespace {

FshRecord pixels(uint16_t width, uint16_t height, Rgba colour)
{
    // The size_t cast makes the multiplication happen in size_t instead of int; 65535 by 65535
    // would overflow an int.
    const std::vector<Rgba> all(size_t(width) * height, colour);
    return fshBitmapRecord(0x7D, width, height, fshEncodeDirect(0x7D, all));
}

} // namespace

TEST(GameData, FshImageTakesTheFirstNamedEntryWithABitmap)
{
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, grey{9, 9, 9, 128};
    // Entry names probe the matching: a comments-only TAG, a TAG padded with a space, a padded
    // PAD, an empty name, and a later lower-case tag.
    const FshEntrySpec specs[] = {
        {"TAG", {fshCommentRecord("only words here")}},
        {"TAG ", {pixels(2, 1, red)}},
        {"Ab", {pixels(1, 2, green)}},
        {"PAD ", {pixels(3, 1, blue)}},
        {"", {pixels(1, 1, grey)}},
        {"tag", {pixels(1, 1, grey)}},
    };
    const formats::FshFile file = formats::FshFile::parse(fshFile(specs));
    // Confirms the first entry has no bitmap, so the "tag" case shows that it is passed over.
    ASSERT_FALSE(file.entries[0].bitmap.has_value());
    struct Case {
        std::string_view request;
        std::optional<render::Image> image;
    };
    // Builds the expected pixels by repeating the colour's four bytes w*h times; for example, a
    // 2x1 red image gives 8 bytes.
    const auto image = [](uint32_t w, uint32_t h, Rgba c) {
        render::Image out{w, h, {}};
        for (uint32_t i = 0; i < w * h; ++i)
            out.pixels.insert(out.pixels.end(), c.begin(), c.end());
        return out;
    };
    // Case, trailing spaces and a trailing NUL are ignored, but prefixes ("pa") and longer names
    // ("pads") miss. "" and " " reach the empty-named entry, and "tag" stops at "TAG " before the
    // later "tag".
    const Case cases[] = {
        {"tag", image(2, 1, red)},   // passes over the entry of comments only
        {"ab", image(1, 2, green)},  {"AB  ", image(1, 2, green)}, {std::string_view("aB\0", 3), image(1, 2, green)},
        {"pad", image(3, 1, blue)},  {"pa", std::nullopt},         {"pads", std::nullopt},
        {"", image(1, 1, grey)},     {" ", image(1, 1, grey)},     {"zzzz", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request));
        const auto got = presentation::fshImage(file, c.request);
        // An ASSERT here, so a missing image stops the case before the dereferences below.
        ASSERT_EQ(got.has_value(), c.image.has_value());
        if (got) {
            EXPECT_EQ(got->width, c.image->width);
            EXPECT_EQ(got->height, c.image->height);
            EXPECT_EQ(got->pixels, c.image->pixels);
        }
    }
}

TEST(GameData, ToImageWidensTheSizesAndCopiesThePixels)
{
    formats::FshBitmap bitmap;
    // 65535 is the largest 16-bit value, so this checks the widening to the image's 32-bit width
    // without loss.
    bitmap.width = 65535;
    bitmap.height = 1;
    bitmap.rgba.assign(size_t(65535) * 4, 7);
    const render::Image image = presentation::toImage(bitmap);
    EXPECT_EQ(image.width, 65535u);
    EXPECT_EQ(image.height, 1u);
    EXPECT_EQ(image.pixels, bitmap.rgba);
}
