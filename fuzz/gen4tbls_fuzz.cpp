// The GEN4TBLS archive reader (with the BIG and RefPack readers under it) and
// the general .FMT column reader.
#include <cstdint>
#include <span>

#include "core/format_error.hpp"
#include "formats/gen4tbls.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    try {
        (void)vd26::formats::Gen4Tables::parse(bytes);
    } catch (const vd26::FormatError&) {
    }
    try {
        (void)vd26::formats::Gen4FmtTable::parse(bytes, "G98PL.FMT");
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
