#pragma once
// Helpers shared by the squad sources: the team's substitution record, its
// current formation descriptor and the team-sheet reads.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "sim/players/player.hpp"
#include "sim/match/rules.hpp"
#include "sim/team/squad.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::squad_detail {

inline constexpr int kPositionCode = 17; // team-sheet values read through Player_dbByte
inline constexpr int kQuality = 39;
inline constexpr uint32_t kAnyPosition = 0xFFFFFFFFu;
inline constexpr uint8_t kFlagInjured = 0x1;
inline constexpr uint8_t kFlagSubstituted = 0x10;
inline constexpr uint8_t kFlagsOut = 0x30; // substituted or sent off

inline int slotRole(int slot) { return slot <= 1 ? slot : slot <= 6 ? 2 : slot <= 11 ? 3 : 4; }

inline SubstitutionRecord& subsOf(World& w, int team) { return w.shared.subs[team]; }
inline int onPitchCount(World const& w, int team) { return rules::onPitchCount(w.teams[team]); }

inline FormationDescriptor& currentDescriptor(World& w, int team)
{
    TeamState& t = w.teams[team];
    return t.descriptors[std::min<int>(t.formationIndex, 2)];
}

// The team sheet belongs to the player code, which answers its roster size
// when asked to bind an index no roster can hold (and then changes nothing).
inline int rosterLimit(World& w, int team)
{
    return std::clamp(Player_bindSquadMember(w, team, 0, INT_MAX), 0, kSquadPerTeam);
}

inline PlayerAttr& memberAttr(World& w, int team, int squad) { return w.attrs[team * kSquadPerTeam + squad]; }

inline uint8_t memberFlags(World const& w, int team, int squad)
{
    return squad >= 0 && squad < kSquadPerTeam ? w.attrs[team * kSquadPerTeam + squad].attrFlags : 0;
}

inline int positionCode(World const& w, int team, int squad) { return Player_dbByte(w, team, squad, kPositionCode) & 0x1F; }

// Last on-pitch list position whose table entry holds the member, or 255.
inline int lastHolding(World const& w, int team, uint8_t const* table, int squad)
{
    int found = kNoSquad;
    for (int i = 0; i < onPitchCount(w, team); ++i)
        if (table[i] == squad)
            found = i;
    return found;
}

inline bool isOnPitch(World const& w, int team, int squad)
{
    return lastHolding(w, team, w.shared.subs[team].current, squad) != kNoSquad;
}

// Highest quality among the squad members admitted by the mask, the first in
// squad order on ties; 255 when none.
inline int chooseForMask(World const& w, int team, int limit, uint32_t mask, bool const* excluded)
{
    int best = kNoSquad;
    int bestQuality = 0;
    for (int s = 0; s < limit; ++s) {
        if (excluded[s] || !((mask >> positionCode(w, team, s)) & 1u))
            continue;
        const int quality = Player_dbByte(w, team, s, kQuality);
        if (best == kNoSquad || quality > bestQuality) {
            best = s;
            bestQuality = quality;
        }
    }
    return best;
}

inline SlotFillRow const* fillRowForSlot(int slot)
{
    for (auto const& row : kSlotFill)
        if (static_cast<int>(row.slot) == slot)
            return &row;
    return nullptr;
}

inline void forEachDescriptorSlot(World& w, int team, auto&& fn)
{
    for (auto& d : w.teams[team].descriptors)
        for (auto& s : d.slots)
            if (s.used)
                fn(s);
}

inline void dropTaker(World& w, int team, int squad)
{
    for (auto& taker : w.teams[team].takers)
        if (taker == squad)
            taker = kNoSquad;
}

inline void placeInSlot(World& w, int team, int row, int slot)
{
    PlayerState& p = w.players[row];
    p.slot = p.slotKey = p.homeSlot = slot;
    p.slotRole = p.activeRole = slotRole(slot);
    if (slot == 0)
        w.teams[team].keeper = row;
}
inline uint16_t lowered(uint16_t v) { return v > 0 ? static_cast<uint16_t>(v - 1) : 0; }
inline uint16_t raised(uint16_t v) { return v < 0xFFFF ? static_cast<uint16_t>(v + 1) : v; }

} // namespace vd26::sim::squad_detail
