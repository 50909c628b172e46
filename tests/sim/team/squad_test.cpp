/*
 * Tests for squad handling on top of a match world where both teams play a 4-4-2. A substitution
 * moves through three tables in w->shared.subs[team]: Squad_substitute_49F03C edits queued,
 * Squad_applyLineup_49F140 copies it into pending, and Team_removeInjured_49F684 commits pending
 * into current, emits the event and spends the allowance. Positional swaps skip that wait and are
 * committed at once. Send-offs reshape every formation descriptor and the on-pitch lists. The rest
 * covers taker allocation, bench picks, reseating, and the computer's substitution cadence, whose
 * random draws are counted through the world's Rng.
 */
#include "sim/team/squad.hpp"

#include <algorithm>
#include <numeric>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/match_fixture.hpp"
#include "sim/world/hash.hpp"

using namespace vd26::sim;
using namespace vd26::sim::testing;
using ::testing::ElementsAre;

namespace {

// totalSeconds is set to 600 so the match clock counts as started: with 0 seconds a substituted
// player is not flagged 0x10 (see WhenASubstitutedPlayerMayComeBack).
std::unique_ptr<World> squadWorld()
{
    auto w = makeMatchWorld();
    use442(*w, 0);
    use442(*w, 1);
    w->match.totalSeconds = 600;
    return w;
}

// Widens the first n bytes of a lineup table to ints, so EXPECT_EQ can compare them with a
// vector<int> and print readable numbers. The default of 11 covers one starting lineup.
std::vector<int> table(uint8_t const* t, int n = 11) { return {t, t + n}; }

// Returns the indices of the used slots in ascending order. The send-off and reapply tests compare
// whole formations through this list.
std::vector<int> slotsOf(FormationDescriptor const& d)
{
    std::vector<int> used;
    for (int s = 0; s < kFormationSlots; ++s)
        if (d.slots[s].used)
            used.push_back(s);
    return used;
}

} // namespace

TEST(SlotFill, TableChecksum)
{
    // The expected values were worked out apart from these arrays, from the
    // tables as the rules list them, so a mistyped entry fails here.
    uint64_t h = kFnvOffsetBasis;
    std::vector<int> slots;
    for (const auto& row : kSlotFill) {
        // Each row is folded into h in table order, so a changed entry or a changed row order
        // gives a different final value.
        hashBytes(h, row);
        slots.push_back(static_cast<int>(row.slot));
    }
    EXPECT_EQ(h, 0x81dfb56d7706af48u);
    // This slot column is the fill order that RebuildingFromTheSquadBindsByPositionCode relies on.
    EXPECT_THAT(slots, ElementsAre(0, 1, 4, 5, 3, 14, 15, 13, 9, 10, 8, 16, 12, 11, 7, 6, 2));
    // The first fill mask of every row names its own position code.
    for (const auto& row : kSlotFill)
        EXPECT_TRUE(row.fill[0] == 0 || row.fill[0] == 1u << row.slot) << row.slot;
}

// Negative counts floor at 0 and anything above 0xFFFF is held at 0xFFFF. 9999 passes unchanged,
// and elsewhere it acts as the no-limit allowance.
TEST(Squad, CountsAreClampedToSixteenBits)
{
    EXPECT_EQ(Squad_clampCount(3), 3);
    EXPECT_EQ(Squad_clampCount(9999), 9999);
    EXPECT_EQ(Squad_clampCount(70000), 0xFFFF);
    EXPECT_EQ(Squad_clampCount(-2), 0);
}

// Each case builds a fresh world, runs its setup, then asks for one exchange of members a and b.
// Only the queued table and its count may change; current must stay at the starting lineup in
// every case.
TEST(Squad, RequestClassification)
{
    struct Case {
        const char* what;
        void (*setup)(World&);
        int a, b;
        std::vector<int> queued;
        int queuedCount;
    };
    // The identity lineup: list position i holds squad member i.
    const std::vector<int> kStart = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // queuedCount counts bench players queued to come on. A swap between two members already on
    // the pitch changes the table but leaves the count at 0. A refused request leaves both the
    // table and the count at their start.
    const Case cases[] = {
        {"player off, bench player on", [](World&) {}, 3, 15, {0, 1, 2, 15, 4, 5, 6, 7, 8, 9, 10}, 1},
        {"the same, asked the other way round", [](World&) {}, 15, 3, {0, 1, 2, 15, 4, 5, 6, 7, 8, 9, 10}, 1},
        {"two players on the pitch swap", [](World&) {}, 3, 7, {0, 1, 2, 7, 4, 5, 6, 3, 8, 9, 10}, 0},
        {"a request undone", [](World& w) { Squad_substitute_49F03C(w, 0, 3, 15); }, 15, 3, kStart, 0},
        {"bench player replaced in the queue",
         [](World& w) { Squad_substitute_49F03C(w, 0, 3, 15); }, 15, 16, {0, 1, 2, 16, 4, 5, 6, 7, 8, 9, 10}, 1},
        {"substituted bench player", [](World& w) { w.attrs[15].attrFlags = 0x10; }, 3, 15, kStart, 0},
        {"sent-off bench player", [](World& w) { w.attrs[15].attrFlags = 0x20; }, 3, 15, kStart, 0},
        {"no substitution left", [](World& w) { w.shared.subs[0].remainingSubs = 0; }, 3, 15, kStart, 0},
        {"no substitution left once queued",
         [](World& w) {
             // With one substitution allowed and 15 already queued for 3, the later request of 16
             // for 4 is refused, and only the first request stays in the queue.
             w.shared.subs[0].remainingSubs = 1;
             Squad_substitute_49F03C(w, 0, 3, 15);
         },
         4, 16, {0, 1, 2, 15, 4, 5, 6, 7, 8, 9, 10}, 1},
        {"player being booked",
         [](World& w) {
             // A foul stoppage showing a card to member 3 blocks taking him off while the booking
             // is in progress.
             w.match.phase = kPhaseFoulStoppage;
             w.match.foulCard = 1;
             w.match.foulOffender = 3;
         },
         3, 15, kStart, 0},
        {"two bench players", [](World&) {}, 15, 16, kStart, 0},
        {"same member", [](World&) {}, 3, 3, kStart, 0},
        {"beyond the roster", [](World&) {
             // A roster of 15 makes member 15 out of range. As with every sheet edit in this file,
             // stubMatchData follows so the world sees the change.
             doubles::sheetStub().rosterSize[0] = 15;
             doubles::stubMatchData();
         }, 3, 15, kStart, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = squadWorld();
        c.setup(*w);
        Squad_substitute_49F03C(*w, 0, c.a, c.b);
        EXPECT_EQ(table(w->shared.subs[0].queued), c.queued);
        EXPECT_EQ(w->shared.subs[0].queuedCount, c.queuedCount);
        // Requests never touch current; only the commit in Team_removeInjured_49F684 does.
        EXPECT_EQ(table(w->shared.subs[0].current), kStart);
    }
}

TEST(Squad, SubstitutionGoesThroughQueuedPendingApplied)
{
    auto w = squadWorld();
    // A taker entry naming member 3, so the test can check that it is reassigned once he leaves
    // the pitch.
    w->teams[0].takers[2] = 3;
    SubstitutionRecord& r = w->shared.subs[0];
    Squad_substitute_49F03C(*w, 0, 3, 15);
    // After apply, the request moves from queued into pending (queuedCount 0, pendingCount 1),
    // while current still shows member 3.
    Squad_applyLineup_49F140(*w, 0);
    EXPECT_EQ(r.pending[3], 15);
    EXPECT_EQ(r.current[3], 3);
    EXPECT_EQ(r.pendingCount, 1);
    EXPECT_EQ(r.queuedCount, 0);
    int team = -1, pos = -1;
    // Returns 1 and reports the team and list position of the first pending change.
    EXPECT_EQ(Squad_nextSub_49F630(*w, &team, &pos), 1);
    EXPECT_EQ(team, 0);
    EXPECT_EQ(pos, 3);
    // This already reads 2 while remainingSubs is still 3: the pending change is counted against
    // the allowance before the commit lowers remainingSubs itself.
    EXPECT_EQ(Squad_subsLeft_49ED4C(*w, 0), 2);

    // The tick count stamps the event emitted by the commit.
    w->timing.tickCount = 77;
    Team_removeInjured_49F684(*w, 0);
    EXPECT_EQ(r.current[3], 15);
    EXPECT_EQ(w->players[3].squadIndex, 15);
    EXPECT_EQ(r.pendingCount, 0);
    EXPECT_EQ(r.remainingSubs, 2);
    // 0x10 marks member 3 as substituted, which stops him being brought back in the
    // RequestClassification cases.
    EXPECT_EQ(w->attrs[3].attrFlags, 0x10);
    // The swap also reaches a formation other than the current one: formation 2's seat for member
    // 3 now holds 15.
    EXPECT_EQ(w->teams[0].descriptors[2].slots[5].squadIndex, 15);
    EXPECT_NE(w->teams[0].takers[2], 3);
    ASSERT_EQ(w->events.size(), 1u);
    EXPECT_EQ(w->events[0], (SimEvent{77, kEventSubstitution, 0, 3, 0, 3, 15}));
    EXPECT_EQ(Squad_nextSub_49F630(*w, &team, &pos), 0);
    // 255 is the position reported when no place differs.
    EXPECT_EQ(pos, 255);

    // Committing with nothing pending emits no second event.
    Team_removeInjured_49F684(*w, 0); // nothing pending
    EXPECT_EQ(w->events.size(), 1u);
}

TEST(Squad, WhenASubstitutedPlayerMayComeBack)
{
    // option is the substitution allowance and mode the match mode. flags and remaining are the
    // expected 0x10 mark on member 3 and the allowance after the commit.
    struct Case { const char* what; int option; int seconds; int mode; uint8_t flags; int remaining; };
    const Case cases[] = {
        {"during the match", 3, 600, 0, 0x10, 2},
        {"no limit", 9999, 600, 0, 0, 9999},
        {"before the clock starts", 3, 0, 0, 0, 2},
        {"practice", 3, 600, 1, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = squadWorld();
        w->options.substitutions = c.option;
        w->options.mode = c.mode;
        w->match.totalSeconds = c.seconds;
        w->shared.subs[0].remainingSubs = Squad_clampCount(c.option);
        w->shared.subs[0].remainingSubs = c.option == 9999 ? 9999 : 3;
        Squad_substitute_49F03C(*w, 0, 3, 15);
        Squad_applyLineup_49F140(*w, 0);
        Team_removeInjured_49F684(*w, 0);
        EXPECT_EQ(w->attrs[3].attrFlags, c.flags);
        EXPECT_EQ(w->shared.subs[0].remainingSubs, c.remaining);
    }
}

// Member 4 is injured (0x1) and counted as waiting. He shares position code 6 with bench member
// 18, so a pick by position finds 18.
TEST(Squad, InjuredPlayerReplacedLowersTheWaitingCount)
{
    auto w = squadWorld();
    w->attrs[4].attrFlags = 0x1;
    w->teams[0].injuredWaiting = 1;
    doubles::sheetStub().position[0][4] = 6;
    doubles::sheetStub().position[0][18] = 6;
    doubles::stubMatchData();
    const int sub = Squad_pickInjurySub_49FA00(*w, 0, 4, kSubByPosition);
    EXPECT_EQ(sub, 18);
    Squad_substitute_49F03C(*w, 0, 4, sub);
    Squad_applyLineup_49F140(*w, 0);
    Team_removeInjured_49F684(*w, 0);
    // The commit clears the waiting count that the injury had raised.
    EXPECT_EQ(w->teams[0].injuredWaiting, 0);
    EXPECT_EQ(w->shared.subs[0].current[4], 18);

    w->shared.subs[0].remainingSubs = 0;
    // With the allowance used up, no bench player is picked and 255 comes back.
    EXPECT_EQ(Squad_pickInjurySub_49FA00(*w, 0, 5, kSubByPosition), 255);
}

TEST(Squad, PositionalSwapIsCommittedAtOnce)
{
    auto w = squadWorld();
    // Attributes 55 and 56 are the kicking values used by taker allocation. Setting them equal for
    // everyone makes member 7 as good a taker as any, so the final check shows that the keeper
    // seat alone keeps him off the penalty list.
    for (auto& a : w->attrs)
        a.attrBytes[55 - kAttrFirst] = a.attrBytes[56 - kAttrFirst] = 5;
    SubstitutionRecord& r = w->shared.subs[0];
    Squad_substitute_49F03C(*w, 0, 0, 7); // the keeper and a midfielder swap
    Squad_applyLineup_49F140(*w, 0);
    // The keeper and member 7 trade list positions immediately: queued and pending already equal
    // current, nothing is left pending, and the allowance stays at 3.
    EXPECT_EQ(table(r.current), (std::vector<int>{7, 1, 2, 3, 4, 5, 6, 0, 8, 9, 10}));
    EXPECT_EQ(table(r.queued), table(r.current));
    EXPECT_EQ(table(r.pending), table(r.current));
    EXPECT_EQ(r.pendingCount, 0);
    EXPECT_EQ(r.remainingSubs, 3);
    // Every formation, not only the current one, swaps the occupants of slot 0 and slot 10.
    for (auto const& d : w->teams[0].descriptors) {
        EXPECT_EQ(d.slots[0].squadIndex, 7);
        EXPECT_EQ(d.slots[10].squadIndex, 0);
    }
    EXPECT_NE(w->teams[0].takers[4], 7) << "the new goalkeeper takes no penalties";
}

TEST(Squad, SendingOffInA442RemovesADefender)
{
    auto w = squadWorld();
    TeamState& t = w->teams[1];
    SubstitutionRecord& r = w->shared.subs[1];
    Team_sendOff(*w, 1, 1); // squad 1, slot 2
    EXPECT_EQ(t.playersOnPitch, 10);
    EXPECT_EQ(t.formationPlayers, 10);
    // Row 12 (list position 1) moves to the end of the on-pitch list and the others close up, so
    // row 13 gets team index 1 and row 12 gets 10.
    EXPECT_THAT(std::vector<int>(t.onPitch, t.onPitch + 11), ElementsAre(11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 12));
    EXPECT_EQ(table(r.current), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
    EXPECT_EQ(w->players[13].teamIndex, 1);
    EXPECT_EQ(w->players[12].teamIndex, 10);
    for (auto const& d : t.descriptors) {
        // One defender fewer in every formation. The remaining defenders 2, 3 and 4 are reseated
        // in slots 3, 4 and 5.
        EXPECT_EQ(d.defenders, 3);
        EXPECT_EQ(slotsOf(d), (std::vector<int>{0, 3, 4, 5, 7, 8, 10, 11, 13, 15}));
        EXPECT_EQ(d.slots[3].squadIndex, 2);
        EXPECT_EQ(d.slots[4].squadIndex, 3);
        EXPECT_EQ(d.slots[5].squadIndex, 4);
    }
    EXPECT_EQ(t.keeper, 11);

    Team_sendOff(*w, 1, 0); // the goalkeeper
    EXPECT_EQ(t.keeper, -1);
    // Sending off the goalkeeper leaves the team with no keeper (-1), and formation 0 with no
    // keeper and slot 0 unused.
    EXPECT_EQ(t.descriptors[0].keepers, 0);
    EXPECT_FALSE(t.descriptors[0].slots[0].used);
}

TEST(Squad, SendingOffCancelsAPendingSubstitution)
{
    auto w = squadWorld();
    SubstitutionRecord& r = w->shared.subs[0];
    Squad_substitute_49F03C(*w, 0, 9, 20);
    Squad_applyLineup_49F140(*w, 0);
    ASSERT_EQ(r.pendingCount, 1);
    // Sending off member 9 drops his pending replacement: pending is reset to current, and member
    // 9 goes to the end of the list.
    Team_sendOff(*w, 0, 9);
    EXPECT_EQ(r.pendingCount, 0);
    EXPECT_EQ(table(r.pending), table(r.current));
    EXPECT_EQ(r.current[10], 9);
    for (auto const& d : w->teams[0].descriptors) {
        EXPECT_EQ(d.attackers, 1);
        // A 4-4-2 left with one attacker seats member 10 in slot 14, and no slot after 14 is used.
        EXPECT_EQ(d.slots[14].squadIndex, 10);
        EXPECT_EQ(slotsOf(d).back(), 14);
    }
}

TEST(Squad, LinesAreLaidOutByTheStandardPattern)
{
    struct Case { int left; std::vector<int> slots; };
    // left is the number of midfielders that remain. For example, with left 2, slots 9, 10 and 11
    // start used; once slot 11's occupant goes, the remaining two sit in slots 8 and 10.
    const Case cases[] = {{0, {}}, {1, {9}}, {2, {8, 10}}, {3, {8, 9, 10}}, {4, {7, 8, 10, 11}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        auto w = squadWorld();
        FormationDescriptor& d = w->teams[0].descriptors[0];
        for (int s = 7; s <= 11; ++s) {
            d.slots[s].used = 1;
            // Squad indices 19 to 23 are not on the pitch, so only member 5, set in slot 11 below,
            // is matched by the send-off.
            d.slots[s].squadIndex = static_cast<uint16_t>(12 + s);
        }
        // Members 0..4-left of the line go first; the last goes off.
        for (int s = 7; s < 11 - c.left; ++s)
            d.slots[s].used = 0;
        d.slots[11].squadIndex = 5; // squad 5 is on the pitch at list position 5
        Team_sendOff(*w, 0, 5);
        std::vector<int> mid;
        for (int s : slotsOf(d))
            if (s >= 7 && s <= 11)
                mid.push_back(s);
        EXPECT_EQ(mid, c.slots);
        EXPECT_EQ(d.midfielders, c.left);
    }
}

TEST(Squad, TakersByKickingAttributes)
{
    auto w = squadWorld();
    auto attr = [&](int squad, int a55, int a56) {
        w->attrs[squad].attrBytes[55 - kAttrFirst] = static_cast<uint8_t>(a55);
        w->attrs[squad].attrBytes[56 - kAttrFirst] = static_cast<uint8_t>(a56);
    };
    for (int s = 0; s < 11; ++s)
        attr(s, 5, 5);
    attr(0, 19, 19); // the goalkeeper counts at most 0
    attr(6, 12, 15);
    attr(8, 14, 15); // same 56 as squad 6, higher 55
    attr(4, 18, 14);
    attr(9, 14, 15); // the same values as squad 8, in a higher slot
    w->attrs[2].attrFlags = 0x1; // injured: takes nothing
    attr(2, 19, 19);
    // Both computer-chosen taker entries start at 5 and are expected to be cleared to -1 by the
    // allocation.
    w->teams[0].aiTakerA = w->teams[0].aiTakerB = 5;
    Team_allocateTakers_4A0AA0(*w, 0);
    TeamState const& t = w->teams[0];
    // Free kick and penalty (takers 2 and 3) go to member 8. He ties member 6 on attribute 56 and
    // beats him on 55; member 4 has the higher 55 but a lower 56.
    EXPECT_EQ(t.takers[2], 8);
    EXPECT_EQ(t.takers[3], 8);
    // Shoot-out: 56 x 55 = 252 (4), 210 (8), 210 (9), 180 (6), then 25 each.
    EXPECT_THAT(std::vector<int>(t.takers + 4, t.takers + 9), ElementsAre(4, 8, 9, 6, 1));
    // Corners: the first used, fit slot of each order (16, 11, ... / 12, 7, ...).
    EXPECT_EQ(t.takers[0], 8);  // slot 11
    // Slot 7, the first in its order, is used and fit, and holds member 5.
    EXPECT_EQ(t.takers[1], 5);  // slot 7
    EXPECT_EQ(t.aiTakerA, -1);
    EXPECT_EQ(t.aiTakerB, -1);

    // A listed taker who left the formation is replaced by the best one
    // left, the others stay.
    w->teams[0].descriptors[0].slots[6].used = 0; // squad 4
    Team_allocateTakers_4A0AA0(*w, 0);
    // Member 4 leaves the formation, and his shoot-out place goes to member 3. Member 3 is the
    // first fit member with the base product of 25 after member 1, who is already listed; the
    // other entries keep their order.
    EXPECT_THAT(std::vector<int>(t.takers + 4, t.takers + 9), ElementsAre(3, 8, 9, 6, 1));
}

TEST(Squad, BenchReplacementByPositionOrGap)
{
    auto w = squadWorld();
    auto& sheet = doubles::sheetStub();
    sheet.position[0][3] = 5;   // outgoing right-centre back
    sheet.position[0][12] = 5;  // a right-centre back, poor
    sheet.position[0][13] = 5;  // a right-centre back, better
    sheet.position[0][14] = 4;  // a centre back
    sheet.position[0][15] = 14; // a centre forward
    sheet.position[0][16] = 14;
    sheet.quality[0][12] = 3;
    sheet.quality[0][13] = 9;
    sheet.quality[0][15] = 7;
    sheet.quality[0][16] = 7;
    doubles::stubMatchData();
    // Among bench players with outgoing member 3's position code 5, member 13 has the higher
    // quality (9 against 3) and is chosen.
    EXPECT_EQ(Squad_pickReplacement_4A0260(*w, 0, 3, kSubByPosition), 13);
    w->attrs[13].attrFlags = 0x1; // injured members stay on the bench
    EXPECT_EQ(Squad_pickReplacement_4A0260(*w, 0, 3, kSubByPosition), 12);
    // An attack gap: slot 12 is the first unused attack slot; its masks
    // admit 12, then 7 or 13, then 14, then any attacker.
    EXPECT_EQ(Squad_pickReplacement_4A0260(*w, 0, 3, kSubAttackGap), 15) << "first on ties";
    sheet.position[0][3] = 20; // no such position
    doubles::stubMatchData();
    // No bench player has position code 20, so 255 comes back.
    EXPECT_EQ(Squad_pickReplacement_4A0260(*w, 0, 3, kSubByPosition), 255);
    for (int s = 12; s <= 16; ++s)
        w->teams[0].descriptors[0].slots[s].used = 1;
    // With every attack slot from 12 to 16 used, there is no gap to fill.
    EXPECT_EQ(Squad_pickReplacement_4A0260(*w, 0, 3, kSubAttackGap), 255) << "no attack gap";
}

TEST(Squad, ReseatingMovesPlayersByTheirDescriptorSlot)
{
    auto w = squadWorld();
    // A 4-3-3 for the current formation: midfield 8 9 10, attack 12 14 16.
    FormationDescriptor& d = w->teams[0].descriptors[0];
    for (int s : {7, 11, 13, 15})
        d.slots[s].used = 0;
    for (int s : {9, 12, 14, 16})
        d.slots[s].used = 1;
    // Mode 0 keeps the lineup and only moves each row to a seat of the changed formation.
    Team_humanAfterSendOff(*w, 0, 0);
    std::vector<int> slots;
    for (int row = 0; row < 11; ++row)
        slots.push_back(w->players[row].slot);
    // Masks 6..10 of each slot in fill order choose by descriptor slot.
    EXPECT_EQ(slots, (std::vector<int>{0, 2, 3, 5, 6, 12, 8, 10, 16, 14, 9}));
    EXPECT_EQ(w->players[8].activeRole, 4);
    // Row 8 now stands in slot 16, and the descriptor records member 8 in that slot.
    EXPECT_EQ(d.slots[16].squadIndex, 8);
    // The support links are rebuilt for the new seats: the order runs from
    // the attack (slots 14, 12, 16) back to the goalkeeper.
    EXPECT_THAT(w->teams[0].supportOrder, ElementsAre(9, 5, 8, 10, 6, 7, 4, 1, 3, 2, 0));
}

TEST(Squad, RebuildingFromTheSquadBindsByPositionCode)
{
    auto w = squadWorld();
    auto& sheet = doubles::sheetStub();
    const int codes[11] = {14, 0, 4, 9, 3, 5, 13, 8, 10, 15, 2};
    for (int s = 0; s < 11; ++s)
        sheet.position[0][s] = codes[s];
    doubles::stubMatchData();
    FormationDescriptor& d = w->teams[0].descriptors[0];
    d.slots[5].dx = 3;
    // Mode 1 rebuilds the seats from the squad by position code. It also resets the slot offsets,
    // so the dx set on slot 5 is expected back at 0.
    Team_humanAfterSendOff(*w, 0, 1);
    SubstitutionRecord const& r = w->shared.subs[0];
    // Fill order 0, 1, 4, 5, 3, 14, 15, 13, 9, 10, 8, 16, 12, 11, 7, 6, 2 over
    // the used slots of the 4-4-2, mask 1 of each first.
    EXPECT_EQ(table(r.current), (std::vector<int>{1, 2, 0, 3, 7, 10, 4, 6, 8, 5, 9}));
    EXPECT_EQ(d.slots[0].squadIndex, 1);
    EXPECT_EQ(d.slots[5].squadIndex, 2);
    EXPECT_EQ(d.slots[5].dx, 0);
    EXPECT_EQ(w->players[2].slot, 15);
    EXPECT_EQ(w->teams[0].keeper, 0);
}

TEST(Squad, ComputerSubstitutionCadence)
{
    auto w = squadWorld();
    w->match.periodIndex = 5; // only injuries would be replaced
    struct Step { int seconds; bool checks; };
    const Step steps[] = {{0, false}, {19, false}, {20, true}, {39, false}, {40, true}, {45, false}, {10, false}, {25, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.seconds);
        w->match.periodSeconds = s.seconds;
        // Only checks draw from the Rng: one draw each, and the timer records the seconds of the
        // last check. Steps without a check leave both the Rng and the timer unchanged.
        const Rng before = w->rng;
        const int timer = w->match.substitutionTimer;
        Team_aiSubstitutions_453E58(*w);
        EXPECT_EQ(drawsBetween(before, w->rng), s.checks ? 1 : 0);
        EXPECT_EQ(w->match.substitutionTimer, s.checks ? s.seconds : timer);
    }
}

TEST(Squad, ComputerTakesOffATiredPlayerOfTheTeamDrawn)
{
    auto w = squadWorld();
    sheetPositions442();
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 22; ++s) {
            for (int id = 40; id <= 58; ++id)
                w->attrs[t * 22 + s].attrBytes[id - kAttrFirst] = 10;
            w->attrs[t * 22 + s].stamina = 50;
        }
    w->match.periodIndex = 1;
    w->match.periodLength = 240;
    w->match.periodSeconds = 20;
    // The Rng is advanced until its next draw has low bits 1, which in this test selects team 1.
    ASSERT_TRUE(advanceUntil(w->rng, [](Rng const& r) { return (peekDraw(r) & 3) == 1; }));
    // Team 1's member 6 is tired and the weakest: the only candidate.
    w->attrs[22 + 6].stamina = 3;
    w->attrs[22 + 6].attrBytes[0] = 5;
    // Team 0 is also set to human control with one controller.
    w->teams[0].cpuControl = 0;
    w->teams[0].humanControllers = 1;
    const Rng before = w->rng;
    Team_aiSubstitutions_453E58(*w);
    // Three draws: the one that picks the team, then two more for the tired-player search that
    // queues the substitution.
    EXPECT_EQ(drawsBetween(before, w->rng), 3);
    SubstitutionRecord const& r = w->shared.subs[1];
    // Member 6 is both the only tired player and the weakest, and bench member 17 shares his 4-4-2
    // position.
    EXPECT_EQ(r.pending[6], 17) << "the bench player of the same position";
    EXPECT_EQ(r.pendingCount, 1);
    EXPECT_EQ(r.cpuTacticalSub, 0);
    EXPECT_EQ(w->shared.subs[0].pendingCount, 0);

    // With a substitution pending the team waits.
    w->match.periodSeconds = 40;
    ASSERT_TRUE(advanceUntil(w->rng, [](Rng const& r) { return (peekDraw(r) & 3) == 1; }));
    const Rng again = w->rng;
    Team_aiSubstitutions_453E58(*w);
    // With a change already pending for team 1, the check makes its single draw and goes no
    // further.
    EXPECT_EQ(drawsBetween(again, w->rng), 1);
}

TEST(Squad, ComputerReplacesAnInjuredPlayerWhenNothingElseIsDue)
{
    auto w = squadWorld();
    sheetPositions442();
    w->match.periodIndex = 4;
    w->match.periodSeconds = 20;
    w->attrs[7].attrFlags = 0x1;
    w->teams[0].injuredWaiting = 1;
    // Low bits 0, in period 4, with member 7 injured and counted as waiting: the computer queues
    // bench member 18 for him.
    ASSERT_TRUE(advanceUntil(w->rng, [](Rng const& r) { return (peekDraw(r) & 3) == 0; }));
    Team_aiSubstitutions_453E58(*w);
    EXPECT_EQ(w->shared.subs[0].pending[7], 18);
}

TEST(Squad, ComputerSkipsListEntriesNamingNobody)
{
    // A damaged on-pitch list (an entry of -1) or attribute index must read
    // no record; the injured player is still replaced.
    auto w = squadWorld();
    sheetPositions442();
    w->match.periodIndex = 4;
    w->match.periodSeconds = 20;
    w->attrs[7].attrFlags = 0x1;
    w->teams[0].injuredWaiting = 1;
    // An on-pitch entry of -1 and an attribute index far out of range must both be passed over.
    w->teams[0].onPitch[2] = -1;
    w->players[4].attrIndex = 9999;
    ASSERT_TRUE(advanceUntil(w->rng, [](Rng const& r) { return (peekDraw(r) & 3) == 0; }));
    Team_aiSubstitutions_453E58(*w);
    EXPECT_EQ(w->shared.subs[0].pending[7], 18);
}

TEST(Squad, NextSubstitutionLooksAtTeamZeroFirst)
{
    auto w = squadWorld();
    w->shared.subs[1].pendingCount = 1;
    w->shared.subs[1].pending[4] = 19;
    int team = -1, pos = -1;
    EXPECT_EQ(Squad_nextSub_49F630(*w, &team, &pos), 1);
    EXPECT_EQ(team, 1);
    EXPECT_EQ(pos, 4);
    // Team 0 now claims a pending change, but no place differs from current. The lookup stops on
    // team 0 with no result instead of going on to team 1.
    w->shared.subs[0].pendingCount = 1; // a count without a differing place
    EXPECT_EQ(Squad_nextSub_49F630(*w, &team, &pos), 0);
    EXPECT_EQ(pos, 255);
    EXPECT_EQ(Squad_pendingCount_66E586(*w, 0), 1);
    // The count alone still reads 1, while the position lookup finds nothing and returns 255.
    EXPECT_EQ(Squad_firstPending_49FA48(*w, 0), 255);
}

TEST(Squad, LargeAllowanceIsHeldAtTheLimitAndStillCountsAsUnused)
{
    auto w = squadWorld();
    sheetPositions442();
    w->options.substitutions = 100000;
    w->shared.subs[0].remainingSubs = Squad_clampCount(w->options.substitutions);
    EXPECT_EQ(w->shared.subs[0].remainingSubs, 0xFFFF);
    // Period 0 with nothing used: the computer looks for booked players.
    w->attrs[9].attrFlags = 0x2;
    for (int s = 0; s < 11; ++s)
        w->attrs[s].stamina = 100;
    w->attrs[9].stamina = 0;
    w->match.periodSeconds = 20;
    ASSERT_TRUE(advanceUntil(w->rng, [](Rng const& r) { return (peekDraw(r) & 3) == 0; }));
    Team_aiSubstitutions_453E58(*w);
    EXPECT_EQ(w->shared.subs[0].pending[9], 20);
    Team_removeInjured_49F684(*w, 0);
    // The held value 0xFFFF is spent like any other allowance, unlike the 9999 no-limit value,
    // which stays unchanged.
    EXPECT_EQ(w->shared.subs[0].remainingSubs, 0xFFFE);
}

TEST(Squad, ReapplyingTheFormationsDropsTakersOffThePitch)
{
    auto w = squadWorld();
    TeamState& t = w->teams[0];
    t.formationIndex = 1;
    t.descriptors[1].defaultMentality = 3;
    // Formations 0 and 2 get other line counts; their slot flags and squad
    // indices are still those of the 4-4-2 until they are applied and
    // re-seated.
    t.descriptors[0].defenders = 3;
    t.descriptors[0].midfielders = 5;
    t.descriptors[2].midfielders = 3;
    t.descriptors[2].attackers = 3;
    t.takers[0] = 17; // on the bench
    t.takers[2] = 4;
    // Applying the records gives each formation a layout from its line counts, and seats the
    // current lineup in every one of them. It then sets the current formation again, with its
    // mentality, and replaces takers who are not on the pitch.
    Team_reapplyRecords_4A08FC(*w, 0);

    // Formation 0, set to 3-5-2, and formation 2, set to 4-3-3, get these slot sets from the
    // standard line patterns.
    EXPECT_EQ(slotsOf(t.descriptors[0]), (std::vector<int>{0, 3, 4, 5, 7, 8, 9, 10, 11, 13, 15}));
    EXPECT_EQ(slotsOf(t.descriptors[2]), (std::vector<int>{0, 2, 3, 5, 6, 8, 9, 10, 13, 14, 15}));
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        std::vector<int> members;
        for (int s : slotsOf(t.descriptors[f]))
            members.push_back(t.descriptors[f].slots[s].squadIndex);
        std::sort(members.begin(), members.end());
        EXPECT_EQ(members, table(w->shared.subs[0].current)) << "every player seated once";
    }
    // The formation that was current is set again, with its mentality, and
    // the players stand on its slots.
    EXPECT_EQ(t.formationIndex, 1);
    EXPECT_EQ(w->formation.formation[0], 1);
    EXPECT_EQ(t.mentality, 3);
    std::vector<int> seated;
    for (int row = 0; row < 11; ++row)
        seated.push_back(w->players[row].slot);
    std::sort(seated.begin(), seated.end());
    EXPECT_EQ(seated, slotsOf(t.descriptors[1]));
    EXPECT_LT(t.takers[0], 11) << "the bench player gives way to one on the pitch";
    // Member 4 is on the pitch, so his free-kick entry is kept.
    EXPECT_EQ(t.takers[2], 4);
}
