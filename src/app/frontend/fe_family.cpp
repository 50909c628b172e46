// Competition family screens.
// Placeholder painters until the screens land: they draw nothing.
#include "app/frontend/fe_flow.hpp"

namespace vd26::app {

presentation::FeDrawStats FeFlow::drawVdFamily(render::SpriteBatch&) const
{
    return {};
}

std::vector<int> FeFlow::vdZones() const
{
    return {};
}

} // namespace vd26::app
