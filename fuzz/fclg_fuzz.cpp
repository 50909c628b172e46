// The FCLG string-table splitter.
#include <cstdint>
#include <span>

#include "core/format_error.hpp"
#include "formats/fclg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto table = vd26::formats::FclgStrings::parse({data, size});
        // A table that parses must hold at least one string, and the first must be "FCLG".
        if (table.strings.empty() || table.strings[0] != "FCLG") __builtin_trap();
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
