#pragma once
// Formations: from a team's formation and the phase of play to target points
// on the pitch, the lazily refilled slot caches, and the adaptation of a
// formation's lines to the players left and to the score.
//
// Slots: 0 goalkeeper, 1 sweeper, 2..6 the defensive line, 7..11 midfield,
// 12..16 attack. A line record is seven bytes {keepers, sweepers, defenders,
// midfielders, attackers, midfield shape, attack shape}.
//
// Player words used (PlayerState): home slot = `slot`, position slot =
// `slotKey` (the slot whose target he currently takes), third slot word =
// `homeSlot`; home role = `slotRole`, position role = `activeRole`; list index
// = `teamIndex`.
#include <array>
#include <cstdint>

#include "sim/world/records_common.hpp"
#include "sim/world/records_team.hpp"

namespace vd26::sim {

struct World;

using LineRecord = std::array<uint8_t, 7>;

// Slot role: 0 goalkeeper, 1 sweeper, 2 defender, 3 midfielder, 4 attacker.
extern const std::array<uint8_t, kFormationSlots> kSlotRole;
// Mirror slot across the pitch's long axis.
extern const std::array<uint8_t, kFormationSlots> kSlotMirror;

// Position routine ids, stored in slot-cache entries and in a player's
// position-routine word (0 none).
enum PosRoutine : int32_t {
    kRoutineNone = 0,
    kRoutineZone = 1,
    kRoutineKickOff = 2,
    kRoutineGoalKick = 3,
    kRoutinePenalty = 4,
    kRoutineRestart = 5,
    kRoutineStay = 6,
    kRoutineTouchLine = 7,
    kRoutineCentreRing = 8,
};

constexpr int kZoneCount = 299; // 13 columns x 23 rows
constexpr int kPhaseCount = 22;

// Routine of each phase of play (MatchPhase 0..21).
extern const std::array<int32_t, kPhaseCount> kPosTable;
extern const std::array<int8_t, 5> kSpreadSlope; // by role
extern const std::array<int8_t, 5> kSpreadBase;
// Line records for 0..7 players on the pitch.
extern const std::array<LineRecord, 8> kFewDesc;
// Line records by formation style 0..14.
extern const std::array<LineRecord, 15> kStyleDesc;
// Offsets into kRemoval by formation style: A level or ahead, B behind.
extern const std::array<uint8_t, 15> kRemovalA;
extern const std::array<uint8_t, 15> kRemovalB;
// 16 triples of line numbers (1 sweepers .. 4 attackers).
extern const std::array<uint8_t, 48> kRemoval;
// (line, minimum) pairs; row 0 from byte 0 (behind), row 1 from byte 8.
extern const std::array<uint8_t, 18> kAdjust;

// The seven line bytes of a descriptor.
LineRecord linesOf(FormationDescriptor const& desc);
// Writes the seven line bytes and sets the 17 `used` flags from the counts;
// the slots' offsets and squad indices stay.
void writeLines(FormationDescriptor& desc, LineRecord const& lines);

void Formation_initZoneScales(World& w);
void Formation_init(World& w);
void Formation_resetCaches(World& w);
void Formation_selectTeamFormation(World& w, int team, int formation);
// `lineRecord` holds the seven line bytes (keepers .. attack shape).
void Formation_applyDescriptor(World& w, int team, uint8_t const* lineRecord);
inline void Formation_applyDescriptor(World& w, int team, LineRecord const& lines)
{
    Formation_applyDescriptor(w, team, lines.data());
}

// `point` in 16.16. With `hysteresis` the stored zone stays while the point
// is within 80 units of its cell.
void Formation_ballZone(World& w, Vec3 const& point, int* zonePair, bool hysteresis);
// 16.16 spread factor of the row's position slot.
int32_t Formation_lineAdjust(World const& w, int row);
void Formation_slotPosition(World& w, int row, Vec3& out, int zone, int argument);
void Formation_callPos(World& w, int routine, int row, Vec3& out, int zone, int argument);
// Returns the routine id of the phase.
int Formation_evalSlotCallback(World& w, int phase, int row, Vec3& out, int zone, int argument, bool commit);
void Formation_attackParticipation(World& w, int routine, int row, Vec3& out, int zone, bool attack);
void Formation_lerpByMentality(World const& w, Vec3& out, int team, Vec3 const& a, Vec3 const& b);
void Formation_flushSlotCache(World& w, int cache);
void Formation_drainQueue(World& w);
void Formation_adaptToPlayers(World& w, int team);

} // namespace vd26::sim
