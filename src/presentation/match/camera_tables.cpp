// The broadcast camera's tuning, copied exactly from the game.
#include "presentation/match/camera.hpp"

namespace vd26::presentation {

namespace exe {
// Indexed by mode like kModes, so tele's field is 3200 and tower's is 3900; each is a horizontal
// half-angle in 16-bit units.
constinit const std::array<int16_t, 8> kCamFov = {3200, 3264, 3264, 2700, 3264, 2176, 2752, 3900};
} // namespace exe

namespace {

// Keys.
constexpr int32_t kTeleYawKeys[] = {-2000, 2000};
// Four keys pick one of five entries in kStadYawMax and kStadYawMin by the ball's z: z 0 counts
// two keys and gives 7000..11750.
constexpr int32_t kStadYawKeys[] = {-2000, -750, 750, 2000};
// Tele, sideline and stadium read these against x, since their flags 0x14600, 0x4200 and 0x34600
// all carry PitchByX (0x4000). Action's flags, 0x200, read them against z, and its limits match in
// every entry.
constexpr int32_t kXKeys[] = {-1000, -500, 500, 1000};
// Used by the end mode and keyed by z: z 800 counts three keys, so pitch is held within
// 59700..62000.
constexpr int32_t kGoalPitchKeys[] = {-1500, -500, 500, 1000};
// Tele and sideline choose among five leads with these keys; tele's leads taper with z, while
// sideline's are 100 throughout.
constexpr int32_t kLeadKeys[] = {-1750, -250, 250, 1750};
// Three keys choose among tower's four leads, which are all 500.
constexpr int32_t kTowerLeadKeys[] = {-1750, -250, 250};

// Yaw limits.
constexpr int32_t kTeleYawMax[] = {16768, 18768, 24576};
// These are tele's limits for z below -2000, between -2000 and 2000, and from 2000 up: z 2500
// allows 15500..24576. None of them wraps, so clampYaw16 clamps plainly.
constexpr int32_t kTeleYawMin[] = {8192, 14000, 15500};
// Stadium lowers its upper yaw from 12250 to 11250 as z grows. Its flags carry BoxA (0x20000), so
// inside boxA the fixed 6000..13500 apply instead.
constexpr int32_t kStadYawMax[] = {12250, 12000, 11750, 11500, 11250};
constexpr int32_t kStadYawMin[] = {7000, 7000, 7000, 7000, 7000};

// Pitch limits.
constexpr int32_t kTelePitchMax[] = {60900, 61050, 61200, 61350, 61500};
// Tele keys these by x: x 600 counts three keys and gives 61100..61350. Every value is above
// 32768, so each is a downward pitch. Inside boxB, where |x| < 2000 and 3000 < z < 3500, the fixed
// 61900..62500 apply instead.
constexpr int32_t kTelePitchMin[] = {60500, 60700, 60900, 61100, 61300};
// Sideline's limits match for every x, so the keys only choose between equal entries.
constexpr int32_t kSidePitchMax[] = {61750, 61750, 61750, 61750, 61750};
constexpr int32_t kSidePitchMin[] = {61400, 61400, 61400, 61400, 61400};
constexpr int32_t kActionPitchMax[] = {61500, 61500, 61500, 61500, 61500};
constexpr int32_t kActionPitchMin[] = {60000, 60000, 60000, 60000, 60000};
// End allows up to 63000, a shallower downward angle, for z below 500 and 62000 from 500 up.
constexpr int32_t kGoalPitchMax[] = {63000, 63000, 63000, 62000, 62000};
constexpr int32_t kGoalPitchMin[] = {59700, 59700, 59700, 59700, 59700};
// Stadium's lower limit rises from 59000 for x below -1000 to 61000 from x 500. Inside boxB its
// fixed 59500..62000 apply.
constexpr int32_t kStadPitchMax[] = {61500, 61500, 61500, 61500, 61500};
constexpr int32_t kStadPitchMin[] = {59000, 59400, 59800, 61000, 61000};

// Leads of the aim ahead of a focus player. The single-entry tables go with
// an empty key table, which always picks entry 0.
constexpr int32_t kTeleLead0[] = {100, 100, 200, 300, 300};
// Tele's backward leads (kTeleLead0) grow from 100 to 300 as z grows, and its forward leads
// shrink: z 2000 gives 300 and 100.
constexpr int32_t kTeleLead1[] = {300, 300, 200, 100, 100};
// Sideline's lead, 100 in either direction.
constexpr int32_t kLead100[] = {100, 100, 100, 100, 100};
// Shoulder uses 150, end and stadium use kLead200 and action uses kLead300, each with kNone keys,
// so entry 0 is always read.
constexpr int32_t kLead150[] = {150};
constexpr int32_t kLead200[] = {200};
constexpr int32_t kLead300[] = {300};
// Tower's lead of 500 has four entries for kTowerLeadKeys' three keys.
constexpr int32_t kLead500[] = {500, 500, 500, 500};

// Height tables: {x offset, height, key}.
constexpr HeightKey kTeleH0[] = {{0, 800, -3000},  {0, 800, -1750},  {0, 800, -1000},
                                 {150, 800, 1000}, {300, 800, 1750}, {300, 800, 3000}};
// The x offsets mirror kTeleH0's, and the height is 800 throughout. tick picks this table when
// heightSide is 1. At z -500 it lies between the keys -1000 and 1000, so f is 0.25 and the offset
// is 150 + trunc(-37.5) = 113.
constexpr HeightKey kTeleH1[] = {{300, 800, -3000}, {300, 800, -1750}, {150, 800, -1000},
                                 {0, 800, 1000},    {0, 800, 1750},    {0, 800, 3000}};
// Both sideline tables match, with x offset 0 and height 450, below the record's 550. A snap sets
// 550, and the height then drops one unit per tick, because -100 / 64 truncates to -1.
constexpr HeightKey kSideH0[] = {{0, 450, -3000}, {0, 450, -1250}, {0, 450, -800},
                                 {0, 450, 800},   {0, 450, 1250},  {0, 450, 3000}};
constexpr HeightKey kSideH1[] = {{0, 450, -3000}, {0, 450, -1250}, {0, 450, -800},
                                 {0, 450, 800},   {0, 450, 1250},  {0, 450, 3000}};
// End uses this table on both sides. Its height, 700, equals the record's, so the height holds.
// Past the last key, where the camera can reach z up to 900, the constant entries extrapolate to
// the same values.
constexpr HeightKey kGoalH[] = {{0, 700, -4150}, {0, 700, -2000}, {0, 700, -1400}, {0, 700, -300}, {0, 700, 700}};

// As a key table kNone yields index 0, and as a lead table it is skipped by the empty check. Its
// value tables appear only where the matching flag is clear.
constexpr std::span<const int32_t> kNone;
// Used only with heightFlags 0, where the table search never runs.
constexpr std::span<const HeightKey> kNoHeights;
// Here inside() would need 0 < x < 0, which no point meets.
constexpr std::array<int32_t, 4> kNoBox{};
// The high-ball aim stays on the ball itself.
constexpr std::array<int32_t, 3> kNoAim{};

} // namespace

// clang-format off
constinit const std::array<ModeRecord, 8> kModes = {{
    // tele
    {.flags = 0x14600,
     .pitchMax = 62500, .pitchMin = 61900, .yawMax = 24576, .yawMin = 8192,
     .yawDiv = 50, .pitchDiv = 48,
     .yawKeys = kTeleYawKeys, .yawMaxTable = kTeleYawMax, .yawMinTable = kTeleYawMin,
     .pitchKeys = kXKeys, .pitchMaxTable = kTelePitchMax, .pitchMinTable = kTelePitchMin,
     .boxA = kNoBox, .boxB = {-2000, 2000, 3000, 3500},
     .highY = 240, .highTurn = 100,
     .highPitchMin = 59500, .highPitchMax = 62000, .highPitchDiv = 30, .highAim = {0, -100, 0},
     .fastEnter = 100, .fastExit = 5, .fastYawMin = 13000, .fastYawMax = 20000, .fastYawDiv = 20,
     .leadKeys = kLeadKeys, .leadBack = kTeleLead0, .leadFwd = kTeleLead1,
     .heightFlags = 2,
     .offsetX = 1700, .height = 650, .offsetZ = 0,
     .posDiv = 24, .heightDiv = 64,
     .xMin = 50, .xMax = 3350, .zMin = -2500, .zMax = 2500,
     .heightTable0 = kTeleH0, .heightTable1 = kTeleH1},
    // sideline
    {.flags = 0x4200,
     .pitchMax = 63000, .pitchMin = 58000, .yawMax = 19200, .yawMin = 14000,
     .yawDiv = 40, .pitchDiv = 30,
     .yawKeys = kNone, .yawMaxTable = kNone, .yawMinTable = kNone,
     .pitchKeys = kXKeys, .pitchMaxTable = kSidePitchMax, .pitchMinTable = kSidePitchMin,
     .boxA = kNoBox, .boxB = kNoBox,
     .highY = 100, .highTurn = 100,
     .highPitchMin = 32768, .highPitchMax = 63500, .highPitchDiv = 30, .highAim = {0, -75, 0},
     .fastEnter = 50, .fastExit = 1, .fastYawMin = 12000, .fastYawMax = 21000, .fastYawDiv = 20,
     .leadKeys = kLeadKeys, .leadBack = kLead100, .leadFwd = kLead100,
     .heightFlags = 2,
     .offsetX = 1200, .height = 550, .offsetZ = 0,
     .posDiv = 20, .heightDiv = 64,
     .xMin = -200, .xMax = 2800, .zMin = -2700, .zMax = 2700,
     .heightTable0 = kSideH0, .heightTable1 = kSideH1},
    // action
    {.flags = 0x200,
     .pitchMax = 62000, .pitchMin = 60000, .yawMax = 1000, .yawMin = 64500,
     .yawDiv = 50, .pitchDiv = 50,
     .yawKeys = kNone, .yawMaxTable = kNone, .yawMinTable = kNone,
     .pitchKeys = kXKeys, .pitchMaxTable = kActionPitchMax, .pitchMinTable = kActionPitchMin,
     .boxA = kNoBox, .boxB = kNoBox,
     .highY = 240, .highTurn = 100,
     .highPitchMin = 32768, .highPitchMax = 62500, .highPitchDiv = 40, .highAim = kNoAim,
     .fastEnter = 100, .fastExit = 5, .fastYawMin = 62000, .fastYawMax = 3000, .fastYawDiv = 20,
     .leadKeys = kNone, .leadBack = kLead300, .leadFwd = kLead300,
     .heightFlags = 0,
     .offsetX = 0, .height = 700, .offsetZ = -1500,
     .posDiv = 20, .heightDiv = 64,
     .xMin = -1800, .xMax = 1800, .zMin = -3800, .zMax = 800,
     .heightTable0 = kNoHeights, .heightTable1 = kNoHeights},
    // end
    {.flags = 0x200,
     .pitchMax = 63000, .pitchMin = 58000, .yawMax = 1500, .yawMin = 64000,
     .yawDiv = 50, .pitchDiv = 50,
     .yawKeys = kNone, .yawMaxTable = kNone, .yawMinTable = kNone,
     .pitchKeys = kGoalPitchKeys, .pitchMaxTable = kGoalPitchMax, .pitchMinTable = kGoalPitchMin,
     .boxA = kNoBox, .boxB = kNoBox,
     .highY = 160, .highTurn = 100,
     .highPitchMin = 32768, .highPitchMax = 63200, .highPitchDiv = 30, .highAim = kNoAim,
     .fastEnter = 50, .fastExit = 1, .fastYawMin = 61000, .fastYawMax = 3500, .fastYawDiv = 20,
     .leadKeys = kNone, .leadBack = kLead200, .leadFwd = kLead200,
     .heightFlags = 2,
     .offsetX = 0, .height = 700, .offsetZ = -1350,
     .posDiv = 20, .heightDiv = 64,
     .xMin = -1800, .xMax = 1800, .zMin = -3900, .zMax = 900,
     .heightTable0 = kGoalH, .heightTable1 = kGoalH},
    // stadium
    {.flags = 0x34600,
     .pitchMax = 62000, .pitchMin = 59500, .yawMax = 13500, .yawMin = 6000,
     .yawDiv = 50, .pitchDiv = 40,
     .yawKeys = kStadYawKeys, .yawMaxTable = kStadYawMax, .yawMinTable = kStadYawMin,
     .pitchKeys = kXKeys, .pitchMaxTable = kStadPitchMax, .pitchMinTable = kStadPitchMin,
     .boxA = {-2000, 1600, -3250, 3500}, .boxB = {-2000, 1000, -4000, 4000},
     .highY = 240, .highTurn = 100,
     .highPitchMin = 32768, .highPitchMax = 62200, .highPitchDiv = 25, .highAim = kNoAim,
     .fastEnter = 100, .fastExit = 5, .fastYawMin = 4500, .fastYawMax = 10500, .fastYawDiv = 20,
     .leadKeys = kNone, .leadBack = kLead200, .leadFwd = kLead200,
     .heightFlags = 0,
     .offsetX = 1000, .height = 700, .offsetZ = -1100,
     .posDiv = 32, .heightDiv = 64,
     .xMin = 0, .xMax = 2900, .zMin = -3450, .zMax = 1350,
     .heightTable0 = kNoHeights, .heightTable1 = kNoHeights},
    // shoulder
    {.flags = 0,
     .pitchMax = 63000, .pitchMin = 62000, .yawMax = 10500, .yawMin = 3000,
     .yawDiv = 50, .pitchDiv = 50,
     .yawKeys = kNone, .yawMaxTable = kNone, .yawMinTable = kNone,
     .pitchKeys = kNone, .pitchMaxTable = kNone, .pitchMinTable = kNone,
     .boxA = kNoBox, .boxB = kNoBox,
     .highY = 160, .highTurn = 100,
     .highPitchMin = 32768, .highPitchMax = 63500, .highPitchDiv = 30, .highAim = kNoAim,
     .fastEnter = 50, .fastExit = 1, .fastYawMin = 3000, .fastYawMax = 8200, .fastYawDiv = 20,
     .leadKeys = kNone, .leadBack = kLead150, .leadFwd = kLead150,
     .heightFlags = 0,
     .offsetX = 950, .height = 600, .offsetZ = -1650,
     .posDiv = 24, .heightDiv = 64,
     .xMin = -750, .xMax = 2750, .zMin = -3850, .zMax = 2450,
     .heightTable0 = kNoHeights, .heightTable1 = kNoHeights},
    // ball: never read; its divisors only keep a stray use harmless
    {.flags = 0,
     .pitchMax = 0, .pitchMin = 0, .yawMax = 0, .yawMin = 0,
     .yawDiv = 1, .pitchDiv = 1,
     .yawKeys = kNone, .yawMaxTable = kNone, .yawMinTable = kNone,
     .pitchKeys = kNone, .pitchMaxTable = kNone, .pitchMinTable = kNone,
     .boxA = kNoBox, .boxB = kNoBox,
     .highY = 0, .highTurn = 0,
     .highPitchMin = 0, .highPitchMax = 0, .highPitchDiv = 1, .highAim = kNoAim,
     .fastEnter = 0, .fastExit = 0, .fastYawMin = 0, .fastYawMax = 0, .fastYawDiv = 1,
     .leadKeys = kNone, .leadBack = kNone, .leadFwd = kNone,
     .heightFlags = 0,
     .offsetX = 0, .height = 0, .offsetZ = 0,
     .posDiv = 1, .heightDiv = 1,
     .xMin = 0, .xMax = 0, .zMin = 0, .zMax = 0,
     .heightTable0 = kNoHeights, .heightTable1 = kNoHeights},
    // tower
    {.flags = 0x6000,
     .pitchMax = 57500, .pitchMin = 56500, .yawMax = 17600, .yawMin = 15000,
     .yawDiv = 65, .pitchDiv = 50,
     .yawKeys = kNone, .yawMaxTable = kNone, .yawMinTable = kNone,
     .pitchKeys = kNone, .pitchMaxTable = kNone, .pitchMinTable = kNone,
     .boxA = kNoBox, .boxB = kNoBox,
     .highY = 200, .highTurn = 100,
     .highPitchMin = 49152, .highPitchMax = 58500, .highPitchDiv = 30, .highAim = kNoAim,
     .fastEnter = 150, .fastExit = 5, .fastYawMin = 13500, .fastYawMax = 19500, .fastYawDiv = 25,
     .leadKeys = kTowerLeadKeys, .leadBack = kLead500, .leadFwd = kLead500,
     .heightFlags = 0,
     .offsetX = 1600, .height = 1520, .offsetZ = 0,
     .posDiv = 24, .heightDiv = 64,
     .xMin = -150, .xMax = 3150, .zMin = -2550, .zMax = 2550,
     .heightTable0 = kNoHeights, .heightTable1 = kNoHeights}
}};
// clang-format on

} // namespace vd26::presentation
