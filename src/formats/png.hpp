#pragma once
// PNG encoding of 8-bit RGBA images for screen captures.
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::formats {

// The complete PNG file of width x height RGBA pixels, rows top first and not
// padded. Throws std::runtime_error "encodePng: bad image size" for a zero
// dimension or a pixel span of the wrong length, "encodePng: <libpng message>"
// when libpng fails.
std::vector<uint8_t> encodePng(uint32_t width, uint32_t height, std::span<const uint8_t> rgba);

} // namespace vd26::formats
