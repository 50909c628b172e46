// Exhibition set-up screens: two teams, stadium, exhibition and practise set-up.
// Placeholder painters until the screens land: they draw nothing.
#include "app/frontend/fe_flow.hpp"

namespace vd26::app {

presentation::FeDrawStats FeFlow::drawSetup07(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawStad08(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawSetup(render::SpriteBatch&) const
{
    return {};
}

} // namespace vd26::app
