// Pop-ups, history boards, credits and cheats.
// Placeholder painters until the screens land: they draw nothing.
#include "app/frontend/fe_flow.hpp"

namespace vd26::app {

presentation::FeDrawStats FeFlow::drawPopup(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawHistory(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawCredits(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawCheats(render::SpriteBatch&) const
{
    return {};
}

} // namespace vd26::app
