#pragma once
// One line on standard output, formatted like std::format.
#include <cstdio>
#include <utility>

#include "core/format.hpp"

namespace vd26::launcher {

template <typename... Args>
void println(format_string<Args...> pattern, Args&&... args)
{
    const std::string line = format(pattern, std::forward<Args>(args)...);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace vd26::launcher
