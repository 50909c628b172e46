// League screen and its configuration screens.
// Placeholder painters until the screens land: they draw nothing.
#include "app/frontend/fe_flow.hpp"

namespace vd26::app {

presentation::FeDrawStats FeFlow::drawLeague(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawLeagueCfg(render::SpriteBatch&) const
{
    return {};
}

void FeFlow::moveLeague(int) {}

bool FeFlow::enterLeague()
{
    return leagueOpen;
}

void FeFlow::cycleLeagueScreen(int) {}

} // namespace vd26::app
