#pragma once
// The two sides of a match as indices into the team database's team table.
#include <cstdint>

namespace vd26::app {

// The pair every match plays unless the player chose another.
inline constexpr int32_t kDefaultHomeTeam = 0;
inline constexpr int32_t kDefaultAwayTeam = 26;

struct TeamPair {
    // -1 stands for a side whose team the database does not hold.
    int32_t home = kDefaultHomeTeam;
    int32_t away = kDefaultAwayTeam;

    bool isDefault() const { return home == kDefaultHomeTeam && away == kDefaultAwayTeam; }
    bool operator==(const TeamPair&) const = default;
};

} // namespace vd26::app
