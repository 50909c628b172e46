#pragma once
// Text helpers shared by the settings reader and writer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::config::detail {

// Strips spaces, tabs and carriage returns, nothing else, from both ends.
std::string_view trim(std::string_view s);
// Lower-cases A to Z only.
std::string lower(std::string_view s);
// An optional "-" and one or more digits, nothing else; must fit 64 bits.
std::optional<int64_t> parseInt(std::string_view s);
// Input names as a binding line carries them: joined with ", ", unquoted.
std::string joinList(const std::vector<std::string>& names);

} // namespace vd26::config::detail
