// The team database reader in both layouts: every input either parses or
// throws FormatError, and never reads outside the bytes.
#include <cstdint>
#include <span>

#include "core/format_error.hpp"
#include "formats/fcdb.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    (void)vd26::formats::isDbi(bytes);
    for (auto schema : {vd26::formats::FcdbSchema::Layout68, vd26::formats::FcdbSchema::Layout80}) {
        try {
            const auto db = vd26::formats::FcdbDatabase::parse(bytes, schema);
            for (const auto& t : db.teams)
                if (t.roster.size() > 26) __builtin_trap();
        } catch (const vd26::FormatError&) {
        }
    }
    return 0;
}
