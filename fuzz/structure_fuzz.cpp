// The structure check of every kind of manifest row: the first byte picks the
// kind, the rest is the file.
#include <cstdint>
#include <span>

#include "assets/structure.hpp"
#include "core/format_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = static_cast<vd26::assets::Kind>(data[0] % 13);
    try {
        vd26::assets::checkStructure(kind, std::span<const uint8_t>(data + 1, size - 1));
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
