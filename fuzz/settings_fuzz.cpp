// Settings text from anywhere: reading never throws, and once a text has been
// written back, further reads and writes change nothing (repeated saves by the
// game and the launcher lose or add nothing).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::config;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string once = serialize(parse(text).settings);
    const std::string twice = serialize(parse(once).settings);
    const LoadResult again = parse(twice);
    if (serialize(again.settings) != twice || again.version != kVersion)
        std::abort();
    return 0;
}
