#pragma once
// Helpers shared by the team sources.
#include <algorithm>

#include "sim/world/world.hpp"

namespace vd26::sim::team_detail {

// Calls fn(listIndex, row) for the playing entries of the on-pitch list, in
// list order.
template <typename Fn>
void forOnPitch(World const& w, int team, Fn&& fn)
{
    const TeamState& t = w.teams[team];
    const int count = std::clamp(t.playersOnPitch, 0, kTeamPlayers);
    for (int j = 0; j < count; ++j) {
        const int row = t.onPitch[j];
        if (row >= 0 && row < 2 * kTeamPlayers)
            fn(j, row);
    }
}

inline bool hasHumans(World const& w, int team)
{
    return w.teams[team].humanControllers > 0;
}

// Seconds left in the period, as an unsigned difference: a period running
// over its length counts as a very large remainder.
inline uint32_t remainingUnsigned(World const& w)
{
    return static_cast<uint32_t>(w.match.periodLength) - static_cast<uint32_t>(w.match.periodSeconds);
}

} // namespace vd26::sim::team_detail
