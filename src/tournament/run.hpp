#pragma once
// One tournament played a fixture at a time: sides are resolved from the slot
// list, the group tables and earlier knockout results, a ResultSource gives the
// score, and the result feeds the group lists or the bracket. Callers choose
// the order of the group matches and may check or save between any two steps.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "tournament/bracket.hpp"
#include "tournament/schedule.hpp"
#include "tournament/standings.hpp"
#include "tournament/team_id.hpp"

namespace vd26::tournament {

struct Score {
    uint8_t homeGoals = 0;
    uint8_t awayGoals = 0;
    bool homeThroughOnDraw = false; // decides a level knockout match

    bool operator==(const Score&) const = default;
};

class ResultSource {
public:
    virtual ~ResultSource() = default;
    // Teams are kNoTeam where the fixture names nobody known yet.
    virtual Score play(const Fixture& fixture, uint32_t homeTeam, uint32_t awayTeam) = 0;
};

// Scores from a table in turn, starting again at the first after the last; an
// empty table gives 0-0 with the away side through.
class ScriptedResults final : public ResultSource {
public:
    explicit ScriptedResults(std::vector<Score> scores) : scores_(std::move(scores)) {}
    Score play(const Fixture&, uint32_t, uint32_t) override;
    size_t calls() const { return calls_; }

private:
    std::vector<Score> scores_;
    size_t calls_ = 0;
};

inline constexpr uint32_t kResultSeed = 0xC0FFEE98;

// The random results of the front end and the scripted runs: three outputs of
// MT19937 per match, home goals from the first, away goals from the second
// (top two bits each, 0..3), home through on a draw when the third is odd.
// The third is drawn for group matches too, where nobody needs it.
class SeededResults final : public ResultSource {
public:
    explicit SeededResults(uint32_t seed = kResultSeed) : gen_(seed) {}
    Score play(const Fixture&, uint32_t, uint32_t) override;

private:
    std::mt19937 gen_;
};

struct KnockoutPlay {
    uint32_t home = kNoTeam; // the fixture's sides as resolved when played
    uint32_t away = kNoTeam;
    Score score;
    uint32_t winner = kNoTeam;
    uint32_t loser = kNoTeam;
    bool winnerAccepted = false; // the bracket's setWinner
    bool loserAccepted = false;  // setLoser, tried for semi-finals once the winner is accepted
};

class TournamentRun {
public:
    explicit TournamentRun(const std::array<uint16_t, kSlotTotal>& teams,
                           uint32_t scheduleSeed = kDefaultScheduleSeed);

    const std::array<uint16_t, kSlotTotal>& teams() const { return teams_; }
    const std::vector<Fixture>& fixtures() const { return fixtures_; }
    // The fixture with knockout index k (the last of the list with it), or null.
    const Fixture* knockoutFixture(size_t k) const;

    // Plays fixture i of the list and appends the result to its group's list.
    // Nothing for a knockout fixture or an index outside the list; the source
    // is then not asked.
    std::optional<MatchResult> playGroupFixture(size_t i, ResultSource& source);
    const std::vector<MatchResult>& groupResults(size_t group) const { return groupResults_.at(group); }

    // The group tables from the results so far (order key = place in the
    // group's slots), then the round-of-16 entrants and the bracket, with a
    // third-place match. Knockout results played before are forgotten.
    void closeGroups(PointsSystem system = PointsSystem::ThreeForWin,
                     const std::vector<TieBreaker>* tieBreakers = nullptr);
    const std::vector<StandingsRow>& standings(size_t group) const { return standings_.at(group); }
    const std::vector<uint32_t>& entrants() const { return entrants_; }
    const KnockoutBracket& bracket() const { return bracket_; }

    // The team a side names when knockout fixture koIndex is played (the loser
    // of a knockout fixture for the bracket's third-place match); kNoTeam when
    // it is not known yet or the side names nothing.
    uint32_t resolve(const FixtureSide& side, size_t koIndex) const;

    // Plays knockout fixture k: resolves its sides, asks the source, moves the
    // winner (and a semi-final's loser) on in the bracket and records both in
    // the winner and loser lists, also when the bracket refuses them.
    KnockoutPlay playKnockout(size_t k, ResultSource& source);
    const std::array<uint32_t, kKnockoutCount>& koWinners() const { return koWinners_; }
    const std::array<uint32_t, kKnockoutCount>& koLosers() const { return koLosers_; }
    uint32_t champion() const { return bracket_.champion; }

private:
    std::array<uint16_t, kSlotTotal> teams_;
    std::vector<Fixture> fixtures_;
    std::array<std::optional<size_t>, kKnockoutCount> knockoutAt_;
    std::array<std::vector<MatchResult>, kGroupCount> groupResults_;
    std::array<std::vector<StandingsRow>, kGroupCount> standings_;
    std::vector<uint32_t> entrants_;
    KnockoutBracket bracket_;
    std::array<uint32_t, kKnockoutCount> koWinners_;
    std::array<uint32_t, kKnockoutCount> koLosers_;
};

} // namespace vd26::tournament
