#pragma once
// Whether the pointer lies on a layout object: its box, or the polygon its
// POINTS property gives.
namespace vd26::formats {
struct LayoutObject;
}

namespace vd26::presentation {

bool widgetHit(const formats::LayoutObject& object, float x, float y);

} // namespace vd26::presentation
