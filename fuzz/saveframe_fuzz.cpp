// Parses any bytes as a save-frame stream; whatever parses must write back to
// the same bytes, since the format keeps nothing outside its chunks.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/saveframe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    try {
        const auto stream = vd26::formats::SaveFrameStream::parse(bytes);
        const auto again = stream.serialize();
        if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin()))
            std::abort();
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
