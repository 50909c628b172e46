// A team's name and flag file by team id, looked up in the front end's copy
// of the team database (the history boards show past finalists by id).
#include "app/frontend/fe_flow.hpp"
#include "core/format.hpp"

namespace vd26::app {

namespace {

// Index in the team table of the first team with this id; -1 when none.
long long teamIndex(const std::optional<formats::FcdbDatabase>& db, uint16_t teamId)
{
    if (!db)
        return -1;
    for (size_t i = 0; i < db->teams.size(); ++i)
        if (db->teams[i].id == teamId)
            return static_cast<long long>(i);
    return -1;
}

} // namespace

std::string FeFlow::vdTeamName(uint16_t teamId, const char* fallback) const
{
    const long long i = teamIndex(teamDb, teamId);
    if (i >= 0 && static_cast<size_t>(i) < teamNames.size() && !teamNames[static_cast<size_t>(i)].empty())
        return teamNames[static_cast<size_t>(i)];
    return fallback;
}

std::string FeFlow::vdFlagFile(uint16_t teamId) const
{
    const long long i = teamIndex(teamDb, teamId);
    return i >= 0 ? vd26::format("F{:03}", i) : std::string();
}

} // namespace vd26::app
