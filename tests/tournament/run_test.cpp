/*
 * Tests for TournamentRun. A run is built from one team id per slot and plays the group fixtures
 * through a ResultSource. closeGroups ranks each group and seeds the knockout bracket, after which
 * playKnockout plays matches by knockout index. ScriptedResults hands out its scores in turn and
 * starts again when it runs out; SeededResults draws scores from a seeded mt19937. The resolve
 * checks tie fixture sides (slot, group place, earlier knockout result) to the bracket's teams.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <random>
#include <vector>

#include "tournament/run.hpp"

using namespace vd26::tournament;

namespace {

// Gives each slot its own index as team id, so results and standings name slots directly.
std::array<uint16_t, kSlotTotal> slotsAsIds()
{
    std::array<uint16_t, kSlotTotal> ids{};
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

// Plays all kGroupFixtureCount group fixtures in list order; each one must return a result.
void playGroups(TournamentRun& run, ResultSource& source)
{
    for (size_t i = 0; i < kGroupFixtureCount; ++i)
        ASSERT_TRUE(run.playGroupFixture(i, source).has_value()) << i;
}

} // namespace

TEST(Run, LevelScoresWithHomeThroughGoByOrderKeyAndHome)
{
    // Every score 1-1: each group ends level and the order key (slot order)
    // decides, so group g's winner is slot 4g and its runner-up 4g + 1.
    TournamentRun run(slotsAsIds());
    // One 1-1 score with its flag set, reused for all 48 group and 16 knockout plays (64 calls).
    // The flag lets the home side go through on a level score.
    ScriptedResults source({{1, 1, true}});
    playGroups(run, source);
    run.closeGroups();
    for (size_t g = 0; g < kGroupCount; ++g) {
        // Four teams each playing three games make six results per group.
        ASSERT_EQ(run.groupResults(g).size(), 6u);
        EXPECT_EQ(run.standings(g)[0].team, 4 * g);
        EXPECT_EQ(run.standings(g)[1].team, 4 * g + 1);
    }
    // These are the knockout fixtures' places, with winner 4g and runner-up 4g + 1. Match 0 is C1
    // (8) against D2 (13), match 1 is B1 (4) against A2 (1), and so on.
    EXPECT_EQ(run.entrants(),
              (std::vector<uint32_t>{8, 13, 4, 1, 20, 17, 24, 29, 0, 5, 12, 9, 16, 21, 28, 25}));

    for (size_t k = 0; k < kKnockoutCount; ++k) {
        const auto play = run.playKnockout(k, source);
        EXPECT_EQ(play.winner, play.home) << k;
        EXPECT_TRUE(play.winnerAccepted) << k;
        // Only the semi-finals, 12 and 13, have a match to send their losers to.
        EXPECT_EQ(play.loserAccepted, k == 12 || k == 13) << k;
    }
    EXPECT_EQ(source.calls(), 64u);
    // Home wins everywhere. The round of 16 gives 8, 4, 20, 24, 0, 12, 16, 28; the quarter-finals
    // give 8, 20, 0, 16; the semi-finals give 8 and 0, with 20 and 16 losing; the final is 8
    // beating 0.
    EXPECT_EQ(run.champion(), 8u);
    EXPECT_EQ(run.koWinners()[14], 8u);
    EXPECT_EQ(run.koLosers()[14], 0u);
    // Semi-final losers 20 and 16 meet for third place; home goes through.
    EXPECT_EQ(run.bracket().matches[15].teamA, 20u);
    EXPECT_EQ(run.bracket().matches[15].teamB, 16u);
    EXPECT_EQ(run.koWinners()[15], 20u);
    EXPECT_EQ(run.koLosers()[15], 16u);
}

TEST(Run, ResolvesSidesFromSlotsPlacesAndEarlierResults)
{
    // Ids 1000 + 3s differ from slot indexes, so a side resolved by slot index instead of id would
    // show.
    std::array<uint16_t, kSlotTotal> ids{};
    for (size_t s = 0; s < kSlotTotal; ++s)
        ids[s] = static_cast<uint16_t>(1000 + 3 * s);
    TournamentRun run(ids);
    // Away wins on every level score; the home side wins 2-0 otherwise.
    ScriptedResults source({{2, 0, false}, {0, 0, false}, {0, 3, true}});
    playGroups(run, source);
    run.closeGroups();
    for (size_t k = 0; k < kKnockoutCount; ++k) {
        const Fixture& f = *run.knockoutFixture(k);
        EXPECT_EQ(f.koIndex, static_cast<int32_t>(k));
        // Resolving a fixture's sides before it is played must give the teams the bracket already
        // holds for that match.
        const uint32_t home = run.resolve(f.home, k);
        const uint32_t away = run.resolve(f.away, k);
        const auto& m = run.bracket().matches[k];
        EXPECT_EQ(m.teamA, home) << k;
        EXPECT_EQ(m.teamB, away) << k;
        const auto play = run.playKnockout(k, source);
        EXPECT_EQ(play.home, home);
        EXPECT_EQ(play.away, away);
        // On a level score the expression picks away, which matches the 0-0 entry whose flag is
        // false.
        EXPECT_EQ(play.winner, play.score.homeGoals > play.score.awayGoals ? home : away) << k;
        EXPECT_TRUE(play.winnerAccepted);
    }
    EXPECT_EQ(run.champion(), run.koWinners()[14]);
    // The third-place match is between the semi-final losers.
    EXPECT_EQ(run.bracket().matches[15].teamA, run.koLosers()[12]);
    EXPECT_EQ(run.bracket().matches[15].teamB, run.koLosers()[13]);

    // Each out-of-range side gives kNoTeam: slot 32 or -1, group place 3, group 8, knockout result
    // 16, and an unknown SideKind.
    EXPECT_EQ(run.resolve({SideKind::Slot, 32, 0}, 0), kNoTeam);
    EXPECT_EQ(run.resolve({SideKind::Slot, -1, 0}, 0), kNoTeam);
    EXPECT_EQ(run.resolve({SideKind::GroupPosition, 0, 3}, 0), kNoTeam);
    EXPECT_EQ(run.resolve({SideKind::GroupPosition, 8, 1}, 0), kNoTeam);
    EXPECT_EQ(run.resolve({SideKind::KnockoutResult, 16, 0}, 0), kNoTeam);
    EXPECT_EQ(run.resolve({SideKind{9}, 0, 0}, 0), kNoTeam);
}

TEST(Run, GroupFixturesOnly)
{
    TournamentRun run(slotsAsIds());
    ScriptedResults source({{3, 1, false}});
    // Index 48 is the first knockout fixture and 64 is past the list; neither asks the source for
    // a score.
    EXPECT_FALSE(run.playGroupFixture(48, source).has_value()); // a knockout fixture
    EXPECT_FALSE(run.playGroupFixture(64, source).has_value());
    EXPECT_EQ(source.calls(), 0u);
    // The first fixture of the default seed: group 7, slot 29 v slot 30.
    const auto r = run.playGroupFixture(0, source);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, (MatchResult{29, 30, 3, 1}));
    EXPECT_EQ(run.groupResults(7), std::vector<MatchResult>{*r});
    // Knockout indexes run from 0 to 15, so 16 has no fixture.
    EXPECT_EQ(run.knockoutFixture(16), nullptr);
    // A knockout match before the groups are closed finds no bracket.
    const auto early = run.playKnockout(0, source);
    EXPECT_FALSE(early.winnerAccepted);
    EXPECT_EQ(early.home, kNoTeam);
}

TEST(Run, SeededResultsUseThreeOutputsPerMatch)
{
    SeededResults seeded;
    const Fixture any{};
    // The first three outputs of a generator seeded with kResultSeed give 1-3.
    const Score first = seeded.play(any, 0, 0);
    EXPECT_EQ(first.homeGoals, 1);
    EXPECT_EQ(first.awayGoals, 3);

    // A separate generator with the same seed replays the stream. Each play uses three outputs:
    // the top two bits of the first and second become the goals (0 to 3), and the low bit of the
    // third becomes the flag.
    std::mt19937 gen(kResultSeed);
    SeededResults again;
    for (int i = 0; i < 50; ++i) {
        const uint32_t x1 = static_cast<uint32_t>(gen());
        const uint32_t x2 = static_cast<uint32_t>(gen());
        const uint32_t x3 = static_cast<uint32_t>(gen());
        EXPECT_EQ(again.play(any, 0, 0), (Score{static_cast<uint8_t>(x1 >> 30), static_cast<uint8_t>(x2 >> 30),
                                               (x3 & 1) != 0}));
    }
}

TEST(Run, SeededTournamentIsReproducible)
{
    // Builds a fresh run and source on every call, so both runs start from the same seed.
    auto playAll = [] {
        TournamentRun run(slotsAsIds());
        SeededResults source;
        for (size_t i = 0; i < kGroupFixtureCount; ++i)
            run.playGroupFixture(i, source);
        run.closeGroups();
        for (size_t k = 0; k < kKnockoutCount; ++k)
            run.playKnockout(k, source);
        return run;
    };
    const auto a = playAll();
    const auto b = playAll();
    EXPECT_EQ(a.koWinners(), b.koWinners());
    EXPECT_EQ(a.koLosers(), b.koLosers());
    EXPECT_NE(a.champion(), kNoTeam);
    // The champion has to be one of the two semi-final winners.
    EXPECT_TRUE(a.champion() == a.koWinners()[12] || a.champion() == a.koWinners()[13]);
    for (uint32_t t : a.koWinners())
        EXPECT_NE(t, kNoTeam);
    // The first fixture, group 7 slot 29 v 30, scores 1-3.
    EXPECT_EQ(a.groupResults(7).front(), (MatchResult{29, 30, 1, 3}));
}
