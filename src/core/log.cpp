/*
 * Writes one line per call to standard error, dropping levels below the shared threshold and
 * holding a function-local mutex so whole lines from different threads never interleave.
 */
#include "core/log.hpp"

#include <cstdio>

namespace vd26::log {

namespace {
constexpr const char* kLevelNames[] = {"debug", "info", "warn", "error"};
}

int& level()
{
    static int threshold = static_cast<int>(Level::info);
    return threshold;
}

std::mutex& mutex()
{
    static std::mutex m;
    return m;
}

void write(Level lv, std::string_view text)
{
    const int v = static_cast<int>(lv);
    // Values outside 0 to 3 are dropped before they could index past the four-entry name table.
    if (v < level() || v < 0 || v > 3)
        return;
    std::lock_guard lock(mutex());
    std::fprintf(stderr, "[%s] %.*s\n", kLevelNames[v], static_cast<int>(text.size()), text.data());
}

} // namespace vd26::log
