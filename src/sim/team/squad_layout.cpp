// Where the players of a team stand: sending-offs, re-seating on the
// formation's slots, set-piece takers and re-applying the formations.
#include "sim/team/formation.hpp"
#include "sim/team/squad.hpp"
#include "sim/team/squad_detail.hpp"
#include "sim/team/team.hpp"

namespace vd26::sim {

using namespace squad_detail;

namespace {

// One line of five (first slot `base`) after losing a member: the others are
// laid out again by the standard pattern for their new count.
void relayLine(FormationDescriptor& d, int base, int removed, uint8_t& count)
{
    // Bit k of kPattern[l] marks slot base+k as used when l members remain. For example, 3 members
    // give 0x0E (slots base+1 to base+3), 2 give 0x0A (base+1 and base+3) and 4 give 0x1B (every
    // slot but the centre).
    static constexpr uint8_t kPattern[6] = {0x00, 0x04, 0x0A, 0x0E, 0x1B, 0x1F};
    uint16_t members[5];
    int l = 0;
    for (int s = base; s < base + 5; ++s)
        if (s != removed && d.slots[s].used)
            members[l++] = d.slots[s].squadIndex;
    // The line's counter in the descriptor is set through the reference to the number of
    // survivors.
    count = static_cast<uint8_t>(l);
    int next = 0;
    for (int k = 0; k < 5; ++k) {
        FormationSlot& slot = d.slots[base + k];
        slot.used = (kPattern[l] >> k) & 1u;
        if (slot.used)
            slot.squadIndex = members[next++];
    }
}

// Only the first used slot holding the member is cleared, and a member found in no used slot
// leaves the descriptor untouched. Slots 0 and 1 are cleared alone with their counter set to zero;
// any other slot has its whole line laid out again.
void removeFromFormation(FormationDescriptor& d, int squad)
{
    int s = 0;
    while (s < kFormationSlots && !(d.slots[s].used && d.slots[s].squadIndex == squad))
        ++s;
    if (s == kFormationSlots)
        return;
    if (s <= 1) {
        d.slots[s].used = 0;
        (s == 0 ? d.keepers : d.sweepers) = 0;
    } else if (s <= 6) {
        relayLine(d, 2, s, d.defenders);
    } else if (s <= 11) {
        relayLine(d, 7, s, d.midfielders);
    } else {
        relayLine(d, 12, s, d.attackers);
    }
}


} // namespace

// The player count drops by one, and the sent-off player moves to the last list position while
// everyone after him shifts one place down. He then leaves every descriptor, formationPlayers
// drops by one unless it is already 0, takers are rebuilt, and the keeper row is cleared if it was
// his.
void Team_sendOff(World& w, int team, int k)
{
    TeamState& t = w.teams[team];
    SubstitutionRecord& r = subsOf(w, team);
    const int n = onPitchCount(w, team);
    if (k < 0 || k >= n)
        return;
    const int last = n - 1;
    t.playersOnPitch = last;
    const uint8_t b = r.current[k];
    const int sentOff = t.onPitch[k];
    if (r.pending[k] != b) { // his pending substitution is cancelled
        r.queued[k] = r.pending[k] = b;
        r.pendingCount = lowered(r.pendingCount);
    }
    for (int i = k; i < last; ++i) {
        t.onPitch[i] = t.onPitch[i + 1];
        if (t.onPitch[i] >= 0 && t.onPitch[i] < kRowCount)
            w.players[t.onPitch[i]].teamIndex = i;
        // The queued and pending entries of a shifting place are read before the binding and
        // written back after it, so they move along with the player.
        const uint8_t queued = r.queued[i + 1];
        const uint8_t pending = r.pending[i + 1];
        Player_bindSquadMember(w, team, i, r.current[i + 1]);
        r.queued[i] = queued;
        r.pending[i] = pending;
    }
    t.onPitch[last] = sentOff;
    if (sentOff >= 0 && sentOff < kRowCount)
        w.players[sentOff].teamIndex = last;
    Player_bindSquadMember(w, team, last, b);
    r.pending[last] = r.queued[last] = b;

    for (auto& d : t.descriptors)
        removeFromFormation(d, b);
    if (t.formationPlayers > 0)
        t.formationPlayers -= 1;
    dropTaker(w, team, b);
    Team_allocateTakers_4A0AA0(w, team);
    if (t.keeper == sentOff)
        t.keeper = -1;
}

// Stores each used slot's number in the positionIndex of the on-pitch player holding that slot's
// member; a player matched by no used slot keeps his old value. reseatPlayers reads this value
// back as a bit position in the fill masks.
void Team_assignPositions_49EB10(World& w, int team)
{
    FormationDescriptor const& d = currentDescriptor(w, team);
    const int n = onPitchCount(w, team);
    for (int s = 0; s < kFormationSlots; ++s) {
        if (!d.slots[s].used)
            continue;
        for (int i = 0; i < n; ++i) {
            const int row = w.teams[team].onPitch[i];
            if (row >= 0 && row < kRowCount && w.players[row].squadIndex == d.slots[s].squadIndex) {
                w.players[row].positionIndex = s;
                break;
            }
        }
    }
}

namespace {

// Mode 0: the players on the pitch keep playing and move between slots.
void reseatPlayers(World& w, int team)
{
    TeamState& t = w.teams[team];
    FormationDescriptor& d = currentDescriptor(w, team);
    const int n = onPitchCount(w, team);
    bool placed[kTeamPlayers] = {};
    bool filled[kFormationSlots] = {};
    int left = n;
    // Passes 0–4 use the row's fill mask with that number and pass 5 admits anyone; within a pass,
    // slots are taken in kSlotFill order. Placing stops once every player is placed, so surplus
    // used slots stay unfilled and surplus players stay unplaced.
    for (int m = 0; m <= 5 && left > 0; ++m) {
        for (auto const& fill : kSlotFill) {
            const int s = static_cast<int>(fill.slot);
            if (left == 0)
                break;
            if (filled[s] || !d.slots[s].used)
                continue;
            const uint32_t mask = m < 5 ? fill.fill[m] : kAnyPosition;
            int best = -1;
            int bestQuality = 0;
            for (int i = 0; i < n; ++i) {
                const int row = t.onPitch[i];
                if (placed[i] || row < 0 || row >= kRowCount)
                    continue;
                const unsigned code = static_cast<unsigned>(w.players[row].positionIndex);
                // A code of 32 or more cannot be a bit of the 32-bit mask, so such a player is
                // skipped in every pass, pass 5 included.
                if (code >= 32 || !((mask >> code) & 1u))
                    continue;
                const int quality = Player_dbByte(w, team, w.players[row].squadIndex, kQuality);
                // The highest quality wins, and on ties the lowest list position is kept.
                if (best < 0 || quality > bestQuality) {
                    best = i;
                    bestQuality = quality;
                }
            }
            if (best < 0)
                continue;
            const int row = t.onPitch[best];
            placeInSlot(w, team, row, s);
            d.slots[s].squadIndex = static_cast<uint16_t>(w.players[row].squadIndex);
            placed[best] = true;
            filled[s] = true;
            --left;
        }
    }
}

// Mode 1: the team is rebuilt from the squad members it has on the pitch.
void rebuildFromSquad(World& w, int team)
{
    TeamState& t = w.teams[team];
    FormationDescriptor& d = currentDescriptor(w, team);
    const int n = onPitchCount(w, team);
    const int limit = rosterLimit(w, team);
    // Only members already in the current list are admitted, so the rebuild reorders who plays but
    // brings nobody on.
    bool excluded[kSquadPerTeam];
    std::fill(std::begin(excluded), std::end(excluded), true);
    for (int i = 0; i < n; ++i)
        if (subsOf(w, team).current[i] < kSquadPerTeam)
            excluded[subsOf(w, team).current[i]] = false;
    bool filled[kFormationSlots] = {};
    int next = 0;
    for (int m = 0; m <= 5 && next < n; ++m) {
        for (auto const& fill : kSlotFill) {
            const int s = static_cast<int>(fill.slot);
            if (next == n)
                break;
            if (filled[s] || !d.slots[s].used)
                continue;
            const int member = chooseForMask(w, team, limit, m < 5 ? fill.rebuild[m] : kAnyPosition, excluded);
            if (member == kNoSquad)
                continue;
            excluded[member] = true;
            // List positions are bound as 0, 1, 2, and so on, so the first slot filled receives
            // list position 0.
            Player_bindSquadMember(w, team, next, member);
            const int row = t.onPitch[next];
            if (row >= 0 && row < kRowCount)
                placeInSlot(w, team, row, s);
            d.slots[s].squadIndex = static_cast<uint16_t>(member);
            d.slots[s].dx = d.slots[s].dz = 0;
            filled[s] = true;
            ++next;
        }
    }
}

} // namespace

void Team_humanAfterSendOff(World& w, int team, int mode)
{
    if (mode == 1)
        rebuildFromSquad(w, team);
    else
        reseatPlayers(w, team);
    Team_buildSupportLinks(w, team);
}

namespace {

constexpr int kCornerOrderA[17] = {16, 11, 10, 6, 5, 15, 14, 1, 9, 4, 13, 8, 3, 12, 7, 2, 0};
// kCornerOrderB is kCornerOrderA passed through kSlotMirror; for example, 16 becomes 12 and 11
// becomes 7. Both list all 17 slots once and end with slot 0.
constexpr int kCornerOrderB[17] = {12, 7, 8, 2, 3, 13, 14, 1, 9, 4, 15, 10, 5, 16, 11, 6, 0};

// Prefers the first used, non-excluded slot in the given order, then falls back to any used slot.
// With no used slot at all it answers squad index 0.
int cornerTaker(FormationDescriptor const& d, int const* order, bool const* excluded)
{
    for (int k = 0; k < kFormationSlots; ++k)
        if (d.slots[order[k]].used && !excluded[order[k]])
            return d.slots[order[k]].squadIndex;
    for (int k = 0; k < kFormationSlots; ++k)
        if (d.slots[order[k]].used)
            return d.slots[order[k]].squadIndex;
    return 0;
}

// Ties keep the lower slot, because only a strictly greater value replaces the current best.
int bestSlot(int const* value)
{
    int best = 0;
    for (int s = 1; s < kFormationSlots; ++s)
        if (value[s] > value[best])
            best = s;
    return best;
}

} // namespace

void Team_allocateTakers_4A0AA0(World& w, int team)
{
    TeamState& t = w.teams[team];
    FormationDescriptor const& d = currentDescriptor(w, team);
    int squad[kFormationSlots];
    int freeKick[kFormationSlots];
    int shootout[kFormationSlots];
    bool excluded[kFormationSlots];
    // Scores are -255 for an unused slot, -1 for an injured member, and otherwise computed from
    // attrs 55 and 56. Unused and injured slots are also marked excluded for cornerTaker.
    for (int s = 0; s < kFormationSlots; ++s) {
        FormationSlot const& slot = d.slots[s];
        squad[s] = slot.used ? slot.squadIndex : kNoSquad;
        excluded[s] = true;
        if (!slot.used) {
            freeKick[s] = shootout[s] = -255;
        } else if (memberFlags(w, team, slot.squadIndex) & kFlagInjured) {
            freeKick[s] = shootout[s] = -1;
        } else {
            const uint8_t* bytes = slot.squadIndex < kSquadPerTeam ? memberAttr(w, team, slot.squadIndex).attrBytes : nullptr;
            const int a55 = bytes ? bytes[55 - kAttrFirst] : 0;
            const int a56 = bytes ? bytes[56 - kAttrFirst] : 0;
            // Attr 56 dominates this score: 56 = 7 with 55 = 9 gives 709, which beats 56 = 6 with
            // 55 = 99 at 699.
            freeKick[s] = a56 * 100 + a55;
            shootout[s] = a56 * a55;
            excluded[s] = false;
        }
    }
    // Goalkeepers take set pieces only when nobody else can.
    freeKick[0] = std::min(freeKick[0], 0);
    shootout[0] = std::min(shootout[0], 0);

    const auto usedSlotOf = [&](int member) {
        for (int s = 0; s < kFormationSlots; ++s)
            if (d.slots[s].used && squad[s] == member)
                return s;
        return -1;
    };
    // Existing entries survive only while their member still holds a used slot. Kept entries 4–8
    // mark their slot -2 so it cannot be chosen again.
    for (int e = 0; e < 4; ++e)
        if (usedSlotOf(t.takers[e]) < 0)
            t.takers[e] = kNoSquad;
    for (int e = 4; e <= 8; ++e) {
        const int s = usedSlotOf(t.takers[e]);
        if (s >= 0)
            shootout[s] = -2;
        else
            t.takers[e] = kNoSquad;
    }
    if (t.takers[0] == kNoSquad)
        t.takers[0] = static_cast<uint16_t>(cornerTaker(d, kCornerOrderA, excluded));
    if (t.takers[1] == kNoSquad)
        t.takers[1] = static_cast<uint16_t>(cornerTaker(d, kCornerOrderB, excluded));
    // Entries 2 and 3 both take the best freeKick slot, so when both are empty they receive the
    // same member.
    for (int e = 2; e <= 3; ++e)
        if (t.takers[e] == kNoSquad)
            t.takers[e] = static_cast<uint16_t>(squad[bestSlot(freeKick)]);
    for (int e = 4; e <= 8; ++e) {
        if (t.takers[e] != kNoSquad)
            continue;
        const int s = bestSlot(shootout);
        // A slot is taken only at -1 or above, so injured members and the keeper can still be
        // chosen once better ones are used. Each pick marks its slot -2, and an entry stays
        // kNoSquad when only unused or taken slots remain.
        if (shootout[s] >= -1)
            t.takers[e] = static_cast<uint16_t>(squad[s]);
        shootout[s] = -2;
    }
    t.aiTakerA = -1;
    t.aiTakerB = -1;
}

void Team_reapplyRecords_4A08FC(World& w, int team)
{
    TeamState& t = w.teams[team];
    const int current = t.formationIndex;
    // Each of the three formations is selected, applied from its descriptor and re-seated in mode
    // 0, and then the formation that was current is set back.
    for (int f = 0; f < 3; ++f) {
        Formation_selectTeamFormation(w, team, f);
        t.formationIndex = static_cast<uint8_t>(f);
        Formation_applyDescriptor(w, team, &t.descriptors[f].keepers);
        Team_humanAfterSendOff(w, team, 0);
    }
    Team_setFormation(w, team, current);
    const int n = onPitchCount(w, team);
    SubstitutionRecord const& r = subsOf(w, team);
    // Takers who are not in the current list, or whose row is missing or has a negative slot, are
    // cleared so that the reallocation fills those entries again.
    for (auto& taker : t.takers) {
        const int at = lastHolding(w, team, r.current, taker);
        const int row = at == kNoSquad ? -1 : t.onPitch[at];
        if (n == 0 || at == kNoSquad || row < 0 || row >= kRowCount || w.players[row].slot < 0)
            taker = kNoSquad;
    }
    Team_allocateTakers_4A0AA0(w, team);
}

} // namespace vd26::sim
