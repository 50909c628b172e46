#pragma once
// Helpers shared by the ball's sources; not part of the ball's interface.
#include <cstdint>

#include "sim/ai/team_words.hpp"
#include "sim/world/records_ball.hpp"
#include "sim/world/records_common.hpp"
#include "sim/world/records_team.hpp"

namespace vd26::sim {

struct World;

namespace ballx {

constexpr int32_t kOne = 0x10000;

// 16.16 product rounded to nearest (ties up), 64-bit intermediate,
// arithmetic shift; the result wraps to 32 bits.
inline int32_t mul(int64_t a, int64_t b)
{
    return static_cast<int32_t>((a * b + 0x8000) >> 16);
}

// Square of a 16.16 value, rounded.
inline int64_t sq(int32_t v)
{
    return (static_cast<int64_t>(v) * v + 0x8000) >> 16;
}

inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t absv(int32_t v)
{
    return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
}

// max + min / 2 of the magnitudes: the ground speed and octagonal lengths.
inline int32_t octagonal(int32_t a, int32_t b)
{
    const uint32_t x = static_cast<uint32_t>(absv(a));
    const uint32_t z = static_cast<uint32_t>(absv(b));
    return static_cast<int32_t>(x > z ? x + (z >> 1) : z + (x >> 1));
}

inline Vec3 toInt(Vec3 const& v)
{
    return {v.x >> 16, v.y >> 16, v.z >> 16};
}

inline Vec3 toFixed(Vec3 const& v)
{
    return {static_cast<int32_t>(static_cast<uint32_t>(v.x) << 16),
            static_cast<int32_t>(static_cast<uint32_t>(v.y) << 16),
            static_cast<int32_t>(static_cast<uint32_t>(v.z) << 16)};
}

// A ring position "wrapped once": 180..359 become 0..179; anything still
// outside the ring is -1, so no reader indexes past it.
inline int wrapOnce(int64_t slot)
{
    if (slot >= kBallRingSize)
        slot -= kBallRingSize;
    return slot >= 0 && slot < kBallRingSize ? static_cast<int>(slot) : -1;
}

// The unit vector (x, z) of a 10-bit heading from the quarter-sine table,
// without interpolation.
Vec3 headingUnit(int heading10);

// The 10-bit direction of (dx, dz), 0 = +z, 256 = +x, -511..512.
int vectorAngle(int32_t dx, int32_t dz);

// Starts a new path at pos16 with the given velocity and spin; false when
// the velocity is zero (the path is at rest and nothing is integrated).
bool newPath(World& w, Vec3 const& velocity, int32_t spin);

// Integrates `count` more entries after the last one (count <= ringFree);
// without the general step the velocity is kept as it is (dribble-follow).
void integrateEntries(World& w, int count, bool generalStep);

// Moves the integration position on by one tick of the integration
// velocity, keeping the previous position and the absolute words.
void advanceFlight(BallState& b);

// The collision step of one integrated tick (used by the dribble-follow
// integration as well as the general one).
void collideStep(World& w, BallEntry& entry);

inline bool isPlayerRow(int row)
{
    return row >= 0 && row < kRefereeRow;
}

// When the last kick was a goalkeeper's (class 4) nobody handles the ball
// any more; otherwise a goalkeeper who held it over 60 ticks marks his team.
void keeperHandlingRule(World& w, int row);

// Team words that the possession code keeps under the team AI's names.
inline int32_t& oneTouchPlayer(TeamState& t) { return ai::oneTouchPlayer(t); }
inline int32_t& keeperHandling(TeamState& t) { return ai::keeperHandling(t); }

} // namespace ballx
} // namespace vd26::sim
