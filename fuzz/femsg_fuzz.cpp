// FEMSG tables: a value or a FormatError, and every parsed name finds a value.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/femsg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto table = vd26::formats::FemsgTable::parse(std::span<const unsigned char>(data, size));
        for (const auto& e : table.entries)
            if (e.name.empty() || e.name.size() > 67 || !table.value(e.name))
                std::abort();
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
