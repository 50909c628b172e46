// The launchers every touch of the ball ends in: each places the ball where
// it is (a new path), works out the launch velocity, records who kicked it
// and starts the path.
#include <algorithm>
#include <cstdint>

#include "sim/ai/player_states.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/ball_detail.hpp"
#include "sim/ball/ball_tables.hpp"
#include "sim/ball/flight.hpp"
#include "sim/players/player.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ballx;

namespace {

// These are the default solver limits in 16.16: 30 units a tick of speed and 25 of vertical speed.
constexpr int32_t kSpeedCap = 30 * kOne;
constexpr int32_t kVyCap = 25 * kOne;

// An attribute byte held to the 0..19 range the kick tables cover.
int kickAttr(World const& w, int row, int id)
{
    // A row that is not a player has no attributes and reads 0.
    if (!isPlayerRow(row))
        return 0;
    return std::clamp(Player_attr(w, row, id), 0, 19);
}

// A non-player row records nothing. kickExtra is written after Ball_setKicker because that call
// resets it to 0.
void bookkeeping(World& w, int row, int kickClass, int extra)
{
    if (!isPlayerRow(row))
        return;
    Ball_setKicker(w, row, kickClass);
    w.ball.kickExtra = extra;
}

// Every launch starts a fresh path from where the ball is.
void place(World& w)
{
    // Every launcher restarts the path from the ball's current 16.16 position before it sets a
    // velocity.
    Ball_placeAt(w, w.ball.pos16, true, 0);
}

void launch(World& w, int ticks)
{
    BallState& b = w.ball;
    // Launches with whatever velocity and spin the ball state now holds, so each caller stores
    // both before calling.
    Ball_kick(w, b.velocity.x, b.velocity.y, b.velocity.z, b.spin, ticks);
}

void finishKick(World& w, int row, int kickClass)
{
    BallState& b = w.ball;
    // Clears bit 0x20, the bit Ball_takePossession sets from bit 0 of its flag. groundSpeed is the
    // octagonal length of the horizontal velocity.
    b.ballFlags &= ~0x20u;
    b.groundSpeed = octagonal(b.velocity.x, b.velocity.z);
    bookkeeping(w, row, kickClass, 0);
    launch(w, -1);
}

Vec3 fixedTarget(Vec3 const& t)
{
    return toFixed(t);
}

} // namespace

// Rows that are not players are ignored. The team is row / kTeamPlayers.
void Ball_setKicker(World& w, int row, int kickClass)
{
    if (!isPlayerRow(row))
        return;
    BallState& b = w.ball;
    const int team = row / kTeamPlayers;
    TeamState& own = w.teams[team];
    TeamState& opp = w.teams[1 - team];
    // An expected kicker survives only when this row is that kicker. The opponents lose their
    // receiver and one-touch player. The kicker's own team keeps its one-touch player only when
    // that player is this row or the designated receiver.
    if (b.expectedKicker != row)
        b.expectedKicker = -1;
    b.teamLastKicker[team] = row;
    b.lastKicker = row;
    opp.receiver = -1;
    oneTouchPlayer(opp) = -1;
    if (oneTouchPlayer(own) != row && oneTouchPlayer(own) != own.designatedReceiver)
        oneTouchPlayer(own) = -1;
    b.lastKickClass = kickClass;
    b.kickExtra = 0;
}

void Kick_volleyLimits(World const& w, int row, int* vyCap, int* speedCap)
{
    const BallState& b = w.ball;
    // s is the full speed, from ground speed and vertical speed, with the sum of squares held to
    // 32 bits before the root.
    const int64_t s = (b.groundSpeed == 0 && b.velocity.y == 0)
                          ? 0
                          : Math_sqrtFx(static_cast<uint32_t>(std::min<int64_t>(sq(b.groundSpeed) + sq(b.velocity.y), UINT32_MAX)));
    *vyCap = s < 1146899 ? 3 * kOne + mul(26214, s) : 10 * kOne;
    // The speed cap is a quarter of attribute 52 in whole units, plus 0.65 s, plus 5.5 units.
    // Example: attribute 12 with s = 10 units gives 3 + 6.5 + 5.5 = 15 units. Animations 243 and
    // 244 add 5 more.
    int64_t cap = (static_cast<int64_t>(kickAttr(w, row, 52) / 4) << 16) + mul(42598, s) + 0x58000;
    if (isPlayerRow(row)) {
        const int anim = Player_animId(w, row);
        if (anim == 243 || anim == 244)
            cap += 5 * kOne;
    }
    *speedCap = cap >= 1540097 ? 0x178000 : static_cast<int>(cap);
}

// A lob always clears the spin and starts from the ground. A ball in the air is first put down at
// the same x and z.
void Ball_kickLob(World& w, int row, OctDist const& d)
{
    BallState& b = w.ball;
    b.spin = 0;
    place(w);
    if (b.pos16.y > 0) {
        Vec3 ground = b.pos16;
        ground.y = 0;
        Ball_placeAt(w, ground, true, 0);
    }
    const Vec3 target{b.pos.x + d.dx, 0, b.pos.z + d.dz};
    // Distances up to 480 become a ground pass.
    if (d.dist <= 480) {
        // A ground pass arriving at 9.0 units a tick.
        const int64_t Q = b.flightWords[2];
        // The closed forms give the pass's time from flight words 2 and 3. h is 1 plus Q times a
        // quarter of the distance over 9 units, in 16.16. n is then a 16.16 tick count, truncated
        // for the solver and rounded for the bounce stamp.
        const int64_t h = (((Q * d.dist) >> 2) * 65536 / 0x90000) + 65536;
        const int64_t n = -static_cast<int64_t>(mul(b.flightWords[3], Flight_dragLog(static_cast<int>(std::min<int64_t>(h, INT32_MAX)))));
        Ball_solveGroundPass(w, b.pos16, fixedTarget(target), static_cast<int>(n >> 16), 50 * kOne, b.velocity);
        b.firstBounceStamp = static_cast<int32_t>((n + 0x8000) >> 16);
    } else {
        // Picks the first lob record whose reach covers the distance, or the last of the 12 when
        // none does.
        int i = 0;
        while (i < 11 && b.lobTable[i].reach < d.dist)
            ++i;
        const LobRecord& rec = b.lobTable[i];
        // Each record was flown with a horizontal speed of one unit, so H scales that speed to the
        // wanted distance. Example: a record that first rolls at 300 units and a distance of 450
        // give H = 1.5 units a tick.
        const int64_t H = rec.distance != 0 ? (static_cast<int64_t>(d.dist) << 32) / rec.distance : 0;
        int unit[4];
        Math_polarRecord(kOne, vectorAngle(d.dx, d.dz), unit);
        b.velocity = Vec3{mul(unit[1], H), rec.vy, mul(unit[2], H)};
        b.firstBounceStamp = rec.stamp;
        // Flag 0x80 tells groundBounce to keep the bounce stamp and landing point set here.
        b.ballFlags |= 0x80;
    }
    // The landing point is stored in whole units.
    b.landingPoint = target;
    finishKick(w, row, 2);
}

void Ball_kickWithVelocity(World& w, int row, Vec3 const& velocity, int spin, int kickClass, int extra)
{
    BallState& b = w.ball;
    place(w);
    b.velocity = velocity;
    b.spin = spin;
    b.ballFlags &= ~0x20u;
    b.groundSpeed = octagonal(velocity.x, velocity.z);
    bookkeeping(w, row, kickClass, extra);
    launch(w, -1);
}

// Only the velocity is solved here; spin and groundSpeed launch as they are.
void Ball_kickGroundPass(World& w, int row, Vec3 const& target, int ticks, int kickClass)
{
    BallState& b = w.ball;
    place(w);
    Ball_solveGroundPass(w, b.pos16, fixedTarget(target), ticks, kSpeedCap, b.velocity);
    bookkeeping(w, row, kickClass, 0);
    // The first bounce is taken to be the solver's tick count, and the landing point is the target
    // on the ground.
    b.firstBounceStamp = ticks;
    b.landingPoint = Vec3{target.x, 0, target.z};
    launch(w, -1);
}

void Ball_kickTimed(World& w, int row, Vec3 const& target, int ticks, int spin, int kickClass)
{
    BallState& b = w.ball;
    place(w);
    b.spin = spin;
    Ball_solveTimedFlight(w, b.pos16, fixedTarget(target), spin, ticks, b.velocity);
    bookkeeping(w, row, kickClass, 0);
    launch(w, -1);
}

void Ball_kickLofted(World& w, int row, Vec3 const& target, int spin, int early, int apexHeight, int kickClass)
{
    BallState& b = w.ball;
    place(w);
    b.spin = spin;
    // apexHeight comes in whole units; the solver takes 16.16.
    Ball_solveFlightToTarget(w, b.pos16, fixedTarget(target), spin, apexHeight << 16, early, kSpeedCap, kVyCap,
                             b.velocity);
    bookkeeping(w, row, kickClass, 0);
    launch(w, -1);
}

void Ball_kickDriven(World& w, int row, Vec3 const& target, int speed, int spin, int kickClass)
{
    BallState& b = w.ball;
    int speedCap = kSpeedCap;
    int vyCap = kVyCap;
    // Only a player's kick of class 4 gets the volley limits. The requested speed is then held to
    // the speed cap.
    if (isPlayerRow(row) && kickClass == 4)
        Kick_volleyLimits(w, row, &vyCap, &speedCap);
    place(w);
    b.spin = spin;
    Ball_solveFlightLowArc(w, b.pos16, fixedTarget(target), spin, std::min(speedCap, speed), vyCap, b.velocity);
    bookkeeping(w, row, kickClass, 0);
    launch(w, -1);
}

void Ball_kickToTarget(World& w, int row, OctDist const& d, int targetHeight, int apexHeight, int spin,
                       int kickClass)
{
    BallState& b = w.ball;
    // targetHeight is in whole units, like the offsets in d.
    const Vec3 target = toFixed(Vec3{b.pos.x + d.dx, targetHeight, b.pos.z + d.dz});
    int vyCap = kVyCap;
    int speedCap = kSpeedCap;
    if (isPlayerRow(row)) {
        if (kickClass == 4)
            Kick_volleyLimits(w, row, &vyCap, &speedCap);
        // A player's speed is also held to the kick-speed table entry for attribute 56, scaled
        // from whole units to 16.16.
        speedCap = std::min(speedCap, balltab::kMaxKickSpeed[kickAttr(w, row, 56)] << 16);
    }
    place(w);
    b.spin = spin;
    // A target 15 units away or closer leaves the ball with no velocity.
    if (d.dist > 15) {
        // Classes 2 and 14 are handed to Ball_kickLob, which places the ball again and records the
        // kick as class 2.
        if (kickClass == 2 || kickClass == 14) {
            Ball_kickLob(w, row, d);
            return;
        }
        // Without an apex height the low-arc solver picks the flight; otherwise the target solver
        // flies through that apex.
        if (apexHeight < 1)
            Ball_solveFlightLowArc(w, b.pos16, target, spin, speedCap, vyCap, b.velocity);
        else
            Ball_solveFlightToTarget(w, b.pos16, target, spin, apexHeight << 16, 0, speedCap, vyCap, b.velocity);
    } else {
        b.velocity = {};
    }
    finishKick(w, row, kickClass);
}

void Ball_stopDead(World& w)
{
    BallState& b = w.ball;
    place(w);
    b.ballFlags &= ~0x20u;
    b.spin = 0;
    b.velocity = {};
    b.groundSpeed = 0;
    Ball_kick(w, 0, 0, 0, 0, -1);
}

// The speed is taken from the velocity before the ball is placed again. u is the unit vector
// pointing back along the motion, and a ball with no speed leaves with none.
void Ball_reflectOffPlayer(World& w, int row, Vec3 const& normal, int factor, int extra)
{
    BallState& b = w.ball;
    b.ballFlags &= ~0x8u;
    const Vec3 v = b.velocity;
    const int32_t s = Math_sqrtFx(static_cast<uint32_t>(std::min<int64_t>(sq(v.x) + sq(v.y) + sq(v.z), UINT32_MAX)));
    Vec3 u{};
    int32_t S = 0;
    if (s != 0) {
        const auto unit = [s](int32_t c) { return static_cast<int32_t>(-static_cast<int64_t>(c) * 65536 / s); };
        u = {unit(v.x), unit(v.y), unit(v.z)};
        S = mul(factor, s);
    }
    place(w);
    const int64_t d = 2 * (static_cast<int64_t>(mul(u.x, normal.x)) + mul(u.y, normal.y) + mul(u.z, normal.z));
    // Mirrors -u about the normal and scales it by factor times the speed. Example: 10 units along
    // +x, normal (-1, 0, 0) and factor 0.5 give u = (-1, 0, 0) and d = 2. The new x is 5 × (-2 +
    // 1) = -5, so the ball comes back at half speed.
    b.velocity = Vec3{mul(S, mul(d, normal.x) - u.x), mul(S, mul(d, normal.y) - u.y), mul(S, mul(d, normal.z) - u.z)};
    bookkeeping(w, row, 0, extra);
    launch(w, -1);
}

void Ball_pushInDirection(World& w, int row, int heading10, int speed)
{
    BallState& b = w.ball;
    const Vec3 u = headingUnit(heading10);
    Vec3 at = b.pos16;
    int32_t vy;
    // A ball at 7 units or lower is put on the ground with no vertical speed. A higher one keeps
    // its vertical speed, held to within 6 units a tick.
    if (b.pos.y <= 7) {
        at.y = 0;
        vy = 0;
    } else {
        vy = std::clamp(b.velocity.y, -6 * kOne, 6 * kOne);
    }
    Ball_placeAt(w, at, true, 0);
    b.velocity = Vec3{mul(speed, u.x), vy, mul(speed, u.z)};
    b.groundSpeed = octagonal(b.velocity.x, b.velocity.z);
    bookkeeping(w, row, 2, 0);
    launch(w, 5);
}

} // namespace vd26::sim
