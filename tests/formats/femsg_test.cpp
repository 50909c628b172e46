/*
 * Tests FemsgTable, which splits a file into 72-byte records, optionally followed by an 8-byte
 * trailer, and looks values up by name. Each record is read as a kind byte at offset 0 that must
 * be 1, a NUL-terminated name from offset 1 and a little-endian 32-bit value at offsets 68-71.
 * Files are built by femsgFile and then patched byte by byte.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/layouts.hpp"
#include "formats/femsg.hpp"
#include "formats/screen_layout.hpp"

using vd26::FormatError;
using vd26::synthtree::femsgFile;
using vd26::formats::FemsgTable;
using vd26::fixtures::throwsFormat;

namespace {

// Two names differing only in case, to show lookup returns the first match.
const std::vector<std::pair<std::string, uint32_t>> kTwo = {{"MSG_QUIT", 5}, {"msg_quit", 9}};

} // namespace

TEST(Femsg, RecordsWithAndWithoutTrailer)
{
    const auto plain = femsgFile(kTwo, false);
    const auto trailed = femsgFile(kTwo, true);
    // Two 72-byte records make 144 bytes; the trailer adds 8.
    ASSERT_EQ(plain.size(), 144u);
    ASSERT_EQ(trailed.size(), 152u);
    for (const auto* bytes : {&plain, &trailed}) {
        const auto t = FemsgTable::parse(*bytes);
        ASSERT_EQ(t.entries.size(), 2u);
        EXPECT_EQ(t.entries[0].name, "MSG_QUIT");
        EXPECT_EQ(t.entries[0].value, 5u);
        EXPECT_EQ(t.entries[1].name, "msg_quit");
        EXPECT_EQ(t.entries[1].value, 9u);
    }
}

TEST(Femsg, FieldDecoding)
{
    auto bytes = femsgFile({{std::string(67, 'N'), 0}, {"V", 0}}, false);
    // Bytes 68-71 of the second record form its value little-endian, so 01 02 00 80 reads as
    // 0x80000201; the 67-byte name fills offsets 1-67 with no NUL.
    bytes[72 + 68] = 0x01;
    bytes[72 + 69] = 0x02;
    bytes[72 + 71] = 0x80;
    const auto t = FemsgTable::parse(bytes);
    EXPECT_EQ(t.entries[0].name, std::string(67, 'N'));
    EXPECT_EQ(t.entries[1].value, 0x80000201u);

    // Bytes after the first NUL of the name field are not part of the name.
    auto tail = femsgFile({{"AB", 513}}, false);
    // Name AB sits at bytes 1 and 2 with its NUL at 3, so byte 5 lies past the name.
    tail[5] = 'Z';
    EXPECT_EQ(FemsgTable::parse(tail).entries[0].name, "AB");
    EXPECT_EQ(FemsgTable::parse(tail).entries[0].value, 513u);
}

TEST(Femsg, RejectsMalformedFiles)
{
    auto noTrailer = femsgFile(kTwo, false);
    // Zero padding to 152 is not taken as a trailer, so the size check fails.
    noTrailer.resize(152, 0);
    EXPECT_THAT([&] { FemsgTable::parse(noTrailer); }, throwsFormat("FEMSG: size 152 is not a multiple of 72"));
    EXPECT_THAT([&] { FemsgTable::parse({}); }, throwsFormat("FEMSG: size 0 is not a multiple of 72"));
    // A trailer alone is stripped before the size check, leaving 0 bytes, which is rejected like
    // empty input.
    EXPECT_THAT([&] { FemsgTable::parse(femsgFile({}, true)); }, throwsFormat("FEMSG: size 0 is not a multiple of 72"));
    EXPECT_THAT([&] { FemsgTable::parse(std::vector<uint8_t>(71, 1)); }, throwsFormat("FEMSG: size 71 is not a multiple of 72"));

    auto kind = femsgFile(kTwo, true);
    // The second record's kind byte; the message gives the record's offset.
    kind[72] = 2;
    EXPECT_THAT([&] { FemsgTable::parse(kind); }, throwsFormat("FEMSG: record @72 has kind != 1"));
    auto kindZero = femsgFile(kTwo, false);
    kindZero[0] = 0;
    EXPECT_THAT([&] { FemsgTable::parse(kindZero); }, throwsFormat("FEMSG: record @0 has kind != 1"));

    auto empty = femsgFile({{"A", 1}, {"B", 2}, {"C", 3}}, false);
    // Byte 1 of the third record, at 144, is the first name byte, so zeroing it empties the name.
    empty[144 + 1] = 0;
    EXPECT_THAT([&] { FemsgTable::parse(empty); }, throwsFormat("FEMSG: record @144 has an empty name"));
}

TEST(Femsg, LookupFirstMatchIgnoringAsciiCase)
{
    const auto t = FemsgTable::parse(femsgFile({{"MSG_QUIT", 5}, {"msg_quit", 9}, {"CAF\xc9", 1}}, false));
    // Only ASCII letters fold: \xc9 matches itself but not \xe9, and a prefix or an empty name
    // finds nothing; msg_quit gets 5 from the first record despite an exact match in the second.
    EXPECT_EQ(t.value("Msg_Quit"), 5u);
    EXPECT_EQ(t.value("msg_quit"), 5u);
    EXPECT_EQ(t.value("caf\xc9"), 1u);
    EXPECT_EQ(t.value("caf\xe9"), std::nullopt);
    EXPECT_EQ(t.value("MSG_QUI"), std::nullopt);
    EXPECT_EQ(t.value(""), std::nullopt);
}

// The synthetic tree's boards build cleanly and every text they name symbolically
// is in its message table.
TEST(Femsg, SyntheticTreeLayoutsResolveTheirTexts)
{
    const auto& root = vd26::fixtures::sharedTree();
    const auto msgPath = vd26::findCaseInsensitive(root, "FE/PACK/MSGS/FEMSG.BIN");
    ASSERT_FALSE(msgPath.empty());
    const auto table = FemsgTable::parse(vd26::readFile(msgPath));
    EXPECT_EQ(table.entries.size(), vd26::synthtree::syntheticMessages().size());

    int named = 0;
    for (const auto& layout : vd26::synthtree::syntheticLayouts()) {
        SCOPED_TRACE(layout.name);
        const auto path = vd26::findCaseInsensitive(root, "FE/INGAME/" + layout.name + ".LAY");
        ASSERT_FALSE(path.empty());
        const auto doc = vd26::formats::LayoutDocument::parse(std::span<const unsigned char>(vd26::readFile(path)));
        EXPECT_TRUE(doc.warnings.empty());
        // Each layout must parse and build without warnings, with both pointer arguments null and
        // the platform "PC".
        const auto screen = vd26::formats::ScreenLayout::build(layout.name, doc, nullptr, nullptr, "PC");
        EXPECT_TRUE(screen.warnings.empty()) << testing::PrintToString(screen.warnings);
        EXPECT_FALSE(screen.objects.empty());
        for (const auto& o : screen.objects)
            if (const auto* id = o.prop("textid")) {
                EXPECT_TRUE(table.value(*id).has_value()) << *id;
                ++named;
            }
    }
    EXPECT_GE(named, 4);
}
