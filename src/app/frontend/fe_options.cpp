// Options screen and in-game option pages.
// Placeholder painters until the screens land: they draw nothing.
#include "app/frontend/fe_flow.hpp"

namespace vd26::app {

presentation::FeDrawStats FeFlow::drawOptions(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawIgOptns(render::SpriteBatch&) const
{
    return {};
}

std::vector<FeFlow::OptRow> FeFlow::parseOptionRows(std::string_view, int)
{
    return {};
}

std::vector<FeFlow::OptRow> FeFlow::parseIgRows(std::string_view)
{
    return {};
}

} // namespace vd26::app
