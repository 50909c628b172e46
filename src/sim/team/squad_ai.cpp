#include <algorithm>

#include "sim/world/rng.hpp"
#include "sim/match/rules.hpp"
#include "sim/team/squad.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

constexpr int kCheckSeconds = 20;
constexpr int kRoleDefender = 2;
constexpr int kRoleAttacker = 4;

// Whom the computer takes off: anybody, a defender (an attacker comes on in
// an attack gap) or an attacker (a defender comes on). The value is also the
// replacement kind of the bench search.
enum TakeOff : int {
    kTakeOffAny = kSubByPosition,
    kTakeOffDefender = kSubAttackGap,
    kTakeOffAttacker = kSubDefenceGap,
};

// What the computer looks for, and whether tired or booked players are
// candidates. `injuryOnly` skips the search.
struct SubPlan {
    int role = kTakeOffAny;
    bool booked = false;
    bool tired = false;
    bool injuryOnly = true;
};

SubPlan plan(int role, bool booked, bool tired) { return SubPlan{role, booked, tired, false}; }

// Substitutions already used for other reasons than injuries decide whether
// the computer still changes its team, by period and score.
SubPlan choosePlan(World const& w, int team, int used)
{
    const MatchState& m = w.match;
    const int period = m.periodIndex;
    const int lead = m.goals[team] - m.goals[1 - team];
    const bool ahead = lead == 1 || lead == 2;
    const bool behind = lead == -1 || lead == -2;
    if (w.shared.subs[team].cpuTacticalSub != 0) {
        switch (period) {
        case 0: return used == 0 ? plan(kTakeOffAny, true, false) : SubPlan{};
        case 1: return used == 0 || used == 1 ? plan(kTakeOffAny, true, true) : SubPlan{};
        case 2: case 3: return used <= 2 ? plan(kTakeOffAny, false, true) : SubPlan{};
        default: return SubPlan{};
        }
    }
    switch (period) {
    case 0: return used == 0 ? plan(kTakeOffAny, true, false) : SubPlan{};
    case 2: case 3:
        if (used >= 2)
            return SubPlan{};
        return plan(ahead ? kTakeOffAttacker : behind ? kTakeOffDefender : kTakeOffAny, false, true);
    case 1: {
        if (used != 0)
            return SubPlan{};
        // Late in the half: 10e > 9 * length, compared without division.
        const bool late = 10LL * m.periodSeconds > 9LL * m.periodLength;
        if (!late)
            return plan(kTakeOffAny, true, true);
        if (lead >= 0)
            return plan(ahead ? kTakeOffAttacker : kTakeOffAny, true, true);
        return plan(behind ? kTakeOffDefender : kTakeOffAny, true, true);
    }
    default: return SubPlan{};
    }
}

int playerRating(PlayerAttr const& a)
{
    int sum = a.stamina;
    for (int id = 40; id <= 58; ++id)
        if (id != 46 && id != 54)
            sum += a.attrBytes[id - kAttrFirst];
    return sum;
}

PlayerAttr const& attrOfRow(World const& w, int row) { return w.attrs[w.players[row].attrIndex]; }

// The squad index of a player to take off, or kNoSquad.
int pickTiredOrBooked(World& w, int team, SubPlan const& p)
{
    TeamState const& t = w.teams[team];
    const int n = rules::onPitchCount(t);
    if (n == 0)
        return kNoSquad;
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += playerRating(attrOfRow(w, t.onPitch[i]));
    const int average = total / n;
    const int limit = 4 - static_cast<int>(Rng_step(w.rng) & 1);

    int candidates[kTeamPlayers * 3];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int row = t.onPitch[i];
        PlayerState const& pl = w.players[row];
        PlayerAttr const& a = attrOfRow(w, row);
        if (pl.slot == 0 || playerRating(a) >= average)
            continue;
        const bool tired = p.tired && a.stamina <= limit;
        const bool booked = p.booked && (a.attrFlags & 0x2);
        const int squad = w.shared.subs[team].current[i];
        if (p.role != kTakeOffAny) {
            const bool fits = p.role == kTakeOffDefender ? (pl.activeRole == kRoleDefender || pl.slotKey == 1)
                                                         : pl.activeRole == kRoleAttacker;
            if (!fits)
                continue;
            candidates[count++] = squad;
        }
        if (tired)
            candidates[count++] = squad;
        if (booked)
            candidates[count++] = squad;
    }
    if (count == 0)
        return kNoSquad;
    return candidates[Rng_step(w.rng) % static_cast<uint32_t>(count)];
}

int firstInjured(World const& w, int team)
{
    TeamState const& t = w.teams[team];
    SubstitutionRecord const& r = w.shared.subs[team];
    if (t.injuredWaiting == 0 || r.remainingSubs - r.pendingCount == r.queuedCount)
        return kNoSquad;
    const int n = rules::onPitchCount(t);
    for (int i = 0; i < n; ++i)
        if (attrOfRow(w, t.onPitch[i]).attrFlags & 0x1)
            return r.current[i];
    return kNoSquad;
}

} // namespace

void Team_aiSubstitutions_453E58(World& w)
{
    MatchState& m = w.match;
    const int now = m.periodSeconds;
    if (now < kCheckSeconds || (now - m.substitutionTimer < kCheckSeconds && m.substitutionTimer <= now))
        return;
    m.substitutionTimer = now;

    const uint32_t r = Rng_step(w.rng);
    if (r & 0x2)
        return;
    const int team = static_cast<int>(r & 1);
    TeamState const& t = w.teams[team];
    SubstitutionRecord& subs = w.shared.subs[team];
    if ((t.humanControllers != 0 && t.cpuControl == 0) || subs.pendingCount != 0)
        return;

    // The record holds the allowance clamped to 16 bits; count from the same
    // clamped value so that a large option does not look like used subs.
    const int used = Squad_clampCount(w.options.substitutions) + subs.queuedCount - subs.remainingSubs - t.injuries;
    const SubPlan p = choosePlan(w, team, used);
    int role = kTakeOffAny;
    int outgoing = p.injuryOnly ? kNoSquad : pickTiredOrBooked(w, team, p);
    if (outgoing != kNoSquad)
        role = p.role;
    else
        outgoing = firstInjured(w, team);
    if (outgoing == kNoSquad || subs.remainingSubs == 0)
        return;

    const int replacement = Squad_pickReplacement_4A0260(w, team, outgoing, role);
    if (replacement == kNoSquad)
        return;
    Squad_substitute_49F03C(w, team, outgoing, replacement);
    Squad_applyLineup_49F140(w, team);
    if (role != kTakeOffAny)
        subs.cpuTacticalSub = 1;
}

} // namespace vd26::sim
