// The palette search over arbitrary archives: it finds a palette, finds none,
// or passes on a RefPack error of the outermost unpacking.
#include <cstdint>
#include <span>

#include "core/format_error.hpp"
#include "formats/palette.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        (void)vd26::formats::vd26GlobalPaletteFromPalArchive(std::span<const uint8_t>(data, size));
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
