// The font reader over arbitrary bytes: a complete font or FormatError.
#include <cstdint>
#include <span>

#include "core/format_error.hpp"
#include "formats/ffn.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        (void)vd26::formats::FfnFont::parse(std::span<const uint8_t>(data, size));
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
