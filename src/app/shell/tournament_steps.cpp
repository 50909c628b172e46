/*
 * Helpers shared by the tournament demo and the save/load check. They build group tables with
 * three points for a win, take each table's top two, turn fixture sides into team ids, and walk
 * the sixteen knockout matches. Each match in the walk gets one result draw, and its winner and
 * loser go both to the caller's arrays and to the bracket.
 */
#include "app/shell/tournament_steps.hpp"

#include "app/shell/tournament_runs.hpp"

namespace vd26::app {

using namespace vd26::tournament;

std::vector<StandingsRow> groupTable(const std::array<uint16_t, kSlotTotal>& teams, size_t group,
                                     const std::vector<MatchResult>& results)
{
    std::vector<StandingsRow> rows(4);
    for (size_t i = 0; i < 4; ++i) {
        // Group g owns slots 4g..4g+3; group 2, for example, is slots 8 to 11.
        rows[i].team = teams[4 * group + i];
        rows[i].orderKey = static_cast<int32_t>(i);
    }
    return computeStandings(rows, results, PointsSystem::ThreeForWin, nullptr);
}

std::array<uint32_t, 2> topTwoOf(const std::vector<StandingsRow>& table)
{
    std::array<uint32_t, 2> top{};
    for (size_t k = 0; k < 2; ++k)
        top[k] = k < table.size() ? table[k].team : kNoTeam;
    return top;
}

uint32_t groupPlace(const TopTwo& topTwo, const FixtureSide& side)
{
    if (side.index < 0 || side.index >= static_cast<int32_t>(kGroupCount) || side.position < 1 || side.position > 2)
        return kNoTeam;
    // Position 1 reads column 0 and position 2 reads column 1.
    return topTwo[static_cast<size_t>(side.index)][static_cast<size_t>(side.position - 1)];
}

uint32_t expectedTeam(const FixtureSide& side, bool thirdPlace, const TopTwo& topTwo, const KnockoutTeams& winners,
                      const KnockoutTeams& losers)
{
    if (side.kind == SideKind::GroupPosition)
        return groupPlace(topTwo, side);
    if (side.kind != SideKind::KnockoutResult || side.index < 0 || side.index >= static_cast<int32_t>(kKnockoutCount))
        return kNoTeam;
    // The third-place match names losers of earlier matches; every other match names winners.
    return (thirdPlace ? losers : winners)[static_cast<size_t>(side.index)];
}

namespace {

// Maps the last match index of each stage to its name. The final, match 14, gets none.
const char* stageEndingAt(size_t match)
{
    switch (match) {
    case 7:
        return "R16";
    case 11:
        return "QF";
    case 13:
        return "SF";
    case 15:
        return "third-place";
    default:
        return nullptr;
    }
}

} // namespace

void walkKnockouts(KnockoutBracket& bracket, const std::array<Fixture, kKnockoutCount>& fixtures,
                   const TopTwo& topTwo, KnockoutTeams& winners, KnockoutTeams& losers, std::mt19937& gen,
                   const std::function<void(const KnockoutStep&)>& after)
{
    for (size_t i = 0; i < kKnockoutCount; ++i) {
        KnockoutStep step;
        step.index = i;
        step.match = i < bracket.matches.size() ? bracket.matches[i] : BracketMatch{};
        const bool thirdPlace = i == bracket.thirdPlaceIndex;
        step.home = expectedTeam(fixtures[i].home, thirdPlace, topTwo, winners, losers);
        step.away = expectedTeam(fixtures[i].away, thirdPlace, topTwo, winners, losers);
        const ResultDraw d = drawResult(gen);
        // A level score goes to the coin: a 2-2 draw with coin 0 sends the away side through.
        const bool homeWins = d.homeGoals != d.awayGoals ? d.homeGoals > d.awayGoals : d.coin == 1;
        const uint32_t winner = homeWins ? step.home : step.away;
        const uint32_t loser = homeWins ? step.away : step.home;
        // Stored before the callback so later fixtures naming this match see the team.
        winners[i] = winner;
        losers[i] = loser;
        step.winnerTaken = bracket.setWinner(i, winner);
        // Only semi-finals hand a loser to the bracket; other matches keep the default loserTaken
        // of true.
        if (step.match.stage == kStageSemiFinal)
            step.loserTaken = bracket.setLoser(i, loser);
        step.stageEnd = stageEndingAt(i);
        after(step);
    }
}

} // namespace vd26::app
