/*
 * Runs a team's substitutions through the three tables of its substitution record: current holds
 * who plays at each on-pitch list position, queued holds requests and pending holds committed
 * changes. Squad_substitute edits queued. Squad_applyLineup swaps players who are both already on
 * the pitch at once, commits the other requests to pending and clears the queue count.
 * Team_removeInjured then carries out the first pending change and updates descriptors, takers and
 * the event list. Bench replacements are chosen by fill-row masks and player quality.
 */
#include "sim/team/squad.hpp"

#include "sim/team/squad_detail.hpp"

namespace vd26::sim {

using namespace squad_detail;

// For example, 9999 (kUnlimitedSubs) passes unchanged, 70000 becomes 65535 and -3 becomes 0.
uint16_t Squad_clampCount(int64_t value)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF));
}

int Squad_pickReplacement_4A0260(World& w, int team, int outgoing, int kind)
{
    const int limit = rosterLimit(w, team);
    bool excluded[kSquadPerTeam] = {};
    // Members flagged out or injured, and members already in the current list, can never be
    // chosen.
    for (int s = 0; s < limit; ++s)
        excluded[s] = (memberFlags(w, team, s) & (kFlagsOut | kFlagInjured)) != 0 || isOnPitch(w, team, s);

    SlotFillRow const* row = nullptr;
    // A gap kind ignores outgoing. It takes the fill row of the first unused slot in 12–16 (attack
    // gap) or 2–6 (defence gap) of the current descriptor, and a full line leaves no row.
    if (kind == kSubAttackGap || kind == kSubDefenceGap) {
        FormationDescriptor const& d = currentDescriptor(w, team);
        const int base = kind == kSubAttackGap ? 12 : 2;
        for (int s = base; s < base + 5 && !row; ++s)
            if (!d.slots[s].used)
                row = fillRowForSlot(s);
    } else if (outgoing >= 0 && outgoing < limit) {
        // Otherwise the row follows the outgoing member's position code, and an outgoing index
        // outside the roster leaves no row.
        row = fillRowForSlot(positionCode(w, team, outgoing));
    }
    if (!row)
        return kNoSquad;
    // Masks are tried in order and the first one that admits anybody decides. A member admitted by
    // an earlier mask therefore beats a higher-quality member admitted only by a later one.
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
    // Nothing is picked when no substitutions remain or the list position lies outside the team.
    if (r.remainingSubs == 0 || listPos < 0 || listPos >= kTeamPlayers)
        return kNoSquad;
    const int found = Squad_pickReplacement_4A0260(w, team, r.current[listPos], kind);
    return found < rosterLimit(w, team) ? found : kNoSquad;
}

namespace {

// Squad-request classes; 0 rejects the request.
int classify(World& w, int team, int squad, bool f)
{
    SubstitutionRecord const& r = w.shared.subs[team];
    const bool c = lastHolding(w, team, r.current, squad) != kNoSquad;
    const bool q = lastHolding(w, team, r.queued, squad) != kNoSquad;
    const bool p = lastHolding(w, team, r.pending, squad) != kNoSquad;
    const MatchState& m = w.match;
    const int booked = m.foulOffender;
    // A member being booked during a foul stoppage cannot be moved. The offender row must lie
    // below kRowCount - 1, belong to this team by row / kTeamPlayers, and map through its attr
    // entry to this squad index.
    const bool beingBooked = m.phase == kPhaseFoulStoppage && m.foulCard != 0 && booked >= 0 &&
                             booked < kRowCount - 1 && booked / kTeamPlayers == team &&
                             w.attrs[w.players[booked].attrIndex].squadIndex == squad;
    // Squad_substitute uses these classes as follows. 1 swaps two queued places and 2 changes
    // nothing. A 3 or 4 paired with a 5 or 6 leaves the queue count unchanged; otherwise 3 and 4
    // raise it and 5 and 6 lower it.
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
    // A new member is admitted only while the queued requests have not used up what remains after
    // committed ones; for example, remaining 3, pending 1 and queued 2 gives 0.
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
    // When both members or neither are queued, both flags copy that state. Otherwise the queued
    // member gets false and the other gets true.
    const bool fa = queuedA == queuedB ? queuedA : !queuedA;
    const bool fb = queuedA == queuedB ? queuedA : !queuedB;
    // Trace: a is on the pitch, queued and pending at his own place and not booked, and b is on
    // the bench. Then fa is false and fb is true, so a is class 3 and b is class 4 while allowance
    // remains. b is written into a's queued place and queuedCount rises by one.
    const int ka = classify(w, team, a, fa);
    if (ka == 0)
        return;
    const int kb = classify(w, team, b, fb);
    if (kb == 0)
        return;

    if (ka == 1) {
        if (queuedA && queuedB)
            std::swap(r.queued[qa], r.queued[qb]);
        return;
    }
    if (ka == 2)
        return;
    if (queuedA)
        r.queued[qa] = static_cast<uint8_t>(b);
    else if (queuedB)
        r.queued[qb] = static_cast<uint8_t>(a);
    else
        return;
    const bool comingOn = ka == 3 || ka == 4;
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
        // Skipped unless the queued member is already on the pitch and pending[i] still names
        // someone on the pitch, meaning no bench player is committed at that place.
        if (d == e || !isOnPitch(w, team, d) || !isOnPitch(w, team, r.pending[i]))
            continue;
        // Two players on the pitch change places at once.
        int j = 0;
        // d is known to be on the pitch, so this scan finds j before reaching n.
        while (j < n && r.current[j] != d)
            ++j;
        // queued[j] is saved across the two bindings and written back afterwards, so place j keeps
        // its own request.
        const uint8_t keep = r.queued[j];
        Player_bindSquadMember(w, team, j, e);
        Player_bindSquadMember(w, team, i, d);
        r.queued[j] = keep;
        // Every descriptor exchanges the two members so that the formations follow the new list
        // places.
        forEachDescriptorSlot(w, team, [&](FormationSlot& s) {
            if (s.squadIndex == e)
                s.squadIndex = static_cast<uint16_t>(d);
            else if (s.squadIndex == d)
                s.squadIndex = static_cast<uint16_t>(e);
        });
        for (int pos : {j, i}) {
            const int row = t.onPitch[pos];
            // A moved player sitting in slot 0 loses his taker entries, and the takers are then
            // chosen again.
            if (row >= 0 && row < kRowCount && w.players[row].slot == 0) {
                dropTaker(w, team, r.current[pos]);
                Team_allocateTakers_4A0AA0(w, team);
            }
        }
    }
    // Remaining differences become committed wherever pending[i] still names someone on the pitch.
    // The queued entries themselves are left as they are; only the count is cleared.
    for (int i = 0; i < n; ++i) {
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
    const int i = Squad_firstPending_49FA48(w, team);
    if (i == kNoSquad)
        return;
    const int out = r.current[i];
    const int in = r.pending[i];
    // With unlimited substitutions, neither the substituted flag nor the remaining count changes.
    const bool unlimited = w.options.substitutions == kUnlimitedSubs;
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
    if (!unlimited)
        r.remainingSubs = lowered(r.remainingSubs);
    // The incoming member takes over the outgoing member's slot in every descriptor, and the taker
    // entries are then rebuilt.
    forEachDescriptorSlot(w, team, [&](FormationSlot& s) {
        if (s.squadIndex == out)
            s.squadIndex = static_cast<uint16_t>(in);
    });
    dropTaker(w, team, out);
    Team_allocateTakers_4A0AA0(w, team);
    const int row = w.teams[team].onPitch[i];
    // The event carries the on-pitch row at that place, or 0xFF when the list holds no valid row
    // there.
    w.events.push_back(SimEvent{w.timing.tickCount, kEventSubstitution, static_cast<uint8_t>(team),
                                static_cast<uint8_t>(row >= 0 && row < kRowCount ? row : 0xFF), 0, out, in});
}

int Squad_nextSub_49F630(World const& w, int* team, int* listPos)
{
    for (int t = 0; t < 2; ++t) {
        if (w.shared.subs[t].pendingCount == 0)
            continue;
        // A team with a count but no differing place hides the other team's.
        const int pos = Squad_firstPending_49FA48(w, t);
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
    for (int i = 0; i < onPitchCount(w, team); ++i)
        if (r.pending[i] != r.current[i])
            return i;
    return kNoSquad;
}

int Squad_subsLeft_49ED4C(World const& w, int team)
{
    SubstitutionRecord const& r = w.shared.subs[team];
    // For example, remaining 3, pending 1 and queued 1 leaves 1.
    return r.remainingSubs - r.pendingCount - r.queuedCount;
}

int Squad_bindPlayer_49FA9C(World& w, int team, int listPos, int squadIndex)
{
    return Player_bindSquadMember(w, team, listPos, squadIndex);
}

} // namespace vd26::sim
