/*
 * Encodes a packed RGBA pixel buffer as a complete PNG file in memory through libpng's simplified
 * write API, in two passes: one to learn the size and one to fill a buffer of that size.
 */
#include "formats/png.hpp"

#include <png.h>
#include <stdexcept>
#include <string>

namespace vd26::formats {

namespace {

[[noreturn]] void fail(const png_image& image)
{
    throw std::runtime_error(std::string("encodePng: ") + image.message);
}

} // namespace

std::vector<uint8_t> encodePng(uint32_t width, uint32_t height, std::span<const uint8_t> rgba)
{
    // The product is taken in 64 bits, so 65536 × 65536 × 4 cannot wrap to a small value and match
    // a short span.
    if (width == 0 || height == 0 || rgba.size() != uint64_t{width} * height * 4)
        throw std::runtime_error("encodePng: bad image size");

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    image.flags = 0;

    // The first call only measures; libpng frees its own state after each call.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        fail(image);
    std::vector<uint8_t> out(size, 0);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        fail(image);
    // After the second call, size holds the bytes actually written.
    out.resize(size);
    return out;
}

} // namespace vd26::formats
