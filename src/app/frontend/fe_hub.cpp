// The hub, the start menu and the painting services every screen shares:
// help pane, captions, the mouse cursor and the capture screen.
// Placeholder until the hub lands: the cursor, the capture screen and the
// text test are real, the rest draws nothing.
#include <algorithm>

#include "app/frontend/fe_flow.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;

bool FeFlow::textAvailable() const
{
    return text && text->faceTextureId != 0 && text->strings.strings.size() > 1;
}

void FeFlow::hubUiState(presentation::FeUiState&) const {}

FeDrawStats FeFlow::drawHub(render::SpriteBatch&) const
{
    return {};
}

FeDrawStats FeFlow::drawStartMenu(render::SpriteBatch&) const
{
    return {};
}

void FeFlow::drawHelpPane(const formats::ScreenLayout&, render::SpriteBatch&, FeDrawStats&, std::string_view) const
{
}

int FeFlow::paintCaption(const formats::LayoutObject&, std::string_view, render::SpriteBatch&) const
{
    return 0;
}

void FeFlow::drawCursor(render::SpriteBatch& batch, FeDrawStats& stats) const
{
    if (cursorTexture == 0)
        return;
    float x = float(pointerX + cursor.hotX);
    float y = float(pointerY + cursor.hotY);
    x = std::min(float(640 - cursor.width), std::max(0.0f, x));
    y = std::min(float(480 - cursor.height), std::max(0.0f, y));
    batch.draw(cursorTexture, {x, y, float(cursor.width), float(cursor.height)}, {0.0f, 0.0f, 1.0f, 1.0f},
               0xFFFFFFFFu);
    ++stats.cursors;
}

FeDrawStats FeFlow::drawCaptureScreen(render::SpriteBatch& batch) const
{
    FeDrawStats stats = presentation::composite(captureLayout, batch, art, text.get(), nullptr, nullptr);
    drawCursor(batch, stats);
    return stats;
}

} // namespace vd26::app
