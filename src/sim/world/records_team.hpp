/*
 * Declares the team-level records as flat, gap-free layouts. TeamState carries a team's tactics
 * block, with three FormationDescriptor entries of seventeen FormationSlot each, plus its on-pitch
 * list and its per-team words. SubstitutionRecord keeps byte arrays per list position, and
 * FormationState holds grid scales, two SlotCache arrays, shape offsets and a few two-entry words.
 * Explicit pad members and the closing static_asserts keep every byte defined and pin sizes and
 * offsets, so a layout change fails to compile.
 */
#pragma once
// Team-level records of the World: the team record with its tactics block and
// formation descriptors, the per-team substitution record, and the formation
// state with its slot caches.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

// The pad byte fills offset 3 so squadIndex sits at 4 with no hidden gap, giving 6 bytes with
// 2-byte alignment.
struct FormationSlot {
    uint8_t used = 0;
    int8_t dx = 0;
    int8_t dz = 0;
    uint8_t pad = 0;
    uint16_t squadIndex = 0;
};

// Eight header bytes then 17 slots of 6 bytes: 8 + 102 = 110.
struct FormationDescriptor {
    uint8_t defaultMentality = 0;
    // The seven line bytes.
    uint8_t keepers = 0;
    uint8_t sweepers = 0;
    uint8_t defenders = 0;
    uint8_t midfielders = 0;
    uint8_t attackers = 0;
    uint8_t midfieldShape = 0;
    uint8_t attackShape = 0;
    FormationSlot slots[kFormationSlots] = {};
};

struct TeamState {
    int32_t teamIndex = 0;
    int32_t direction = 0;
    int32_t opponent = 0;
    // Tactics block: teamId through tacticsTail.
    uint16_t teamId = 0;
    uint8_t tacticsByte = 0;
    uint8_t formationPlayers = 0;
    uint8_t formationIndex = 0;
    uint8_t tacticsBytes[5] = {};
    // From offset 22 the three 110-byte descriptors end at 352, where takers is asserted to begin.
    FormationDescriptor descriptors[3] = {};
    uint16_t takers[9] = {};
    // takers ends at 370; these 18 bytes bring the tactics block to 388, a multiple of four, so
    // onPitch starts there with no padding.
    uint8_t tacticsTail[18] = {};
    int32_t onPitch[kTeamPlayers] = {};
    int32_t controlledPlayer = 0;
    int32_t breakthroughRunner = 0;
    int32_t receiver = 0;
    int32_t offsideLineDefender = 0;
    int32_t designatedReceiver = 0;
    int32_t aiPlayerA = 0;
    int32_t aiPlayerB = 0;
    int32_t aiPlayerC = 0;
    int32_t aiPlayerD = 0;
    int32_t aiPlayerE = 0;
    int32_t aiPlayerF = 0;
    int32_t aiPlayerG = 0;
    int32_t passTarget = 0;
    int32_t keeper = 0;
    int32_t aiTakerA = 0;
    int32_t aiTakerB = 0;
    int32_t aiPlayerH = 0;
    int32_t aiLevel = 0;
    int32_t staminaLevel = 0;
    int32_t keeperLevel = 0;
    int32_t teamWordA = 0;
    int32_t teamWordB = 0;
    int32_t mentality = 0;
    int32_t formationStyle = 0;
    int32_t aiWordA = 0;
    int32_t halfLengthA = 0;
    int32_t halfLengthB = 0;
    int32_t supportOrder[kTeamPlayers] = {};
    // PlayerState::runPoint is a 1-based index into this array, so entry i answers runPoint i + 1
    // and 0 names none.
    Vec3 kickPositions[kTeamPlayers] = {};
    uint8_t supportLinks[kFormationSlots][4] = {};
    int32_t attackWords[14] = {};
    int32_t playersOnPitch = 0;
    int32_t humanControllers = 0;
    int32_t aiWordB = 0;
    int32_t markingPairs = 0;
    int32_t backLineCount = 0;
    int32_t midfieldCount = 0;
    int32_t aiWordsC[3] = {};
    int32_t injuries = 0;
    int32_t injuredWaiting = 0;
    int32_t aiWordD = 0;
    int32_t activeTactic = 0;
    int32_t aiWordsE[17] = {};
    int32_t aiWordF = 0;
    uint32_t teamFlags = 0;
    int32_t cpuControl = 0;
    int32_t attackThirdTicks = 0;
    int32_t middleThirdTicks = 0;
    int32_t defenceThirdTicks = 0;
    int32_t teamWordC = 0;
    int32_t teamWordD = 0;
};

// One per team inside PlayerShared; indexed by list position.
struct SubstitutionRecord {
    // Three 11-byte arrays fill bytes 0..32; pad at 33 puts pendingCount at the asserted 34, and
    // the three counts end at 40 where cpuTacticalSub starts, for 44 bytes.
    uint8_t current[kTeamPlayers] = {};
    uint8_t pending[kTeamPlayers] = {};
    uint8_t queued[kTeamPlayers] = {};
    uint8_t pad = 0;
    uint16_t pendingCount = 0;
    uint16_t remainingSubs = 0;
    uint16_t queuedCount = 0;
    int32_t cpuTacticalSub = 0;
};

struct SlotCacheEntry {
    uint8_t state = 0; // 0 idle, 1 computed, 2 queued
    uint8_t followsBall = 0;
    int16_t argument = 0;
    int16_t zone = 0;
    // Fills bytes 6..7 so routine lands at 8; row at 12 and the 12-byte target end the entry at
    // 28.
    uint16_t pad = 0;
    int32_t routine = 0;
    int32_t row = 0;
    Vec3 target = {};
};

struct SlotCache {
    uint32_t dirtyMask = 0;
    int32_t backLineSnapshot = 0;
    int32_t midfieldSnapshot = 0;
    int32_t possessionSnapshot = 0;
    uint8_t ring[kFormationSlots] = {};
    uint8_t readIndex = 0;
    uint8_t writeIndex = 0;
    // ring takes bytes 16..32 and the two index bytes 33..34; this pad at 35 brings entries to 36,
    // and 36 + 17 × 28 = 512.
    uint8_t pad = 0;
    SlotCacheEntry entries[kFormationSlots] = {};
};

struct ShapeOffset {
    int32_t dx = 0;
    int32_t dz = 0;
};

struct FormationState {
    int32_t xScale = 0;
    int32_t zScale = 0;
    int32_t xFineScale = 0;
    int32_t zFineScale = 0;
    int32_t columnsPerUnit = 0;
    int32_t rowsPerUnit = 0;
    int32_t columnWidth = 0;
    int32_t rowLength = 0;
    int32_t zoneColumn = 0;
    int32_t zoneRow = 0;
    SlotCache cacheA[2] = {};
    SlotCache cacheB[2] = {};
    ShapeOffset shapeOffsets[2][kFormationSlots] = {};
    int32_t scoreAdaptState[2] = {};
    int32_t formation[2] = {};
    int32_t periodWord = 0;
};

static_assert(sizeof(FormationSlot) == 6 && sizeof(FormationDescriptor) == 110);
static_assert(offsetof(TeamState, teamId) == 12 && offsetof(TeamState, descriptors) == 22);
static_assert(offsetof(TeamState, takers) == 352 && offsetof(TeamState, onPitch) == 388);
static_assert(std::has_unique_object_representations_v<TeamState>);
static_assert(sizeof(SubstitutionRecord) == 44 && offsetof(SubstitutionRecord, pendingCount) == 34);
static_assert(std::has_unique_object_representations_v<SubstitutionRecord>);
static_assert(sizeof(SlotCacheEntry) == 28 && std::has_unique_object_representations_v<SlotCacheEntry>);
static_assert(sizeof(SlotCache) == 512 && offsetof(SlotCache, entries) == 36);
static_assert(std::has_unique_object_representations_v<FormationState>);
static_assert(sizeof(TeamState) == 992 && sizeof(FormationState) == 2380);

} // namespace vd26::sim
