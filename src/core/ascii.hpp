#pragma once
// ASCII-only case folding for names from data files and the file system: the
// game's names are ASCII, and a locale must never change how they compare.
#include <string>
#include <string_view>

namespace vd26 {

constexpr char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiLowered(std::string_view s);
std::string asciiUppered(std::string_view s);
bool asciiEqualNoCase(std::string_view a, std::string_view b);

} // namespace vd26
