// PT-headed sounds from anywhere: the header parse and the one-shot decoder
// either throw FormatError or give a sound whose sample count matches its header.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/pt.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    std::span<const uint8_t> bytes(data, size);
    // The second offset comes from the first byte and lies in 0 to 23; for example, 30 gives 6.
    const size_t offset = size > 0 ? data[0] % 24 : 0;
    for (size_t at : {size_t{0}, offset}) {
        try {
            const auto h = PtHeader::parse(bytes, at);
            // A header that parses must span at least 3 bytes, end inside the input and have one
            // or two channels.
            if (h.length < 3 || at + h.length > size || (h.channels != 1 && h.channels != 2))
                std::abort();
            (void)h.codec();
        } catch (const vd26::FormatError&) {
        }
        try {
            const Pcm pcm = decodePlayTrack(bytes, at);
            // The checks run only when a sound with channels came back.
            if (pcm.channels != 0) {
                const auto h = PtHeader::parse(bytes, at);
                // For loquel10 the header's sampleCount is the whole expected count; for other
                // codecs it is per channel, so stereo with 100 gives 200.
                const uint64_t want = h.codec() == QkCodec::loquel10 ? h.sampleCount
                                                                      : uint64_t{h.channels} * h.sampleCount;
                if (pcm.samples.size() != want)
                    std::abort();
                // The WAV must be a 44-byte header plus 2 bytes per 16-bit sample.
                if (toWav(pcm).size() != 44 + 2 * pcm.samples.size())
                    std::abort();
            }
        } catch (const vd26::FormatError&) {
        }
    }
    return 0;
}
