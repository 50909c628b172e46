#pragma once
// Group tables: tallies results into rows, sorts by points and orders teams
// level on points by a chain of tie-breakers, the smaller team id last of all.
#include <cstdint>
#include <vector>

namespace vd26::tournament {

struct StandingsRow {
    uint16_t team = 0;
    int32_t orderKey = 0; // the caller's key for tie-breaker 0 (position in the group)
    int16_t played = 0;
    int16_t won = 0;
    int16_t drawn = 0;
    int16_t lost = 0;
    int16_t goalsFor = 0;
    int16_t goalsAgainst = 0;
    int16_t homeGoals = 0;
    int16_t awayGoals = 0;
    int16_t awayWins = 0;
    int16_t goalDiff = 0;
    int16_t points = 0;

    bool operator==(const StandingsRow&) const = default;
};

struct MatchResult {
    uint16_t homeTeam = 0;
    uint16_t awayTeam = 0;
    uint8_t homeGoals = 0;
    uint8_t awayGoals = 0;

    bool operator==(const MatchResult&) const = default;
};

// 0 gives three points for a win; any other value two.
enum class PointsSystem : uint8_t { ThreeForWin = 0, TwoForWin = 1 };

// Codes above PointsPerGame are accepted and never decide anything.
enum class TieBreaker : uint8_t {
    OrderKey = 0, // the smaller first; every other code ranks the larger first
    HomeGoals = 1,
    AwayGoals = 2,
    GoalsFor = 3,
    GoalDifference = 4,
    Wins = 5,
    AwayWins = 6,
    HeadToHeadGoals = 7, // goals scored in results among the whole run level on points
    PointsPerGame = 8,   // points * 100 / played, played counted as at least 1
};

int winPoints(PointsSystem system);
int drawPoints(PointsSystem system);

// Order key, goal difference, goals for, head-to-head goals, wins, away wins.
const std::vector<TieBreaker>& defaultTieBreakers();

// The rows with the results added, best first. Results naming a team without a
// row, or the same team twice, are skipped; of two rows for one team the later
// one collects its results. tieBreakers null means the default chain.
std::vector<StandingsRow> computeStandings(const std::vector<StandingsRow>& rows,
                                           const std::vector<MatchResult>& results,
                                           PointsSystem system,
                                           const std::vector<TieBreaker>* tieBreakers);

} // namespace vd26::tournament
