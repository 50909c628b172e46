/*
 * Exercises the team routines on a TeamWorld fixture: table checksums, style mapping, tactics
 * blocks, binding players to formation slots, support links, mentality, kick positions, control
 * levels, late-game handicaps and formation changes, period start and per-player helpers. Each
 * test sets World fields directly, calls one Team_ function and checks the state it leaves.
 * Several tests clear the seam call log first, so that countCalls sees only the records of the
 * call under test. The helpers in the anonymous namespace read descriptors and pitch seating back
 * in ascending slot order, so the results compare with fixed ElementsAre lists.
 */
#include "sim/team/team.hpp"

#include <algorithm>
#include <cstdint>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/team_fixture.hpp"

using namespace vd26::sim;
using vd26::sim::testing::TeamWorld;
using ::testing::ElementsAre;

namespace {

// 32-bit FNV-1a over a byte run: each byte is XORed in before the multiply by the prime. Bytes are
// cast to uint8_t first, so a negative int8_t entry hashes as 0x80..0xFF rather than
// sign-extended. With n of 0 the offset basis comes back unchanged.
uint32_t fnvBytes(const int8_t* p, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<uint8_t>(p[i])) * 16777619u;
    return h;
}

// Scans every one of the kFormationSlots slots and returns, ascending, the indices whose used byte
// is nonzero.
std::vector<int> usedSlots(FormationDescriptor const& d)
{
    std::vector<int> used;
    for (int s = 0; s < kFormationSlots; ++s)
        if (d.slots[s].used != 0)
            used.push_back(s);
    return used;
}

// The formation slots the team's on-pitch players stand on, in slot order.
std::vector<int> seatedSlots(World const& w, int team)
{
    std::vector<int> slots;
    const TeamState& t = w.teams[team];
    for (int j = 0; j < t.playersOnPitch; ++j)
        slots.push_back(w.players[t.onPitch[j]].slot);
    // Sorted because onPitch order need not follow slot order, and callers compare this against
    // usedSlots, which is always ascending.
    std::sort(slots.begin(), slots.end());
    return slots;
}

// The squad members a descriptor seats, in slot order.
std::vector<int> seatedMembers(FormationDescriptor const& d)
{
    std::vector<int> members;
    // Follows usedSlots order, so entry i is the squad member seated on the i-th used slot;
    // callers sort it when they only care about the set.
    for (int s : usedSlots(d))
        members.push_back(d.slots[s].squadIndex);
    return members;
}

// Counts the entries in the seam call log equal to name, so it is only meaningful after the log
// was cleared before the call being checked.
long countCalls(const char* name)
{
    const auto& calls = doubles::seamCalls();
    return std::count(calls.begin(), calls.end(), name);
}

} // namespace

TEST(TeamTables, MatchTheirChecksums)
{
    // The expected values were worked out apart from these arrays, from the
    // tables as the rules list them, so a mistyped entry fails here.
    EXPECT_EQ(fnvBytes(kLinkTab.data(), kLinkTab.size()), 0x97543beu);
    // Hashes the whole three-dimensional candidate table as one flat run of 4 * kFormationSlots *
    // 8 bytes, relying on nested arrays being contiguous from their first element.
    EXPECT_EQ(fnvBytes(&kLinkCand[0][0][0], 4 * kFormationSlots * 8), 0xc655de0cu);
    // kFeDesc is hashed through its object representation, so every byte of its records, including
    // any padding, enters the checksum.
    EXPECT_EQ(fnvBytes(reinterpret_cast<const int8_t*>(kFeDesc.data()), sizeof(kFeDesc)), 0xe5898168u);
    EXPECT_THAT(kLinkTabOff, ElementsAre(0, 68, 68, 136, 136));
}

TEST(TeamStyles, EveryStyleCodeGetsAFormationStyle)
{
    // All 64 codes are tried. The result must stay in 0..14, and a code whose low five bits are
    // 0..14 maps straight to them, e.g. 34 & 31 = 2 gives style 2.
    for (int code = 0; code < 64; ++code) {
        SCOPED_TRACE(code);
        const int style = Formation_styleForTeam(code);
        EXPECT_GE(style, 0);
        EXPECT_LE(style, 14);
        if ((code & 31) <= 14) {
            EXPECT_EQ(style, code & 31);
        }
    }
    // Codes past the styles take the style whose formation they play.
    EXPECT_EQ(Formation_styleForTeam(15), 9);
    // Codes 15, 16 and 20 have low bits above 14, so the loop leaves them unchecked and their
    // styles are pinned here.
    EXPECT_EQ(Formation_styleForTeam(16), 8);
    EXPECT_EQ(Formation_styleForTeam(20), 0);
}

TEST(TeamTactics, BlockFromTheStyleCode)
{
    TeamWorld tw;
    World& w = tw.w;
    // Nonzero values are planted first so the test shows that building the block resets them to 0.
    w.teams[0].tacticsTail[3] = 9;
    w.teams[0].formationIndex = 2;
    // The 64 bit lies above the low five bits, so Team_dbByte6f must mask it away to return 20.
    tw.data->sheets[0].team.styleCode = 20 + 64; // five bits: 20
    EXPECT_EQ(Team_dbByte6f(w, 0), 20);
    Team_buildTacticsBlock(w, 0);
    const TeamState& t = w.teams[0];
    EXPECT_EQ(t.teamId, 700);
    EXPECT_EQ(t.formationIndex, 0);
    EXPECT_EQ(t.tacticsTail[3], 0);
    EXPECT_EQ(t.formationPlayers, 11);
    // For code 20, descriptor 0 takes the first kFeDesc record, while descriptors 1 and 2 get the
    // fixed line records below.
    EXPECT_EQ(linesOf(t.descriptors[0]), kFeDesc[0]);
    EXPECT_EQ(linesOf(t.descriptors[1]), (LineRecord{1, 0, 5, 4, 1, 0, 0}));
    EXPECT_EQ(linesOf(t.descriptors[2]), (LineRecord{1, 0, 3, 4, 3, 0, 0}));
    EXPECT_EQ(t.descriptors[0].defaultMentality, 2);
    EXPECT_EQ(t.descriptors[1].defaultMentality, 4);
    EXPECT_EQ(t.descriptors[2].defaultMentality, 0);
    // After building, every taker entry holds 255.
    EXPECT_THAT(t.takers, ::testing::Each(255));

    tw.data->sheets[0].team.styleCode = 2; // 1-1-3-5-1
    Team_buildTacticsBlock(w, 0);
    const FormationDescriptor& d = t.descriptors[0];
    EXPECT_THAT(usedSlots(d), ElementsAre(0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 14));
    std::vector<int> squad;
    for (int s : usedSlots(d))
        squad.push_back(d.slots[s].squadIndex);
    EXPECT_THAT(squad, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));

    tw.data->sheets[0].team.styleCode = 14; // 1-0-2-1-1
    Team_buildTacticsBlock(w, 0);
    // The lines of 1-0-2-1-1 sum to 5 players, just as 1-1-3-5-1 sums to 11.
    EXPECT_EQ(t.formationPlayers, 5);
}

TEST(TeamTactics, BindingSeatsPlayersOnUsedSlots)
{
    TeamWorld tw;
    World& w = tw.w;
    // A large allowance and a nonzero pending count are planted so that the test shows binding
    // copies the first and clears the second.
    w.options.substitutions = 9999;
    w.shared.subs[1].pendingCount = 3;
    doubles::seamCalls().clear();
    tw.setUpTeam(1, 2); // 1-1-3-5-1
    const TeamState& t = w.teams[1];
    // Team 1 occupies player rows 11..21, so keeper 11 is its first row.
    EXPECT_EQ(t.keeper, 11);
    const int slots[] = {0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 14};
    for (int j = 0; j < kTeamPlayers; ++j) {
        SCOPED_TRACE(j);
        const PlayerState& p = w.players[11 + j];
        EXPECT_EQ(p.slot, slots[j]);
        EXPECT_EQ(p.slotKey, slots[j]);
        EXPECT_EQ(p.homeSlot, slots[j]);
        EXPECT_EQ(p.slotRole, kSlotRole[slots[j]]);
        EXPECT_EQ(p.activeRole, kSlotRole[slots[j]]);
    }
    EXPECT_EQ(w.shared.subs[1].pendingCount, 0);
    EXPECT_EQ(w.shared.subs[1].remainingSubs, 9999);
    // Each of the eleven is bound to his squad member, which sets his speeds.
    for (int j = 0; j < kTeamPlayers; ++j) {
        const PlayerState& p = w.players[11 + j];
        // Team 1's squad attributes follow team 0's, hence the kSquadPerTeam offset on the squad
        // index.
        EXPECT_EQ(p.attrIndex, kSquadPerTeam + p.squadIndex) << j;
        EXPECT_EQ(w.shared.subs[1].current[j], p.squadIndex) << j;
        EXPECT_NE(p.speedScale, 0) << j;
    }
    // Then each player learns his descriptor slot, ...
    for (int j = 0; j < kTeamPlayers; ++j)
        EXPECT_EQ(w.players[11 + j].positionIndex, slots[j]) << j;
    // ... every formation is re-seated with the players on the pitch and the
    // current one selected again, ...
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        std::vector<int> members = seatedMembers(t.descriptors[f]);
        std::sort(members.begin(), members.end());
        EXPECT_THAT(members, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    }
    EXPECT_EQ(t.formationIndex, 0);
    EXPECT_EQ(w.formation.formation[1], 0);
    EXPECT_EQ(w.formation.cacheB[1].backLineSnapshot, 4);
    EXPECT_EQ(w.formation.cacheB[1].midfieldSnapshot, 5);
    // ... and the set-piece takers are chosen among them.
    for (int e = 0; e < 9; ++e)
        EXPECT_LT(t.takers[e], 11) << e;
    // Takers 4..8 must name five different players: after sorting, adjacent_find returning end
    // proves there are no duplicates.
    std::vector<int> shooters(t.takers + 4, t.takers + 9);
    std::sort(shooters.begin(), shooters.end());
    EXPECT_EQ(std::adjacent_find(shooters.begin(), shooters.end()), shooters.end());
}

TEST(TeamTactics, EmptyRosterOnlyResetsTheSubstitutionCounters)
{
    TeamWorld tw(0, 0);
    World& w = tw.w;
    w.shared.subs[0].queuedCount = 2;
    // Slot 77 is planted as a sentinel to show that no player is touched when the roster is empty.
    w.players[4].slot = 77;
    doubles::seamCalls().clear();
    tw.setUpTeam(0, 5);
    EXPECT_EQ(w.shared.subs[0].queuedCount, 0);
    // Even with an empty roster the counters are reset: the queued count goes to 0 and the
    // allowance to 3 in this fixture.
    EXPECT_EQ(w.shared.subs[0].remainingSubs, 3);
    EXPECT_EQ(w.players[4].slot, 77);
    // No player is bound at all.
    EXPECT_EQ(countCalls("Player_bindSquadMember"), 0);
}

TEST(TeamTactics, BindingClampsTheSubstitutionAllowance)
{
    // The allowance is held in 16 bits: out-of-range options are clamped as
    // every other reader clamps them, never cut to their low bits.
    const std::pair<int, int> cases[] = {{3, 3}, {9999, 9999}, {65535, 65535}, {100000, 65535}, {-1, 0}};
    for (const auto& [option, held] : cases) {
        SCOPED_TRACE(option);
        // A fresh world for each case, so no state carries over from the last one.
        TeamWorld tw(0, 0);
        tw.w.options.substitutions = option;
        tw.setUpTeam(0, 5);
        EXPECT_EQ(tw.w.shared.subs[0].remainingSubs, held);
    }
}

TEST(TeamLinks, SupportOrderAndPreferredPartners)
{
    TeamWorld tw;
    World& w = tw.w;
    tw.setUpTeam(0, 5); // 1-0-4-4-2, mentality 2
    const TeamState& t = w.teams[0];
    // Rows by slot: 0 keeper, 2..6 less 4 the defence (rows 1-4), 7, 8, 10,
    // 11 midfield (rows 5-8), 13, 15 attack (rows 9, 10).
    EXPECT_THAT(t.supportOrder, ElementsAre(9, 10, 6, 7, 5, 8, 4, 1, 3, 2, 0));
    // Slot 7 prefers 13 (row 9, list 9) and 8 (list 6), then 12 (empty:
    // falls back to 13 taken, then 7 himself, then 8 taken) and 3 (list 2).
    EXPECT_THAT(t.supportLinks[7], ElementsAre(9, 6, 255, 2));
    // Slot 13 prefers 14 (empty: falls back to 15), 9 (empty: 10), 7, 8.
    EXPECT_THAT(t.supportLinks[13], ElementsAre(10, 7, 5, 6));
}

TEST(TeamLinks, EighthCandidateIsTakenWheneverOccupied)
{
    TeamWorld tw;
    World& w = tw.w;
    TeamState& t = w.teams[0];
    t.mentality = 0;
    t.playersOnPitch = 2;
    // Seats pitch entries 0 and 1 on slots 16 and 3, the only two players the links can find.
    tw.seat(0, 16);
    tw.seat(1, 3);
    Team_buildSupportLinks(w, 0);
    // Slot 16: no first partner; 11 and its candidates empty; 10 falls back
    // through seven empty candidates to the eighth, slot 3; 9's candidates
    // find slot 3 already linked.
    EXPECT_THAT(t.supportLinks[16], ElementsAre(255, 255, 1, 255));
    EXPECT_THAT(t.supportLinks[3], ElementsAre(255, 255, 255, 255));
    EXPECT_THAT(std::vector<int>(t.supportOrder, t.supportOrder + 2), ElementsAre(0, 1));

    // With nobody on the pitch the order and links stay as they were.
    t.playersOnPitch = 0;
    // Sentinel value 42: if the routine rewrote the links at all, it would be lost.
    t.supportLinks[16][0] = 42;
    Team_buildSupportLinks(w, 0);
    EXPECT_EQ(t.supportLinks[16][0], 42);
}

TEST(TeamMentality, OutOfRangeBecomesNormalAndRebuildsLinks)
{
    TeamWorld tw;
    World& w = tw.w;
    tw.setUpTeam(0, 5);
    TeamState& t = w.teams[0];
    EXPECT_EQ(t.mentality, 2);
    // Sentinel 200: setting the mentality to the value it already holds leaves the links alone.
    t.supportLinks[7][0] = 200;
    Team_setMentality(w, 0, 2);
    EXPECT_EQ(t.supportLinks[7][0], 200); // unchanged value: nothing happens
    // The stored mentality is already 2, yet the sentinel is overwritten with 9. So the rebuild is
    // triggered by the requested value 9 differing, even though it is then turned into 2.
    Team_setMentality(w, 0, 9);
    EXPECT_EQ(t.mentality, 2);
    EXPECT_EQ(t.supportLinks[7][0], 9);
    Team_setMentality(w, 0, 0);
    EXPECT_EQ(t.mentality, 0);
    EXPECT_THAT(t.supportLinks[7], ElementsAre(6, 2, 1, 3)); // table A: 8 3 2 4
}

TEST(TeamFormation, ChangeTakesTheDescriptorsMentality)
{
    TeamWorld tw;
    World& w = tw.w;
    tw.setUpTeam(0, 5);
    doubles::seamCalls().clear();
    // Switching to descriptor 1 also updates the shared formation record and the back-line and
    // midfield snapshots checked below.
    Team_setFormation(w, 0, 1);
    const TeamState& t = w.teams[0];
    EXPECT_EQ(t.formationIndex, 1);
    EXPECT_EQ(w.formation.formation[0], 1);
    EXPECT_EQ(t.mentality, 4);
    EXPECT_EQ(w.formation.cacheB[0].backLineSnapshot, 5);
    EXPECT_EQ(w.formation.cacheB[0].midfieldSnapshot, 4);
    EXPECT_EQ(t.formationPlayers, 11);
    // The players move onto the new formation's slots.
    EXPECT_NE(usedSlots(t.descriptors[1]), usedSlots(t.descriptors[0]));
    EXPECT_EQ(seatedSlots(w, 0), usedSlots(t.descriptors[1]));
}

TEST(TeamKickPositions, RowsNearTheAttackedGoal)
{
    for (int direction = 0; direction < 2; ++direction) {
        SCOPED_TRACE(direction);
        TeamWorld tw(0); // half length 2832
        World& w = tw.w;
        w.teams[0].direction = direction;
        Rng_seed(w.rng, 11898);
        // A copy of the RNG taken right after seeding replays the same draws the function makes,
        // so each expected coordinate can be recomputed.
        Rng copy = w.rng;
        Team_buildKickPositions(w, 0);
        const auto& k = w.teams[0].kickPositions;
        // Both offsets flip sign with the direction. For direction 0 the first row is z = 2544 + r
        // - 216 - 108 = 2220 + r, with r in 0..215.
        const int d = direction == 0 ? 2544 : -2544;
        const int f = direction == 0 ? 216 : -216;
        const int xs[5] = {-768, 768, 0, -384, 384};
        for (int i = 0; i < 5; ++i) {
            const int r = static_cast<int>(Rng_step(copy) % 216);
            // For direction 1, f >> 1 is -108, so z = -2544 + r + 216 + 108 = -2220 + r, i.e.
            // -2220..-2005, the range checked at the end.
            EXPECT_EQ(k[i], (Vec3{xs[i], 0, d + r - f - (f >> 1)}));
        }
        for (int i = 0; i < 5; ++i) {
            const int r = static_cast<int>(Rng_step(copy) % 216);
            // The second row sits relative to the first row's left position, e.g. direction 0
            // gives k[0].z + 216 - 108 + r.
            EXPECT_EQ(k[5 + i], (Vec3{xs[i], 0, k[0].z + f - (f >> 1) + r}));
        }
        // The eleventh position is not random: for direction 0, 2544 - 432 = 2112.
        EXPECT_EQ(k[10], (Vec3{0, 0, d - 2 * f}));
        // The live RNG ends in the copy's state, so the function drew exactly the ten numbers
        // replayed above.
        EXPECT_EQ(w.rng.r0, copy.r0);
        EXPECT_EQ(w.rng.r5, copy.r5);
        if (direction == 1) {
            for (int i = 0; i < 5; ++i) {
                EXPECT_GE(k[i].z, -2220);
                EXPECT_LE(k[i].z, -2005);
            }
        }
    }
}

TEST(TeamControlLevels, ByHumansDifficultyAndMode)
{
    struct Case {
        bool human, otherHuman;
        int difficulty, mode;
        int ai, stamina, keeper;
    };
    // Each row gives this team's human flag, the other team's, the difficulty and the mode,
    // followed by the expected AI, stamina and keeper levels.
    const Case cases[] = {
        {true, false, 0, 0, 0, 0, 2},   {true, true, 0, 0, 0, 0, 0},    {true, false, 2, 0, 0, 2, 0},
        {true, true, 2, 0, 0, 2, 2},    {true, false, 1, 15, 1, 1, 1},  {false, true, 0, 0, 0, 1, 0},
        {false, true, 0, 15, 0, 0, 1},  {false, true, 2, 13, 2, 0, 2},  {false, true, 1, 0, 1, 1, 1},
        {false, true, 1, 14, 1, 0, 2},  {false, false, 0, 17, 1, 0, 1}, {false, false, 2, 16, 1, 0, 2},
        {false, false, 1, 18, 1, 1, 1}, {false, false, 0, 12, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.human << c.otherHuman << " L" << c.difficulty << " M" << c.mode);
        TeamWorld tw;
        World& w = tw.w;
        w.teams[0].humanControllers = c.human ? 1 : 0;
        // Any nonzero count marks the other team as human; 2 differs from team 0's 1 only in
        // value.
        w.teams[1].humanControllers = c.otherHuman ? 2 : 0;
        w.options.difficulty = c.difficulty;
        w.options.mode = c.mode;
        doubles::seamCalls().clear();
        Team_setControlLevels(w, 0);
        EXPECT_EQ(w.teams[0].aiLevel, c.ai);
        EXPECT_EQ(w.teams[0].staminaLevel, c.stamina);
        EXPECT_EQ(w.teams[0].keeperLevel, c.keeper);
        // Every row of team 0 has its speed scale set again by the level change.
        for (int row = 0; row < kTeamPlayers; ++row)
            EXPECT_NE(w.players[row].speedScale, 0) << "speeds set again for row " << row;
    }
}

TEST(TeamAfterGoal, HelpsOnlyAHumanTeamBeatenByTheComputer)
{
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        TeamWorld tw;
        World& w = tw.w;
        w.options.difficulty = difficulty;
        w.teams[0].humanControllers = 1;
        Team_setControlLevels(w, 0);
        Team_setControlLevels(w, 1);
        // Squad member 0 is one the bonus raises (an outfield position code).
        tw.data->sheets[0].players[0].position = 5;
        // attrBytes starts at attribute kAttrFirst, so attribute 40 sits at offset 40 -
        // kAttrFirst.
        uint8_t& rating = w.attrs[0].attrBytes[40 - kAttrFirst];
        rating = 10;
        Team_afterGoal(w, 0); // the human team scored: nobody is helped
        EXPECT_EQ(rating, 10);
        Team_afterGoal(w, 1);
        // Only the computer's goal against team 0 helps it, and only when team 0's AI level is 0:
        // the rating rises from 10 to 11.
        EXPECT_EQ(rating, w.teams[0].aiLevel == 0 ? 11 : 10);
    }
}

TEST(TeamLateGame, BoostFollowsLeadAndRemainingTime)
{
    struct Case {
        int goals0, goals1, seconds;
        bool boosted;
    };
    // Period of 2048 s: e = 104, so 2e = 208 and 4e = 416 seconds left; the
    // check runs on whole multiples of 16 seconds.
    const Case cases[] = {
        {2, 0, 2048 - 208, false},      {2, 0, 2048 - 208 + 16, true}, {2, 0, 2048 - 208 - 16, true},
        {2, 0, 2048 - 416, false},      {1, 0, 2048 - 208 + 16, true}, {1, 0, 2048 - 208 - 16, false},
        {1, 0, 2048 - 96, false},       {0, 3, 16, true},               {1, 1, 2048 - 192, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.goals0 << "-" << c.goals1 << " at " << c.seconds);
        TeamWorld tw;
        World& w = tw.w;
        w.options.rules = 0x8;
        w.match.periodKind = kPeriodSecondHalf;
        w.match.periodLength = 2048;
        w.match.periodSeconds = c.seconds;
        w.match.goals[0] = c.goals0;
        w.match.goals[1] = c.goals1;
        // Team 1 starts with 0x400 set. The unboosted cases expect it clear, so the routine also
        // clears an earlier boost.
        w.teams[1].teamFlags = 0x400; // an earlier boost of team 1
        Team_lateGameTactics(w);
        // On level scores leader is 1, but no level case expects a boost, so the choice never
        // matters there.
        const int leader = c.goals0 > c.goals1 ? 0 : 1;
        if (c.boosted) {
            EXPECT_NE(w.teams[leader].teamFlags & 0x400, 0u);
        } else {
            EXPECT_EQ(w.teams[0].teamFlags & 0x400, 0u);
            EXPECT_EQ(w.teams[1].teamFlags & 0x400, 0u);
        }
    }
}

TEST(TeamLateGame, HandicapArgumentsAndGates)
{
    TeamWorld tw;
    World& w = tw.w;
    w.options.rules = 0x8;
    w.match.periodKind = kPeriodSecondHalf;
    w.match.periodLength = 2560;
    w.match.periodSeconds = 2400;
    w.match.goals[0] = 3;
    // 2401 replaces the 2400 just set: it is not a multiple of 16, so the check does not run and
    // no flag is set.
    w.match.periodSeconds = 2401; // not a multiple of 16
    Team_lateGameTactics(w);
    EXPECT_EQ(w.teams[0].teamFlags, 0u);
    w.match.periodSeconds = 2400;
    // On the whole-multiple second 2400 (150 * 16), mode 6 still blocks the handicap.
    w.options.mode = 6;
    Team_lateGameTactics(w);
    EXPECT_EQ(w.teams[0].teamFlags, 0u);
    w.options.mode = 0;
    // The handicap rebuilds the leader's ratings from his (empty) sheet.
    uint8_t& rating = w.attrs[0].attrBytes[40 - kAttrFirst];
    rating = 10;
    Team_lateGameTactics(w);
    // With an empty sheet the rebuilt rating comes out as 3.
    EXPECT_EQ(rating, 3);
    rating = 10;
    // Flag 0x400 is already set from the last call, so the second call leaves the rating alone.
    Team_lateGameTactics(w); // already applied
    EXPECT_EQ(rating, 10);
    EXPECT_EQ(w.teams[0].teamFlags, 0x400u);
}

TEST(TeamLateGame, FormationAdaptsOnlyLateWithAScore)
{
    TeamWorld tw;
    World& w = tw.w;
    tw.setUpTeam(0, 5);
    w.teams[0].formationStyle = 5;
    // One player short, so an adapted formation would seat 10.
    w.teams[0].playersOnPitch = 10;
    w.match.periodKind = kPeriodSecondHalf;
    w.match.periodLength = 2700;
    w.match.periodSeconds = 2800; // running over: a huge remainder
    w.match.goals[1] = 1;
    const std::vector<int> before = seatedSlots(w, 0);
    // With that remainder nothing adapts: the formation keeps 11 players and nobody moves.
    Team_lateGameFormation(w, 0);
    EXPECT_EQ(w.teams[0].formationPlayers, 11);
    EXPECT_EQ(seatedSlots(w, 0), before);
    // Now 700 seconds are left and the team is behind, so the formation is cut to the 10 players
    // on the pitch.
    w.match.periodSeconds = 2000;
    Team_lateGameFormation(w, 0);
    EXPECT_EQ(w.teams[0].formationPlayers, 10);
    // The ten players are re-seated on the slots of the adapted formation.
    const TeamState& t = w.teams[0];
    EXPECT_EQ(seatedSlots(w, 0), usedSlots(t.descriptors[t.formationIndex]));
    EXPECT_NE(seatedSlots(w, 0), before);
}

TEST(TeamAutoMentality, FromScoreClockAndBall)
{
    struct Case {
        const char* what;
        int diff, kind, remaining, possessor, ballZ;
        int mentality;
    };
    // Team 0 attacks +z on a 5664 pitch: thirds at +-944.
    const Case cases[] = {
        {"level, second half, they hold it in our third", 0, 1, 2000, 11, -1000, 3},
        {"level, ours in our third", 0, 0, 2000, 3, -1000, 2},
        {"level, ours in midfield", 0, 0, 2000, 3, 0, 1},
        {"level, theirs in midfield", 0, 0, 2000, 11, 0, 2},
        {"level, theirs in their third", 0, 0, 2000, 11, 1000, 3},
        {"behind 3, first half, own half", -3, 0, 2000, -1, -10, 4},
        {"behind 3, first half, their half, theirs far up", -3, 0, 2000, 11, 1000, 3},
        {"behind 3, late", -3, 1, 1199, 3, -10, 0},
        {"behind 3, late, theirs", -3, 1, 1000, 11, 0, 0},
        {"behind 3, second half, their half", -3, 1, 1200, 3, 10, 1},
        {"behind 1, first half, own half", -1, 0, 100, 3, -10, 3},
        {"behind 1, second half, attacking third, theirs", -1, 1, 1200, 11, 1000, 3},
        {"behind 1, second half, attacking third, ours", -1, 1, 1200, 3, 1000, 1},
        {"behind 1, second half, own half", -1, 1, 1200, 3, -10, 3},
        {"behind 1, second half, their half", -1, 1, 1200, 3, 10, 2},
        {"ahead 1, late", 1, 1, 600, 3, 0, 4},
        {"ahead 1, first half", 1, 0, 600, -1, 0, 2},
        {"ahead 2, late", 2, 1, 600, 3, 0, 3},
        {"ahead 2, first half, their half", 2, 0, 600, 3, 10, 1},
        {"ahead 2, first half, own half", 2, 0, 600, 3, -10, 2},
        {"ahead 2, second half, not late", 2, 1, 1200, 11, 1000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TeamWorld tw;
        World& w = tw.w;
        // 7 is none of the expected results, so each case proves the routine wrote a value.
        w.teams[0].mentality = 7;
        w.teams[0].breakthroughRunner = -1;
        // Only the side ahead gets goals: a diff of -3 gives team 1 three and leaves team 0 on 0.
        w.match.goals[c.diff < 0 ? 1 : 0] = c.diff < 0 ? -c.diff : c.diff;
        w.match.periodKind = c.kind;
        w.match.periodLength = 5000;
        // periodSeconds is set so that periodLength minus it equals the case's remaining time.
        w.match.periodSeconds = 5000 - c.remaining;
        w.ball.possessor = c.possessor;
        w.ball.pos.z = c.ballZ;
        Team_autoMentality(w, 0);
        EXPECT_EQ(w.teams[0].mentality, c.mentality);

        // The other end for a team attacking -z.
        w.teams[0].direction = 1;
        // Mirrors the ball for the other end: -1000 becomes 1000, 10 becomes -11 and 0 becomes -1.
        // The extra 1 for non-negative z keeps zero on the same side of each boundary.
        w.ball.pos.z = -c.ballZ - (c.ballZ < 0 ? 0 : 1);
        w.teams[0].mentality = 7;
        Team_autoMentality(w, 0);
        EXPECT_EQ(w.teams[0].mentality, c.mentality);
    }
}

TEST(TeamAutoMentality, HumanTeamsChooseTheirOwn)
{
    TeamWorld tw;
    World& w = tw.w;
    w.teams[0].humanControllers = 1;
    w.teams[0].mentality = 4;
    // A human team keeps its 4 while cpuControl is 0; once cpuControl is 1 the fixture's defaults
    // give 1.
    Team_autoMentality(w, 0);
    EXPECT_EQ(w.teams[0].mentality, 4);
    w.teams[0].cpuControl = 1;
    Team_autoMentality(w, 0);
    EXPECT_EQ(w.teams[0].mentality, 1);
}

TEST(TeamPeriod, StartResetsWordsAndPlacesPlayers)
{
    TeamWorld tw;
    World& w = tw.w;
    TeamState& t = w.teams[1];
    // Nonzero values are planted in every field the start should reset, so each reset shows up.
    t.teamFlags = 0xFFFFFFFF;
    t.receiver = 4;
    t.activeTactic = 3;
    t.teamWordC = 8;
    w.formation.periodWord = 5;
    t.playersOnPitch = 9;
    for (int row = 11; row < 22; ++row)
        w.players[row].arrivalCallback = 5;
    doubles::seamCalls().clear();
    Team_startPeriod(w, 1, 1);
    EXPECT_EQ(t.direction, 1);
    EXPECT_EQ(t.teamFlags, 0xFB81u);
    EXPECT_EQ(t.receiver, -1);
    EXPECT_EQ(t.activeTactic, 0);
    EXPECT_EQ(t.controlledPlayer, 11);
    EXPECT_EQ(t.aiPlayerD, 11);
    EXPECT_EQ(t.halfLengthA, 2832);
    EXPECT_EQ(t.teamWordC, 0);
    EXPECT_EQ(w.formation.periodWord, 0);
    // The players on drop their arrival callbacks; all eleven are reset,
    // also those past the players on.
    for (int row = 11; row < 22; ++row) {
        // With nine players on, rows 11..19 drop their callbacks while rows 20 and 21 keep 5, yet
        // all eleven get the reset sequence word.
        EXPECT_EQ(w.players[row].arrivalCallback, row < 20 ? 0 : 5) << row;
        EXPECT_EQ(w.players[row].seqWord, static_cast<int32_t>(0x80000000u)) << row;
    }
    EXPECT_NE(t.kickPositions[10].z, 0);

    w.options.mode = 1;
    doubles::seamCalls().clear();
    // In mode 1 the start makes no Player_reset call at all.
    Team_startPeriod(w, 1, 0);
    EXPECT_EQ(countCalls("Player_reset"), 0);
}

TEST(TeamPlayers, FlagsHoldsAndLookups)
{
    TeamWorld tw;
    World& w = tw.w;
    TeamState& t = w.teams[0];
    t.playersOnPitch = 10;
    w.players[10].flags = 0x180; // not playing
    EXPECT_EQ(Team_playersWalking(w, 0), 0);
    EXPECT_EQ(Team_playersBusy(w, 0), 0);
    // Argument 3 makes one player count as walking and 2 undoes it; row 10, not playing, keeps
    // 0x180 throughout.
    Team_setPlayersFlag80(w, 0, 3);
    EXPECT_EQ(Team_playersWalking(w, 0), 1);
    Team_setPlayersFlag80(w, 0, 2);
    EXPECT_EQ(Team_playersWalking(w, 0), 0);
    EXPECT_EQ(w.players[10].flags, 0x180);
    w.players[3].flags = 0x100;
    EXPECT_EQ(Team_playersBusy(w, 0), 1);

    tw.seat(0, 0);
    tw.seat(1, 4);
    for (int r = 0; r < kTeamPlayers; ++r)
        w.attrs[r].attrBytes[53 - kAttrFirst] = 11; // (20 - 11) >> 1 = 4
    w.players[2].markTarget = 15 + 1;
    w.players[3].coverTarget = 15 + 1;
    // A held player gets 30 plus the attribute term 4, i.e. 34. Rows 2 and 3 already mark or cover
    // target 15 (stored plus one) and stay at 0. With last argument 1, row 0 is skipped.
    Team_holdPlayers_451C2C(w, 0, 30, 15, 1);
    EXPECT_EQ(w.players[0].holdTicks, 0);
    EXPECT_EQ(w.players[1].holdTicks, 34);
    EXPECT_EQ(w.players[2].holdTicks, 0);
    EXPECT_EQ(w.players[3].holdTicks, 0);
    EXPECT_EQ(w.players[10].holdTicks, 0);
    // With -1 and 0, row 0 receives the same 34.
    Team_holdPlayers_451C2C(w, 0, 30, -1, 0);
    EXPECT_EQ(w.players[0].holdTicks, 34);

    w.attrs[5].squadIndex = 17;
    // The lookup returns the row whose attributes carry that squad index, and -1 when none does.
    EXPECT_EQ(Team_playerBySquad(w, 0, 17), 5);
    EXPECT_EQ(Team_playerBySquad(w, 0, 18), -1);
}

TEST(TeamPlayers, CpuControlFromAttachedControllers)
{
    TeamWorld tw;
    World& w = tw.w;
    Team_initMatch(w, 0);
    EXPECT_EQ(w.teams[0].cpuControl, 1);
    // Controller targets are stored plus one: 13 is row 12, a team 1 player, so team 0 stays under
    // the computer.
    w.controllers[2].controlledPlayer = 12 + 1; // team 1
    Team_initMatch(w, 0);
    EXPECT_EQ(w.teams[0].cpuControl, 1);
    // 5 is row 4 of team 0, but flag 0x20 keeps that controller from counting.
    w.controllers[3].controlledPlayer = 4 + 1;
    w.controllers[3].flags = 0x20; // not steering
    Team_initMatch(w, 0);
    EXPECT_EQ(w.teams[0].cpuControl, 1);
    w.controllers[3].flags = 0;
    Team_initMatch(w, 0);
    // Once a steering controller holds a team 0 player, cpuControl drops to 0.
    EXPECT_EQ(w.teams[0].cpuControl, 0);
}

TEST(TeamPlayers, LineUpSendsEveryoneToThePhaseTarget)
{
    TeamWorld tw;
    World& w = tw.w;
    for (int j = 0; j < kTeamPlayers; ++j)
        w.players[j].pos = {j, 0, -j};
    doubles::seamCalls().clear();
    Team_lineUp(w, 0, 8);
    // Everybody is sent to the target his routine gives: here he stays put.
    for (int j = 0; j < kTeamPlayers; ++j) {
        EXPECT_EQ(w.players[j].target.x, j) << j;
        EXPECT_EQ(w.players[j].target.z, -j) << j;
    }
    EXPECT_EQ(w.players[4].positionRoutine, kRoutineStay);
    // The shared cache entry holds row 10's position {10, 0, -10}.
    EXPECT_EQ(w.formation.cacheA[0].entries[0].target, (Vec3{10, 0, -10})); // all share slot 0 here
}
