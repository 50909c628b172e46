#pragma once
// Helpers shared by the formation sources: table reads, fixed-point scaling
// and the player's seat (team, position slot and role) in his formation.
#include <algorithm>
#include <cstdint>

#include "sim/data/data.hpp"
#include "sim/team/formation.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::formation_detail {

constexpr uint32_t kAllSlots = 0x1FFFE; // dirty bits 1..16
constexpr uint8_t kEmptyCell = 17;
constexpr int kBlockBytes = 1196; // one slot's block of the PL and FK tables

inline int formationIndex(World const& w, int team)
{
    const int f = w.formation.formation[team];
    return (f >= 0 && f < 3) ? f : 0;
}

inline FormationDescriptor& currentDescriptor(World& w, int team)
{
    return w.teams[team].descriptors[formationIndex(w, team)];
}

inline FormationDescriptor const& currentDescriptor(World const& w, int team)
{
    return w.teams[team].descriptors[formationIndex(w, team)];
}

// Zones reach the tables from callers and from World words; keep every read
// inside the slot's block.
inline int clampZone(int zone)
{
    return std::clamp(zone, 0, kZoneCount - 1);
}

inline int plEntry(World const& w, int slot, int zone, int k)
{
    if (w.matchData == nullptr)
        return 0;
    return static_cast<int8_t>(w.matchData->pl[slot * kBlockBytes + clampZone(zone) * 4 + k]);
}

inline int fkEntry(World const& w, int slot, int zone, int side, int k)
{
    if (w.matchData == nullptr)
        return 0;
    return static_cast<int8_t>(w.matchData->fk[slot * kBlockBytes + clampZone(zone) * 4 + side * 2 + k]);
}

inline int koEntry(World const& w, int slot, int k)
{
    return w.matchData == nullptr ? 0 : static_cast<int8_t>(w.matchData->ko[slot * 4 + k]);
}

inline int pkEntry(World const& w, int slot, int k)
{
    if (w.matchData == nullptr)
        return 0;
    const auto* b = &w.matchData->pk[slot * 8 + k * 2];
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

template <size_t N>
int32_t i32At(std::array<uint8_t, N> const& bytes, int index)
{
    const auto* b = &bytes[index * 4];
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

// Table units (16.16 scale factor) to pitch units, rounded.
inline int scaleBy(int32_t scale, int value)
{
    return static_cast<int>((static_cast<int64_t>(scale) * value + 0x8000) >> 16);
}

// d * w / 128 to the nearest unit, as ((d << 16 >> 7) * w + 0x8000) >> 16.
inline int lerp128(int d, int w)
{
    return static_cast<int>(((static_cast<int64_t>(d) * 512 * w) + 0x8000) >> 16);
}

struct Seat {
    bool valid = false;
    int team = 0;
    int slot = 0;
    int role = 0;
    int direction = 0;
};

// A field player's team, position slot and role, and his team's direction.
inline Seat seatOf(World const& w, int row)
{
    Seat s;
    if (row < 0 || row >= 2 * kTeamPlayers)
        return s;
    const PlayerState& p = w.players[row];
    if (p.slotKey < 0 || p.slotKey >= kFormationSlots)
        return s;
    s.valid = true;
    s.team = row / kTeamPlayers;
    s.slot = p.slotKey;
    s.role = p.activeRole;
    s.direction = w.teams[s.team].direction == 1 ? 1 : 0;
    return s;
}

// Mirrors the point for a team attacking towards -z and clamps it to the
// pitch.
inline void finishPoint(World const& w, Seat const& seat, int x, int z, Vec3& out)
{
    if (seat.direction == 1) {
        x = -x;
        z = -z;
    }
    const int hw = w.pitch.halfWidth;
    const int hl = w.pitch.halfLength;
    out = {std::clamp(x, -hw, hw), 0, std::clamp(z, -hl, hl)};
}

int spreadCorrection(int X, int Z, int mirrorX, int32_t factor, int role);

} // namespace vd26::sim::formation_detail
