#pragma once
// The steps the tournament demo and the save/load check share: the group
// tables' top two, the team each fixture side names, and the walk through
// the sixteen knockout matches with their result draws. Each run checks what
// the steps give against the competition library in its own words.
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "tournament/bracket.hpp"
#include "tournament/schedule.hpp"
#include "tournament/standings.hpp"
#include "tournament/state.hpp"

namespace vd26::app {

// Rows 0 and 1 of each group's table.
using TopTwo = std::array<std::array<uint32_t, 2>, tournament::kGroupCount>;
using KnockoutTeams = std::array<uint32_t, tournament::kKnockoutCount>;

// Group g's table: its four teams (slots 4g to 4g + 3, order keys 0 to 3)
// over its results, three points a win.
std::vector<tournament::StandingsRow> groupTable(const std::array<uint16_t, tournament::kSlotTotal>& teams,
                                                 size_t group, const std::vector<tournament::MatchResult>& results);
// The first two teams of a table (kNoTeam where it is shorter).
std::array<uint32_t, 2> topTwoOf(const std::vector<tournament::StandingsRow>& table);

// The top-two row a side's (group, position) names, without looking at its
// kind; kNoTeam outside groups 0 to 7 and positions 1 and 2.
uint32_t groupPlace(const TopTwo& topTwo, const tournament::FixtureSide& side);

// The team a fixture side names: a group position the top-two row of that
// group, a knockout result the winner of that earlier match (its loser in the
// third-place match); kNoTeam for a side that names none.
uint32_t expectedTeam(const tournament::FixtureSide& side, bool thirdPlace, const TopTwo& topTwo,
                      const KnockoutTeams& winners, const KnockoutTeams& losers);

// One knockout match as the walk played it.
struct KnockoutStep {
    size_t index = 0;
    tournament::BracketMatch match; // the bracket's match before its result
    uint32_t home = tournament::kNoTeam; // the teams the schedule's sides name
    uint32_t away = tournament::kNoTeam;
    bool winnerTaken = true; // setWinner accepted the winner
    bool loserTaken = true;  // a semi-final's setLoser accepted the loser
    const char* stageEnd = nullptr; // "R16", "QF", "SF" or "third-place" after the stage's last match
};

// Plays knockout matches 0 to 15 in index order: the expected teams from the
// fixtures, one result draw each (more goals win; level, the coin: 1 the
// home side), the winner and loser recorded and handed to the bracket.
// `after` sees each match once its result is in.
void walkKnockouts(tournament::KnockoutBracket& bracket,
                   const std::array<tournament::Fixture, tournament::kKnockoutCount>& fixtures, const TopTwo& topTwo,
                   KnockoutTeams& winners, KnockoutTeams& losers, std::mt19937& gen,
                   const std::function<void(const KnockoutStep&)>& after);

} // namespace vd26::app
