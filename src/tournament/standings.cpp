/*
 * Builds a group table from a copy of the caller's rows. Each result is tallied into the last row
 * for its home and away team. Goal difference and points are then derived per row, and the table
 * is stably sorted by points, highest first. Each run of two or more rows level on points is
 * reordered by orderTiedRun. It copies the run into Ranked entries, adds head-to-head goals from
 * results inside the run, and sorts by the tie-breaker chain, with the smaller team id as the
 * final fallback. The caller's chain is used when given, otherwise the static default.
 */
#include "tournament/standings.hpp"

#include <algorithm>
#include <cstddef>

namespace vd26::tournament {

namespace {

// Sentinel for no matching row; it equals the largest size_t, so it is never a valid index.
constexpr size_t kNone = static_cast<size_t>(-1);

// Scans from the back, so of two rows for one team the later one is returned and collects the
// results; kNone when no row has the id.
size_t lastRowOf(const std::vector<StandingsRow>& rows, uint16_t team)
{
    // i-- > 0 tests before decrementing, so i runs from size()-1 down to 0 and an empty vector
    // runs no iteration.
    for (size_t i = rows.size(); i-- > 0;)
        if (rows[i].team == team)
            return i;
    return kNone;
}

// Sums in int, then narrows back to the row's 16-bit field.
int16_t add(int16_t a, int b)
{
    return static_cast<int16_t>(a + b);
}

void tally(std::vector<StandingsRow>& rows, const MatchResult& result)
{
    // The away lookup never takes a row of the home team, so a result with the
    // same team on both sides finds no away row and counts for nobody.
    if (result.homeTeam == result.awayTeam)
        return;
    const size_t hi = lastRowOf(rows, result.homeTeam);
    const size_t ai = lastRowOf(rows, result.awayTeam);
    // A result naming a team without a row changes neither side.
    if (hi == kNone || ai == kNone)
        return;
    StandingsRow& home = rows[hi];
    StandingsRow& away = rows[ai];
    const int h = result.homeGoals;
    const int a = result.awayGoals;
    home.played = add(home.played, 1);
    home.goalsFor = add(home.goalsFor, h);
    home.goalsAgainst = add(home.goalsAgainst, a);
    home.homeGoals = add(home.homeGoals, h);
    away.played = add(away.played, 1);
    away.goalsFor = add(away.goalsFor, a);
    away.goalsAgainst = add(away.goalsAgainst, h);
    away.awayGoals = add(away.awayGoals, a);
    // Only the away side tracks wins on the road; a home win adds to won alone.
    if (h > a) {
        home.won = add(home.won, 1);
    } else if (h < a) {
        away.won = add(away.won, 1);
        away.awayWins = add(away.awayWins, 1);
    } else {
        home.drawn = add(home.drawn, 1);
        away.drawn = add(away.drawn, 1);
    }
    // lost is derived, not counted, so after every result it stays played minus won minus drawn
    // for both rows.
    for (StandingsRow* row : {&home, &away})
        row->lost = static_cast<int16_t>(row->played - row->won - row->drawn);
}

// A row copy plus its head-to-head goals, so sorting the run leaves the table untouched until the
// write-back.
struct Ranked {
    StandingsRow row;
    int headToHead; // computed once for the whole tied run
};

int valueOf(const Ranked& r, TieBreaker code)
{
    const StandingsRow& row = r.row;
    switch (code) {
    case TieBreaker::OrderKey: return row.orderKey;
    case TieBreaker::HomeGoals: return row.homeGoals;
    case TieBreaker::AwayGoals: return row.awayGoals;
    case TieBreaker::GoalsFor: return row.goalsFor;
    case TieBreaker::GoalDifference: return row.goalDiff;
    case TieBreaker::Wins: return row.won;
    case TieBreaker::AwayWins: return row.awayWins;
    case TieBreaker::HeadToHeadGoals: return r.headToHead;
    // For example, 7 points in 3 games gives 700 / 3 = 233; with 0 played the divisor is 1.
    case TieBreaker::PointsPerGame: return row.points * 100 / (row.played > 0 ? row.played : 1);
    }
    return 0;
}

// Linear scan, called twice per result for every team in the run.
bool inGroup(const std::vector<Ranked>& run, uint16_t team)
{
    return std::any_of(run.begin(), run.end(), [&](const Ranked& r) { return r.row.team == team; });
}

void orderTiedRun(std::vector<StandingsRow>::iterator first, std::vector<StandingsRow>::iterator last,
                  const std::vector<MatchResult>& results, const std::vector<TieBreaker>& chain)
{
    std::vector<Ranked> run;
    for (auto it = first; it != last; ++it)
        run.push_back({*it, 0});
    // The mini-table spans the whole run level on points, not only the rows
    // still level when head-to-head comes up in the chain.
    for (Ranked& r : run) {
        // Each team sums only its own goals from matches with both sides in the run: with run
        // {A,B}, A 2-1 B gives A 2 and B 1, while A 0-3 D counts for nobody.
        for (const MatchResult& m : results) {
            // A team's result against itself is no match: the tally skips it,
            // and so does the mini-table.
            if (m.homeTeam == m.awayTeam || !inGroup(run, m.homeTeam) || !inGroup(run, m.awayTeam))
                continue;
            if (m.homeTeam == r.row.team)
                r.headToHead += m.homeGoals;
            else if (m.awayTeam == r.row.team)
                r.headToHead += m.awayGoals;
        }
    }
    // Stable: rows equal on every compared value (two rows of one team) keep
    // their order on every standard library.
    std::stable_sort(run.begin(), run.end(), [&](const Ranked& a, const Ranked& b) {
        for (TieBreaker code : chain) {
            // Unknown codes are skipped, so they never call valueOf.
            if (static_cast<uint8_t>(code) > static_cast<uint8_t>(TieBreaker::PointsPerGame))
                continue;
            const int va = valueOf(a, code);
            const int vb = valueOf(b, code);
            if (va != vb)
                return code == TieBreaker::OrderKey ? va < vb : va > vb;
        }
        // Rows level on every code go smaller team id first; two rows of one team compare equal.
        return a.row.team < b.row.team;
    });
    // Writes the sorted run back over [first, last) in place.
    for (const Ranked& r : run)
        *first++ = r.row;
}

} // namespace

int winPoints(PointsSystem system)
{
    return system == PointsSystem::ThreeForWin ? 3 : 2;
}

int drawPoints(PointsSystem)
{
    return 1;
}

const std::vector<TieBreaker>& defaultTieBreakers()
{
    // Built once on first call and returned by reference.
    static const std::vector<TieBreaker> chain = {
        TieBreaker::OrderKey, TieBreaker::GoalDifference, TieBreaker::GoalsFor,
        TieBreaker::HeadToHeadGoals, TieBreaker::Wins, TieBreaker::AwayWins,
    };
    return chain;
}

std::vector<StandingsRow> computeStandings(const std::vector<StandingsRow>& rows,
                                           const std::vector<MatchResult>& results,
                                           PointsSystem system,
                                           const std::vector<TieBreaker>* tieBreakers)
{
    // Works on a copy; the caller's rows stay unchanged.
    std::vector<StandingsRow> table = rows;
    if (table.empty())
        return table;
    for (const MatchResult& result : results)
        tally(table, result);
    for (StandingsRow& row : table) {
        row.goalDiff = static_cast<int16_t>(row.goalsFor - row.goalsAgainst);
        // With won 2 and drawn 1, ThreeForWin gives 3*2+1 = 7 and TwoForWin gives 5.
        row.points = static_cast<int16_t>(winPoints(system) * row.won + drawPoints(system) * row.drawn);
    }
    // Stable, so rows level on points keep their input order until the tied-run pass.
    std::stable_sort(table.begin(), table.end(),
                     [](const StandingsRow& a, const StandingsRow& b) { return a.points > b.points; });

    const std::vector<TieBreaker>& chain = tieBreakers ? *tieBreakers : defaultTieBreakers();
    for (auto first = table.begin(); first != table.end();) {
        // The table is sorted by points, so the first row with other points ends the run; a run of
        // one needs no tie-break.
        auto last = std::find_if(first, table.end(),
                                 [&](const StandingsRow& r) { return r.points != first->points; });
        if (last - first >= 2)
            orderTiedRun(first, last, results, chain);
        first = last;
    }
    return table;
}

} // namespace vd26::tournament
