#pragma once
// Art named by a layout object's own properties: the shape is looked up in the
// object's art file (its FNAME without extension, lower case) in the folder
// its "vpath" names.
#include <string>
#include <string_view>

#include "presentation/compositor/screen_art.hpp"

namespace vd26::formats {
struct LayoutObject;
}

namespace vd26::app {

// FNAME up to its last dot, lower-cased; the whole name when it has no dot.
std::string artFileStem(const formats::LayoutObject& object);
// A shape-name property; null when absent or when it names no shape (empty, or
// "null" in any case).
const std::string* shapeProp(const formats::LayoutObject& object, std::string_view key);
// The shape `name` of the object's art file.
presentation::ScreenArt::Shape objectShape(presentation::ScreenArt& art, const formats::LayoutObject& object,
                                           const std::string& name);

} // namespace vd26::app
