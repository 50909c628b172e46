// The broadcast camera's tuning, copied exactly from the game.
#include "presentation/match/camera.hpp"

namespace vd26::presentation {

namespace exe {
constinit const std::array<int16_t, 8> kCamFov = {3200, 3264, 3264, 2700, 3264, 2176, 2752, 3900};
} // namespace exe

namespace {

// Keys.
constexpr int32_t kTeleYawKeys[] = {-2000, 2000};
constexpr int32_t kStadYawKeys[] = {-2000, -750, 750, 2000};
constexpr int32_t kXKeys[] = {-1000, -500, 500, 1000};
constexpr int32_t kGoalPitchKeys[] = {-1500, -500, 500, 1000};
constexpr int32_t kLeadKeys[] = {-1750, -250, 250, 1750};
constexpr int32_t kTowerLeadKeys[] = {-1750, -250, 250};

// Yaw limits.
constexpr int32_t kTeleYawMax[] = {16768, 18768, 24576};
constexpr int32_t kTeleYawMin[] = {8192, 14000, 15500};
constexpr int32_t kStadYawMax[] = {12250, 12000, 11750, 11500, 11250};
constexpr int32_t kStadYawMin[] = {7000, 7000, 7000, 7000, 7000};

// Pitch limits.
constexpr int32_t kTelePitchMax[] = {60900, 61050, 61200, 61350, 61500};
constexpr int32_t kTelePitchMin[] = {60500, 60700, 60900, 61100, 61300};
constexpr int32_t kSidePitchMax[] = {61750, 61750, 61750, 61750, 61750};
constexpr int32_t kSidePitchMin[] = {61400, 61400, 61400, 61400, 61400};
constexpr int32_t kActionPitchMax[] = {61500, 61500, 61500, 61500, 61500};
constexpr int32_t kActionPitchMin[] = {60000, 60000, 60000, 60000, 60000};
constexpr int32_t kGoalPitchMax[] = {63000, 63000, 63000, 62000, 62000};
constexpr int32_t kGoalPitchMin[] = {59700, 59700, 59700, 59700, 59700};
constexpr int32_t kStadPitchMax[] = {61500, 61500, 61500, 61500, 61500};
constexpr int32_t kStadPitchMin[] = {59000, 59400, 59800, 61000, 61000};

// Leads of the aim ahead of a focus player. The single-entry tables go with
// an empty key table, which always picks entry 0.
constexpr int32_t kTeleLead0[] = {100, 100, 200, 300, 300};
constexpr int32_t kTeleLead1[] = {300, 300, 200, 100, 100};
constexpr int32_t kLead100[] = {100, 100, 100, 100, 100};
constexpr int32_t kLead150[] = {150};
constexpr int32_t kLead200[] = {200};
constexpr int32_t kLead300[] = {300};
constexpr int32_t kLead500[] = {500, 500, 500, 500};

// Height tables: {x offset, height, key}.
constexpr HeightKey kTeleH0[] = {{0, 800, -3000},  {0, 800, -1750},  {0, 800, -1000},
                                 {150, 800, 1000}, {300, 800, 1750}, {300, 800, 3000}};
constexpr HeightKey kTeleH1[] = {{300, 800, -3000}, {300, 800, -1750}, {150, 800, -1000},
                                 {0, 800, 1000},    {0, 800, 1750},    {0, 800, 3000}};
constexpr HeightKey kSideH0[] = {{0, 450, -3000}, {0, 450, -1250}, {0, 450, -800},
                                 {0, 450, 800},   {0, 450, 1250},  {0, 450, 3000}};
constexpr HeightKey kSideH1[] = {{0, 450, -3000}, {0, 450, -1250}, {0, 450, -800},
                                 {0, 450, 800},   {0, 450, 1250},  {0, 450, 3000}};
constexpr HeightKey kGoalH[] = {{0, 700, -4150}, {0, 700, -2000}, {0, 700, -1400}, {0, 700, -300}, {0, 700, 700}};

constexpr std::span<const int32_t> kNone;
constexpr std::span<const HeightKey> kNoHeights;
constexpr std::array<int32_t, 4> kNoBox{};
constexpr std::array<int32_t, 3> kNoAim{};

} // namespace

// clang-format off
constinit const std::array<ModeRecord, 8> kModes = {{
    // tele
    {0x14600, 62500, 61900, 24576, 8192, 50, 48,
     kTeleYawKeys, kTeleYawMax, kTeleYawMin, kXKeys, kTelePitchMax, kTelePitchMin,
     kNoBox, {-2000, 2000, 3000, 3500},
     240, 100, 59500, 62000, 30, {0, -100, 0},
     100, 5, 13000, 20000, 20,
     kLeadKeys, kTeleLead0, kTeleLead1,
     2, 1700, 650, 0, 24, 64, 50, 3350, -2500, 2500,
     kTeleH0, kTeleH1},
    // sideline
    {0x4200, 63000, 58000, 19200, 14000, 40, 30,
     kNone, kNone, kNone, kXKeys, kSidePitchMax, kSidePitchMin,
     kNoBox, kNoBox,
     100, 100, 32768, 63500, 30, {0, -75, 0},
     50, 1, 12000, 21000, 20,
     kLeadKeys, kLead100, kLead100,
     2, 1200, 550, 0, 20, 64, -200, 2800, -2700, 2700,
     kSideH0, kSideH1},
    // action
    {0x200, 62000, 60000, 1000, 64500, 50, 50,
     kNone, kNone, kNone, kXKeys, kActionPitchMax, kActionPitchMin,
     kNoBox, kNoBox,
     240, 100, 32768, 62500, 40, kNoAim,
     100, 5, 62000, 3000, 20,
     kNone, kLead300, kLead300,
     0, 0, 700, -1500, 20, 64, -1800, 1800, -3800, 800,
     kNoHeights, kNoHeights},
    // end
    {0x200, 63000, 58000, 1500, 64000, 50, 50,
     kNone, kNone, kNone, kGoalPitchKeys, kGoalPitchMax, kGoalPitchMin,
     kNoBox, kNoBox,
     160, 100, 32768, 63200, 30, kNoAim,
     50, 1, 61000, 3500, 20,
     kNone, kLead200, kLead200,
     2, 0, 700, -1350, 20, 64, -1800, 1800, -3900, 900,
     kGoalH, kGoalH},
    // stadium
    {0x34600, 62000, 59500, 13500, 6000, 50, 40,
     kStadYawKeys, kStadYawMax, kStadYawMin, kXKeys, kStadPitchMax, kStadPitchMin,
     {-2000, 1600, -3250, 3500}, {-2000, 1000, -4000, 4000},
     240, 100, 32768, 62200, 25, kNoAim,
     100, 5, 4500, 10500, 20,
     kNone, kLead200, kLead200,
     0, 1000, 700, -1100, 32, 64, 0, 2900, -3450, 1350,
     kNoHeights, kNoHeights},
    // shoulder
    {0, 63000, 62000, 10500, 3000, 50, 50,
     kNone, kNone, kNone, kNone, kNone, kNone,
     kNoBox, kNoBox,
     160, 100, 32768, 63500, 30, kNoAim,
     50, 1, 3000, 8200, 20,
     kNone, kLead150, kLead150,
     0, 950, 600, -1650, 24, 64, -750, 2750, -3850, 2450,
     kNoHeights, kNoHeights},
    // ball: never read; its divisors only keep a stray use harmless
    {0, 0, 0, 0, 0, 1, 1,
     kNone, kNone, kNone, kNone, kNone, kNone,
     kNoBox, kNoBox,
     0, 0, 0, 0, 1, kNoAim,
     0, 0, 0, 0, 1,
     kNone, kNone, kNone,
     0, 0, 0, 0, 1, 1, 0, 0, 0, 0,
     kNoHeights, kNoHeights},
    // tower
    {0x6000, 57500, 56500, 17600, 15000, 65, 50,
     kNone, kNone, kNone, kNone, kNone, kNone,
     kNoBox, kNoBox,
     200, 100, 49152, 58500, 30, kNoAim,
     150, 5, 13500, 19500, 25,
     kTowerLeadKeys, kLead500, kLead500,
     0, 1600, 1520, 0, 24, 64, -150, 3150, -2550, 2550,
     kNoHeights, kNoHeights},
}};
// clang-format on

} // namespace vd26::presentation
