#pragma once
// The front end's own slider: optional bar and knob art from the slider
// object's art file, and a thumb of fixed size (8 high on a vertical track,
// 12 wide on a horizontal one). It is not the compositor's slider thumb: the
// look differs on purpose and both stay.
#include <cstdint>

namespace vd26::formats {
struct LayoutObject;
}
namespace vd26::presentation {
struct ScreenArt;
}
namespace vd26::render {
struct SpriteBatch;
}

namespace vd26::app {

inline constexpr uint32_t kFeThumbColor = 0x3CF5F5F5u;

void paintSliderThumb(render::SpriteBatch& batch, presentation::ScreenArt& art, const formats::LayoutObject& slider,
                      int value, int min, int max);

} // namespace vd26::app
