// Parses any bytes as a head-to-head resource; a parsed file must hold every
// record where its offset says, and look-ups must stay inside the records.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tournament/zvdro.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vd26::tournament::ZvdroRes;
    const std::span<const uint8_t> bytes(data, size);
    ZvdroRes res;
    if (!vd26::tournament::parseZvdroRes(bytes, res))
        return 0;
    if (res.teamIds.size() != res.teamCount || res.pairs.size() != size_t{res.teamCount} * (res.teamCount - 1) / 2)
        std::abort();
    size_t k = 0;
    for (uint16_t i = 0; i < res.teamCount; ++i) {
        for (uint16_t j = static_cast<uint16_t>(i + 1); j < res.teamCount; ++j, ++k) {
            const uint64_t at = ZvdroRes::pairByteOffset(res.teamCount, i, j);
            if (at + 3 > size)
                std::abort();
            const auto& p = res.pairs[k];
            if (p.firstCount != data[at] || p.sharedCount != data[at + 1] || p.secondCount != data[at + 2])
                std::abort();
        }
    }
    vd26::tournament::ResPairRec out;
    if (res.findPair(res.teamIds.front(), res.teamIds.back(), out) !=
        (res.teamIds.front() != res.teamIds.back()))
        std::abort();
    return 0;
}
