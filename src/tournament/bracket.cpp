/*
 * Builds a knockout bracket as one flat vector of matches, first round first, and moves teams
 * along it. makeTree lays the rounds out back to back and links each match, through next and
 * nextSlot, to the one its winner enters. It also adds a third-place match at the end, which the
 * semi-finals feed through loserTo. setWinner and setLoser follow those links and write a team
 * into a slot of the target match.
 */
#include "tournament/bracket.hpp"

#include <utility>

namespace vd26::tournament {

namespace {

bool isPowerOfTwo(size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// By teams left in the round: 16 or more is an open round, and any count other than 8 or 4, such
// as 2, is the final.
uint8_t stageForTeams(size_t teams)
{
    if (teams > 15)
        return kStageOpenRound;
    if (teams == 8)
        return kStageQuarterFinal;
    if (teams == 4)
        return kStageSemiFinal;
    return kStageFinal;
}

// Both slots known and team one of them.
bool plays(const BracketMatch& m, uint32_t team)
{
    return m.teamA != kNoTeam && m.teamB != kNoTeam && (team == m.teamA || team == m.teamB);
}

} // namespace

KnockoutBracket KnockoutBracket::makeTree(std::vector<uint32_t> entrants, bool thirdPlace)
{
    KnockoutBracket bracket;
    const size_t n = entrants.size();
    if (n < 4 || !isPowerOfTwo(n))
        return bracket;

    struct Round {
        size_t start;
        size_t count;
    };
    std::vector<Round> rounds;
    // Sixteen entrants give rounds (0, 8), (8, 4), (12, 2) and (14, 1), n - 1 matches in all.
    for (size_t count = n / 2, start = 0; count >= 1; start += count, count /= 2)
        rounds.push_back({start, count});

    bracket.matches.resize(n - 1);
    for (size_t i = 0; i < n / 2; ++i) {
        bracket.matches[i].teamA = entrants[2 * i];
        bracket.matches[i].teamB = entrants[2 * i + 1];
    }
    for (size_t r = 0; r < rounds.size(); ++r) {
        for (size_t j = 0; j < rounds[r].count; ++j) {
            BracketMatch& m = bracket.matches[rounds[r].start + j];
            // n >> r is the number of teams still in round r.
            m.stage = stageForTeams(n >> r);
            if (r + 1 < rounds.size()) {
                // Matches j and j + 1 of a round, with j even, feed one match of the next round.
                // With 16 entrants, match 5 sends its winner to match 10 as teamB.
                m.next = static_cast<int32_t>(rounds[r + 1].start + j / 2);
                m.nextSlot = static_cast<uint32_t>(j % 2);
            }
        }
    }
    bracket.finalIndex = static_cast<uint32_t>(rounds.back().start);

    // Three rounds or more means at least 8 entrants.
    if (thirdPlace && rounds.size() >= 3) {
        BracketMatch third;
        third.stage = kStageThirdPlace;
        bracket.matches.push_back(third);
        bracket.thirdPlaceIndex = static_cast<uint32_t>(bracket.matches.size() - 1);
        const Round& semis = rounds[rounds.size() - 2];
        for (size_t j = 0; j < semis.count; ++j)
            bracket.matches[semis.start + j].loserTo = static_cast<int32_t>(bracket.thirdPlaceIndex);
    }
    return bracket;
}

KnockoutBracket KnockoutBracket::vd26()
{
    return makeTree(std::vector<uint32_t>(16, kNoTeam), true);
}

bool KnockoutBracket::setWinner(size_t match, uint32_t team)
{
    if (match >= matches.size() || !plays(matches[match], team))
        return false;
    const BracketMatch& m = matches[match];
    if (m.next >= 0) {
        // next is a public field; a bracket edited to point outside itself
        // refuses the move instead of writing past its matches.
        if (static_cast<size_t>(m.next) >= matches.size())
            return false;
        BracketMatch& target = matches[static_cast<size_t>(m.next)];
        (m.nextSlot != 0 ? target.teamB : target.teamA) = team;
        return true;
    }
    // Only a match without next gets here; the third-place match has stage kStageThirdPlace, so it
    // sets no champion.
    if (m.stage == kStageFinal)
        champion = team;
    return true;
}

bool KnockoutBracket::setLoser(size_t match, uint32_t team)
{
    if (match >= matches.size())
        return false;
    const BracketMatch& m = matches[match];
    if (m.loserTo < 0 || static_cast<size_t>(m.loserTo) >= matches.size() || !plays(m, team))
        return false;
    BracketMatch& target = matches[static_cast<size_t>(m.loserTo)];
    for (uint32_t* slot : {&target.teamA, &target.teamB}) {
        if (*slot == kNoTeam) {
            *slot = team;
            return true;
        }
    }
    return false;
}

} // namespace vd26::tournament
