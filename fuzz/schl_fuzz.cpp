// SCHl files from anywhere: every stream found is decoded block by block,
// rewound and decoded again to the same samples, and decoded whole.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/format_error.hpp"
#include "formats/schl.hpp"

namespace {

std::vector<int16_t> drain(vd26::formats::SchlDecoder& d)
{
    std::vector<int16_t> out;
    for (;;) {
        try {
            if (!d.next(out))
                return out;
        } catch (const vd26::FormatError&) {
            // The decoder has moved past the damaged block.
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    std::span<const uint8_t> bytes(data, size);
    std::vector<SchlStream> streams;
    try {
        streams = scanSchl(bytes);
    } catch (const vd26::FormatError&) {
        try {
            streams.push_back(parseSchl(bytes, 0));
        } catch (const vd26::FormatError&) {
            return 0;
        }
    }
    for (const auto& s : streams) {
        if (s.end > size || s.offset >= s.end)
            std::abort();
        try {
            SchlDecoder d(bytes, s);
            const auto first = drain(d);
            d.rewind();
            if (drain(d) != first)
                std::abort();
        } catch (const vd26::FormatError&) {
        }
        try {
            const Pcm pcm = decodeSchl(bytes, s);
            if (pcm.samples.size() != uint64_t{pcm.channels} * s.header.sampleCount)
                std::abort();
        } catch (const vd26::FormatError&) {
        }
    }
    return 0;
}
