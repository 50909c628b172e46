// Parses any bytes as a save slot; a slot that parses must survive its own
// writer unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/slot.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto save = vd26::formats::SlotSave::parse(std::span<const uint8_t>(data, size));
        if (!(vd26::formats::SlotSave::parse(save.serialize()) == save))
            std::abort();
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
