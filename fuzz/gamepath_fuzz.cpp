// Canonical data paths from arbitrary text: a non-empty result must be its own
// canonical form and hold nothing that could leave the tree or alias a file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets/paths.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string out = vd26::assets::normalizeGamePath(in);
    if (out.empty())
        return 0;
    if (vd26::assets::normalizeGamePath(out) != out)
        std::abort();
    size_t start = 0;
    for (;;) {
        const size_t slash = out.find('/', start);
        const std::string_view part = std::string_view(out).substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            std::abort();
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    for (char c : out)
        if (c == ':' || c == '\0' || c == '\\' || (c >= 'a' && c <= 'z'))
            std::abort();
    (void)vd26::assets::isExecutableName(in);
    return 0;
}
