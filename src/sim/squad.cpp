/*
 * Tracks which squad members stand on the pitch and how they change: substitutions, sending-offs,
 * re-seating on formation slots and choosing set-piece takers. Each team's SubstitutionRecord
 * holds three lists indexed by on-pitch list position: current, queued and pending.
 * Squad_substitute edits queued, Squad_applyLineup turns the remaining queued differences into
 * pending ones, and Team_removeInjured applies the first pending difference by rebinding that list
 * position. Formation descriptor slots store squad indices, so every swap, substitution or
 * send-off also rewrites the descriptors and then refills the takers through
 * Team_allocateTakers_4A0AA0.
 */
#include "sim/squad.hpp"

#include <algorithm>
#include <climits>

#include "sim/formation.hpp"
#include "sim/player.hpp"
#include "sim/rules.hpp"
#include "sim/team.hpp"
#include "sim/world.hpp"

namespace vd26::sim {

namespace {

// The position code is masked to five bits before use, so it can pick one bit of a 32-bit fill
// mask.
constexpr int kPositionCode = 17; // team-sheet values read through Player_dbByte
constexpr int kQuality = 39;
// Every bit is set, so this mask admits any position code; it serves as the final fallback pass
// when slots are filled.
constexpr uint32_t kAnyPosition = 0xFFFFFFFFu;
constexpr uint8_t kFlagInjured = 0x1;
constexpr uint8_t kFlagSubstituted = 0x10;
// Members with either bit set are never offered as replacements and cannot be queued by a new
// request.
constexpr uint8_t kFlagsOut = 0x30; // substituted or sent off

// Slot 0 maps to role 0, slot 1 to role 1, slots 2..6 to 2, 7..11 to 3 and 12 upward to 4; slot 9,
// for example, gets role 3.
int slotRole(int slot) { return slot <= 1 ? slot : slot <= 6 ? 2 : slot <= 11 ? 3 : 4; }

SubstitutionRecord& subsOf(World& w, int team) { return w.shared.subs[team]; }
int onPitchCount(World const& w, int team) { return rules::onPitchCount(w.teams[team]); }

FormationDescriptor& currentDescriptor(World& w, int team)
{
    TeamState& t = w.teams[team];
    // The index is clamped to 2, so any larger formation index reads the third descriptor.
    return t.descriptors[std::min<int>(t.formationIndex, 2)];
}

// The team sheet belongs to the player code, which answers its roster size
// when asked to bind an index no roster can hold (and then changes nothing).
int rosterLimit(World& w, int team)
{
    // Clamping keeps the result usable as a loop bound over arrays sized kSquadPerTeam, even if
    // the answer is negative or too large.
    return std::clamp(Player_bindSquadMember(w, team, 0, INT_MAX), 0, kSquadPerTeam);
}

PlayerAttr& memberAttr(World& w, int team, int squad) { return w.attrs[team * kSquadPerTeam + squad]; }

uint8_t memberFlags(World const& w, int team, int squad)
{
    // Out-of-range indices, kNoSquad among them, read as no flags, so callers can pass list
    // entries without checking them first.
    return squad >= 0 && squad < kSquadPerTeam ? w.attrs[team * kSquadPerTeam + squad].attrFlags : 0;
}

int positionCode(World const& w, int team, int squad) { return Player_dbByte(w, team, squad, kPositionCode) & 0x1F; }

// Last on-pitch list position whose table entry holds the member, or 255.
int lastHolding(World const& w, int team, uint8_t const* table, int squad)
{
    // Every match overwrites the previous one, so if a member appears twice the later list
    // position is returned.
    int found = kNoSquad;
    for (int i = 0; i < onPitchCount(w, team); ++i)
        if (table[i] == squad)
            found = i;
    return found;
}

bool isOnPitch(World const& w, int team, int squad)
{
    // "On the pitch" means present in the current list, whatever the queued or pending lists say.
    return lastHolding(w, team, w.shared.subs[team].current, squad) != kNoSquad;
}

// Highest quality among the squad members admitted by the mask, the first in
// squad order on ties; 255 when none.
int chooseForMask(World const& w, int team, int limit, uint32_t mask, bool const* excluded)
{
    int best = kNoSquad;
    int bestQuality = 0;
    for (int s = 0; s < limit; ++s) {
        if (excluded[s] || !((mask >> positionCode(w, team, s)) & 1u))
            continue;
        const int quality = Player_dbByte(w, team, s, kQuality);
        // The check for kNoSquad lets a quality-0 member be picked; the strict comparison keeps
        // the earlier member on ties.
        if (best == kNoSquad || quality > bestQuality) {
            best = s;
            bestQuality = quality;
        }
    }
    return best;
}

SlotFillRow const* fillRowForSlot(int slot)
{
    // Linear search by slot number; a null result makes the callers give up with no candidate.
    for (auto const& row : kSlotFill)
        if (static_cast<int>(row.slot) == slot)
            return &row;
    return nullptr;
}

void forEachDescriptorSlot(World& w, int team, auto&& fn)
{
    // Every descriptor is visited, not only the current one, so all formations stay consistent
    // with the squad.
    for (auto& d : w.teams[team].descriptors)
        for (auto& s : d.slots)
            if (s.used)
                fn(s);
}

void dropTaker(World& w, int team, int squad)
{
    // Every taker entry naming the member is cleared, and Team_allocateTakers_4A0AA0 later refills
    // entries left at kNoSquad.
    for (auto& taker : w.teams[team].takers)
        if (taker == squad)
            taker = kNoSquad;
}

void placeInSlot(World& w, int team, int row, int slot)
{
    PlayerState& p = w.players[row];
    // Slot, key and home slot are all set together; slot 0 also records the row as the team's
    // keeper.
    p.slot = p.slotKey = p.homeSlot = slot;
    p.slotRole = p.activeRole = slotRole(slot);
    if (slot == 0)
        w.teams[team].keeper = row;
}

// One line of five (first slot `base`) after losing a member: the others are
// laid out again by the standard pattern for their new count.
void relayLine(FormationDescriptor& d, int base, int removed, uint8_t& count)
{
    // kPattern[l] is the five-bit used-mask for a line of l members, the same shape setLine in the
    // formation code builds: 3 members give 0x0E, the middle three slots. Example: removing slot 4
    // from a full defence leaves four members, so pattern 0x1B marks slots 2, 3, 5 and 6, and the
    // members are refilled left to right in their old order.
    static constexpr uint8_t kPattern[6] = {0x00, 0x04, 0x0A, 0x0E, 0x1B, 0x1F};
    uint16_t members[5];
    int l = 0;
    for (int s = base; s < base + 5; ++s)
        if (s != removed && d.slots[s].used)
            members[l++] = d.slots[s].squadIndex;
    // The line count is rewritten from the survivors actually found, not simply decremented.
    count = static_cast<uint8_t>(l);
    int next = 0;
    for (int k = 0; k < 5; ++k) {
        FormationSlot& slot = d.slots[base + k];
        slot.used = (kPattern[l] >> k) & 1u;
        if (slot.used)
            slot.squadIndex = members[next++];
    }
}

void removeFromFormation(FormationDescriptor& d, int squad)
{
    int s = 0;
    // Only the first used slot holding the member is handled; a member in no slot leaves the
    // descriptor unchanged.
    while (s < kFormationSlots && !(d.slots[s].used && d.slots[s].squadIndex == squad))
        ++s;
    if (s == kFormationSlots)
        return;
    if (s <= 1) {
        // Keeper and sweeper slots are single, so they are just cleared and their count zeroed,
        // with no relayout.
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

// These are saturating steps for the 16-bit counters: lowering 0 stays 0 and raising 0xFFFF stays
// 0xFFFF.
uint16_t lowered(uint16_t v) { return v > 0 ? static_cast<uint16_t>(v - 1) : 0; }
uint16_t raised(uint16_t v) { return v < 0xFFFF ? static_cast<uint16_t>(v + 1) : v; }

} // namespace

uint16_t Squad_clampCount(int64_t value)
{
    // Clamps any 64-bit value into 0..65535.
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF));
}

int Squad_pickReplacement_4A0260(World& w, int team, int outgoing, int kind)
{
    const int limit = rosterLimit(w, team);
    bool excluded[kSquadPerTeam] = {};
    // Candidates exclude anyone substituted, sent off, injured or already in the current list;
    // indices at or above the roster limit stay false but are never scanned.
    for (int s = 0; s < limit; ++s)
        excluded[s] = (memberFlags(w, team, s) & (kFlagsOut | kFlagInjured)) != 0 || isOnPitch(w, team, s);

    SlotFillRow const* row = nullptr;
    // For gap kinds, the first unused slot of the attack line (12..16) or defence line (2..6) in
    // the current formation picks the fill row. Otherwise the outgoing member's position code
    // picks it.
    if (kind == kSubAttackGap || kind == kSubDefenceGap) {
        FormationDescriptor const& d = currentDescriptor(w, team);
        const int base = kind == kSubAttackGap ? 12 : 2;
        for (int s = base; s < base + 5 && !row; ++s)
            if (!d.slots[s].used)
                row = fillRowForSlot(s);
    } else if (outgoing >= 0 && outgoing < limit) {
        row = fillRowForSlot(positionCode(w, team, outgoing));
    }
    if (!row)
        return kNoSquad;
    // The fill masks are tried in order, and the first mask with any candidate decides; within a
    // mask, chooseForMask takes the highest quality.
    for (uint32_t mask : row->fill) {
        const int found = chooseForMask(w, team, limit, mask, excluded);
        if (found != kNoSquad)
            return found;
    }
    return kNoSquad;
}

int Squad_pickInjurySub_49FA00(World& w, int team, int listPos, int kind)
{
    SubstitutionRecord const& r = subsOf(w, team);
    // Nothing is picked once remaining substitutions reach zero or when the list position is out
    // of range.
    if (r.remainingSubs == 0 || listPos < 0 || listPos >= kTeamPlayers)
        return kNoSquad;
    const int found = Squad_pickReplacement_4A0260(w, team, r.current[listPos], kind);
    // The outgoing member is whoever the current list holds at listPos.
    return found < rosterLimit(w, team) ? found : kNoSquad;
}

namespace {

// Squad-request classes; 0 rejects the request.
int classify(World& w, int team, int squad, bool f)
{
    SubstitutionRecord const& r = w.shared.subs[team];
    // c, q and p record whether the member appears in the current, queued and pending lists.
    const bool c = lastHolding(w, team, r.current, squad) != kNoSquad;
    const bool q = lastHolding(w, team, r.queued, squad) != kNoSquad;
    const bool p = lastHolding(w, team, r.pending, squad) != kNoSquad;
    const MatchState& m = w.match;
    const int booked = m.foulOffender;
    // True only during a foul stoppage with a card pending, when the offender's row belongs to
    // this team and is bound to this member.
    const bool beingBooked = m.phase == kPhaseFoulStoppage && m.foulCard != 0 && booked >= 0 &&
                             booked < kRowCount - 1 && booked / kTeamPlayers == team &&
                             w.attrs[w.players[booked].attrIndex].squadIndex == squad;
    if (c && q)
        return !p || beingBooked ? 0 : f ? 1 : 3;
    if (c)
        return !p || beingBooked ? 0 : f ? 6 : 2;
    if (q)
        return p ? 0 : f ? 1 : 5;
    if (p)
        return 0;
    if (!f)
        return 2;
    if (memberFlags(w, team, squad) & kFlagsOut)
        return 0;
    // For an unlisted member with f set, the request is rejected when remainingSubs minus
    // pendingCount equals queuedCount. Example: 3 remaining, 1 pending and 2 queued give 3 - 1 ==
    // 2, so the result is 0.
    return r.remainingSubs - r.pendingCount != r.queuedCount ? 4 : 0;
}

} // namespace

void Squad_substitute_49F03C(World& w, int team, int a, int b)
{
    const int limit = rosterLimit(w, team);
    if (a == b || a < 0 || b < 0 || a >= limit || b >= limit)
        return;
    SubstitutionRecord& r = subsOf(w, team);
    const int qa = lastHolding(w, team, r.queued, a);
    const int qb = lastHolding(w, team, r.queued, b);
    const bool queuedA = qa != kNoSquad;
    const bool queuedB = qb != kNoSquad;
    // When both or neither member is queued, both flags equal queuedA; when exactly one is queued,
    // only the unqueued member gets true.
    const bool fa = queuedA == queuedB ? queuedA : !queuedA;
    const bool fb = queuedA == queuedB ? queuedA : !queuedB;
    const int ka = classify(w, team, a, fa);
    if (ka == 0)
        return;
    const int kb = classify(w, team, b, fb);
    if (kb == 0)
        return;

    // Class 1 only reorders, and only when both members are queued; no counts change.
    if (ka == 1) {
        if (queuedA && queuedB)
            std::swap(r.queued[qa], r.queued[qb]);
        return;
    }
    if (ka == 2)
        return;
    // Otherwise the queued member's entry is overwritten with the other member; if neither is
    // queued, nothing changes.
    if (queuedA)
        r.queued[qa] = static_cast<uint8_t>(b);
    else if (queuedB)
        r.queued[qb] = static_cast<uint8_t>(a);
    else
        return;
    const bool comingOn = ka == 3 || ka == 4;
    // The queued count is raised when a's class is 3 or 4 and b's is neither 5 nor 6. It is
    // lowered when a's class is neither 3 nor 4 and b's is neither 3 nor 4.
    const bool partnerOff = comingOn ? (kb == 5 || kb == 6) : (kb == 3 || kb == 4);
    if (!partnerOff)
        r.queuedCount = comingOn ? raised(r.queuedCount) : lowered(r.queuedCount);
}

void Squad_applyLineup_49F140(World& w, int team)
{
    SubstitutionRecord& r = subsOf(w, team);
    TeamState& t = w.teams[team];
    const int n = onPitchCount(w, team);
    for (int i = 0; i < n; ++i) {
        const int d = r.queued[i];
        const int e = r.current[i];
        // Only differences where both the queued member and the pending member at i are already on
        // the pitch are handled here as swaps.
        if (d == e || !isOnPitch(w, team, d) || !isOnPitch(w, team, r.pending[i]))
            continue;
        // Two players on the pitch change places at once.
        int j = 0;
        while (j < n && r.current[j] != d)
            ++j;
        // queued[j] is read before the two bindings and written back after them, so j keeps the
        // queued entry it had before the swap.
        const uint8_t keep = r.queued[j];
        Player_bindSquadMember(w, team, j, e);
        Player_bindSquadMember(w, team, i, d);
        r.queued[j] = keep;
        // The two members also trade their slots in every descriptor.
        forEachDescriptorSlot(w, team, [&](FormationSlot& s) {
            if (s.squadIndex == e)
                s.squadIndex = static_cast<uint16_t>(d);
            else if (s.squadIndex == d)
                s.squadIndex = static_cast<uint16_t>(e);
        });
        for (int pos : {j, i}) {
            const int row = t.onPitch[pos];
            // If either swapped position now holds the keeper slot, the taker entries for the
            // member now at that position are dropped and reallocated.
            if (row >= 0 && row < kRowCount && w.players[row].slot == 0) {
                dropTaker(w, team, r.current[pos]);
                Team_allocateTakers_4A0AA0(w, team);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        // Any remaining queued difference becomes pending, and queuedCount is then cleared
        // whatever was left unmatched.
        if (r.queued[i] != r.current[i] && isOnPitch(w, team, r.pending[i])) {
            r.pending[i] = r.queued[i];
            r.pendingCount = raised(r.pendingCount);
        }
    }
    r.queuedCount = 0;
}

void Team_removeInjured_49F684(World& w, int team)
{
    SubstitutionRecord& r = subsOf(w, team);
    if (r.pendingCount == 0)
        return;
    // Only the first pending difference is applied per call; callers repeat while
    // Squad_nextSub_49F630 reports more.
    const int i = Squad_firstPending_49FA48(w, team);
    if (i == kNoSquad)
        return;
    const int out = r.current[i];
    const int in = r.pending[i];
    const bool unlimited = w.options.substitutions == kUnlimitedSubs;
    // The flag and injury bookkeeping are skipped when the outgoing entry is not a valid squad
    // index, but the new member is still bound.
    if (out < kSquadPerTeam) {
        PlayerAttr& a = memberAttr(w, team, out);
        if (a.attrFlags & kFlagInjured)
            w.teams[team].injuredWaiting -= 1;
        // Line-up changes before the clock starts let a player come back.
        if (w.options.mode != 1 && w.match.totalSeconds != 0 && !unlimited)
            a.attrFlags |= kFlagSubstituted;
    }
    Player_bindSquadMember(w, team, i, in);
    r.pendingCount = lowered(r.pendingCount);
    // With unlimited substitutions the remaining count is never spent.
    if (!unlimited)
        r.remainingSubs = lowered(r.remainingSubs);
    // All descriptors swap the outgoing member for the incoming one, so the newcomer inherits the
    // slot.
    forEachDescriptorSlot(w, team, [&](FormationSlot& s) {
        if (s.squadIndex == out)
            s.squadIndex = static_cast<uint16_t>(in);
    });
    dropTaker(w, team, out);
    Team_allocateTakers_4A0AA0(w, team);
    const int row = w.teams[team].onPitch[i];
    // A row outside the table is reported as 0xFF.
    w.events.push_back(SimEvent{w.timing.tickCount, kEventSubstitution, static_cast<uint8_t>(team),
                                static_cast<uint8_t>(row >= 0 && row < kRowCount ? row : 0xFF), 0, out, in});
}

void Team_sendOff(World& w, int team, int k)
{
    TeamState& t = w.teams[team];
    SubstitutionRecord& r = subsOf(w, team);
    const int n = onPitchCount(w, team);
    // Only a list position below the current on-pitch count is accepted.
    if (k < 0 || k >= n)
        return;
    const int last = n - 1;
    t.playersOnPitch = last;
    const uint8_t b = r.current[k];
    const int sentOff = t.onPitch[k];
    // A pending substitution for the sent-off member is dropped, and pendingCount is lowered.
    if (r.pending[k] != b) { // his pending substitution is cancelled
        r.queued[k] = r.pending[k] = b;
        r.pendingCount = lowered(r.pendingCount);
    }
    // Later positions shift down by one. Queued and pending are read before each rebinding and
    // written back afterwards, so they stay aligned. Example: with 11 players and k 3, positions
    // 4..10 move to 3..9 and the sent-off player goes to 10, past the new count of 10.
    for (int i = k; i < last; ++i) {
        t.onPitch[i] = t.onPitch[i + 1];
        if (t.onPitch[i] >= 0 && t.onPitch[i] < kRowCount)
            w.players[t.onPitch[i]].teamIndex = i;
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

    // The member leaves every descriptor, and the line that lost him is laid out again.
    for (auto& d : t.descriptors)
        removeFromFormation(d, b);
    if (t.formationPlayers > 0)
        t.formationPlayers -= 1;
    dropTaker(w, team, b);
    Team_allocateTakers_4A0AA0(w, team);
    // A sent-off keeper leaves the team with no keeper row.
    if (t.keeper == sentOff)
        t.keeper = -1;
}

void Team_assignPositions_49EB10(World& w, int team)
{
    FormationDescriptor const& d = currentDescriptor(w, team);
    const int n = onPitchCount(w, team);
    for (int s = 0; s < kFormationSlots; ++s) {
        if (!d.slots[s].used)
            continue;
        for (int i = 0; i < n; ++i) {
            const int row = w.teams[team].onPitch[i];
            // For each used slot, the first on-pitch row bound to that squad index gets the slot;
            // rows matching no slot keep their old positionIndex.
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
    // Up to six passes run: passes 0..4 use each fill row's masks in turn, and pass 5 accepts any
    // code. Slots follow kSlotFill order, and each takes the best unplaced player whose
    // positionIndex bit is in the mask.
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
                // A positionIndex of 32 or more never matches, even in the any-position pass, so
                // such a player can stay unplaced.
                if (code >= 32 || !((mask >> code) & 1u))
                    continue;
                const int quality = Player_dbByte(w, team, w.players[row].squadIndex, kQuality);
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
    bool excluded[kSquadPerTeam];
    // Only members in the current list are candidates. Everyone else stays excluded, so a member
    // is never brought on from the bench here.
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
            // Members are bound to list positions in slot-fill order, so the list order follows
            // the order the slots are filled in.
            Player_bindSquadMember(w, team, next, member);
            const int row = t.onPitch[next];
            if (row >= 0 && row < kRowCount)
                placeInSlot(w, team, row, s);
            d.slots[s].squadIndex = static_cast<uint16_t>(member);
            // Rebuilt slots lose their fine offsets, while reseated ones keep theirs.
            d.slots[s].dx = d.slots[s].dz = 0;
            filled[s] = true;
            ++next;
        }
    }
}

} // namespace

void Team_humanAfterSendOff(World& w, int team, int mode)
{
    // Mode 1 rebinds squad members to list positions; any other value only moves the existing
    // players between slots.
    if (mode == 1)
        rebuildFromSquad(w, team);
    else
        reseatPlayers(w, team);
    Team_buildSupportLinks(w, team);
}

namespace {

// Two visiting orders over all 17 slots for the two corner takers, each ending at slot 0.
constexpr int kCornerOrderA[17] = {16, 11, 10, 6, 5, 15, 14, 1, 9, 4, 13, 8, 3, 12, 7, 2, 0};
constexpr int kCornerOrderB[17] = {12, 7, 8, 2, 3, 13, 14, 1, 9, 4, 15, 10, 5, 16, 11, 6, 0};

int cornerTaker(FormationDescriptor const& d, int const* order, bool const* excluded)
{
    // The first used, non-excluded slot in the order wins. Failing that, the first used slot wins
    // even if injured, and 0 is returned when no slot is used.
    for (int k = 0; k < kFormationSlots; ++k)
        if (d.slots[order[k]].used && !excluded[order[k]])
            return d.slots[order[k]].squadIndex;
    for (int k = 0; k < kFormationSlots; ++k)
        if (d.slots[order[k]].used)
            return d.slots[order[k]].squadIndex;
    return 0;
}

int bestSlot(int const* value)
{
    int best = 0;
    // The strict comparison returns the lowest slot among equal maxima.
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
    for (int s = 0; s < kFormationSlots; ++s) {
        FormationSlot const& slot = d.slots[s];
        squad[s] = slot.used ? slot.squadIndex : kNoSquad;
        excluded[s] = true;
        // Unused slots score -255 and injured members -1. Otherwise freeKick ranks by attribute 56
        // first and 55 second, while shootout uses their product: 70 and 80 give 7080 and 5600.
        if (!slot.used) {
            freeKick[s] = shootout[s] = -255;
        } else if (memberFlags(w, team, slot.squadIndex) & kFlagInjured) {
            freeKick[s] = shootout[s] = -1;
        } else {
            const uint8_t* bytes = slot.squadIndex < kSquadPerTeam ? memberAttr(w, team, slot.squadIndex).attrBytes : nullptr;
            const int a55 = bytes ? bytes[55 - kAttrFirst] : 0;
            const int a56 = bytes ? bytes[56 - kAttrFirst] : 0;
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
    // Entries 0..3 are kept only while their member holds a used slot; kept shoot-out entries mark
    // their slot -2 so it is not chosen again.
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
    // Both entries 2 and 3, when empty, receive the same best free-kick member.
    for (int e = 2; e <= 3; ++e)
        if (t.takers[e] == kNoSquad)
            t.takers[e] = static_cast<uint16_t>(squad[bestSlot(freeKick)]);
    for (int e = 4; e <= 8; ++e) {
        if (t.takers[e] != kNoSquad)
            continue;
        const int s = bestSlot(shootout);
        // Each pick marks its slot -2, so no member fills two shoot-out entries; when the best
        // score is below -1, the entry stays kNoSquad.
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
    // Each of the three formations is selected and rebuilt from its own line counts, then reseated
    // with mode 0, before the original formation is restored.
    for (int f = 0; f < 3; ++f) {
        Formation_selectTeamFormation(w, team, f);
        t.formationIndex = static_cast<uint8_t>(f);
        // The seven bytes from keepers onward are read as a LineRecord, in keepers, sweepers,
        // defenders, midfielders, attackers, midfieldShape and attackShape order.
        Formation_applyDescriptor(w, team, &t.descriptors[f].keepers);
        Team_humanAfterSendOff(w, team, 0);
    }
    Team_setFormation(w, team, current);
    const int n = onPitchCount(w, team);
    SubstitutionRecord const& r = subsOf(w, team);
    for (auto& taker : t.takers) {
        const int at = lastHolding(w, team, r.current, taker);
        const int row = at == kNoSquad ? -1 : t.onPitch[at];
        // A taker is dropped unless he is in the current list at a valid row with a slot of zero
        // or more; an empty team drops all of them.
        if (n == 0 || at == kNoSquad || row < 0 || row >= kRowCount || w.players[row].slot < 0)
            taker = kNoSquad;
    }
    Team_allocateTakers_4A0AA0(w, team);
}

int Squad_nextSub_49F630(World const& w, int* team, int* listPos)
{
    for (int t = 0; t < 2; ++t) {
        if (w.shared.subs[t].pendingCount == 0)
            continue;
        // A team with a count but no differing place hides the other team's.
        const int pos = Squad_firstPending_49FA48(w, t);
        // If team 0 has a count but no differing position, the loop stops, and team 1 is not
        // checked.
        if (pos == kNoSquad)
            break;
        *team = t;
        *listPos = pos;
        return 1;
    }
    *listPos = kNoSquad;
    return 0;
}

int Squad_pendingCount_66E586(World const& w, int team)
{
    return w.shared.subs[team].pendingCount;
}

int Squad_firstPending_49FA48(World const& w, int team)
{
    SubstitutionRecord const& r = w.shared.subs[team];
    // Returns the first list position whose pending member differs from the current one.
    for (int i = 0; i < onPitchCount(w, team); ++i)
        if (r.pending[i] != r.current[i])
            return i;
    return kNoSquad;
}

int Squad_subsLeft_49ED4C(World const& w, int team)
{
    SubstitutionRecord const& r = w.shared.subs[team];
    // Substitutions already pending or queued are subtracted from those remaining.
    return r.remainingSubs - r.pendingCount - r.queuedCount;
}

int Squad_bindPlayer_49FA9C(World& w, int team, int listPos, int squadIndex)
{
    return Player_bindSquadMember(w, team, listPos, squadIndex);
}

} // namespace vd26::sim
