#pragma once
// A World with two teams (match_fixture.hpp) whose ball is set up for the
// default surface and placed at the centre spot, and small readers of its
// forecast ring.
#include <memory>
#include <vector>

#include "sim/ball/ball.hpp"
#include "sim/match_fixture.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::testing {

constexpr int32_t kFx = 65536;
constexpr int kHL = 2544; // half length of the size-2 pitch
constexpr int kHW = 1824;

inline std::unique_ptr<World> makeBallWorld(uint16_t rules = 3)
{
    auto w = makeMatchWorld();
    w->options.rules = rules;
    w->timing.tickCount = 1000;
    Ball_init(*w); // the surface, the flight tables and the net bounds
    Ball_placeAt(*w, Vec3{}, false, 0);
    return w;
}

// The ring entries of the current path in stamp order (only valid while
// nothing has been consumed).
inline std::vector<BallEntry> pathEntries(World const& w)
{
    std::vector<BallEntry> out;
    for (int i = 0; i < w.ball.ringAhead; ++i)
        out.push_back(w.ball.ring[(w.ball.ringHead + i) % kBallRingSize]);
    return out;
}

// 16.16 product as the ball rounds it.
inline int32_t mul16(int64_t a, int64_t b)
{
    return static_cast<int32_t>((a * b + 0x8000) >> 16);
}

} // namespace vd26::sim::testing
