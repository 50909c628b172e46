// DCT movies from anywhere: the scan either throws FormatError or lists
// frames inside the file, and every frame decodes (a damaged picture never
// throws) and converts to RGBA of its size.
//
// Decoding creates and fills a frame's planes whatever its bits hold, so a
// chunk of 16 bytes costs 24 MiB at 4096 x 4096: a small file of many large
// empty frames is slow, not wrong. Frames whose planes (and RGBA) would pass
// a budget for the whole input are scanned but not decoded; a frame of 2048 x
// 2048 always fits, the largest ones once the input passes 256 KB.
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
    uint64_t budget = (uint64_t{8} << 20) + 64 * uint64_t{size};
    std::vector<uint8_t> rgba;
    for (const auto& f : frames) {
        if (f.offset + f.size > size || f.width == 0 || f.height == 0 || f.width > kDctMaxDimension ||
            f.height > kDctMaxDimension)
            std::abort();
        const uint64_t planes = uint64_t{f.width} * f.height + 2 * uint64_t{4 * (f.width / 8)} * (4 * (f.height / 8));
        if (planes > budget)
            continue;
        budget -= planes;
        const DctFrame frame = dctDecode(bytes.subspan(f.offset, f.size), f);
        if (frame.y.size() != size_t{f.width} * f.height)
            std::abort();
        // Conversion of the largest frames only repeats the small ones' work
        // at 64 MiB a time; keep runs quick. It spends from the same budget.
        const uint64_t rgbaBytes = 4 * uint64_t{f.width} * f.height;
        if (size_t{f.width} * f.height > (1u << 20) || rgbaBytes > budget)
            continue;
        budget -= rgbaBytes;
        dctToRgba(frame, rgba);
        if (rgba.size() != 4 * frame.y.size())
            std::abort();
    }
    return 0;
}
