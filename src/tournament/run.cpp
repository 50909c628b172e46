/*
 * Plays a 32-team tournament one fixture at a time against the fixed schedule. The constructor
 * maps each knockout index to its place in the fixture list. playGroupFixture appends results per
 * group, and closeGroups turns them into tables, the sixteen entrants and a fresh bracket.
 * playKnockout resolves each knockout side from those tables and from koWinners_ and koLosers_,
 * then moves the result into the bracket. Knockout sides resolve only after closeGroups, which
 * fills the tables they read and resets earlier knockout results.
 */
#include "tournament/run.hpp"

namespace vd26::tournament {

Score ScriptedResults::play(const Fixture&, uint32_t, uint32_t)
{
    // An empty table still counts the call and gives the default score, 0-0 with the away side
    // through.
    if (scores_.empty()) {
        ++calls_;
        return {};
    }
    // Cycles the table: with three scores the fifth call uses scores_[1].
    return scores_[calls_++ % scores_.size()];
}

Score SeededResults::play(const Fixture&, uint32_t, uint32_t)
{
    // Always three draws per call, in this order, so each match moves the generator by the same
    // amount.
    const uint32_t x1 = static_cast<uint32_t>(gen_());
    const uint32_t x2 = static_cast<uint32_t>(gen_());
    const uint32_t x3 = static_cast<uint32_t>(gen_());
    return {static_cast<uint8_t>(x1 >> 30), static_cast<uint8_t>(x2 >> 30), (x3 & 1) != 0};
}

TournamentRun::TournamentRun(const std::array<uint16_t, kSlotTotal>& teams, uint32_t scheduleSeed)
    : teams_(teams), fixtures_(generateSchedule(teams, scheduleSeed))
{
    // A later fixture with the same knockout index replaces an earlier one here.
    for (size_t i = 0; i < fixtures_.size(); ++i) {
        const int32_t k = fixtures_[i].koIndex;
        if (fixtures_[i].group < 0 && k >= 0 && static_cast<size_t>(k) < kKnockoutCount)
            knockoutAt_[static_cast<size_t>(k)] = i;
    }
    koWinners_.fill(kNoTeam);
    koLosers_.fill(kNoTeam);
}

const Fixture* TournamentRun::knockoutFixture(size_t k) const
{
    if (k >= kKnockoutCount || !knockoutAt_[k])
        return nullptr;
    return &fixtures_[*knockoutAt_[k]];
}

std::optional<MatchResult> TournamentRun::playGroupFixture(size_t i, ResultSource& source)
{
    if (i >= fixtures_.size())
        return std::nullopt;
    const Fixture& f = fixtures_[i];
    if (f.group < 0 || static_cast<size_t>(f.group) >= kGroupCount || f.home.kind != SideKind::Slot ||
        f.away.kind != SideKind::Slot)
        return std::nullopt;
    // A slot side does not use the knockout index, so any value serves.
    const uint32_t home = resolve(f.home, kKnockoutCount);
    const uint32_t away = resolve(f.away, kKnockoutCount);
    if (home == kNoTeam || away == kNoTeam)
        return std::nullopt;
    const Score s = source.play(f, home, away);
    const MatchResult result{static_cast<uint16_t>(home), static_cast<uint16_t>(away), s.homeGoals, s.awayGoals};
    groupResults_[static_cast<size_t>(f.group)].push_back(result);
    return result;
}

void TournamentRun::closeGroups(PointsSystem system, const std::vector<TieBreaker>* tieBreakers)
{
    for (size_t g = 0; g < kGroupCount; ++g) {
        std::vector<StandingsRow> rows(4);
        for (size_t i = 0; i < 4; ++i) {
            rows[i].team = teams_[4 * g + i];
            rows[i].orderKey = static_cast<int32_t>(i);
        }
        standings_[g] = computeStandings(rows, groupResults_[g], system, tieBreakers);
    }
    entrants_.clear();
    // Knockout fixtures 0..7 are the first round. Their sides fill entrants 2k and 2k + 1, which
    // makeTree pairs in bracket match k, so knockout index and bracket index agree.
    for (size_t k = 0; k < 8; ++k) {
        const Fixture* f = knockoutFixture(k);
        entrants_.push_back(f ? resolve(f->home, k) : kNoTeam);
        entrants_.push_back(f ? resolve(f->away, k) : kNoTeam);
    }
    bracket_ = KnockoutBracket::makeTree(entrants_, true);
    koWinners_.fill(kNoTeam);
    koLosers_.fill(kNoTeam);
}

uint32_t TournamentRun::resolve(const FixtureSide& side, size_t koIndex) const
{
    const auto index = static_cast<size_t>(side.index);
    switch (side.kind) {
    case SideKind::Slot:
        return side.index >= 0 && index < kSlotTotal ? teams_[index] : kNoTeam;
    case SideKind::GroupPosition: {
        if (side.index < 0 || index >= kGroupCount || side.position < 1 || side.position > 2)
            return kNoTeam;
        const auto& table = standings_[index];
        const auto place = static_cast<size_t>(side.position - 1);
        return place < table.size() ? table[place].team : kNoTeam;
    }
    case SideKind::KnockoutResult: {
        if (side.index < 0 || index >= kKnockoutCount)
            return kNoTeam;
        // The third-place fixture names the semi-finals just as the final does, so its index picks
        // koLosers_ instead of koWinners_.
        return koIndex == bracket_.thirdPlaceIndex ? koLosers_[index] : koWinners_[index];
    }
    }
    return kNoTeam;
}

KnockoutPlay TournamentRun::playKnockout(size_t k, ResultSource& source)
{
    KnockoutPlay play;
    const Fixture* f = knockoutFixture(k);
    if (!f)
        return play;
    play.home = resolve(f->home, k);
    play.away = resolve(f->away, k);
    play.score = source.play(*f, play.home, play.away);
    // Level scores go to the home side only with homeThroughOnDraw: 1-1 without it sends the away
    // side through.
    const bool homeWins = play.score.homeGoals > play.score.awayGoals ||
                          (play.score.homeGoals == play.score.awayGoals && play.score.homeThroughOnDraw);
    play.winner = homeWins ? play.home : play.away;
    play.loser = homeWins ? play.away : play.home;
    play.winnerAccepted = bracket_.setWinner(k, play.winner);
    // matches[k] is read only after setWinner accepted k, which shows that k lies inside the
    // bracket.
    if (play.winnerAccepted && bracket_.matches[k].stage == kStageSemiFinal)
        play.loserAccepted = bracket_.setLoser(k, play.loser);
    koWinners_[k] = play.winner;
    koLosers_[k] = play.loser;
    return play;
}

} // namespace vd26::tournament
