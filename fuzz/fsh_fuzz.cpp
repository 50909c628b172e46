// Runs the FSH reader's three entry points over arbitrary bytes, with and
// without a process-wide palette: each returns a value or throws FormatError,
// and never reads outside the input.
#include <cstdint>
#include <span>
#include <vector>

#include "core/format_error.hpp"
#include "formats/fsh.hpp"
#include "formats/palette.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    static const std::vector<Rgba> kGrey(16, Rgba{128, 128, 128, 255});
    std::span<const uint8_t> bytes(data, size);
    setGlobalPalette(size % 2 ? std::span<const Rgba>(kGrey) : std::span<const Rgba>());
    try {
        (void)FshFile::parse(bytes);
    } catch (const vd26::FormatError&) {
    }
    for (bool fontAtlas : {false, true}) {
        try {
            (void)decodeFshBitmap(bytes, 16 % (size + 1), size, fontAtlas);
        } catch (const vd26::FormatError&) {
        }
    }
    (void)fshPaletteRecordsAt(bytes, 0, size);
    (void)fshPaletteRecordsAt(bytes, 24, size);
    return 0;
}
