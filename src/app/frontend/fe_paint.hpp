#pragma once
// Small drawing pieces the screen painters share: plain boxes, frames, art
// at a place, and the flag art of a pool entry.
#include <cstdint>
#include <string>

#include "presentation/compositor/screen_art.hpp"

namespace vd26::render {
struct SpriteBatch;
}

namespace vd26::app {

// An untextured box.
void fillBox(render::SpriteBatch& batch, float x, float y, float w, float h, uint32_t color);
// Four bars of `thickness` along the inside of the box.
void frameInside(render::SpriteBatch& batch, float x, float y, float w, float h, float thickness, uint32_t color);
// The whole picture of a shape in the given box, untinted.
void drawShape(render::SpriteBatch& batch, const presentation::ScreenArt::Shape& shape, float x, float y, float w,
               float h);
// A team's flag: shape "f000" of the FSH file named by its flag stem
// ("F%03u"), found from the global art folder.
presentation::ScreenArt::Shape flagArt(presentation::ScreenArt& art, const std::string& stem);

} // namespace vd26::app
