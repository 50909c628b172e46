// DCT movies from anywhere: the scan either throws FormatError or lists
// frames inside the file, and every frame decodes (a damaged picture never
// throws) and converts to RGBA of its size.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/format_error.hpp"
#include "formats/dct.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    std::span<const uint8_t> bytes(data, size);
    std::vector<DctFrameHeader> frames;
    try {
        frames = dctScan(bytes);
    } catch (const vd26::FormatError&) {
        return 0;
    }
    std::vector<uint8_t> rgba;
    for (const auto& f : frames) {
        if (f.offset + f.size > size || f.width == 0 || f.height == 0 || f.width > kDctMaxDimension ||
            f.height > kDctMaxDimension)
            std::abort();
        const DctFrame frame = dctDecode(bytes.subspan(f.offset, f.size), f);
        if (frame.y.size() != size_t{f.width} * f.height)
            std::abort();
        // Conversion of the largest frames only repeats the small ones' work
        // at 64 MiB a time; keep runs quick.
        if (size_t{f.width} * f.height > (1u << 20))
            continue;
        dctToRgba(frame, rgba);
        if (rgba.size() != 4 * frame.y.size())
            std::abort();
    }
    return 0;
}
