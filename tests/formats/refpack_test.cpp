/*
 * Tests RefPack decompression: buffer recognition, the header forms and their size fields, each
 * command form, the message for each kind of damage, and round trips through the fixture packer
 * synthtree::refpackCompress. A stream opens with a flag byte and 0xFB, then a 3- or 4-byte
 * big-endian uncompressed size, optionally preceded by a packed size of the same width, then
 * commands until an end command. The first byte of each command selects one of five forms, and
 * commandForms reads packer output with the same rule to show that the round trips reach all five.
 * One test watches allocations: a bogus declared size must not be allocated up front, while a
 * well-formed stream gets exactly its declared size.
 */
#include "formats/refpack.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>

#include "core/format_error.hpp"
#include "fixtures/allocations.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"

using namespace vd26;
using namespace vd26::formats;
using Buf = std::vector<uint8_t>;
using vd26::fixtures::throwsFormat;

namespace {

// Header with 3-byte sizes, no packed size, then the command bytes.
Buf stream(uint32_t size, std::initializer_list<uint8_t> commands)
{
    // Flag 0x10 means 3-byte sizes and no packed size, so commands start at offset 5.
    Buf out = {0x10, 0xFB};
    synthtree::putBe24(out, size);
    out.insert(out.end(), commands);
    return out;
}

Buf repeat(std::string_view s, size_t times)
{
    Buf out;
    for (size_t i = 0; i < times; ++i)
        out.insert(out.end(), s.begin(), s.end());
    return out;
}

// A 32-bit xorshift generator with fixed seeds, so the generated data is the same on every run.
struct XorShift {
    uint32_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

// First byte of every command in a stream the fixture packer wrote, so a round
// trip can show which forms it went through.
std::set<int> commandForms(const Buf& packed, size_t headerLength)
{
    std::set<int> forms;
    size_t at = headerLength;
    while (at < packed.size()) {
        const uint8_t b0 = packed[at];
        // 2-byte form. The low two bits of b0 count the literals that follow the command.
        if (b0 < 0x80) {
            forms.insert(0);
            at += 2 + (b0 & 3);
        } else if (b0 < 0xC0) {
            forms.insert(1);
            at += 3 + (packed[at + 1] >> 6);
        } else if (b0 < 0xE0) {
            forms.insert(2);
            at += 4 + (b0 & 3);
        } else if (b0 < 0xFC) {
            forms.insert(3);
            at += 1 + ((b0 & 0x1F) + 1) * 4;
        } else {
            forms.insert(4);
            break;
        }
    }
    return forms;
}

} // namespace

TEST(RefPack, RecognisesPackedBuffers)
{
    struct Case {
        Buf bytes;
        bool packed;
    };
    // 0x10, 0x50 and 0xD1 differ only in bits 0, 6 and 7, and all three pass. A second byte other
    // than 0xFB, a buffer shorter than five bytes, or an empty buffer all fail.
    const Case cases[] = {
        {{0x10, 0xFB, 0, 0, 0}, true},
        {{0x50, 0xFB, 0, 0, 0}, true},   // bit 6 is ignored
        {{0xD1, 0xFB, 0, 0, 0}, true},
        {{0x12, 0xFB, 0, 0, 0}, false},  // bits 1..5 must read 01000
        {{0x10, 0xFA, 0, 0, 0}, false},
        {{0x10, 0xFB, 0, 0}, false},     // four bytes are never packed
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refpack::isCompressed(c.bytes), c.packed) << testing::PrintToString(c.bytes);
}

TEST(RefPack, HeaderForms)
{
    struct Case {
        Buf bytes;
        uint32_t size;
    };
    // Bit 0 adds a packed size ahead of the uncompressed size, and bit 7 widens both sizes to four
    // bytes. The 0xAA bytes are the packed size, which uncompressedSize skips. The header lengths
    // are 5, 8, 6 and 10 bytes.
    const Case cases[] = {
        {{0x10, 0xFB, 0x01, 0x02, 0x03}, 0x010203},
        {{0x11, 0xFB, 0xAA, 0xAA, 0xAA, 0x04, 0x05, 0x06}, 0x040506},
        {{0x90, 0xFB, 0x01, 0x02, 0x03, 0x04}, 0x01020304},
        {{0x91, 0xFB, 0xAA, 0xAA, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF, 0xFE}, 0xFFFFFFFE},
        {{0xD1, 0xFB, 0xAA, 0xAA, 0xAA, 0xAA, 0x00, 0x00, 0x00, 0x07}, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refpack::uncompressedSize(c.bytes), c.size) << testing::PrintToString(c.bytes);

    // The same empty stream behind every header form.
    for (Buf header : {Buf{0x10, 0xFB, 0, 0, 0}, Buf{0x11, 0xFB, 9, 9, 9, 0, 0, 0},
                         Buf{0x90, 0xFB, 0, 0, 0, 0}, Buf{0x51, 0xFB, 9, 9, 9, 0, 0, 0},
                         Buf{0x91, 0xFB, 9, 9, 9, 9, 0, 0, 0, 0}}) {
        // 0xFC is an end command with no literals, so every header form must yield empty output.
        header.push_back(0xFC);
        EXPECT_TRUE(refpack::decompress(header).empty()) << testing::PrintToString(header);
    }
}

TEST(RefPack, DecodesEachCommandForm)
{
    struct Case {
        const char* what;
        Buf packed;
        Buf expected;
    };
    // 0x01 0x00 is one literal followed by a copy of 3 at distance 1, so each copied byte repeats
    // the one just written. 0xFF ends the stream carrying three literals. 0x00 0x03 after four
    // literals copies from distance 4, which is the first output byte, and 0xFD then ends with one
    // literal. In the last case decoding stops at 0xFD, so the following 0xE0, which would need
    // four missing literals, raises no error.
    const Case cases[] = {
        {"empty", stream(0, {0xFC}), {}},
        {"one literal, overlapping copy of 3", stream(4, {0x01, 0x00, 'A', 0xFC}), Buf(4, 'A')},
        {"end command carries literals", stream(3, {0xFF, 'x', 'y', 'z'}), {'x', 'y', 'z'}},
        {"literal run of 4", stream(4, {0xE0, 1, 2, 3, 4, 0xFC}), {1, 2, 3, 4}},
        {"copy from the first byte (distance = output length)",
         stream(8, {0xE0, 1, 2, 3, 4, 0x00, 0x03, 0xFD, 9}), {1, 2, 3, 4, 1, 2, 3, 9}},
        // 3-byte form: 2 literals, length 4 + 1, distance 2.
        {"medium copy", stream(7, {0x81, 0x80, 0x01, 'a', 'b', 0xFC}), {'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
        // 4-byte form: 1 literal, length ((1 << 8) + 0) + 5 = 261, distance 1.
        {"long copy", stream(262, {0xC5, 0x00, 0x00, 0x00, 'z', 0xFC}), Buf(262, 'z')},
        {"bytes after the end are ignored", stream(1, {0xFD, 'q', 0xE0, 0xFF}), {'q'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refpack::decompress(c.packed), c.expected);
    }
}

TEST(RefPack, RejectsDamagedStreams)
{
    struct Case {
        const char* what;
        Buf bytes;
        std::string message;
    };
    // Header faults come from the byte reader and name offsets. 0x91 skips a 4-byte packed size to
    // offset 6, so five bytes fail at that seek and nine bytes fail at the 4-byte read. A copy
    // reaching back past the bytes already written names its distance and output position; for
    // example, 0x00 0x04 after four bytes asks for distance 5. Commands that overrun the declared
    // size before the end report "exceeds". A wrong total at the end command, counting its own
    // literals, reports the produced and declared counts.
    const Case cases[] = {
        {"not packed", {0x12, 0xFB, 0, 0, 0, 0xFC}, "not RefPack"},
        {"four bytes", {0x10, 0xFB, 0, 0}, "not RefPack"},
        {"wide with packed size, 5 bytes", {0x91, 0xFB, 0, 0, 0}, "seek to 6 past end (5)"},
        {"wide with packed size, 9 bytes", {0x91, 0xFB, 0, 0, 0, 0, 0, 0, 0}, "read of 4 bytes at 6 past end (9)"},
        {"wide, 5 bytes", {0x90, 0xFB, 0, 0, 0}, "read of 4 bytes at 2 past end (5)"},
        {"packed size, 7 bytes", {0x11, 0xFB, 0, 0, 0, 0, 0}, "read of 3 bytes at 5 past end (7)"},
        {"no command", stream(0, {}), "RefPack: truncated input"},
        {"no end command", stream(4, {0xE0, 1, 2, 3, 4}), "RefPack: truncated input"},
        {"command bytes cut", stream(8, {0xC0, 0, 0}), "RefPack: truncated input"},
        {"literals cut", stream(8, {0xE1, 1, 2, 3, 4, 5, 6, 7}), "RefPack: truncated input"},
        {"end literals cut", stream(2, {0xFE, 1}), "RefPack: truncated input"},
        {"copy before start", stream(3, {0x00, 0x00}), "RefPack: bad distance 1 at out 0"},
        {"distance one past output", stream(8, {0xE0, 1, 2, 3, 4, 0x00, 0x04}), "RefPack: bad distance 5 at out 4"},
        {"overshoot before end", stream(3, {0xE0, 1, 2, 3, 4, 0xFC}), "RefPack: output exceeds declared size"},
        {"end with too many", stream(0, {0xFD, 'A'}), "RefPack: produced 1 bytes, header says 0"},
        {"end with too few", stream(9, {0xE0, 1, 2, 3, 4, 0xFC}), "RefPack: produced 4 bytes, header says 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { refpack::decompress(c.bytes); }, throwsFormat(c.message));
    }
}

TEST(RefPack, DeclaredSizeIsNotTrustedForAllocation)
{
    // A ten-byte header may claim 4 GiB; the stream itself yields 4 bytes.
    const Buf bytes = {0x91, 0xFB, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0, 1, 2, 3, 4, 0xFC};
    std::string message;
    fixtures::resetLargestAllocation();
    try {
        refpack::decompress(bytes);
    } catch (const FormatError& e) {
        message = e.what();
    }
    // Staying under 64 KiB shows the output buffer did not grow toward the claimed 4 GiB before
    // the mismatch was found.
    EXPECT_LT(fixtures::largestAllocation(), size_t{1} << 16);
    EXPECT_EQ(message, "RefPack: produced 4 bytes, header says 4294967295");

    // A well-formed stream still gets its declared size in one allocation.
    const Buf run(5000, 'r');
    // The largest allocation must be exactly the 5000 declared bytes, which shows a well-formed
    // stream's output is allocated once at its full size.
    const auto packed = synthtree::refpackCompress(run);
    fixtures::resetLargestAllocation();
    const auto out = refpack::decompress(packed);
    EXPECT_EQ(out, run);
    EXPECT_EQ(fixtures::largestAllocation(), run.size());
}

TEST(RefPack, DecompressIfNeeded)
{
    // Only data that isCompressed accepts is decompressed. Plain text, a four-byte lookalike and
    // an empty buffer come back unchanged. In the last call, 0xE0 asks for four literals and none
    // follow, so it throws.
    const Buf plain = synthtree::bytesOf("plain bytes, not packed");
    EXPECT_EQ(refpack::decompressIfNeeded(plain), plain);
    EXPECT_EQ(refpack::decompressIfNeeded(Buf{0x10, 0xFB, 0, 0}), (Buf{0x10, 0xFB, 0, 0}));
    EXPECT_TRUE(refpack::decompressIfNeeded(Buf{}).empty());
    EXPECT_EQ(refpack::decompressIfNeeded(stream(3, {0xFF, 'a', 'b', 'c'})), synthtree::bytesOf("abc"));
    // Looking packed but damaged is an error, not a pass-through.
    EXPECT_THROW(refpack::decompressIfNeeded(stream(3, {0xE0})), FormatError);
}

TEST(RefPack, RoundTripsThroughThePacker)
{
    XorShift rng{0x12345678};
    auto random = [&](size_t n) {
        Buf out(n);
        for (auto& b : out)
            b = static_cast<uint8_t>(rng.next());
        return out;
    };
    // Blocks recurring at short, middle and far distances, runs and noise.
    Buf mixed;
    const Buf block = random(3000);
    // Each of the 60 rounds appends one of four things: a prefix of up to 1499 bytes of a
    // 3000-byte random block, a run of 200..2199 copies of one byte, up to 3999 noise bytes, or
    // (two cases in five) a copy of 3..82 bytes of earlier data.
    for (int i = 0; i < 60; ++i) {
        switch (rng.next() % 5) {
        case 0: mixed.insert(mixed.end(), block.begin(), block.begin() + rng.next() % 1500); break;
        case 1: mixed.insert(mixed.end(), 200 + rng.next() % 2000, static_cast<uint8_t>(rng.next())); break;
        case 2: {
            const auto noise = random(rng.next() % 4000);
            mixed.insert(mixed.end(), noise.begin(), noise.end());
            break;
        }
        default: {
            // While mixed is still empty, from is 0 and len becomes 0, so nothing is appended.
            const size_t from = mixed.empty() ? 0 : rng.next() % mixed.size();
            const size_t len = std::min<size_t>(mixed.size() - from, 3 + rng.next() % 80);
            mixed.insert(mixed.end(), mixed.begin() + from, mixed.begin() + from + len);
        }
        }
    }
    // 60000 random bytes, then 0x55 filler up to 200000 bytes. The first 40000 bytes are then
    // copied to offset 131072, which is a distance of 2^17.
    Buf far = random(60000);
    far.resize(200000, 0x55);
    // Reachable only at the longest distance the format has.
    std::copy(far.begin(), far.begin() + 40000, far.begin() + 131072);

    struct Case {
        const char* what;
        Buf data;
        synthtree::RefpackOptions options;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"one byte", {7}, {}},
        {"noise", random(5001), {}},
        {"run", Buf(100000, 0xAB), {}},
        {"text", repeat("the quick brown fox ", 500), {.withCompressedSize = true}},
        {"mixed", mixed, {}},
        {"mixed, wide sizes", mixed, {.withCompressedSize = true, .wideSizes = true}},
        {"mixed, literals only", mixed, {.literalsOnly = true}},
        {"far repeats", far, {}},
    };
    std::set<int> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto packed = synthtree::refpackCompress(c.data, c.options);
        ASSERT_TRUE(refpack::isCompressed(packed));
        EXPECT_EQ(refpack::uncompressedSize(packed), c.data.size());
        EXPECT_EQ(refpack::decompress(packed), c.data);
        // Header length is the two flag bytes plus one or two size fields of 3 or 4 bytes each,
        // e.g. 2 + 4*2 = 10 for wide sizes with a packed size.
        const size_t header = 2 + (c.options.wideSizes ? 4 : 3) * (c.options.withCompressedSize ? 2 : 1);
        const auto forms = commandForms(packed, header);
        seen.insert(forms.begin(), forms.end());
    }
    // Across all cases, each of the five command forms must appear at least once.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(RefPack, CopiesOfEveryShortPeriodAndLength)
{
    // Copies are written in chunks wider than short periods and spill past
    // their own end; each period from 1 to 20 at copy lengths up to 1028 must
    // still come back byte for byte, both far from the end of the output and
    // as its very last bytes.
    XorShift rng{77};
    for (size_t period = 1; period <= 20; ++period) {
        // Lengths fall on both sides of 4, 8, 16 and 32, plus longer copies of 67, 100 and 1028
        // bytes.
        for (size_t length : {3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 67, 100, 1028}) {
            Buf data;
            for (size_t i = 0; i < period; ++i)
                data.push_back(static_cast<uint8_t>(rng.next()));
            // Each new byte copies the byte one period back, so everything after the first period
            // repeats with exactly that period.
            for (size_t i = 0; i < length; ++i)
                data.push_back(data[data.size() - period]);
            const Buf atEnd = data;
            // The 300 random bytes after the repeat place it far from the end of the output in the
            // second variant.
            for (size_t i = 0; i < 300; ++i)
                data.push_back(static_cast<uint8_t>(rng.next()));
            for (const Buf& original : {atEnd, data}) {
                SCOPED_TRACE(testing::Message() << "period " << period << " length " << length
                                                << " tail " << original.size() - atEnd.size());
                EXPECT_EQ(refpack::decompress(synthtree::refpackCompress(original)), original);
            }
        }
    }
}

TEST(RefPack, DamageNearTheEndOfTheOutputKeepsItsMessage)
{
    // The last commands of a stream are decoded without spill room; their
    // errors must read as they do anywhere else.
    struct Case {
        const char* what;
        Buf bytes;
        std::string message;
    };
    // 0x04 0x00 after four literals is a copy of 4 at distance 1, reaching 8 bytes against a
    // declared 6. With 0x09 as the second byte the distance is 10 and the size is also overrun,
    // yet the distance is what gets reported. 0xFE adds two end literals, giving 6 against 5. 0x00
    // 0x00 copies 3 at distance 1 and fills exactly 7 bytes, which must succeed; its empty message
    // marks that case.
    const Case cases[] = {
        {"copy past the declared size", stream(6, {0xE0, 1, 2, 3, 4, 0x04, 0x00, 0xFC}),
         "RefPack: output exceeds declared size"},
        {"bad distance past the declared size", stream(6, {0xE0, 1, 2, 3, 4, 0x04, 0x09, 0xFC}),
         "RefPack: bad distance 10 at out 4"},
        {"end literals past the declared size", stream(5, {0xE0, 1, 2, 3, 4, 0xFE, 5, 6}),
         "RefPack: produced 6 bytes, header says 5"},
        {"exact fill then end", stream(7, {0xE0, 1, 2, 3, 4, 0x00, 0x00, 0xFC}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message.empty())
            EXPECT_EQ(refpack::decompress(c.bytes), (Buf{1, 2, 3, 4, 4, 4, 4}));
        else
            EXPECT_THAT([&] { refpack::decompress(c.bytes); }, throwsFormat(c.message));
    }
}
