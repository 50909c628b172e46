// Packed streams from anywhere: unpacking either throws FormatError or yields
// exactly the declared size, and never more than the input could encode.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/refpack.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace refpack = vd26::formats::refpack;
    std::span<const uint8_t> bytes(data, size);
    try {
        const auto out = refpack::decompressIfNeeded(bytes);
        if (refpack::isCompressed(bytes)) {
            // A 4-byte copy command yields at most 1028 bytes.
            if (out.size() != refpack::uncompressedSize(bytes) || out.size() > 257 * size)
                std::abort();
        } else if (out.size() != size) {
            std::abort();
        }
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
