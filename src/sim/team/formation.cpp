// Formation zones, scales, descriptors and the position routines.
#include "sim/team/formation.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "sim/team/formation_detail.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace formation_detail;

namespace {

// Normalised pitch of the formation tables.
constexpr int kTableWidth = 2860;
// Formation table coordinates assume this pitch; effectiveSize maps real sizes onto it.
constexpr int kTableLength = 5380;

int effectiveSize(int size, int normal, int extra)
{
    // Sizes up to normal pass through unchanged; larger ones grow at three quarters plus extra.
    // The extras passed are a quarter of normal, so the curve is continuous at normal. Example:
    // 3575 against 2860 gives 3575 - 893 + 715 = 3397.
    if (size <= normal)
        return size;
    return std::max(normal, size - size / 4 + extra);
}

// Line counts 0..5 fill the middle, inner pair and outer pair of a line.
void setLine(FormationDescriptor& d, int first, int count)
{
    // Odd counts use the middle slot, counts of two or more the inner pair, and four or more the
    // outer pair; 3 uses first+1..first+3.
    d.slots[first + 2].used = (count & 1) ? 1 : 0;
    d.slots[first + 1].used = d.slots[first + 3].used = count >= 2 ? 1 : 0;
    d.slots[first].used = d.slots[first + 4].used = count >= 4 ? 1 : 0;
}

} // namespace

LineRecord linesOf(FormationDescriptor const& d)
{
    // Packs the seven line fields in a fixed order that writeLines reads back.
    return {d.keepers, d.sweepers, d.defenders, d.midfielders, d.attackers, d.midfieldShape, d.attackShape};
}

void writeLines(FormationDescriptor& d, LineRecord const& lines)
{
    d.keepers = lines[0];
    d.sweepers = lines[1];
    d.defenders = lines[2];
    d.midfielders = lines[3];
    d.attackers = lines[4];
    d.midfieldShape = lines[5];
    d.attackShape = lines[6];
    // Only used flags are recomputed from the counts; the squad indices in the slots are left as
    // they were.
    d.slots[0].used = d.keepers > 0 ? 1 : 0;
    d.slots[1].used = d.sweepers > 0 ? 1 : 0;
    setLine(d, 2, d.defenders);
    setLine(d, 7, d.midfielders);
    setLine(d, 12, d.attackers);
}

void Formation_initZoneScales(World& w)
{
    FormationState& f = w.formation;
    const int W = w.pitch.width;
    const int L = w.pitch.length;
    // Values are kept 64-bit because effW * 32 * 65536 already exceeds 32 bits for a pitch near
    // 3000 wide.
    const int64_t effW = effectiveSize(W, kTableWidth, 715);
    const int64_t effL = effectiveSize(L, kTableLength, 1345);
    // The scales are 16.16 fixed point: a pitch equal to the table width gives xFineScale 65536
    // and xScale 32 times that.
    f.xScale = static_cast<int32_t>(effW * 32 * 65536 / kTableWidth);
    f.zScale = static_cast<int32_t>(effL * 32 * 65536 / kTableLength);
    f.xFineScale = static_cast<int32_t>(effW * 65536 / kTableWidth);
    f.zFineScale = static_cast<int32_t>(effL * 65536 / kTableLength);
    // Zone grids are 11 columns by 21 rows; a zero or negative size yields zero rates instead of
    // dividing by zero.
    f.columnsPerUnit = W > 0 ? 11 * 65536 / W : 0;
    f.rowsPerUnit = L > 0 ? 21 * 65536 / L : 0;
    f.columnWidth = W / 11;
    f.rowLength = L / 21;
}

void Formation_init(World& w)
{
    FormationState& f = w.formation;
    for (int t = 0; t < 2; ++t) {
        f.cacheA[t].dirtyMask |= kAllSlots;
        f.cacheB[t].dirtyMask |= kAllSlots;
    }
    for (int t = 0; t < 2; ++t) {
        // Both teams take team 0's formation index here.
        f.formation[t] = w.teams[0].formationIndex;
        const FormationDescriptor& d = currentDescriptor(w, t);
        f.cacheB[t].backLineSnapshot = d.sweepers + d.defenders;
        f.cacheB[t].midfieldSnapshot = d.midfielders;
    }
    f.zoneColumn = 0;
    f.zoneRow = 0;
}

void Formation_resetCaches(World& w)
{
    SlotCache fresh;
    // One fresh cache, with an empty ring and entries at -1, is copied into all four caches.
    std::fill(std::begin(fresh.ring), std::end(fresh.ring), kEmptyCell);
    for (auto& e : fresh.entries) {
        e.zone = -1;
        e.row = -1;
    }
    FormationState& f = w.formation;
    f.cacheA[0] = f.cacheA[1] = f.cacheB[0] = f.cacheB[1] = fresh;
}

void Formation_selectTeamFormation(World& w, int team, int formation)
{
    FormationState& f = w.formation;
    f.formation[team] = formation;
    // Switching formation marks every slot dirty in both caches and refreshes the back-line and
    // midfield snapshots for the new descriptor.
    f.cacheA[team].dirtyMask |= kAllSlots;
    f.cacheB[team].dirtyMask |= kAllSlots;
    const FormationDescriptor& d = currentDescriptor(w, team);
    f.cacheB[team].backLineSnapshot = d.sweepers + d.defenders;
    f.cacheB[team].midfieldSnapshot = d.midfielders;
}

void Formation_applyDescriptor(World& w, int team, uint8_t const* lineRecord)
{
    FormationDescriptor& d = currentDescriptor(w, team);
    LineRecord lines;
    // lines.size() bytes are copied from the caller's pointer.
    std::copy_n(lineRecord, lines.size(), lines.begin());
    writeLines(d, lines);
    w.teams[team].formationPlayers =
        static_cast<uint8_t>(d.keepers + d.sweepers + d.defenders + d.midfielders + d.attackers);

    // Offsets are cleared first, so a formation without bent lines leaves no leftover shape.
    auto& shape = w.formation.shapeOffsets[team];
    for (auto& s : shape)
        s = {};
    // Bent lines: the inner pair steps back and forward, or the middle
    // player drops or pushes on.
    if (d.midfieldShape != 0) {
        switch (d.midfielders) {
        case 2:
        case 4: shape[8] = {-10, -10}; shape[10] = {10, 10}; break;
        case 3: shape[9].dz = -10; break;
        case 5: shape[8].dz = -10; shape[9].dz = 10; shape[10].dz = -10; break;
        default: break;
        }
    }
    if (d.attackShape != 0) {
        switch (d.attackers) {
        case 2:
        case 4: shape[13] = {-10, -10}; shape[15] = {10, 10}; break;
        case 3: shape[14].dz = 10; break;
        case 5: shape[13].dz = 10; shape[14].dz = -10; shape[15].dz = 10; break;
        default: break;
        }
    }
}

void Formation_ballZone(World& w, Vec3 const& point, int* zonePair, bool hysteresis)
{
    FormationState& f = w.formation;
    const int64_t hw = w.pitch.halfWidth;
    const int64_t hl = w.pitch.halfLength;
    const int64_t x = point.x;
    const int64_t z = point.z;
    bool stays = false;
    if (hysteresis) {
        const int64_t c = f.zoneColumn;
        const int64_t r = f.zoneRow;
        // With hysteresis, the current zone is kept while the point stays inside its cell widened
        // by 80 units on each side, which stops flicker at cell edges.
        const int64_t xLow = ((c - 1) * f.columnWidth - hw - 80) * 65536;
        const int64_t xHigh = (c * f.columnWidth - hw + 80) * 65536;
        const int64_t zLow = ((r - 1) * f.rowLength - hl - 80) * 65536;
        const int64_t zHigh = (r * f.rowLength - hl + 80) * 65536;
        stays = xLow < x && x < xHigh && zLow < z && z < zHigh;
    }
    if (!stays) {
        // The rounded column offset gets 5.5 columns added and floored, then 1 added; x 0 gives 0,
        // then 5, then column 6, the middle of 1..11. Rows add 10.5 the same way, and clamping
        // allows one margin cell on each side.
        const int64_t column = ((((x * f.columnsPerUnit + 0x8000) >> 16) + 0x58000) >> 16) + 1;
        const int64_t row = ((((z * f.rowsPerUnit + 0x8000) >> 16) + 0xA8000) >> 16) + 1;
        f.zoneColumn = static_cast<int32_t>(std::clamp<int64_t>(column, 0, 12));
        f.zoneRow = static_cast<int32_t>(std::clamp<int64_t>(row, 0, 22));
    }
    if (zonePair != nullptr) {
        const int zone = f.zoneColumn + 13 * f.zoneRow;
        zonePair[0] = zone;
        // The second zone counts from the opposite end, giving the same cell seen from the other
        // team's direction.
        zonePair[1] = kZoneCount - 1 - zone;
    }
}

int32_t Formation_lineAdjust(World const& w, int row)
{
    // Rows outside the two teams get no adjustment.
    if (row < 0 || row >= 2 * kTeamPlayers)
        return 0;
    const PlayerState& p = w.players[row];
    const TeamState& team = w.teams[row / kTeamPlayers];
    const FormationDescriptor& d = currentDescriptor(w, row / kTeamPlayers);
    const bool P = (team.teamFlags & 0x2) != 0;
    const bool K = w.match.phase == kPhaseKickOff;
    const int s = p.slotKey;
    switch (p.activeRole) {
    case 2: {
        const bool inner = s == 3 || s == 5;
        // The defence count is the team's back-line count with sweepers taken out.
        const int n = team.backLineCount - d.sweepers;
        const bool outerOrMiddle = s == 2 || s == 4 || s == 6;
        if (n == 2 && inner)
            return 0xA666;
        if (n == 3 && inner)
            return K ? (P ? -65535 : -45875) : (P ? -19660 : 0);
        if (n == 3 && outerOrMiddle)
            return K ? -45875 : 0;
        if (n == 4 && (s == 2 || s == 6))
            return P ? 13107 : 0x8000;
        if (n == 4 && inner)
            return 0xC000;
        return 0;
    }
    case 3: {
        const bool inner = s == 8 || s == 10;
        const int n = team.midfieldCount;
        const bool outerOrMiddle = s == 7 || s == 9 || s == 11;
        if (n == 2 && inner)
            return 3276;
        if (n == 3 && inner)
            return K ? -52428 : -6553;
        if (n == 3 && outerOrMiddle)
            return K ? -45875 : 0;
        if (n == 4 && inner)
            return 19660;
        if (n == 4 && (s == 7 || s == 11))
            return P ? 0 : 11796;
        return 0;
    }
    case 4: {
        const bool inner = s == 13 || s == 15;
        const bool outerOrMiddle = s == 12 || s == 14 || s == 16;
        if (d.attackers == 3 && inner)
            return K ? -78643 : -32768;
        if (d.attackers == 3 && outerOrMiddle)
            return K ? -45875 : 0;
        return 0;
    }
    default: return 0;
    }
}

int formation_detail::spreadCorrection(int X, int Z, int mirrorX, int32_t factor, int role)
{
    role = std::clamp(role, 0, 4);
    const int lim = std::abs(Z) * kSpreadSlope[role] / 72 + kSpreadBase[role];
    const int gap = mirrorX - X;
    const int absGap = std::abs(gap);
    if (absGap <= lim)
        return 0;
    // A negative factor makes product >> 17 negative, so m takes it and the correction points away
    // from the mirror slot.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(factor) * static_cast<uint32_t>(absGap));
    // Gaps within lim, which grows with |Z|, are untouched. Otherwise X moves by the smaller of
    // half the excess and factor times the gap shifted down 17. Example: lim 100, gap 300, factor
    // 65536 gives min(100, 150) = 100.
    const int m = std::min((absGap - lim) >> 1, product >> 17);
    return gap >= 0 ? m : -m;
}

void Formation_slotPosition(World& w, int row, Vec3& out, int zone, int argument)
{
    const Seat seat = seatOf(w, row);
    // An invalid seat leaves out unchanged.
    if (!seat.valid)
        return;
    // Zone -1 means the ball's current zone, taken as seen from the seat's direction.
    if (zone == -1)
        zone = w.ball.zone[seat.direction];
    const FormationState& f = w.formation;
    const int32_t factor = Formation_lineAdjust(w, row);
    const int mirror = kSlotMirror[seat.slot];
    const ShapeOffset own = f.shapeOffsets[seat.team][seat.slot];
    const int mirrorDx = f.shapeOffsets[seat.team][mirror].dx;

    // One point of the open-play entry: bytes (k, k + 1) of the slot.
    auto point = [&](int k, int& x, int& z) {
        int X = plEntry(w, seat.slot, zone, k) + own.dx;
        const int Z = plEntry(w, seat.slot, zone, k + 1) + own.dz;
        if (factor != 0)
            X += spreadCorrection(X, Z, plEntry(w, mirror, zone, k) + mirrorDx, factor, seat.role);
        x = scaleBy(f.xScale, X);
        z = scaleBy(f.zScale, Z);
    };

    int x = 0;
    int z = 0;
    // Without team flag 0x2 only the entry's second point is used; with it, the position is
    // interpolated between the two points by argument.
    if ((w.teams[seat.team].teamFlags & 0x2) == 0) {
        point(2, x, z);
    } else {
        int x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        point(0, x1, z1);
        point(2, x2, z2);
        x = x1 + lerp128(x2 - x1, argument);
        z = z1 + lerp128(z2 - z1, argument);
    }
    const FormationSlot& fine = currentDescriptor(w, seat.team).slots[seat.slot];
    // Half of the descriptor's fine offset is added after scaling, so it works in pitch units
    // rather than table units.
    x += fine.dx >> 1;
    z += fine.dz >> 1;
    finishPoint(w, seat, x, z, out);
}

} // namespace vd26::sim
