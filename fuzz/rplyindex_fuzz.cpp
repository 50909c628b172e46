// Parses any bytes as a replay index; every entry must write back unchanged,
// and a name accepted as a replay file name must stay inside the user folder.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/rply.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    try {
        const auto entries = parseRplyIndex(std::span<const uint8_t>(data, size));
        if (entries.size() != kRplyIndexEntries || parseRplyIndex(serializeRplyIndex(entries)) != entries)
            std::abort();
        const std::filesystem::path user = "user";
        for (const auto& entry : entries) {
            const auto path = rplyFilePath(user, entry.name);
            if (path && path->parent_path() != user)
                std::abort();
        }
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
