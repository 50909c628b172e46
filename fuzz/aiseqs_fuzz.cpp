// The AI sequence table reader: counts, name entries and clip references.
#include <cstdint>
#include <vector>

#include "sim/data/data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    vd26::sim::AnimData anim;
    if (vd26::sim::parseAnimSeqTable(anim, bytes)) {
        for (const auto& seq : anim.sequences)
            if (seq.clip >= 0 && static_cast<size_t>(seq.clip) >= anim.clips.size())
                __builtin_trap();
    }
    return 0;
}
