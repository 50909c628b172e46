/*
 * Checks the save-frame container: CRC-16 golden values and table entries, chunk round trips, and
 * the errors parse raises on damaged or short input. A record is a 4-byte tag, a 4-byte field, a
 * 4-byte little-endian payload size, the payload, and a little-endian CRC-16 over all bytes before
 * it, so 14 bytes plus the payload. The expected offsets below all follow from that layout.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/tree.hpp"
#include "formats/saveframe.hpp"

using namespace vd26::formats;
using vd26::FormatError;
using vd26::synthtree::bytesOf;
using vd26::fixtures::throwsFormat;

namespace {

// Gives one record with a 5-byte payload and one with none, so the stream is 19 + 14 = 33 bytes
// and the second record starts at offset 19.
SaveFrameStream twoChunks()
{
    SaveFrameStream s;
    s.chunks.push_back({0x544F4C53, 0x10000, {1, 2, 3, 4, 5}});
    s.chunks.push_back({0x41424344, 7, {}});
    return s;
}

} // namespace

TEST(SaveFrameCrc, GoldenValuesAndArcTable)
{
    EXPECT_EQ(crc16SaveFormat(bytesOf("abc"), kSaveFrameCrcInit), 0x535A);
    EXPECT_EQ(crc16SaveFormat({}, kSaveFrameCrcInit), 0xFBEA);
    // From 0 the same table gives the CRC-16/ARC check value.
    EXPECT_EQ(crc16SaveFormat(bytesOf("123456789"), 0), 0xBB3D);
    EXPECT_EQ(crcTable()[0], 0x0000);
    EXPECT_EQ(crcTable()[1], 0xC0C1);
    // Entry 128 holds the reflected polynomial itself: for byte 0x80 the set bit reaches bit 0
    // after seven right shifts, and the eighth shift XORs 0xA001 into zero.
    EXPECT_EQ(crcTable()[128], 0xA001);
    EXPECT_EQ(crcTable()[255], 0x4040);
}

TEST(SaveFrame, RoundTripsChunksInOrder)
{
    const SaveFrameStream s = twoChunks();
    const auto bytes = s.serialize();
    ASSERT_EQ(bytes.size(), 14u + 5 + 14);
    // Tag bytes appear in file order; size and CRC are little-endian.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SLOT");
    EXPECT_EQ(bytes[8], 5);
    // The CRC covers the 12 header bytes and 5 payload bytes, and is stored at offsets 17 and 18.
    const uint16_t crc = crc16SaveFormat(std::span(bytes).first(17), kSaveFrameCrcInit);
    EXPECT_EQ(bytes[17], crc & 0xFF);
    EXPECT_EQ(bytes[18], crc >> 8);
    EXPECT_EQ(SaveFrameStream::parse(bytes), s);

    EXPECT_TRUE(SaveFrameStream{}.serialize().empty());
    EXPECT_TRUE(SaveFrameStream::parse({}).chunks.empty());

    // Repeated tags are all kept.
    SaveFrameStream same;
    same.chunks = {{1, 2, {9}}, {1, 2, {9}}};
    EXPECT_EQ(SaveFrameStream::parse(same.serialize()), same);
}

TEST(SaveFrame, AnyFlippedBitNamesItsRecord)
{
    const auto good = twoChunks().serialize();
    // Offset of the second record: the first one's 12 header bytes, 5 payload bytes and 2 CRC
    // bytes.
    const size_t second = 12 + 5 + 2;
    for (size_t byte = 0; byte < good.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            auto bad = good;
            bad[byte] ^= static_cast<uint8_t>(1u << bit);
            const size_t record = byte < second ? 0 : second;
            // Bytes 8 to 11 and 27 to 30 hold the two size fields; every other byte, the CRC bytes
            // included, is checked by a record CRC.
            const bool sizeField = (byte >= 8 && byte < 12) || (byte >= second + 8 && byte < second + 12);
            SCOPED_TRACE(testing::Message() << "byte " << byte << " bit " << bit);
            if (sizeField) {
                // A changed size moves the payload and CRC; the stream fails either way.
                EXPECT_THROW(SaveFrameStream::parse(bad), FormatError);
            } else {
                EXPECT_THAT([&] { SaveFrameStream::parse(bad); },
                            throwsFormat("saveframe: CRC mismatch in record at " + std::to_string(record)));
            }
        }
    }
}

TEST(SaveFrame, RejectsShortData)
{
    const auto good = twoChunks().serialize();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    auto stray = good;
    stray.push_back(0);
    // Each message gives the requested length, the offset it started at and the data size; the
    // stray byte at 33 is read as the start of a third record's tag.
    const Case cases[] = {
        {"stray byte after the last record", stray, "read of 4 bytes at 33 past end (34)"},
        {"cut inside the tag", {0x53, 0x4C}, "read of 4 bytes at 0 past end (2)"},
        {"cut inside the payload", {good.begin(), good.begin() + 14}, "read of 5 bytes at 12 past end (14)"},
        {"cut inside the CRC", {good.begin(), good.begin() + 18}, "read of 2 bytes at 17 past end (18)"},
        {"size beyond the data", {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         "read of 4294967295 bytes at 12 past end (12)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { SaveFrameStream::parse(c.bytes); }, throwsFormat(c.message));
    }
}

TEST(SaveFrame, SizeFieldRefusesPayloadsOver4GiB)
{
    EXPECT_EQ(saveFramePayloadSize(0), 0u);
    EXPECT_EQ(saveFramePayloadSize(0xFFFFFFFFull), 0xFFFFFFFFu);
    // One past the 32-bit range must throw rather than wrap to 0.
    EXPECT_THAT([] { saveFramePayloadSize(0x100000000ull); },
                throwsFormat("saveframe: payload of 4294967296 bytes does not fit a record"));
}
