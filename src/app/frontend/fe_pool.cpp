// Team pool and team database access.
// Placeholder until the pool lands: an empty pool and no database.
#include "app/frontend/fe_flow.hpp"

namespace vd26::app {

void FeFlow::loadTeams() {}

const formats::FcdbTeam* FeFlow::poolTeamFor(int) const
{
    return nullptr;
}

const formats::FcdbTeam* FeFlow::cfgTeam() const
{
    return nullptr;
}

int FeFlow::rosterSize() const
{
    return 0;
}

int FeFlow::gridRosterSize() const
{
    return 0;
}

const formats::FcdbPlayer* FeFlow::gridPlayer(int) const
{
    return nullptr;
}

std::array<int, 5> FeFlow::teamBars(const formats::FcdbTeam*) const
{
    return {2, 2, 2, 2, 2};
}

std::string FeFlow::poolName(unsigned teamId) const
{
    return "team " + std::to_string(teamId);
}

std::string FeFlow::flagFileForTeam(unsigned) const
{
    return {};
}

} // namespace vd26::app
