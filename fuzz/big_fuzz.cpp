// Archive directories from anywhere: strict and lenient parses either throw
// FormatError or return entries whose payloads lie inside the input.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/big.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vd26::formats::BigArchive;
    std::span<const uint8_t> bytes(data, size);
    (void)BigArchive::isBig(bytes);
    for (bool lenient : {false, true}) {
        try {
            const auto archive = BigArchive::parse(bytes, lenient);
            for (const auto& e : archive.entries) {
                const auto member = BigArchive::payload(bytes, e);
                if (!e.truncated && member.size() != e.size)
                    std::abort();
                if (archive.find(e.name) == nullptr)
                    std::abort();
            }
        } catch (const vd26::FormatError&) {
        }
    }
    return 0;
}
