// Cup team pick and squad grid.
// Placeholder painters until the screens land: they draw nothing.
#include "app/frontend/fe_flow.hpp"

namespace vd26::app {

presentation::FeDrawStats FeFlow::drawTeams(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawTeamsGrid(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawMgmtGrid(render::SpriteBatch&) const
{
    return {};
}

void FeFlow::paintRosterRow(const formats::LayoutObject&, render::SpriteBatch&, int, bool,
                            presentation::FeDrawStats&) const
{
}

} // namespace vd26::app
