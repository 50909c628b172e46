// Sound banks from anywhere: the directory parse and every sound's decode
// either throw FormatError or give exactly the samples the header names.
#include <cstdint>
#include <cstdlib>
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
    for (const auto& s : bank.sounds) {
        if (s.index >= bank.count || s.offset >= size || !s.header.dataOffset)
            std::abort();
        try {
            const Pcm pcm = Bnk::decode(bytes, s);
            const uint64_t want = s.header.codec() == QkCodec::loquel10 ? s.header.sampleCount
                                                                         : uint64_t{s.header.channels} * s.header.sampleCount;
            if (pcm.samples.size() != want)
                std::abort();
        } catch (const vd26::FormatError&) {
        }
    }
    return 0;
}
