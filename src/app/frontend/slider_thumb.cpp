/*
 * Paints one slider. Bar art, if named, is stretched over the object's box. A thumb is then placed
 * along the track at value's fraction of [min, max]. A box taller than wide moves an 8-high filled
 * thumb downward; otherwise knob art at its own size, or a 12-wide filled box, moves right.
 */
#include "app/frontend/slider_thumb.hpp"

#include <algorithm>
#include <string>

#include "app/frontend/fe_paint.hpp"
#include "app/frontend/object_art.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "render/batches.hpp"

namespace vd26::app {

void paintSliderThumb(render::SpriteBatch& batch, presentation::ScreenArt& art, const formats::LayoutObject& slider,
                      int value, int min, int max)
{
    const float x = static_cast<float>(slider.x);
    const float y = static_cast<float>(slider.y);
    // Zero or negative sizes fall back to 16 by 8, which makes a horizontal track.
    const int w = slider.width < 1 ? 16 : slider.width;
    const int h = slider.height < 1 ? 8 : slider.height;

    if (const std::string* bar = shapeProp(slider, "barshapeid")) {
        const presentation::ScreenArt::Shape s = objectShape(art, slider, *bar);
        if (s.texture != 0)
            batch.draw(s.texture, {x, y, float(w), float(h)}, {0.0f, 0.0f, 1.0f, 1.0f}, 0xFFFFFFFFu);
    }

    // The fraction is left unclamped; only the offset is held to the track.
    const float t = min < max ? float(value - min) / float(max - min) : 0.0f;
    if (h > w) {
        const float travel = float(h - 8);
        const float offset = std::min(travel, std::max(0.0f, t * travel));
        fillBox(batch, x, y + offset, float(w), 8.0f, kFeThumbColor);
        return;
    }
    const float travel = float(w - 12);
    const float offset = std::min(travel, std::max(0.0f, t * travel));
    // Knob art without a texture falls through to the filled box.
    if (const std::string* knob = shapeProp(slider, "knobshapeid")) {
        const presentation::ScreenArt::Shape s = objectShape(art, slider, *knob);
        if (s.texture != 0) {
            batch.draw(s.texture, {x + offset, y, float(s.width), float(s.height)}, {0.0f, 0.0f, 1.0f, 1.0f},
                       0xFFFFFFFFu);
            return;
        }
    }
    fillBox(batch, x + offset, y, 12.0f, float(h), kFeThumbColor);
}

} // namespace vd26::app
