/*
 * Applies the per-character ASCII case helpers to whole strings and comparisons; bytes outside A-Z
 * and a-z pass through unchanged.
 */
#include "core/ascii.hpp"

#include <algorithm>

namespace vd26 {

std::string asciiLowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

std::string asciiUppered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = asciiUpper(c);
    return out;
}

bool asciiEqualNoCase(std::string_view a, std::string_view b)
{
    // Strings of different lengths never compare equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace vd26
