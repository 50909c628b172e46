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

std::string FeFlow::vdTeamName(uint16_t, const char* fallback) const
{
    return fallback;
}

std::string FeFlow::vdFlagFile(uint16_t) const
{
    return {};
}

} // namespace vd26::app
