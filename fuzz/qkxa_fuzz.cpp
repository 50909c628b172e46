// QK-XA frames from anywhere, mono and stereo (and the bad channel counts);
// the input read as 16-bit samples also goes through the encoder, whose
// frames must decode without error to one frame's worth per 28 samples.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/format_error.hpp"
#include "formats/qkxa.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    if (size == 0)
        return 0;
    const uint32_t channels = data[0] % 4;
    std::span<const uint8_t> frames(data + 1, size - 1);
    const size_t frameSize = channels == 2 ? 30 : 15;
    for (size_t count : {frames.size() / frameSize, frames.size() / frameSize + 1}) {
        int32_t history[4] = {data[0], -static_cast<int32_t>(size), 32767, -32768};
        std::vector<int16_t> out;
        try {
            qkxa::decodeFrames(frames, channels, count, history, out);
            if (out.size() != count * 28 * channels)
                std::abort();
        } catch (const vd26::FormatError&) {
        }
    }
    if (size <= 4096) {
        std::vector<int16_t> samples(frames.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(frames[2 * i] | frames[2 * i + 1] << 8);
        const auto encoded = qkxa::encodeMono(samples);
        const size_t n = (samples.size() + 27) / 28;
        if (encoded.size() != 15 * n)
            std::abort();
        int32_t history[2] = {};
        std::vector<int16_t> out;
        qkxa::decodeFrames(encoded, 1, n, history, out);
    }
    return 0;
}
