/*
 * Maps each settings enum to the text the file carries, by using the enum's number as an index
 * into its table.
 */
#include "config/settings.hpp"

namespace vd26::config {

namespace {

template <typename Enum, size_t N>
std::string_view textOf(const std::array<std::string_view, N>& table, Enum v)
{
    // Aspect::Ratio16x9 is number 2, so it reads kAspect[2], "16:9".
    return table[static_cast<size_t>(v)];
}

} // namespace

std::string_view name(Presentation v) { return textOf(kPresentation, v); }
std::string_view name(Aspect v) { return textOf(kAspect, v); }
std::string_view name(WindowMode v) { return textOf(kWindow, v); }
std::string_view name(TextureFilter v) { return textOf(kFilter, v); }
std::string_view name(Backend v) { return textOf(kBackend, v); }

} // namespace vd26::config
