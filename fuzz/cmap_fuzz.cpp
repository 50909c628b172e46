// CMAP colour sets: any input parses to exactly sets x colours values or
// throws FormatError, without allocating more than the input can hold.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/pcmd.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto cmap = vd26::formats::CmapFile::parse(std::span<const uint8_t>(data, size));
        if (cmap.values.size() != uint64_t{cmap.sets} * cmap.colours)
            std::abort();
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
