#pragma once
#include <mutex>
#include <string_view>
#include <utility>

#include "core/format.hpp"

namespace vd26::log {

enum class Level : int { debug = 0, info = 1, warn = 2, error = 3 };

// Process-wide threshold; starts at info and nothing changes it.
int& level();
// Serialises whole lines from every thread.
std::mutex& mutex();

// One line "[name] text\n" on standard error when level is at or above the threshold.
void write(Level level, std::string_view text);

// These format before testing the threshold, so a bad format throws even for a
// line that would not be printed.
template <typename... Args>
void debug(format_string<Args...> f, Args&&... args)
{
    write(Level::debug, vformat(f, make_format_args(args...)));
}
template <typename... Args>
void info(format_string<Args...> f, Args&&... args)
{
    write(Level::info, vformat(f, make_format_args(args...)));
}
template <typename... Args>
void warn(format_string<Args...> f, Args&&... args)
{
    write(Level::warn, vformat(f, make_format_args(args...)));
}
template <typename... Args>
void error(format_string<Args...> f, Args&&... args)
{
    write(Level::error, vformat(f, make_format_args(args...)));
}

} // namespace vd26::log
