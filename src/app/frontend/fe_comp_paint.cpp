#include "app/frontend/fe_comp_paint.hpp"

#include "app/frontend/fe_flow.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/match/text.hpp"
#include "render/batches.hpp"

namespace vd26::app {

void drawPlain(render::SpriteBatch& batch, float x, float y, float w, float h, uint32_t color)
{
    batch.draw(0, {x, y, w, h}, {0.0f, 0.0f, 0.0f, 0.0f}, color);
}

int drawFaceText(const FeFlow& fe, render::SpriteBatch& batch, std::string_view text, float x, float y, float size,
                 uint32_t color)
{
    if (text.empty() || !fe.textAvailable() || !fe.text->faceFont)
        return 0;
    const auto quads = presentation::layoutText(*fe.text->faceFont, text, x, y, size, color);
    for (const presentation::HudQuad& q : quads)
        batch.draw(fe.text->faceTextureId, {q.dst[0], q.dst[1], q.dst[2], q.dst[3]}, {q.uv[0], q.uv[1], q.uv[2], q.uv[3]},
                   q.argb);
    return static_cast<int>(quads.size());
}

void drawPoolFlag(const FeFlow& fe, render::SpriteBatch& batch, const formats::LayoutObject& object, uint32_t teamId,
                  presentation::FeDrawStats& stats)
{
    const std::string* stem = nullptr;
    // Compared in 32 bits: an id past 65535 names no pool team.
    for (size_t i = 0; i < fe.poolIds.size(); ++i)
        if (fe.poolIds[i] == teamId) {
            if (i < fe.poolArt.size())
                stem = &fe.poolArt[i];
            break;
        }
    if (!stem || stem->empty()) {
        ++stats.missingArt;
        return;
    }
    const auto shape = fe.art.shape("..\\global\\", *stem, "f000", -1);
    if (shape.texture == 0) {
        ++stats.missingArt;
        return;
    }
    batch.draw(shape.texture, {float(object.x), float(object.y), float(shape.width), float(shape.height)},
               {0.0f, 0.0f, 1.0f, 1.0f}, 0xFFFFFFFFu);
    ++stats.shapes;
}

} // namespace vd26::app
