/*
 * Text helpers shared by the front-end painters. pickFont prefers a slot's font and falls back to
 * the face font, and languageString bounds-checks the string table. drawText lays out a string and
 * draws one sprite per glyph quad from the font's texture. The centring helpers shift laid-out
 * text so its extent sits centred from a whole pixel.
 */
#include "app/frontend/screen_text.hpp"

#include <algorithm>
#include <cmath>

#include "formats/ffn.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/match/text.hpp"
#include "render/batches.hpp"

namespace vd26::app {

FontPick pickFont(const presentation::FeText* text, int slot)
{
    if (!text)
        return {};
    if (const formats::FfnFont* font = text->face(slot))
        if (const uint32_t texture = text->faceTexture(slot); texture != 0)
            return {font, texture};
    if (text->faceFont && text->faceTextureId != 0)
        return {&*text->faceFont, text->faceTextureId};
    return {};
}

std::string_view languageString(const presentation::FeText* text, long long index)
{
    // The cast is done only after the negative check, so the unsigned compare sees a real index.
    if (!text || index < 0 || static_cast<unsigned long long>(index) >= text->strings.strings.size())
        return {};
    return text->strings.strings[static_cast<size_t>(index)];
}

int drawText(render::SpriteBatch& batch, const FontPick& font, std::string_view text, float x, float y, float size,
             uint32_t color)
{
    if (!font.font || text.empty())
        return 0;
    const std::vector<presentation::HudQuad> quads = presentation::layoutText(*font.font, text, x, y, size, color);
    for (const presentation::HudQuad& q : quads)
        batch.draw(font.texture, {q.dst[0], q.dst[1], q.dst[2], q.dst[3]}, {q.uv[0], q.uv[1], q.uv[2], q.uv[3]},
                   q.argb);
    return static_cast<int>(quads.size());
}

float centredLeft(float x, float width, float extent)
{
    // x = 10, width = 100, extent = 31: 10 + 34.5 + 0.5 = 45, floored to 45, so the odd half pixel
    // lands on the right.
    return std::floor(x + (width - extent) * 0.5f + 0.5f);
}

int drawCentredQuads(render::SpriteBatch& batch, uint32_t texture, const std::vector<presentation::HudQuad>& quads,
                     float x, float width)
{
    if (quads.empty())
        return 0;
    // Starts from the first quad, not 0, so text placed anywhere gets its real extent.
    float left = quads.front().dst[0];
    float right = left + quads.front().dst[2];
    for (const presentation::HudQuad& q : quads) {
        left = std::min(left, q.dst[0]);
        right = std::max(right, q.dst[0] + q.dst[2]);
    }
    // layoutText put every glyph on a whole pixel: a whole shift keeps them there.
    const float shift = centredLeft(x, width, right - left) - left;
    for (const presentation::HudQuad& q : quads)
        batch.draw(texture, {q.dst[0] + shift, q.dst[1], q.dst[2], q.dst[3]}, {q.uv[0], q.uv[1], q.uv[2], q.uv[3]},
                   q.argb);
    return static_cast<int>(quads.size());
}

int drawCentredIn(render::SpriteBatch& batch, const FontPick& font, std::string_view text,
                  const formats::LayoutObject& box, uint32_t color)
{
    if (!font.font)
        return 0;
    const float size = presentation::fontSize(*font.font);
    const float width = presentation::textWidthPx(*font.font, text, size);
    // Across: centred on the box width from a whole pixel. Down: half the box height left over
    // after the font size.
    return drawText(batch, font, text, centredLeft(float(box.x), float(box.width), width),
                    float(box.y) + (float(box.height) - size) * 0.5f, size, color);
}

} // namespace vd26::app
