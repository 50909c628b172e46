// The STR0/STR1 name-file reader and the code-page converter.
#include <cstdint>
#include <span>

#include "core/format_error.hpp"
#include "formats/cp1252.hpp"
#include "formats/fcdb_names.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    try {
        const auto names = vd26::formats::FcdbNames::parse(bytes);
        for (const auto& t : names.teamNames) {
            // A parsed team must keep its abbreviation within 6 bytes and its short name within
            // 11; anything longer traps.
            if (t.abbreviation.size() > 6 || t.shortName.size() > 11) __builtin_trap();
            (void)vd26::formats::cp1252ToUtf8(t.name);
        }
        for (const auto& s : names.playerNames)
            (void)vd26::formats::cp1252ToUtf8(s);
    } catch (const vd26::FormatError&) {
    }
    (void)vd26::formats::cp1252ToUtf8({reinterpret_cast<const char*>(data), size});
    return 0;
}
