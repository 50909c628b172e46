// Parses any bytes as an option block; one that parses must be written back as
// exactly its first 132 bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/options_save.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vd26::formats::OptionsSave;
    try {
        auto block = OptionsSave::parse(std::span<const uint8_t>(data, size));
        block.syncToRaw();
        const auto out = block.serialize();
        if (out.size() != OptionsSave::kSize || !std::equal(out.begin(), out.end(), data))
            std::abort();
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
