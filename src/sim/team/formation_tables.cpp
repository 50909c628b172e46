// Constant tables of the formation code, copied exactly.
#include "sim/team/formation.hpp"

namespace vd26::sim {

// Gives the role of each of the 17 slots, matching slotRole in squad_detail: slots 0 and 1 keep
// their own number, 2–6 give 2, 7–11 give 3 and 12–16 give 4.
const std::array<uint8_t, kFormationSlots> kSlotRole = {0, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};

// Pairs each slot with a counterpart. Slots 0 and 1 map to themselves and each line of five is
// reversed, so 2 and 6 swap while 4, 9 and 14 stay put. Applying the table twice gives back the
// slot you started with.
const std::array<uint8_t, kFormationSlots> kSlotMirror = {0, 1, 6, 5, 4, 3, 2, 11, 10, 9, 8, 7, 16, 15, 14, 13, 12};

// Indexed by phase number, giving one routine per phase; several phases share a routine.
const std::array<int32_t, kPhaseCount> kPosTable = {
    kRoutineKickOff,    // 0 kick-off
    kRoutineRestart,    // 1 throw-in
    kRoutineRestart,    // 2 corner
    kRoutineGoalKick,   // 3 goal kick
    kRoutinePenalty,    // 4 penalty
    kRoutineRestart,    // 5 free kick
    kRoutineCentreRing, // 6 shoot-out kick
    kRoutineRestart,    // 7
    kRoutineStay,       // 8 whistle wait
    kRoutineZone,       // 9 open play
    kRoutineStay,       // 10 foul stoppage
    kRoutineStay,       // 11 offside stoppage
    kRoutineKickOff,    // 12 kick-off presentation
    kRoutineKickOff,    // 13 goal presentation
    kRoutineTouchLine,  // 14..17 period end
    kRoutineTouchLine,
    kRoutineTouchLine,
    kRoutineTouchLine,
    kRoutineTouchLine,  // 18
    kRoutineCentreRing, // 19 shoot-out miss presentation
    kRoutineGoalKick,   // 20 goal kick after a near miss
    kRoutineTouchLine,  // 21 presentation mode
};

const std::array<int8_t, 5> kSpreadSlope = {0, 0, -8, -7, -3};
const std::array<int8_t, 5> kSpreadBase = {0, 0, 16, 16, 11};

// The first five fields of row k add up to k; for example, row 5 is 1+0+1+2+1 = 5.
const std::array<LineRecord, 8> kFewDesc = {{
    {0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 0},
    {1, 0, 1, 0, 0, 0, 0},
    {1, 0, 2, 0, 0, 0, 0},
    {1, 0, 2, 1, 0, 0, 0},
    {1, 0, 1, 2, 1, 0, 0},
    {1, 0, 2, 2, 1, 0, 0},
    {1, 0, 2, 2, 2, 0, 0},
}};

// In each of the first 14 rows the first five fields add up to 11, while in the last row they add
// up to 5. No field is larger than 5.
const std::array<LineRecord, 15> kStyleDesc = {{
    {1, 1, 4, 4, 1, 0, 0},
    {1, 1, 4, 3, 2, 0, 0},
    {1, 1, 3, 5, 1, 0, 0},
    {1, 1, 3, 4, 2, 0, 0},
    {1, 1, 3, 3, 3, 0, 0},
    {1, 0, 4, 4, 2, 0, 0},
    {1, 0, 4, 3, 3, 0, 0},
    {1, 0, 3, 5, 2, 0, 0},
    {1, 0, 3, 4, 3, 0, 0},
    {1, 0, 4, 5, 1, 0, 0},
    {1, 1, 2, 5, 2, 0, 0},
    {1, 0, 2, 3, 5, 0, 0},
    {1, 0, 3, 2, 5, 0, 0},
    {1, 0, 4, 2, 4, 0, 0},
    {1, 0, 1, 1, 2, 0, 0},
}};

// Both tables have fifteen entries, as many as kStyleDesc has rows. Every value is a multiple of
// three and at most 45, so it lies inside the 48 entries of kRemoval.
const std::array<uint8_t, 15> kRemovalA = {0, 3, 6, 9, 12, 15, 12, 9, 9, 21, 18, 12, 12, 3, 15};
const std::array<uint8_t, 15> kRemovalB = {24, 24, 27, 30, 33, 36, 39, 42, 21, 21, 42, 9, 3, 45, 0};

const std::array<uint8_t, 48> kRemoval = {
    3, 4, 2, 4, 2, 4, 3, 3, 4, 4, 3, 4, 4, 4, 4, 4, 4, 3, 4, 3, 3, 3, 3, 2,
    2, 1, 3, 1, 3, 3, 3, 1, 3, 1, 3, 4, 3, 2, 3, 2, 3, 4, 3, 3, 3, 2, 4, 2,
};

const std::array<uint8_t, 18> kAdjust = {2, 3, 3, 3, 4, 1, 1, 0, 3, 2, 4, 2, 2, 3, 1, 0, 1, 0};

} // namespace vd26::sim
