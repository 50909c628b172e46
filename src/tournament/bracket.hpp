#pragma once
// The single-elimination tree of a knockout stage. It holds who plays whom and
// where winners (and semi-final losers) go; scores belong to the caller.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tournament/team_id.hpp"

namespace vd26::tournament {

enum BracketStage : uint8_t {
    kStageOpenRound = 0, // a round played by 16 or more teams
    kStageQuarterFinal = 1,
    kStageSemiFinal = 2,
    kStageFinal = 3,
    kStageThirdPlace = 4,
};

struct BracketMatch {
    uint32_t teamA = kNoTeam;
    uint32_t teamB = kNoTeam;
    uint8_t stage = 0;
    int32_t next = -1;     // match the winner moves on to
    uint32_t nextSlot = 0; // 0 = its teamA, otherwise its teamB
    int32_t loserTo = -1;  // only the semi-finals of a bracket with a third-place match

    bool operator==(const BracketMatch&) const = default;
};

struct KnockoutBracket {
    std::vector<BracketMatch> matches; // round by round, third-place match last
    uint32_t finalIndex = kNoTeam;
    uint32_t thirdPlaceIndex = kNoTeam;
    uint32_t champion = kNoTeam;

    // Entrants 2i and 2i + 1 meet in match i. An entrant count below 4 or not a
    // power of two gives an empty bracket. The third-place match needs 8 or more.
    static KnockoutBracket makeTree(std::vector<uint32_t> entrants, bool thirdPlace);
    // Sixteen open entrants with a third-place match.
    static KnockoutBracket vd26();

    // False, changing nothing, unless the match exists, both its teams are known
    // and team is one of them. The winner of the final becomes the champion; the
    // third-place match records nothing.
    bool setWinner(size_t match, uint32_t team);
    // Moves a semi-final loser into the first open slot of its loser match (so
    // the first loser reported plays as teamA). False when the match has no
    // loser match, is not filled, does not hold team, or the target is full.
    bool setLoser(size_t match, uint32_t team);

    bool operator==(const KnockoutBracket&) const = default;
};

} // namespace vd26::tournament
