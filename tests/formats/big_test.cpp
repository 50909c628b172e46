/*
 * Checks the BIG archive reader on archives built by BigWriter or by hand. A header holds the
 * magic "BIGF" or "BIG4" and three big-endian words, the second of them the entry count. A
 * directory of entries follows, each a big-endian offset and size and a NUL-terminated name. An
 * optional 48-byte prefix moves the magic and shifts entry offsets. Strict parsing throws
 * FormatError on each inconsistency tested. Lenient parsing clips oversized members, bounds an
 * implausible count by the bytes present, and keeps the complete entries of a cut directory unless
 * a name runs off the end; find and payload are checked against the stored bytes.
 */
#include "fixtures/temp_dir.hpp"
#include "formats/big.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_archives.hpp"
#include "formats/refpack.hpp"

using namespace vd26;
using namespace vd26::formats;
using synthtree::BigWriter;
using vd26::fixtures::throwsFormat;

namespace {

std::string text(std::span<const uint8_t> bytes)
{
    // Turns payload bytes into a string for readable comparisons.
    return std::string(bytes.begin(), bytes.end());
}

// A hand-made archive: header fields as given, then raw directory bytes.
std::vector<uint8_t> rawBig(uint32_t count, std::vector<uint8_t> directory)
{
    // After the magic come the words zero, the entry count and zero, 16 bytes in all before the
    // directory.
    std::vector<uint8_t> out = synthtree::bytesOf("BIGF");
    synthtree::putBe32(out, 0);
    synthtree::putBe32(out, count);
    synthtree::putBe32(out, 0);
    out.insert(out.end(), directory.begin(), directory.end());
    return out;
}

std::vector<uint8_t> entryBytes(uint32_t offset, uint32_t size, std::string_view name)
{
    // Each entry takes 8 bytes plus the name and its NUL, so entryBytes(0, 0, "a") is 10 bytes.
    std::vector<uint8_t> out;
    synthtree::putBe32(out, offset);
    synthtree::putBe32(out, size);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    return out;
}

} // namespace

TEST(Big, ReadsBothMagicsWithAndWithoutPrefix)
{
    for (char kind : {'F', '4'}) {
        for (bool prefix : {false, true}) {
            SCOPED_TRACE(testing::Message() << kind << (prefix ? " prefixed" : ""));
            const auto data = BigWriter(kind).add("first.txt", "hello").add("DIR\\second", "world!").withPrefix(prefix).build();
            // isBig looks only at the unprefixed start, so it does not recognise a prefixed
            // archive that parse accepts.
            EXPECT_EQ(BigArchive::isBig(data), !prefix);

            const auto archive = BigArchive::parse(data);
            // "first.txt" is 9 characters and "DIR\\second" 10, each plus a NUL, after the 16-byte
            // header; the declared size adds the 5 + 6 payload bytes.
            const uint32_t headerSize = 16 + (8 + 10) + (8 + 11);
            EXPECT_EQ(archive.headerSize, headerSize);
            EXPECT_EQ(archive.declaredSize, headerSize + 11);
            ASSERT_EQ(archive.entries.size(), 2u);
            // Entry offsets include the 48 prefix bytes, so payload indexes the whole buffer
            // directly.
            const uint32_t shift = prefix ? 48 : 0;
            EXPECT_EQ(archive.entries[0].name, "first.txt");
            EXPECT_EQ(archive.entries[0].offset, headerSize + shift);
            EXPECT_EQ(archive.entries[1].offset, headerSize + 5 + shift);
            EXPECT_EQ(archive.entries[1].size, 6u);
            EXPECT_FALSE(archive.entries[1].truncated);
            EXPECT_EQ(text(BigArchive::payload(data, archive.entries[0])), "hello");
            EXPECT_EQ(text(BigArchive::payload(data, archive.entries[1])), "world!");
        }
    }
}

TEST(Big, EmptyDirectory)
{
    auto data = synthtree::bytesOf("BIG4");
    data.resize(16, 0);
    EXPECT_TRUE(BigArchive::isBig(data));
    EXPECT_TRUE(BigArchive::parse(data).entries.empty());
    // 16 bytes is the smallest archive accepted; one byte less fails isBig.
    data.pop_back();
    EXPECT_FALSE(BigArchive::isBig(data));
}

TEST(Big, RejectsWhatIsNotAnArchive)
{
    auto prefixed = BigWriter().withPrefix().build();  // exactly 64 bytes
    // 48 prefix bytes plus a 16-byte empty header; the 63-byte cut below must fail.
    ASSERT_EQ(prefixed.size(), 64u);
    EXPECT_NO_THROW(BigArchive::parse(prefixed));
    auto cut = prefixed;
    cut.resize(63);
    auto lateMagic = BigWriter().build();
    lateMagic.insert(lateMagic.begin(), 20, 0);  // magic neither at 0 nor at 48
    lateMagic.resize(80, 0);

    // Lowercase "bigf" is rejected, so the magic is case-sensitive, and the lenient flag accepts
    // none of these.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        synthtree::bytesOf("BIGF0123456789a"),  // 15 bytes
        synthtree::bytesOf("BIGX0123456789ab"),
        synthtree::bytesOf("bigf0123456789ab"),
        cut,
        lateMagic,
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        for (bool lenient : {false, true})
            EXPECT_THAT([&] { BigArchive::parse(cases[i], lenient); }, throwsFormat("not a BIGF archive"));
    }
}

TEST(Big, ImplausibleCountFailsStrictAndIsBoundedWhenLenient)
{
    auto data = rawBig(0xFFFFFFFF, entryBytes(0, 0, "a"));
    auto more = entryBytes(0, 0, "bb");
    data.insert(data.end(), more.begin(), more.end());
    EXPECT_THAT([&] { BigArchive::parse(data); }, throwsFormat("BIG entry count 4294967295 implausible"));

    const auto archive = BigArchive::parse(data, true);
    ASSERT_EQ(archive.entries.size(), 2u);
    EXPECT_EQ(archive.entries[1].name, "bb");
    // The lenient parse keeps the two entries actually present, and the reserved capacity stays
    // within the input size divided by 12, so the declared count does not drive the allocation.
    EXPECT_LE(archive.entries.capacity(), data.size() / 12);

    // The bound is on the bytes after a prefix.
    auto prefixed = rawBig(5, {});
    prefixed.resize(59, 0);
    prefixed.insert(prefixed.begin(), 48, 0x33);
    // After the prefix 59 - 16 = 43 directory bytes remain, and five empty entries would need 45.
    EXPECT_THAT([&] { BigArchive::parse(prefixed); }, throwsFormat("BIG entry count 5 implausible"));
    prefixed[48 + 11] = 4;  // four empty entries of 9 bytes fit in 59 - 16
    const auto four = BigArchive::parse(prefixed);
    ASSERT_EQ(four.entries.size(), 4u);
    // The all-zero entries have offset 0, reported as 48 once the prefix is added.
    EXPECT_EQ(four.entries[3].offset, 48u);
}

TEST(Big, MemberBounds)
{
    // Header 16 + entry 8 + "m" NUL = 26; data bytes follow.
    auto exact = rawBig(1, entryBytes(26, 4, "m"));
    exact.insert(exact.end(), {1, 2, 3, 4});
    // An entry ending exactly at the archive end, 26 + 4 = 30, is accepted.
    const auto ok = BigArchive::parse(exact);
    EXPECT_EQ(BigArchive::payload(exact, ok.entries[0]).size(), 4u);

    auto over = rawBig(1, entryBytes(26, 5, "m"));
    over.insert(over.end(), {1, 2, 3, 4});
    // 26 + 5 = 31 passes the 30 bytes present; lenient parsing keeps the entry, marked truncated,
    // with its size cut to the 4 bytes that exist.
    EXPECT_THAT([&] { BigArchive::parse(over); }, throwsFormat("BIG entry 'm' [26+5] exceeds archive (30)"));
    const auto clipped = BigArchive::parse(over, true).entries.at(0);
    EXPECT_TRUE(clipped.truncated);
    EXPECT_EQ(clipped.size, 4u);
    EXPECT_EQ(BigArchive::payload(over, clipped).size(), 4u);

    // Offset and size near 2^32 must not wrap into the data.
    auto wrap = rawBig(2, entryBytes(0xFFFFFFFF, 2, "w"));
    auto far = entryBytes(100, 0, "f");
    wrap.insert(wrap.end(), far.begin(), far.end());
    // In 32 bits 0xFFFFFFFF + 2 would wrap to 1 and look in range, yet the entry is rejected;
    // leniently both entries end up truncated to size 0, because the second's offset 100 also lies
    // past the 36 bytes.
    EXPECT_THAT([&] { BigArchive::parse(wrap); }, throwsFormat("BIG entry 'w' [4294967295+2] exceeds archive (36)"));
    const auto lenient = BigArchive::parse(wrap, true);
    ASSERT_EQ(lenient.entries.size(), 2u);
    for (const auto& e : lenient.entries) {
        EXPECT_TRUE(e.truncated);
        EXPECT_EQ(e.size, 0u);
        EXPECT_TRUE(BigArchive::payload(wrap, e).empty());
    }
}

TEST(Big, PrefixShiftsOffsetsAndMessages)
{
    auto data = rawBig(1, entryBytes(0xFFFFFFF0, 1, "p"));
    data.insert(data.begin(), 48, 0);
    // 0xFFFFFFF0 + 48 = 4294967328 is reported, so the prefix is added in a type wider than 32
    // bits; 74 is 48 + 16 + 10.
    EXPECT_THAT([&] { BigArchive::parse(data); }, throwsFormat("BIG entry 'p' [4294967328+1] exceeds archive (74)"));
    const auto e = BigArchive::parse(data, true).entries.at(0);
    EXPECT_TRUE(BigArchive::payload(data, e).empty());

    auto cut = rawBig(1, {0, 0, 0});
    cut.insert(cut.begin(), 48, 0);
    cut.resize(64 + 3, 0);
    // Read errors count from the archive start after the prefix: 67 - 48 = 19 bytes remain, and
    // the first entry's offset at 16 needs 4.
    EXPECT_THAT([&] { BigArchive::parse(cut); }, throwsFormat("read of 4 bytes at 16 past end (19)"));
}

TEST(Big, TruncatedDirectory)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> directory;
        uint32_t count;
        std::string strict;
        size_t lenientEntries;  // SIZE_MAX: lenient fails with the strict message
    };
    auto one = entryBytes(0, 0, "a");
    auto oneAndSome = one;
    oneAndSome.insert(oneAndSome.end(), {0, 0, 0, 0, 0, 0});  // 6 bytes: offset, half a size
    auto unterminated = entryBytes(0, 0, "abc");
    unterminated.pop_back();
    auto shortOffset = one;
    shortOffset.insert(shortOffset.end(), {0, 0, 0});
    // Enough bytes for a lenient entry but the name runs off the end.
    auto nameCut = one;
    nameCut.insert(nameCut.end(), {0, 0, 0, 0, 0, 0, 0, 0, 'x'});
    // In "size field cut" the first entry ends at 26, the next offset fills 26 to 29, and the size
    // read at 30 needs 4 of the 2 bytes left; leniently the complete first entry survives. A name
    // with no NUL fails even when lenient.
    const Case cases[] = {
        {"size field cut", oneAndSome, 2, "read of 4 bytes at 30 past end (32)", 1},
        {"offset field cut", shortOffset, 2, "read of 4 bytes at 26 past end (29)", 1},
        {"name without NUL", unterminated, 1, "read of 1 bytes at 27 past end (27)", SIZE_MAX},
        {"second name without NUL", nameCut, 2, "read of 1 bytes at 35 past end (35)", SIZE_MAX},
        {"directory missing", {}, 1, "read of 4 bytes at 16 past end (16)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = rawBig(c.count, c.directory);
        EXPECT_THAT([&] { BigArchive::parse(data); }, throwsFormat(c.strict));
        // SIZE_MAX marks cases where the lenient parse must fail with the strict message.
        if (c.lenientEntries == SIZE_MAX)
            EXPECT_THAT([&] { BigArchive::parse(data, true); }, throwsFormat(c.strict));
        else
            EXPECT_EQ(BigArchive::parse(data, true).entries.size(), c.lenientEntries);
    }
}

TEST(Big, FindFoldsCaseAndSeparators)
{
    const auto data = BigWriter()
                          .add("COMMON/ANIM.MO", "first")
                          .add("common\\anim.mo", "second")
                          .add("", "unnamed")
                          .add("\xC4RGER", "umlaut")
                          .build();
    const auto archive = BigArchive::parse(data);
    struct Case {
        std::string_view wanted;
        const char* payload;  // null: no match
    };
    const Case cases[] = {
        {"COMMON/ANIM.MO", "first"},
        {"common\\anim.mo", "first"},
        {"Common\\Anim.Mo", "first"},
        {"COMMON/ANIM", nullptr},
        {"COMMON/ANIM.MO ", nullptr},
        {"", "unnamed"},
        {"\xC4rger", "umlaut"},
        {"\xE4RGER", nullptr},
        {"COMMON|ANIM.MO", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wanted));
        const BigEntry* e = archive.find(c.wanted);
        if (!c.payload) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(text(BigArchive::payload(data, *e)), c.payload);
    }
}

TEST(Big, SyntheticTreeArchives)
{
    const auto root = fixtures::sharedTree();
    for (const char* name : {synthtree::kSampleArchive, synthtree::kSamplePackedArchive}) {
        SCOPED_TRACE(name);
        const auto path = findCaseInsensitive(root, name);
        ASSERT_FALSE(path.empty());
        // The whole archive may itself be RefPack-compressed; decompressIfNeeded handles either
        // form.
        const auto bytes = refpack::decompressIfNeeded(readFile(path));
        const auto archive = BigArchive::parse(bytes);
        for (const auto& m : synthtree::sampleArchiveMembers()) {
            const BigEntry* e = archive.find(m.name);
            ASSERT_NE(e, nullptr) << m.name;
            const auto stored = BigArchive::payload(bytes, *e);
            // Each member must keep the compression state it was generated with and decompress to
            // its original bytes.
            EXPECT_EQ(refpack::isCompressed(stored), m.packed) << m.name;
            EXPECT_EQ(refpack::decompressIfNeeded(stored), m.bytes) << m.name;
        }
    }
}
