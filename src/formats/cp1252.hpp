#pragma once
// Text from the game data stays Windows-1252 in memory (fonts map one byte to
// one glyph); this is the one conversion for callers that need UTF-8.
#include <string>
#include <string_view>

namespace vd26::formats {

// Never fails: the five bytes Windows-1252 leaves undefined become U+FFFD.
std::string cp1252ToUtf8(std::string_view text);

} // namespace vd26::formats
