#pragma once
// The goalkeeper move table's layout: fixed keys of the three byte-addressed
// tables, record offsets and the field offsets every reader uses.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

namespace keeper {

inline constexpr unsigned kTabABase = 0x5892A0;
inline constexpr unsigned kTabBBase = 0x59F440;
inline constexpr unsigned kTabBSize = 448;
inline constexpr unsigned kAsinBase = 0x5A04CC;
inline constexpr unsigned kAsinSize = 513;

inline constexpr int kFirstDive = 0x20C;
inline constexpr int kLastDive = 0x22F;
inline constexpr int kDiveCount = kLastDive - kFirstDive + 1;
inline constexpr int kFirstShot = 0x209;
inline constexpr int kShotCount = 3;
inline constexpr int kLowSaveState = 0x204;
inline constexpr int kRushState = 0x206;

// Offsets inside the table.
inline constexpr int kDiveOffset = 0;
inline constexpr int kDiveSize = 64;
inline constexpr int kShotOffset = 2304;
inline constexpr int kShotSize = 40;
inline constexpr int kLowOffset = 2424;
inline constexpr int kRushOffset = 2448;
inline constexpr int kTailOffset = 2484;

// Dive record fields.
namespace dive {
inline constexpr int clipA = 0, clipB = 4, contactTicks = 8, contactDist = 10, contactYawA = 12, contactYawB = 14,
                     contactHeight = 16, nextHeldA = 20, nextHeldB = 24, nextFreeA = 28, nextFreeB = 32, kind = 36,
                     cell15Mirror = 37, cell15 = 38, cell9Mirror = 39, cell9 = 40, extentA = 41, extentB = 43,
                     parryMin = 46, parryMax = 47, spare48 = 48, noHands = 52, standing = 56, nextState = 60;
}
// Shot record fields.
namespace shot {
inline constexpr int clip = 0, contactTicks = 4, contactDist = 6, contactYaw = 8, contactHeight = 10, minDepth = 12,
                     maxDepth = 14, extent = 16, parryMin = 19, parryMax = 20, spare21 = 21, checkOpponent = 24,
                     parry = 28, aimAtGoal = 32, nextState = 36;
}
// Low-save entry fields.
namespace low {
inline constexpr int clip = 0, contactTicks = 4, contactDist = 6, contactYaw = 8, contactHeight = 10, extent = 12,
                     parryMin = 15, parryMax = 16, nextState = 20;
}
// Rush record fields.
namespace rush {
inline constexpr int clipA = 0, clipB = 4, contactTicks = 8, contactDist = 10, contactYawA = 12, contactYawB = 14,
                     nextHeldA = 16, spare32 = 32;
}

// Table offset of a dive or shot record by its state id.
constexpr int diveRecord(int state) { return kDiveOffset + kDiveSize * (state - kFirstDive); }
constexpr int shotRecord(int state) { return kShotOffset + kShotSize * (state - kFirstShot); }

// Little-endian stores and loads on the table's bytes.
inline void put8(uint8_t* t, int at, int v) { t[at] = static_cast<uint8_t>(v); }
inline void put16(uint8_t* t, int at, int v)
{
    put8(t, at, v);
    put8(t, at + 1, v >> 8);
}
inline void put32(uint8_t* t, int at, int32_t v)
{
    put16(t, at, v);
    put16(t, at + 2, static_cast<int>(static_cast<uint32_t>(v) >> 16));
}
inline int32_t get32(uint8_t const* t, int at)
{
    return static_cast<int32_t>(t[at] | uint32_t{t[at + 1]} << 8 | uint32_t{t[at + 2]} << 16 |
                                uint32_t{t[at + 3]} << 24);
}

// Readers of the World's move table by table offset, in the forms the
// users take: a signed 16-bit field, a signed byte, a little-endian word.
int32_t tabI32(World const& w, int offset);
int tabI16(World const& w, int offset);
int tabU8(World const& w, int offset);

// The 16.16 sine and cosine of a 10-bit angle from the quarter-sine table.
struct SinCos {
    int32_t sin = 0;
    int32_t cos = 0;
};
SinCos sinCos(int angle);

} // namespace keeper
} // namespace vd26::sim
