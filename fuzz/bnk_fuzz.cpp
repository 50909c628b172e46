// Sound banks from anywhere: the directory parse and every sound's decode
// either throw FormatError or give exactly the samples the header names.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>

#include "core/format_error.hpp"
#include "formats/bnk.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    std::span<const uint8_t> bytes(data, size);
    Bnk bank;
    try {
        bank = Bnk::parse(bytes);
    } catch (const vd26::FormatError&) {
        return 0;
    }
    // Slots sharing a header decode the same sound: once is enough. Distinct
    // headers may still point at the same data, and the game only ever
    // decodes the few sounds it plays, so what this input decodes in all is
    // held to a budget of samples; a sound that could pass it is not decoded.
    std::set<size_t> decoded;
    uint64_t budget = ((uint64_t{16} << 20) + 64 * uint64_t{size}) / sizeof(int16_t);
    for (const auto& s : bank.sounds) {
        if (s.index >= bank.count || s.offset >= size || !s.header.dataOffset)
            std::abort();
        if (!decoded.insert(s.offset).second)
            continue;
        try {
            const QkCodec codec = s.header.codec();
            const uint64_t channels = codec == QkCodec::loquel10 ? 1 : s.header.channels;
            const uint64_t want = channels * s.header.sampleCount;
            const uint64_t data = *s.header.dataOffset <= size ? size - *s.header.dataOffset : 0;
            const uint64_t cost = std::min(want, channels * maxDecodedSamples(codec, data));
            if (cost > budget)
                continue;
            budget -= cost;
            const Pcm pcm = Bnk::decode(bytes, s);
            if (pcm.samples.size() != want)
                std::abort();
        } catch (const vd26::FormatError&) {
        }
    }
    return 0;
}
