// The position routines of the phases of play other than open play, and the
// dispatch from a phase to its routine.
#include <algorithm>

#include "sim/world/fixmath.hpp"
#include "sim/team/formation.hpp"
#include "sim/team/formation_detail.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace formation_detail;

namespace {

constexpr int kWallState = 0x18C; // a wall player keeps the target he has

// Builds the kick-off point from the slot's table pair (pair 0 for the restarting team, pair 2 for
// the other) plus the team's shape offset. It widens x by a spread correction taken against the
// mirror slot, adds half the descriptor's fine offset, then scales.
void kickOffLayout(World& w, int row, Vec3& out)
{
    const Seat seat = seatOf(w, row);
    if (!seat.valid)
        return;
    const FormationState& f = w.formation;
    const int k = seat.team == w.match.restartTeam ? 0 : 2;
    const int mirror = kSlotMirror[seat.slot];
    const ShapeOffset own = f.shapeOffsets[seat.team][seat.slot];
    const int X = koEntry(w, seat.slot, k) + own.dx;
    const int Z = koEntry(w, seat.slot, k + 1) + own.dz;
    const int32_t factor = Formation_lineAdjust(w, row);
    int correction = 0;
    if (factor != 0)
        correction = spreadCorrection(X, Z, koEntry(w, mirror, k) + f.shapeOffsets[seat.team][mirror].dx, factor,
                                      seat.role);
    const FormationSlot& fine = currentDescriptor(w, seat.team).slots[seat.slot];
    int x = scaleBy(f.xScale, X + (fine.dx >> 1) + correction);
    int z = scaleBy(f.zScale, Z + (fine.dz >> 1));
    const int hw = w.pitch.halfWidth;
    const int hl = w.pitch.halfLength;
    // Everyone stays at least 16 units inside his own half.
    if (seat.direction == 0) {
        if (z < -hl)
            z = -hl;
        // For example, a direction 0 point computed at z -10 becomes -16.
        if (z >= -15)
            z = -16;
    } else {
        // Direction 1 mirrors both axes first and then keeps z within 16..halfLength.
        x = -x;
        z = -z;
        if (z <= 15)
            z = 16;
        if (z > hl)
            z = hl;
    }
    out = {std::clamp(x, -hw, hw), 0, z};
}

void penaltyLayout(World& w, int row, Vec3& out)
{
    const Seat seat = seatOf(w, row);
    // A player in kWallState returns without writing out.
    if (!seat.valid || w.players[row].stateId == kWallState)
        return;
    const int spotZ = w.ball.restartSpot.z;
    // Pair 1 of the slot is read when the spot lies in the half the team attacks (+z for direction
    // 0); pair 0 is read otherwise.
    const bool attackingEnd = seat.direction == 0 ? spotZ > 0 : spotZ < 0;
    const int k = attackingEnd ? 1 : 0;
    int x = scaleBy(w.formation.xFineScale, pkEntry(w, seat.slot, 2 * k));
    int z = scaleBy(w.formation.zFineScale, pkEntry(w, seat.slot, 2 * k + 1));
    if (seat.direction == 1) {
        x = -x;
        z = -z;
    }
    // Shifts the point 96 units from the spot's end towards halfway.
    z += spotZ > 0 ? -96 : 96;
    // The point is already mirrored, so finishPoint gets direction 0 and only clamps.
    finishPoint(w, Seat{true, seat.team, seat.slot, seat.role, 0}, x, z, out);
}

void restartLayout(World& w, int row, Vec3& out)
{
    const Seat seat = seatOf(w, row);
    if (!seat.valid || w.players[row].stateId == kWallState)
        return;
    const int end = w.match.restartEnd == 1 ? 1 : 0;
    const int zone = w.ball.restartZone[end];
    // Side 0 reads the restarting team's entries and side 1 the other team's. Here the shape
    // offset counts double.
    const int side = seat.team == w.match.restartTeam ? 0 : 1;
    const ShapeOffset own = w.formation.shapeOffsets[seat.team][seat.slot];
    const int x = scaleBy(w.formation.xScale, fkEntry(w, seat.slot, zone, side, 0) + 2 * own.dx);
    const int z = scaleBy(w.formation.zScale, fkEntry(w, seat.slot, zone, side, 1) + 2 * own.dz);
    finishPoint(w, seat, x, z, out);
}

void goalKickLayout(World& w, int row, Vec3& out, int argument)
{
    if (row < 0 || row >= 2 * kTeamPlayers)
        return;
    // Runs the zone routine at a fixed zone: one zone for the kicking team and another for the
    // other team.
    const int zone = row / kTeamPlayers == w.match.restartTeam ? 162 : 137;
    Formation_slotPosition(w, row, out, zone, argument);
}

// 10-bit angles 0..512 from the quarter-wave table.
int sin1024(int a)
{
    // A half turn is 512 and a quarter turn is 256. Past 256, sin reads the table backwards and
    // cos turns negative.
    return a <= 256 ? detail::kSinQuarter[a] : detail::kSinQuarter[512 - a];
}

int cos1024(int a)
{
    return a <= 256 ? detail::kSinQuarter[256 - a] : -detail::kSinQuarter[a - 256];
}

void centreRing(World& w, int row, Vec3& out)
{
    if (row < 0 || row >= 2 * kTeamPlayers)
        return;
    const PlayerState& p = w.players[row];
    const int team = row / kTeamPlayers;
    // Home slot 0 takes the goalkeeper layout, whatever his position slot.
    if (p.slot == 0) {
        // Goalkeepers wait beside the pitch, off the touch line.
        const int z = w.pitch.halfLength - 1200;
        out = {w.pitch.halfWidth + 48, 0, w.ball.restartSpot.z < 0 ? -z : z};
        return;
    }
    // The point 480 from the centre opposite the angle 32 * list index; the
    // list index is at most 10, so the angle stays within half a turn.
    const int a = 32 * std::clamp(p.teamIndex, 0, kTeamPlayers - 1);
    // For example, list index 0 gives angle 0, so x is 0 and z lies 480 towards -z before the
    // random shift.
    int x = static_cast<int>((0x8000 - 480 * static_cast<int64_t>(sin1024(a))) >> 16);
    int z = static_cast<int>((0x8000 - 480 * static_cast<int64_t>(cos1024(a))) >> 16);
    // Two RNG draws per player add 240..303 on each axis. Because the RNG is shared, the order in
    // which players are placed changes every later draw.
    z += static_cast<int>(Rng_step(w.rng) & 63) + 240;
    const int q = static_cast<int>(Rng_step(w.rng) & 63) + 240;
    // Team 0 shifts towards -x, while team 1 mirrors x and shifts towards +x.
    x = team == 0 ? x - q : q - x;
    out = {x, 0, z};
}

} // namespace

// An invalid row, or a routine id outside 1..8 (including none), leaves out untouched.
void Formation_callPos(World& w, int routine, int row, Vec3& out, int zone, int argument)
{
    switch (routine) {
    case kRoutineZone: Formation_slotPosition(w, row, out, zone, argument); break;
    case kRoutineKickOff: kickOffLayout(w, row, out); break;
    case kRoutineGoalKick: goalKickLayout(w, row, out, argument); break;
    case kRoutinePenalty: penaltyLayout(w, row, out); break;
    case kRoutineRestart: restartLayout(w, row, out); break;
    case kRoutineStay:
        // Stay accepts any row below kRowCount and copies the player's current position.
        if (row >= 0 && row < kRowCount)
            out = w.players[row].pos;
        break;
    case kRoutineTouchLine:
        if (row >= 0 && row < 2 * kTeamPlayers)
            out = w.pitch.sidePoint[row / kTeamPlayers];
        break;
    case kRoutineCentreRing: centreRing(w, row, out); break;
    default: break;
    }
}

// Computes the phase's target directly rather than from the cache, then keeps cacheA's entry for
// the position slot in step with it.
int Formation_evalSlotCallback(World& w, int phase, int row, Vec3& out, int zone, int argument, bool commit)
{
    if (phase < 0 || phase >= kPhaseCount || row < 0 || row >= 2 * kTeamPlayers)
        return kRoutineNone;
    const int routine = kPosTable[phase];
    const int team = row / kTeamPlayers;
    if (zone == -1)
        zone = w.ball.zone[w.teams[team].direction == 1 ? 1 : 0];
    Formation_callPos(w, routine, row, out, zone, argument);

    const int s = w.players[row].slotKey;
    if (s < 0 || s >= kFormationSlots)
        return routine;
    SlotCache& a = w.formation.cacheA[team];
    SlotCacheEntry& e = a.entries[s];
    const uint32_t bit = (uint32_t{1} << s) & kAllSlots;
    // A changed routine marks the slot dirty in both caches so attackParticipation refills them.
    // Slot 0 never gets a bit.
    if (e.routine != routine) {
        a.dirtyMask |= bit;
        w.formation.cacheB[team].dirtyMask |= bit;
    }
    // A commit stores this result as the clean cached target. A pending entry drops to state 1 so
    // that the queued flush does not overwrite it.
    if (commit) {
        e.row = row;
        e.routine = routine;
        e.zone = static_cast<int16_t>(zone);
        e.argument = static_cast<int16_t>(argument);
        e.target = out;
        a.dirtyMask &= ~bit;
        if (e.state == 2)
            e.state = 1;
    }
    return routine;
}

} // namespace vd26::sim
