/*
 * Tests for Reader over a byte span: little-endian reads as members, big-endian reads as the free
 * functions be24 and be32. Every seek, need, skip or read past the end throws FormatError with the
 * offset and span size in its message, and leaves the position where it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/expect.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

using vd26::FormatError;
using vd26::Reader;
using vd26::fixtures::throwsFormat;

TEST(Reader, ReadsLittleAndBigEndian)
{
    // The reads take 1, 2, 4 and 4 bytes, 11 in all: 34 12 gives 0x1234, 78 56 34 12 gives
    // 0x12345678, and AA BB CC DD read big-endian gives 0xAABBCCDD.
    const std::vector<uint8_t> d = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB, 0xCC, 0xDD};
    Reader r(d);
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16le(), 0x1234);
    EXPECT_EQ(r.u32le(), 0x12345678u);
    EXPECT_EQ(vd26::be32(r), 0xAABBCCDDu);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(Reader, BoundsOnATwelveByteSpan)
{
    const std::vector<uint8_t> d(12, 0);
    Reader r(d);
    // Seeking to exactly the end, and asking for zero bytes there, are allowed.
    r.seek(12);
    EXPECT_NO_THROW(r.need(0));
    EXPECT_THAT([&] { r.seek(13); }, throwsFormat("seek to 13 past end (12)"));
    r.seek(10);
    EXPECT_THAT([&] { r.u32le(); }, throwsFormat("read of 4 bytes at 10 past end (12)"));
    EXPECT_EQ(r.pos(), 10u);
    EXPECT_THAT([&] { vd26::be24(r); }, throwsFormat("read of 3 bytes at 10 past end (12)"));
    EXPECT_EQ(r.pos(), 10u);
}

TEST(Reader, BytesIsAViewAndSkipCannotWrap)
{
    const std::vector<uint8_t> d = {1, 2, 3, 4};
    // Positions count from the start of the subspan, which holds 3 bytes; bytes returns a view
    // into the vector's own storage, not a copy.
    Reader r(std::span<const uint8_t>(d).subspan(1));
    auto v = r.bytes(2);
    EXPECT_EQ(v.data(), d.data() + 1);
    EXPECT_EQ(r.pos(), 2u);
    // Adding SIZE_MAX to the position would wrap, so skip throws and the position stays 2.
    EXPECT_THROW(r.skip(SIZE_MAX), FormatError);
    EXPECT_EQ(r.pos(), 2u);
    EXPECT_THAT([&] { r.bytes(2); }, throwsFormat("read of 2 bytes at 2 past end (3)"));
}
