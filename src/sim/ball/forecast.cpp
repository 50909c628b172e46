// Reading the forecast: ring slots by ticks ahead or by stamp, the markers
// match control asks about, and the predictions of position and velocity.
#include <cstdint>

#include "sim/ball/ball.hpp"
#include "sim/ball/ball_detail.hpp"
#include "sim/ball/flight.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ballx;

namespace {

// Reads the slot's position as stored, in 16.16. Callers that want whole units pass it through
// toInt.
Vec3 entryPos(BallState const& b, int slot)
{
    return Vec3{b.ring[slot].x, b.ring[slot].y, b.ring[slot].z};
}

// A stamp of -1 means the marker was never set. Otherwise the stamp counts while it is no more
// than pathSteps ticks beyond pathAge and its wrapped ring index, from ringHead, is not negative.
bool stampInForecast(BallState const& b, int stamp)
{
    if (stamp == -1)
        return false;
    const int64_t ahead = static_cast<int64_t>(stamp) - b.pathAge;
    return ahead <= b.pathSteps && wrapOnce(ahead + b.ringHead) >= 0;
}

// The end-of-path clamp: once the path comes to rest, a look further ahead
// reads the last integrated tick.
int clampToPathEnd(World const& w, int n)
{
    // The ball counts as at rest when the forecast has reached its rest tick, or when it lies on
    // the ground with zero velocity.
    const BallState& b = w.ball;
    const bool atRest = stampInForecast(b, b.stampRest) ||
                        (b.velocity.x == 0 && b.velocity.y == 0 && b.velocity.z == 0 && b.pos.y == 0);
    if (!atRest)
        return n;
    // last is the number of ticks from now to the final integrated entry, worked out in unsigned
    // arithmetic. Example: pathSteps 40, kickTick 100 and tickCount 120 give 19, so a request for
    // 30 ticks ahead reads tick 19. A negative difference wraps to a huge value, and n is then
    // kept.
    const uint32_t last = static_cast<uint32_t>(b.pathSteps) + static_cast<uint32_t>(b.kickTick) -
                          w.timing.tickCount - 1u;
    return last < static_cast<uint32_t>(n) ? static_cast<int>(last) : n;
}

// Makes sure n entries are ahead; false when they cannot be.
bool reach(World& w, int n, bool mayExtend)
{
    // Integrates only the shortfall. Ball_integrateTrajectory may stop at the free ring slots, so
    // the count is checked again after it.
    BallState& b = w.ball;
    if (b.ringAhead >= n)
        return true;
    if (n > kBallRingSize || !mayExtend)
        return false;
    Ball_integrateTrajectory(w, n - b.ringAhead);
    return b.ringAhead >= n;
}

// One tick ahead is ringHead's own slot. Example: with ringHead 5, n = 1 reads slot 5 and n = 3
// reads slot 7, both modulo the ring size.
int slotAhead(BallState const& b, int n)
{
    return (n + b.ringHead - 1) % kBallRingSize;
}

// Returns 2 when out holds a usable answer and 0 otherwise. With n = 0 the current whole-unit
// position comes back with 2. With a negative or unreachable n, out still receives the current
// position but the result is 0.
int predictPos(World& w, int n, bool mayExtend, Vec3* out)
{
    const BallState& b = w.ball;
    if (n < 1 || !reach(w, n, mayExtend)) {
        *out = b.pos;
        return n == 0 ? 2 : 0;
    }
    *out = toInt(entryPos(b, slotAhead(b, n)));
    return 2;
}

// The velocity is the 16.16 difference between two consecutive entries, or between the current
// 16.16 position and the first entry when n is 1. A negative n leaves out untouched.
int predictVel(World& w, int n, bool mayExtend, Vec3* out)
{
    const BallState& b = w.ball;
    if (n < 1) {
        if (n == 0)
            *out = b.velocity;
        return n == 0 ? 2 : 0;
    }
    if (!reach(w, n, mayExtend))
        return 0;
    const Vec3 to = entryPos(b, slotAhead(b, n));
    const Vec3 from = n == 1 ? b.pos16 : entryPos(b, slotAhead(b, n - 1));
    *out = Vec3{wrapSub(to.x, from.x), wrapSub(to.y, from.y), wrapSub(to.z, from.z)};
    return 2;
}

// The vertical step into tick n is the vertical speed. The closed forms then give the height
// reached Flight_timeFromVy(step) ticks after that entry, which is written to apex. When n < 1,
// apex is not written.
int predictVy(World& w, int n, bool mayExtend, int* apex)
{
    const BallState& b = w.ball;
    if (n < 1)
        return n == 0 ? 2 : 0;
    if (!reach(w, n, mayExtend))
        return 0;
    const int32_t y = b.ring[slotAhead(b, n)].y;
    const int32_t before = n == 1 ? b.pos16.y : b.ring[slotAhead(b, n - 1)].y;
    *apex = Flight_heightAt(y, Flight_timeFromVy(wrapSub(y, before)));
    return 2;
}

} // namespace

// Steps beyond the integrated path give -1.
int Ball_ringIndex(World const& w, int n)
{
    const BallState& b = w.ball;
    if (n > b.pathSteps)
        return -1;
    return wrapOnce(static_cast<int64_t>(b.ringHead) + n);
}

// The slot is the stamp modulo the ring size, so a stamp names an absolute step of the path.
// Stamps before pathAge, negative stamps and -1 are refused.
bool Ball_forecast(World const& w, int stamp, Vec3* pos, int* ahead, unsigned* flags)
{
    const BallState& b = w.ball;
    if (stamp == -1)
        return false;
    *ahead = stamp - b.pathAge;
    if (*ahead < 0 || stamp < 0)
        return false;
    const int slot = stamp % kBallRingSize;
    *pos = entryPos(b, slot);
    *flags = b.ring[slot].flags;
    return true;
}

bool Ball_forecastInt(World const& w, int stamp, Vec3* pos, int* ahead, unsigned* flags)
{
    if (!Ball_forecast(w, stamp, pos, ahead, flags))
        return false;
    *pos = toInt(*pos);
    return true;
}

// Marker 0 is the net, 1 the woodwork and 2 the goal area; any other value reads false.
bool Ball_markerInForecast(World const& w, int marker)
{
    const BallState& b = w.ball;
    switch (marker) {
    case 0:
        return stampInForecast(b, b.stampNet);
    case 1:
        return stampInForecast(b, b.stampWoodwork);
    case 2:
        return stampInForecast(b, b.stampGoalArea);
    default:
        return false;
    }
}

// The unsuffixed predictors hold a resting ball at its last integrated tick, while the Raw ones
// read exactly n ticks ahead.
int Ball_predictPos(World& w, int n, bool mayExtend, Vec3* out)
{
    return predictPos(w, clampToPathEnd(w, n), mayExtend, out);
}

int Ball_predictPosRaw(World& w, int n, bool mayExtend, Vec3* out)
{
    return predictPos(w, n, mayExtend, out);
}

int Ball_predictVel(World& w, int n, bool mayExtend, Vec3* out)
{
    return predictVel(w, clampToPathEnd(w, n), mayExtend, out);
}

int Ball_predictVelRaw(World& w, int n, bool mayExtend, Vec3* out)
{
    return predictVel(w, n, mayExtend, out);
}

int Ball_predictVy(World& w, int n, bool mayExtend, int* apex)
{
    return predictVy(w, clampToPathEnd(w, n), mayExtend, apex);
}

int Ball_predictVyRaw(World& w, int n, bool mayExtend, int* apex)
{
    return predictVy(w, n, mayExtend, apex);
}

// Returns the first stamp, in list order, greater than t, or -1 when there is none.
int Ball_firstStampAfter(short const* stamps, int count, int t)
{
    for (int i = 0; i < count; ++i)
        if (stamps[i] > t)
            return stamps[i];
    return -1;
}

} // namespace vd26::sim
