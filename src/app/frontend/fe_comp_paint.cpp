/*
 * Draws face-font text and pool-team flags for the competition screens from FeFlow's text, pool
 * and art state; only the flag step adds to the caller's draw stats.
 */
#include "app/frontend/fe_comp_paint.hpp"

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/screen_text.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "tournament/team_id.hpp"

namespace vd26::app {

int drawFaceText(const FeFlow& fe, render::SpriteBatch& batch, std::string_view text, float x, float y, float size,
                 uint32_t color)
{
    if (!fe.textAvailable() || !fe.text->faceFont)
        return 0;
    return drawText(batch, FontPick{&*fe.text->faceFont, fe.text->faceTextureId}, text, x, y, size, color);
}

void drawPoolFlag(const FeFlow& fe, render::SpriteBatch& batch, const formats::ScreenLayout& layout,
                  std::string_view name, uint32_t teamId, presentation::FeDrawStats& stats)
{
    const formats::LayoutObject* object = layout.object(name);
    if (!object || teamId == tournament::kNoTeam)
        return;
    const std::string* stem = nullptr;
    // Compared in 32 bits: an id past 65535 names no pool team.
    for (size_t i = 0; i < fe.poolIds.size(); ++i)
        if (fe.poolIds[i] == teamId) {
            // The first pool entry with this id wins, and its art stem sits at the same index, so
            // a pool longer than poolArt leaves the stem missing.
            if (i < fe.poolArt.size())
                stem = &fe.poolArt[i];
            break;
        }
    if (!stem || stem->empty()) {
        ++stats.missingArt;
        return;
    }
    const auto shape = flagArt(fe.art, *stem);
    if (shape.texture == 0) {
        ++stats.missingArt;
        return;
    }
    // Drawn at the object's position in the shape's own size; the object's box size is not used.
    drawShape(batch, shape, float(object->x), float(object->y), float(shape.width), float(shape.height));
    ++stats.shapes;
}

} // namespace vd26::app
