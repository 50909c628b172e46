/*
 * The small text helpers that the settings reader and writer share: trimming, ASCII lower-casing,
 * strict integer parsing and list joining.
 */
#include "config/text.hpp"

#include <charconv>

#include "core/ascii.hpp"

namespace vd26::config::detail {

std::string_view trim(std::string_view s)
{
    constexpr std::string_view blank = " \t\r";
    const size_t first = s.find_first_not_of(blank);
    if (first == std::string_view::npos)
        return {};
    // " \t a \r" gives "a", and input made only of blanks gives an empty view.
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

std::string lower(std::string_view s)
{
    return asciiLowered(s);
}

std::optional<int64_t> parseInt(std::string_view s)
{
    // from_chars takes exactly this grammar: a leading "-" but no "+", no
    // white space, no base prefix.
    int64_t value = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // Rejects trailing text and overflow, so "12x" and "99999999999999999999" both give nullopt.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::string joinList(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            out += ", ";
        out += names[i];
    }
    return out;
}

} // namespace vd26::config::detail
