// The front end's tournament model and its bracket and group boards.
// Placeholder until the model lands: never ready.
#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_tourney.hpp"

namespace vd26::app {

bool FeFlow::ensureTourney()
{
    return tourneyReady;
}

int FeFlow::tourneyPresentCount()
{
    return ensureTourney() ? 4 : 0;
}

const char* FeFlow::tourneyPresentName(int) const
{
    return "";
}

presentation::FeDrawStats FeFlow::drawTourneyPresent(render::SpriteBatch&, int)
{
    return {};
}

presentation::FeDrawStats FeFlow::drawBracketBoard(render::SpriteBatch&, int) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawStandings(render::SpriteBatch&, const formats::ScreenLayout&, int) const
{
    return {};
}

} // namespace vd26::app
