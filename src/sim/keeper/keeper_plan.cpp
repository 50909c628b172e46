// The dive delay of the save planning: how long a keeper waits before he
// commits, from the ball's spin and distance, his reading of shots and his
// team's goalkeeper level.
#include "sim/keeper/keeper_plan.hpp"

#include <algorithm>

#include "sim/ball/ball.hpp"
#include "sim/keeper/keeper_plan_detail.hpp"
#include "sim/players/player.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::keeper {

namespace {

constexpr int kShotReading = 53; // the goalkeeper attribute that shortens the wait

} // namespace

int32_t diveDelayFactor(World const& w, int team)
{
    const bool humans = w.teams[1 - (team & 1)].humanControllers > 0;
    switch (w.teams[team & 1].keeperLevel) {
    case 0: return humans ? 98304 : 65536;
    case 2: return humans ? 39321 : 45875;
    default: return 52428;
    }
}

int diveDelayDraw(World& w, int keeper)
{
    const BallState& b = w.ball;
    const PlayerState& p = w.players[static_cast<size_t>(keeper)];
    // The reading of the ball and the factor are 16.16 products whose
    // integer operand is taken up to 16.16 and back; the results are kept in
    // 32 bits, the products wrapping and the shifts arithmetic.
    const uint32_t spread = (static_cast<uint32_t>(b.spin) + 3276u) * static_cast<uint32_t>(p.ballDist);
    const int32_t y = static_cast<int32_t>(spread) >> 16;
    const int32_t lead = ((y < 0 ? -y : y) >> 4) - Player_attr(w, keeper, kShotReading) + 20;
    const uint32_t scaled = static_cast<uint32_t>(lead) * static_cast<uint32_t>(diveDelayFactor(w, keeper / kTeamPlayers));
    int32_t d = static_cast<int32_t>(scaled) >> 16;
    if (d < 0)
        return 0;
    int m = 10000;
    int ahead = 0;
    if (stampAhead(w, b.stampWoodwork, nullptr, &ahead))
        m = std::min(m, ahead);
    if (stampAhead(w, b.stampOut, nullptr, &ahead))
        m = std::min(m, ahead);
    d = std::min(d, std::clamp(m - 8, 0, 7));
    if (d <= 0)
        return 0;
    return static_cast<int>(Rng_step(w.rng) % static_cast<uint32_t>(d));
}

} // namespace vd26::sim::keeper
