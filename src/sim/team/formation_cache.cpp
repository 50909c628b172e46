// The lagging slot caches: participation targets are handed out from the
// cache at once and recomputed at most one slot per team and cache a frame.
#include <algorithm>

#include "sim/team/formation.hpp"
#include "sim/team/formation_detail.hpp"
#include "sim/players/player.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace formation_detail;

namespace {

// Reads the ball's zone pair from the team's point of view: entry 1 for a team with direction 1,
// entry 0 otherwise.
int ballZoneFor(World const& w, int team)
{
    return w.ball.zone[w.teams[team].direction == 1 ? 1 : 0];
}

} // namespace

// Returns the target already cached for the player's slot, so the point may lag. A dirty slot, a
// new zone or a new weight refills the entry and queues the slot, and a later flush recomputes the
// target.
void Formation_attackParticipation(World& w, int routine, int row, Vec3& out, int zone, bool attack)
{
    if (row < 0 || row >= 2 * kTeamPlayers)
        return;
    const int team = row / kTeamPlayers;
    const PlayerState& p = w.players[row];
    const TeamState& t = w.teams[team];
    // Attack uses cacheB keyed by home slot and role. Otherwise it uses cacheA keyed by position
    // slot and role, which is the cache evalSlotCallback commits into.
    SlotCache& cache = attack ? w.formation.cacheB[team] : w.formation.cacheA[team];
    const int slot = attack ? p.slot : p.slotKey;
    const int role = attack ? p.slotRole : p.activeRole;
    if (slot < 0 || slot >= kFormationSlots)
        return;
    // A zone of -1 follows the ball, and the entry remembers this so the flush reads the ball's
    // zone again when it computes.
    const bool followsBall = zone == -1;
    if (followsBall)
        zone = ballZoneFor(w, team);

    int index = role;
    // Flag 0x200 or a breakthrough runner keeps the role's own row. Otherwise mentality picks a
    // block of five, so role 3 with mentality 2 reads index 13.
    if ((t.teamFlags & 0x200) == 0 && t.breakthroughRunner == 0)
        index += 5 * t.mentality;
    index = std::clamp(index, 0, 24);
    const int32_t base = w.matchData != nullptr ? i32At(w.matchData->at, index) : 0;
    // Each point of attribute 46 costs two units of weight, and the result is clamped to 0..128.
    // For example, base 40 and attribute 10 give 40 + 16 - 20 = 36.
    const int weight = static_cast<int>(std::clamp<int64_t>(int64_t{base} + 16 - 2 * Player_attr(w, row, 46), 0, 128));

    SlotCacheEntry& e = cache.entries[slot];
    const uint32_t bit = uint32_t{1} << slot;
    if ((cache.dirtyMask & bit) != 0 || e.zone != zone || e.argument != weight) {
        e.row = row;
        e.argument = static_cast<int16_t>(weight);
        e.routine = routine;
        e.zone = static_cast<int16_t>(zone);
        e.followsBall = followsBall ? 1 : 0;
        // An entry is queued only while idle, so the 17 cells never overflow.
        if (e.state == 0) {
            cache.ring[cache.writeIndex] = static_cast<uint8_t>(slot);
            cache.writeIndex = cache.writeIndex < 16 ? cache.writeIndex + 1 : 0;
        }
        // State 2 marks the entry pending. A commit in evalSlotCallback lowers it to 1, and the
        // flush then drops it without recomputing.
        e.state = 2;
    }
    out = e.target;
}

// Moves b towards a by the mentality's weight out of 128, on x and z only; a team with flag 0x2
// takes b whole. For example, a.x 200, b.x 100 and weight 64 give 100 + 50 = 150.
void Formation_lerpByMentality(World const& w, Vec3& out, int team, Vec3 const& a, Vec3 const& b)
{
    const TeamState& t = w.teams[team];
    if ((t.teamFlags & 0x2) != 0) {
        out = b;
        return;
    }
    const int32_t weight =
        w.matchData != nullptr ? i32At(w.matchData->df, std::clamp(t.mentality, 0, 4)) : 0;
    out.x = b.x + lerp128(a.x - b.x, weight);
    out.z = b.z + lerp128(a.z - b.z, weight);
}

// Pops one ring cell per team, so each call computes at most one slot per team.
void Formation_flushSlotCache(World& w, int cacheKind)
{
    for (int team = 0; team < 2; ++team) {
        SlotCache& cache = cacheKind == 0 ? w.formation.cacheA[team] : w.formation.cacheB[team];
        if (cache.readIndex > 16)
            cache.readIndex = 0;
        const int a = cache.ring[cache.readIndex];
        if (a >= kFormationSlots)
            continue; // empty
        SlotCacheEntry& e = cache.entries[a];
        if (e.state == 2 && e.row >= 0 && e.row < 2 * kTeamPlayers) {
            int zone = e.zone;
            if (e.followsBall != 0) {
                zone = ballZoneFor(w, team);
                e.zone = static_cast<int16_t>(zone);
                e.followsBall = 0;
            }
            // Compute with the counts the cache was filled for and with the
            // player seated on the queued slot.
            TeamState& t = w.teams[team];
            PlayerState& p = w.players[e.row];
            const int backLine = t.backLineCount;
            const int midfield = t.midfieldCount;
            const int slot = p.slotKey;
            const int role = p.activeRole;
            // The routine reads these four words, so they are swapped for the cache's snapshot
            // counts and the queued slot and role, then restored.
            t.backLineCount = cache.backLineSnapshot;
            t.midfieldCount = cache.midfieldSnapshot;
            p.slotKey = a;
            p.activeRole = kSlotRole[a];
            Formation_callPos(w, e.routine, e.row, e.target, zone, e.argument);
            p.slotKey = slot;
            p.activeRole = role;
            t.backLineCount = backLine;
            t.midfieldCount = midfield;
            cache.dirtyMask &= ~(uint32_t{1} << a);
        }
        // Every popped entry goes idle and its cell empties, whether or not it was computed, so
        // attackParticipation can queue it again.
        e.state = 0;
        cache.ring[cache.readIndex] = kEmptyCell;
        cache.readIndex = cache.readIndex < 16 ? cache.readIndex + 1 : 0;
    }
}

void Formation_drainQueue(World& w)
{
    for (int team = 0; team < 2; ++team) {
        const TeamState& t = w.teams[team];
        SlotCache& a = w.formation.cacheA[team];
        const int possession = (t.teamFlags & 0x2) != 0 ? 1 : 0;
        // A change in either line count or in possession since the last snapshot marks slots 1..16
        // of cacheA dirty.
        if (t.backLineCount != a.backLineSnapshot || t.midfieldCount != a.midfieldSnapshot ||
            possession != a.possessionSnapshot) {
            a.backLineSnapshot = t.backLineCount;
            a.midfieldSnapshot = t.midfieldCount;
            a.possessionSnapshot = possession;
            a.dirtyMask |= kAllSlots;
        }
    }
    Formation_flushSlotCache(w, 0);
    Formation_flushSlotCache(w, 1);
}

} // namespace vd26::sim
