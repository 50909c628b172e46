#include "formats/fclg.hpp"

#include <algorithm>
#include <cstring>

#include "core/format_error.hpp"

namespace vd26::formats {

FclgStrings FclgStrings::parse(std::span<const uint8_t> data)
{
    if (data.size() <= 4 || std::memcmp(data.data(), "FCLG", 4) != 0 || data[4] != 0)
        throw FormatError("not an FCLG string table");

    // An optional 8-byte trailer (NUL, "cRC", four unexamined bytes) is dropped,
    // then any NUL padding before it.
    size_t n = data.size();
    static constexpr uint8_t kTrailer[4] = {0x00, 0x63, 0x52, 0x43};
    if (n >= 8 && std::memcmp(data.data() + n - 8, kTrailer, 4) == 0)
        n -= 8;
    while (n > 0 && data[n - 1] == 0)
        --n;

    FclgStrings table;
    const auto body = data.first(n);
    auto start = body.begin();
    for (;;) {
        const auto nul = std::find(start, body.end(), uint8_t{0});
        table.strings.emplace_back(start, nul);
        if (nul == body.end())
            break;
        start = nul + 1;
    }
    return table;
}

} // namespace vd26::formats
