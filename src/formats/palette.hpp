#pragma once
// The process-wide palette that paletted art without a palette of its own is
// drawn with, and the search that finds it in the data tree's palette archive.
// Set and read on the main thread only; it must not change while an image is
// being parsed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/fsh.hpp"

namespace vd26::formats {

void setGlobalPalette(std::span<const Rgba> entries);
const std::vector<Rgba>& globalPalette();
size_t globalPaletteSize();

// The best palette in a palette archive (packed or not; an SHPI file, a BIG
// archive of such files, or raw bytes); empty when none is found. Only a
// RefPack error of the outermost unpacking is thrown.
std::vector<Rgba> vd26GlobalPaletteFromPalArchive(std::span<const uint8_t> bytes);

} // namespace vd26::formats
