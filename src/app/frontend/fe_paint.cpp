/*
 * Thin wrappers over the sprite batch's draw call: boxes and frames are draws with texture 0 and
 * an empty UV rect, shapes draw their whole texture untinted, and flag art is looked up in the
 * global folder by stem.
 */
#include "app/frontend/fe_paint.hpp"

#include "render/batches.hpp"

namespace vd26::app {

void fillBox(render::SpriteBatch& batch, float x, float y, float w, float h, uint32_t color)
{
    batch.draw(0, {x, y, w, h}, {0, 0, 0, 0}, color);
}

void frameInside(render::SpriteBatch& batch, float x, float y, float w, float h, float thickness, uint32_t color)
{
    // The top and bottom bars span the full width and the side bars the full height, so each
    // corner square is covered twice.
    fillBox(batch, x, y, w, thickness, color);
    fillBox(batch, x, y + h - thickness, w, thickness, color);
    fillBox(batch, x, y, thickness, h, color);
    fillBox(batch, x + w - thickness, y, thickness, h, color);
}

void drawShape(render::SpriteBatch& batch, const presentation::ScreenArt::Shape& shape, float x, float y, float w,
               float h)
{
    batch.draw(shape.texture, {x, y, w, h}, {0, 0, 1, 1}, 0xFFFFFFFFu);
}

presentation::ScreenArt::Shape flagArt(presentation::ScreenArt& art, const std::string& stem)
{
    return art.shape("..\\global\\", stem, "f000", -1);
}

} // namespace vd26::app
