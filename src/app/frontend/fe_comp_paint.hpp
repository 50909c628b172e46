#pragma once
// Drawing steps shared by the competition screens and the knockout boards:
// face-font text and the flags of pool teams by team id.
#include <cstdint>
#include <string_view>

#include "presentation/compositor/compositor.hpp"

namespace vd26::formats {
struct ScreenLayout;
}
namespace vd26::render {
struct SpriteBatch;
}

namespace vd26::app {

class FeFlow;

// Text in the face font at (x, y); the number of glyph quads drawn, 0 when
// front-end text is not available or the face font did not load.
int drawFaceText(const FeFlow& fe, render::SpriteBatch& batch, std::string_view text, float x, float y, float size,
                 uint32_t color);

// The flag of a pool team at the place of the layout's object of that name,
// in the shape's own size: shape f000 of the team's art file. Nothing when the
// layout lacks the object or the team is not known yet (kNoTeam); a team
// outside the pool, without an art stem or whose shape has no texture counts
// one missing art.
void drawPoolFlag(const FeFlow& fe, render::SpriteBatch& batch, const formats::ScreenLayout& layout,
                  std::string_view name, uint32_t teamId, presentation::FeDrawStats& stats);

} // namespace vd26::app
