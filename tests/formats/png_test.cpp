/*
 * Checks encodePng by decoding its output with libpng's simplified reader and comparing width,
 * height and RGBA bytes with the input. Other tests check that a pixel span that does not equal
 * width × height × 4 bytes is refused with a fixed message before encoding. They also check that
 * an error raised inside libpng reaches the caller with an "encodePng: " prefix.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <png.h>
#include <stdexcept>

#include "formats/png.hpp"

using vd26::formats::encodePng;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

struct Decoded {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes with libpng's own reader, independent of how the file was written.
Decoded decode(const std::vector<uint8_t>& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw std::runtime_error(std::string("decode: ") + image.message);
    // The format is set after the header is read, so the reader converts whatever the file stores
    // to 8-bit RGBA. PNG_IMAGE_SIZE then sizes the buffer for that format, and a row stride of 0
    // means rows are packed with no gap.
    image.format = PNG_FORMAT_RGBA;
    Decoded out{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
        throw std::runtime_error(std::string("decode: ") + image.message);
    return out;
}

// Every channel varies independently, alpha included, so a swapped channel,
// a shifted row or a lost alpha shows.
std::vector<uint8_t> pattern(uint32_t width, uint32_t height)
{
    // The 64-bit product keeps width × height × 4 from wrapping. For x=1, y=2 the pixel is R 5, G
    // 10, B 3, A 250.
    std::vector<uint8_t> px(uint64_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &px[(uint64_t{y} * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 3 + y);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(255 - ((x + 2 * y) & 0xFF));
        }
    return px;
}

} // namespace

TEST(Png, DecodesToTheSamePixels)
{
    const struct {
        uint32_t w, h;
    } sizes[] = {{1, 1}, {3, 5}, {7, 1}, {1, 9}, {33, 17}, {640, 480}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const auto px = pattern(s.w, s.h);
        const auto file = encodePng(s.w, s.h, px);
        ASSERT_GE(file.size(), 8u);
        // png_sig_cmp returns 0 when the first 8 bytes are the PNG signature.
        EXPECT_EQ(png_sig_cmp(file.data(), 0, 8), 0);
        const Decoded d = decode(file);
        EXPECT_EQ(d.width, s.w);
        EXPECT_EQ(d.height, s.h);
        EXPECT_EQ(d.rgba, px);
    }

    const std::vector<uint8_t> one = {12, 34, 56, 78};
    EXPECT_EQ(decode(encodePng(1, 1, one)).rgba, one);
}

TEST(Png, RefusesBadSizesBeforeEncoding)
{
    const struct {
        const char* what;
        uint32_t w, h;
        size_t bytes;
    } cases[] = {
        {"640x480 one byte short", 640, 480, 640 * 480 * 4 - 1},
        {"one byte long", 2, 2, 17},
        {"zero width, empty span", 0, 10, 0},
        {"zero height, empty span", 10, 0, 0},
        {"width x height x 4 wraps 32 bits", 0x10000, 0x4000, 0},
    };
    // Zero sizes are refused even with an empty span. 0x10000 × 0x4000 × 4 is 2^32, which wraps to
    // 0 in 32 bits and would match an empty span if the product were computed that narrowly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> px(c.bytes);
        EXPECT_THAT([&] { encodePng(c.w, c.h, px); },
                    ThrowsMessage<std::runtime_error>(StrEq("encodePng: bad image size")));
    }
}

TEST(Png, ReportsLibpngFailures)
{
    // Wider than libpng accepts by default: the failure carries libpng's text.
    const uint32_t width = PNG_USER_WIDTH_MAX + 1;
    // The span is exactly width × 4 bytes, so the size check passes and the failure comes from
    // libpng itself.
    const std::vector<uint8_t> px(uint64_t{width} * 4);
    EXPECT_THAT([&] { encodePng(width, 1, px); },
                ThrowsMessage<std::runtime_error>(testing::StartsWith("encodePng: ")));
}
