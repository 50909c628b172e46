#pragma once
// FEMSG.BIN: the front end's table from symbolic text names to numbers in the
// language string table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::formats {

struct FemsgEntry {
    std::string name; // bytes as stored, no code-page conversion
    uint32_t value = 0;
};

struct FemsgTable {
    std::vector<FemsgEntry> entries; // file order; names may repeat

    // Throws FormatError for malformed data.
    static FemsgTable parse(std::span<const unsigned char> data);

    // Value of the first entry whose name matches under iequals.
    std::optional<unsigned int> value(std::string_view name) const;
};

} // namespace vd26::formats
