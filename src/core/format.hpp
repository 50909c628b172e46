#pragma once
// The one place that decides how messages are formatted. The compiler has no
// std::format, so {fmt} stands in with the same format-string syntax; every
// other file writes vd26::format and never names the library.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fmt/std.h>

namespace vd26 {

template <typename... Args>
using format_string = fmt::format_string<Args...>;

using fmt::format;
using fmt::vformat;
using fmt::make_format_args;

} // namespace vd26
