// Loquel blocks from anywhere with a sample count from the input, up to
// 2^32 - 1: decoding stops at the first frame that runs past the block, so
// output stays in proportion to the input.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/format_error.hpp"
#include "formats/lqk.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    if (size < 4)
        return 0;
    const uint32_t n = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    std::span<const uint8_t> rest(data + 4, size - 4);
    // One decoder across two blocks, as a stream carries its state.
    lqk::Decoder stream;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int16_t> out;
        try {
            const uint64_t bits = stream.decodeBlock(rest, n, out);
            if (out.size() != n || bits > 8 * rest.size())
                std::abort();
        } catch (const vd26::FormatError&) {
            if (out.size() > (rest.size() + 1) * 8 * lqk::kFrameSamples)
                std::abort();
        }
    }
    lqk::Decoder single;
    std::vector<int16_t> out;
    try {
        single.decodeSpeechPayload(rest, n, out);
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
