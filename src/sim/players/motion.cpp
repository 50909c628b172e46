// Player motion: targets, placing, turning, speed and arrival.
#include "sim/players/motion.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "sim/anim/anim.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Turn class thresholds on the heading-to-facing gap, chosen by the current class so that classes
// stick. Starting from class 0, a gap of 150 stays in class 0. From class 1 the same gap gives
// class 1, because returning to class 0 needs 114 or less. From class 2 a gap above 398 keeps
// class 2, while the other classes need more than 455 to reach it.
struct TurnBounds {
    int low;
    int high;
};
constexpr TurnBounds kTurnClass[3] = {{171, 455}, {114, 455}, {114, 398}};
// Speed limits in 16.16 for each turn class: 12 units a tick in class 0 and 5 units in classes 1
// and 2.
constexpr int32_t kSpeedCap[3] = {12 << 16, 5 << 16, 5 << 16};

constexpr int32_t kSlowSpeed = 19660;   // 0.3 units a tick
constexpr int32_t kCrawlSpeed = 19659;  // at or below this a stop is immediate
constexpr int32_t kHeightOffset = 80 << 16;

// Differences of positions wrap as 32-bit words, whatever the positions.
int32_t diff32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

uint32_t magnitude(int64_t v)
{
    return static_cast<uint32_t>(v < 0 ? -v : v);
}

// Whether the component from the player to his target changed sides (or
// left zero while he moved) during the step.
bool passed(int before, int after, bool moved)
{
    // For example, before 5 and after -2 counts as passed. Before 0 counts only if the player
    // actually moved.
    if (before > 0)
        return after <= 0;
    if (before < 0)
        return after >= 0;
    return moved;
}

// Sets whole x and z, clears their fractions and rebuilds the 16.16 words to match. y is left
// alone.
void placeAt(PlayerState& p, int x, int z)
{
    p.pos.x = x;
    p.pos.z = z;
    p.posFrac[0] = 0;
    p.posFrac[2] = 0;
    p.posX16 = static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
    p.posZ16 = static_cast<int32_t>(static_cast<uint32_t>(z) << 16);
}

// The 16.16 position rebuilt from the integer position and its fraction.
int64_t fixedOf(int32_t whole, int32_t frac)
{
    return static_cast<int64_t>(whole) * 65536 + frac;
}

// value is truncated to 32 bits. The arithmetic shift floors the whole part, so -1.5 (-0x18000)
// gives whole -2 and fraction 0x8000.
void setFixedAxis(int32_t& whole, int32_t& frac, int32_t& fixed, int64_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    fixed = static_cast<int32_t>(v);
    whole = static_cast<int32_t>(v) >> 16;
    frac = static_cast<int32_t>(v & 0xFFFFu);
}

// Measures toward whichever target Motion_targetVec selects, main or alternate.
void refreshTargetVector(World& w, int row)
{
    PlayerState& p = w.players[row];
    const Vec3& t = Motion_targetVec(w, row);
    p.targetDX = diff32(t.x, p.pos.x);
    p.targetDZ = diff32(t.z, p.pos.z);
    p.targetDist = octDistance(p.targetDX, p.targetDZ);
}

void refreshBallCache(World& w, int row)
{
    PlayerState& p = w.players[row];
    p.ballDX = diff32(w.ball.pos.x, p.pos.x);
    p.ballDZ = diff32(w.ball.pos.z, p.pos.z);
    p.ballDist = octDistance(p.ballDX, p.ballDZ);
    p.ballAngle = atan2i(p.ballDX, p.ballDZ);
}

// Height is the animation root height less 80 units, held at 0 or above. posY16 is zeroed, not
// derived from the height.
void setHeight(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int64_t y = std::max<int64_t>(0, int64_t{Anim_rootHeight(w, row)} - kHeightOffset);
    p.pos.y = static_cast<int32_t>(y >> 16);
    p.posFrac[1] = static_cast<int32_t>(y & 0xFFFF);
    p.posY16 = 0;
}

void setPolar(PlayerState& p, int32_t speed, int heading)
{
    int out[4];
    Math_polarRecord(speed, heading, out);
    p.velocity = {out[0], out[1], out[2], out[3]};
}

// Splits the 16.16 x and z words back into whole and fraction. Clearing 0x4 drops the cached
// targetDir, so Motion_dirToTarget recomputes it.
void commitFixedPosition(PlayerState& p)
{
    setFixedAxis(p.pos.x, p.posFrac[0], p.posX16, p.posX16);
    setFixedAxis(p.pos.z, p.posFrac[2], p.posZ16, p.posZ16);
    p.motionFlags &= ~0x4;
}

int clampTurn(int t, int step)
{
    return t > step ? step : t < -step ? -step : t;
}

// The facing step and the turn classification that end every locomotion
// turn step.
TurnStep faceAndClassify(PlayerState& p, int t, int step, int remainder, bool large, bool turnFacing)
{
    // Facing moves toward t by at most step. The octant rounds to eighths, so facing 100 gives
    // octant (164 >> 7) & 7 = 1.
    if (turnFacing && t != 0) {
        p.facing = p.animFacing = signed10(p.facing + clampTurn(t, step));
        p.facingOctant = ((p.facing + 64) >> 7) & 7;
    }
    const int u = angleGap(p.heading, p.facing);
    const int cls = Motion_turnClassFor(u, p.turnClass);
    // Flag 0x2 marks class 1 with the heading on the negative side of the facing. A change of
    // class or of this flag sets 0x80 in moveFlagsHigh.
    const int flag2 = (cls == 1 && signed10(p.heading - p.facing) < 0) ? 0x2 : 0;
    if (cls != p.turnClass || flag2 != (p.motionFlags & 0x2))
        p.moveFlagsHigh |= 0x80;
    p.motionFlags = (p.motionFlags & ~0x2) | flag2;
    p.turnClass = cls;
    p.turnDelta = u;
    p.turnRemainder = remainder;
    return {large, remainder};
}

} // namespace

// Returns an angle in 1024ths of a turn, with (+x,+z) at 128, (+x,-z) at 384, (-x,+z) at -128 and
// (-x,-z) at -384. The zero vector returns 128. Otherwise the smaller magnitude over the larger,
// as a 32-bit fraction, indexes the octant table, rounded on the next bit, and the signs of dx and
// dz and which magnitude is larger place that angle in its octant.
int atan2i(int dx, int dz)
{
    const uint32_t a = magnitude(dx);
    const uint32_t b = magnitude(dz);
    if (a == b) {
        if (a == 0)
            return 128;
        // The exact diagonals.
        if (dz > 0)
            return dx > 0 ? 128 : -128;
        return dx > 0 ? 384 : -384;
    }
    const uint32_t lo = std::min(a, b);
    const uint32_t hi = std::max(a, b);
    const uint32_t r = static_cast<uint32_t>((static_cast<uint64_t>(lo) << 32) / hi);
    const int l = detail::kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
    if (dz >= 0)
        return dx >= 0 ? (b >= a ? l : 256 - l) : (b >= a ? -l : l - 256);
    return dx >= 0 ? (b >= a ? 512 - l : 256 + l) : (b >= a ? l - 512 : -256 - l);
}

// Approximates length as the sum of the magnitudes less half the smaller one: (3, 4) gives 7 - 1 =
// 6.
int octDistance(int dx, int dz)
{
    const uint32_t a = magnitude(dx);
    const uint32_t b = magnitude(dz);
    return static_cast<int>(a + b - (std::min(a, b) >> 1));
}

// The quarter table is read at i and at 256 - i, and bits 8 and 9 of the angle pick the quadrant's
// signs and the swap.
void sinCos10(int angle, int32_t& s, int32_t& c)
{
    const int i = angle & 255;
    const int32_t sv = detail::kSinQuarter[i];
    const int32_t cv = detail::kSinQuarter[256 - i];
    switch ((angle >> 8) & 3) {
    case 0: s = sv, c = cv; break;
    case 1: s = cv, c = -sv; break;
    case 2: s = -sv, c = -cv; break;
    default: s = -cv, c = sv; break;
    }
}

int signed10(int angle)
{
    return Math_signedAngle(angle);
}

// The unsigned shortest gap, from 0 to 512: 10 and 1000 are 34 apart.
int angleGap(int a, int b)
{
    const int d = (a - b) & 1023;
    return d > 512 ? 1024 - d : d;
}

// A 16.16 multiply rounded to the nearest unit.
int32_t scale16(int64_t d, int32_t s)
{
    return static_cast<int32_t>((d * s + 0x8000) >> 16);
}

int Motion_turnClassFor(int turn, int currentClass)
{
    const TurnBounds& t = kTurnClass[std::clamp(currentClass, 0, 2)];
    return turn <= t.low ? 0 : turn > t.high ? 2 : 1;
}

Vec3 const& Motion_targetVec(World const& w, int row)
{
    const PlayerState& p = w.players[row];
    return p.targetKind == 1 ? p.altTarget : p.target;
}

// The call is skipped only when the point is unchanged and flags 0x1 and 0x8 are both clear. An
// alternate target that is pending, or a warp, always forces the write, the switch back to the
// main target and a fresh target vector.
void Motion_setTarget(World& w, int row, Vec3 const& point)
{
    PlayerState& p = w.players[row];
    if ((p.motionFlags & 0x9) == 0 && point.x == p.target.x && point.z == p.target.z)
        return;
    p.target.x = point.x;
    p.target.z = point.z;
    p.motionFlags &= ~0xD;
    p.targetKind = 0;
    refreshTargetVector(w, row);
}

// Returns true when the player is already within 8 units. An alternate target that is still active
// at the same point returns false without any change.
bool Motion_setTargetAlt(World& w, int row, Vec3 const& point)
{
    PlayerState& p = w.players[row];
    if ((p.motionFlags & 0x1) != 0 && point.x == p.altTarget.x && point.z == p.altTarget.z)
        return false;
    p.altTarget.x = point.x;
    p.altTarget.z = point.z;
    p.motionFlags = (p.motionFlags & ~0x4) | 0x1;
    p.targetKind = 1;
    refreshTargetVector(w, row);
    return p.targetDist < 8;
}

// With a null pos the player stays where he is. Setting 0x8 forces Motion_setTarget to write the
// current position, so he stands on his target. Speed and both velocity components are zeroed, and
// the ball cache is rebuilt with no distance change to report.
void Motion_warpTo(World& w, int row, Vec3 const* pos, Vec3 const* faceTo)
{
    PlayerState& p = w.players[row];
    if (pos != nullptr)
        placeAt(p, pos->x, pos->z);
    p.motionFlags |= 0x8;
    const Vec3 here = p.pos;
    Motion_setTarget(w, row, here);
    if (faceTo != nullptr) {
        p.facing = p.heading = atan2i(diff32(faceTo->x, p.pos.x), diff32(faceTo->z, p.pos.z));
        p.turnDelta = p.turnClass = 0;
        p.facingOctant = ((p.facing + 64) >> 7) & 7;
    }
    Motion_updateHeadAim(w, row, pos != nullptr ? 1 : 0, 0);
    p.velocity.speed = p.velocity.x = p.velocity.z = 0;
    refreshBallCache(w, row);
    p.prevBallDist = p.ballDist;
}

// Unlike Motion_warpTo, this keeps the target and the velocity, and only recomputes the vectors
// from the new spot.
void Motion_snapTo(World& w, int row, Vec3 const& point)
{
    PlayerState& p = w.players[row];
    placeAt(p, point.x, point.z);
    p.motionFlags &= ~0x4;
    refreshTargetVector(w, row);
    refreshBallCache(w, row);
    p.prevBallDist = p.ballDist;
    Motion_updateHeadAim(w, row, 1, 0);
}

void Motion_init(World& w, int row, Vec3 const& point)
{
    PlayerState& p = w.players[row];
    // Every motion word from the 16.16 position through the arrival callback.
    constexpr size_t from = offsetof(PlayerState, posX16);
    constexpr size_t to = offsetof(PlayerState, arrivalCallback) + sizeof(int32_t);
    std::memset(reinterpret_cast<unsigned char*>(&p) + from, 0, to - from);
    placeAt(p, point.x, point.z);
    p.motionFlags = 0x8;
    const Vec3 here = p.pos;
    Motion_setTarget(w, row, here);
    p.facingOctant = 0;
    p.turnClass = 0;
    refreshBallCache(w, row);
    p.prevBallDist = p.ballDist;
}

// Within 8 units the current facing is returned. Otherwise the direction is computed once and kept
// until flag 0x4 is cleared.
int Motion_dirToTarget(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (p.targetDist < 8)
        return p.facing;
    if ((p.motionFlags & 0x4) == 0) {
        p.targetDir = atan2i(p.targetDX, p.targetDZ);
        p.motionFlags |= 0x4;
    }
    return p.targetDir;
}

// Estimates the whole units covered in ticks ticks when heading h. The goal speed m is the
// smallest of limit, the run or sprint speed and a turn class cap (12 when cap12 is set). Turning
// costs (speed >> 18) * (gap >> 5) ticks, so speed 8.0 with a 256 gap loses 16 ticks. r is the
// remaining time in 16.16.
int Motion_predictDistance(World const& w, int row, int limit, int h, int ticks, bool sprint, bool cap12)
{
    const PlayerState& p = w.players[row];
    const int64_t d = p.velocity.speed;
    int64_t m = std::min<int64_t>(limit, sprint ? p.sprintSpeed : p.runSpeed);
    m = std::min<int64_t>(m, cap12 ? kSpeedCap[0] : kSpeedCap[std::clamp(p.turnClass, 0, 2)]);
    const int turn = angleGap(p.heading, h);
    const int64_t r = (int64_t{ticks} - (d >> 18) * (turn >> 5)) * 65536;
    if (r <= 0)
        return 0;
    // Already at the goal speed: the distance is speed times time, and speeds below 1.0 give 0.
    if (m == d)
        return d > 0xFFFF ? static_cast<int>(((d * r) >> 16) >> 16) : 0;
    const int64_t accel = sprint ? p.accelSprint : p.accelRun;
    const int64_t inverse = sprint ? p.invAccelSprint : p.invAccelRun;
    // t is the time in 16.16 to reach m, from the inverse acceleration or the inverse
    // deceleration.
    const int64_t t = m > d ? (((m - d) * inverse + 0x8000) >> 16) : (((d - m) * p.invDecel + 0x8000) >> 16);
    // When the speed change takes all of the time, the distance is the average of the start speed
    // and the speed reached, times r.
    if (r <= t) {
        const int64_t v = m > d ? d + ((accel * r) >> 16) : d - ((int64_t{p.decel} * r) >> 16);
        if (d <= kCrawlSpeed && v <= kCrawlSpeed)
            return 0;
        return static_cast<int>(((((d + v) >> 1) * r) >> 16) >> 16);
    }
    if (d <= kCrawlSpeed && m <= kCrawlSpeed)
        return 0;
    // Otherwise the distance is the ramp area A plus cruising at m for the rest of the time. A
    // goal at crawl speed or below counts only the ramp.
    const int64_t A = ((((m + d) >> 1) * t) + 0x8000) >> 16;
    if (m <= kCrawlSpeed)
        return static_cast<int>(A >> 16);
    return static_cast<int>((A + (((r - t) * m + 0x8000) >> 16)) >> 16);
}

void Motion_applyTurnAndRootPos(World& w, int row, int ticks, bool commit)
{
    PlayerState& p = w.players[row];
    // dx and dz are how far the 16.16 words have moved past the committed whole-and-fraction
    // position.
    const int64_t dx = p.posX16 - fixedOf(p.pos.x, p.posFrac[0]);
    const int64_t dz = p.posZ16 - fixedOf(p.pos.z, p.posFrac[2]);
    const uint32_t f = static_cast<uint32_t>(octDistance(static_cast<int>(dx), static_cast<int>(dz)));
    // Commit mode only writes that movement into the whole and fraction words.
    if (commit) {
        if (dx != 0 || dz != 0)
            commitFixedPosition(p);
        return;
    }
    p.turnRemainder = 0;
    int h = p.animHeading;
    const int l = p.animFacing;
    p.turnDelta = angleGap(h, l);
    p.turnClass = Motion_turnClassFor(p.turnDelta, p.turnClass);
    // No ticks means no time to cover any distance in: speed 0.
    const int32_t u = ticks > 0 ? static_cast<int32_t>(std::min<uint32_t>(f / static_cast<uint32_t>(ticks),
                                                                          static_cast<uint32_t>(kSpeedCap[0])))
                                : 0;
    // With animFlags bit 0x1 set and the target more than 8 away, the heading steers toward the
    // target by at most ticks * (turnRate - whole speed + 14).
    if ((p.animFlags & 0x1) != 0 && p.targetDist > 8) {
        const int step = ticks * (p.turnRate - (u >> 16) + 14);
        h += clampTurn(signed10(Motion_dirToTarget(w, row) - h), std::max(step, 0));
    }
    p.facing = l;
    p.heading = signed10(h);
    p.facingOctant = ((l + 64) >> 7) & 7;
    // Velocity and position are only rewritten when the step moved the player.
    if (f != 0) {
        setPolar(p, u, p.heading);
        commitFixedPosition(p);
    }
    setHeight(w, row);
}

void Motion_setVelocity(World& w, int row, int speed, int heading)
{
    setPolar(w.players[row], speed, heading);
}

bool Motion_facingBall(World const& w, int row)
{
    const PlayerState& p = w.players[row];
    // Facing the ball means within 85, about 30 degrees.
    return angleGap(p.facing, p.ballAngle) <= 85;
}

bool Motion_turnSettled(World const& w, int row)
{
    const PlayerState& p = w.players[row];
    int g = p.wantedHeading;
    // While moveResult bit 0x1 is set and the player is faster than 0.3, the goal is limited to
    // 114 from the current heading.
    if ((p.moveResult & 0x1) != 0 && p.velocity.speed > kSlowSpeed)
        g = signed10(p.heading + clampTurn(signed10(g - p.heading), 114));
    // As angles: a wanted 512 (straight down -z, as the direction of a pure
    // -z vector reads) is the facing -512 the turn settles on, and a plain
    // compare would wait for it for ever.
    return signed10(g) == signed10(p.facing);
}

// The heading chases the direction to the target and the facing chases wantedHeading, or the
// heading itself under moveFlags 0x1. Below 0.3 units a tick the heading snaps. Otherwise it turns
// by a*(turnRate + 14 - whole speed): turnRate 20 at speed 6 gives 28 per tick. The returned large
// flag is what gates Motion_rootMotionStep's speed push.
TurnStep Motion_rootMotionPre(World& w, int row, int a)
{
    PlayerState& p = w.players[row];
    const bool slow = p.velocity.speed < kSlowSpeed;
    const bool halve = (p.moveFlags & 0x4) != 0;
    const int f = p.targetDist < 8 ? p.facing : Motion_dirToTarget(w, row);
    const int b = p.heading;
    const int facingStep = halve ? a * (p.turnRate + 14) / 2 : a * (p.turnRate + 14);

    // The heading is already on course, so only the facing turns. When slow, the leftover facing
    // turn is stored as the remainder.
    if (b == f) {
        int t;
        int remainder = 0;
        if ((p.moveFlags & 0x1) != 0 && !slow) {
            t = signed10(f - p.facing);
        } else {
            t = signed10(p.wantedHeading - p.facing);
            if (slow)
                remainder = t;
        }
        if (t == 0) {
            p.turnRemainder = 0;
            return {false, 0};
        }
        return faceAndClassify(p, t, facingStep, remainder, false, true);
    }
    if (slow) {
        p.heading = p.animHeading = f;
        const int t = signed10(p.wantedHeading - p.facing);
        return faceAndClassify(p, t, facingStep, t, false, t != 0);
    }

    // F is the positive-way gap from the heading to f. moveFlags 0x80 forces a positive turn and
    // 0x100 a negative one. Without either, a long positive way (F above 512) is chosen only when
    // F is 568 or less and wantedHeading lies in (0, 512]. A short positive way is kept when F is
    // 455 or less or wantedHeading lies in [0, 512].
    const int F = (f - b) & 1023;
    bool positive;
    const int wanted = (p.wantedHeading - b) & 1023;
    if (F > 512) {
        if ((p.moveFlags & 0x80) != 0)
            positive = true;
        else if ((p.moveFlags & 0x100) != 0)
            positive = false;
        else
            positive = F <= 568 && wanted >= 1 && wanted <= 512;
    } else {
        if ((p.moveFlags & 0x100) != 0 && F != 0)
            positive = false;
        else if ((p.moveFlags & 0x80) != 0)
            positive = true;
        else
            positive = F <= 455 || wanted <= 512;
    }
    const int G = positive ? F : F - 1024;
    const int c = p.turnRate + 14 - (p.velocity.speed >> 16);
    int I = a * c;
    int L;
    bool large = false;
    if (halve) {
        I = I < 4 ? 2 : I / 2;
        L = G > I ? I : G < -I ? -I : G;
    } else {
        L = G > I ? I : G < -I ? -I : G;
        // large marks a gap that overshoots the step by more than four per-tick rates. With c = 28
        // and a gap of 200, the overshoot is 172 > 112.
        large = G - I > 4 * c || -I - G > 4 * c;
    }
    p.heading = p.animHeading = signed10(b + L);
    const int t = (p.moveFlags & 0x1) != 0 ? signed10(p.heading - p.facing) : signed10(p.wantedHeading - p.facing);
    return faceAndClassify(p, t, facingStep, 0, large, t != 0);
}

// The target speed o depends first on arrival. Near the main target (under 160, no alternate
// pending) the player stops within 7 units, and otherwise ramps, e.g. distance 40 gives 40*2048 +
// 65536 = 2.25 units a tick. Beyond that he is pushed to speedCap, unless a large turn forbids it
// without moveFlags 0x2.
void Motion_rootMotionStep(World& w, int row, int a, bool large)
{
    PlayerState& p = w.players[row];
    const int32_t l = p.velocity.speed;
    const int32_t cap = p.speedCap;
    const bool mayPush = !large || (p.moveFlags & 0x2) != 0;

    int64_t o = 0;
    bool stop = false;
    bool decided = false;
    if ((p.motionFlags & 0x1) == 0 && p.targetDist < 160) {
        if (p.targetDist <= 7) {
            stop = decided = true;
        } else {
            o = int64_t{p.targetDist} * 2048 + 65536;
            if (o < cap) {
                decided = true;
                stop = !mayPush;
            }
        }
    }
    if (!decided) {
        if (mayPush && (l > kCrawlSpeed || cap >= kSlowSpeed))
            o = cap;
        else
            stop = true;
    }
    if (stop) {
        // At crawl speed a stop is immediate: the velocity is zeroed and the player does not move
        // this step.
        if (l <= kCrawlSpeed) {
            p.velocity.speed = p.velocity.x = p.velocity.z = 0;
            Anim_moveStep(w, row);
            setHeight(w, row);
            return;
        }
        o = 0;
    }

    // The moveFlags caps are 1.5 for 0x8, 4.0 for 0x10 and 6.5 for 0x20, and the first bit that is
    // set wins.
    if ((p.moveFlags & 0x8) != 0)
        o = std::min<int64_t>(o, 98304);
    else if ((p.moveFlags & 0x10) != 0)
        o = std::min<int64_t>(o, 4 << 16);
    else if ((p.moveFlags & 0x20) != 0)
        o = std::min<int64_t>(o, 425984);
    const bool sprint = (p.moveFlags & 0x100000) != 0;
    int64_t top = sprint ? p.sprintSpeed : p.runSpeed;
    const int64_t accel = sprint ? p.accelSprint : p.accelRun;
    if ((p.moveFlags & 0x40) != 0)
        top -= p.speedPenalty;
    int64_t v = std::min(top, o);
    const int64_t e = kSpeedCap[std::clamp(p.turnClass, 0, 2)];

    bool capped = true;
    // Under moveFlags 0x1 a turn past the class threshold drops the turn class cap when the speed
    // is under 2.5. At 2.5 or more, or at 6.0 or more on a small turn, moveResult 0x2 is raised.
    if ((p.moveFlags & 0x1) != 0) {
        if (angleGap(p.wantedHeading, p.heading) > kTurnClass[std::clamp(p.turnClass, 0, 2)].low) {
            if (v < 0x28000)
                capped = false;
            else
                p.moveResult |= 0x2;
        } else if (v >= 0x60000) {
            p.moveResult |= 0x2;
        }
    }
    if (capped && v > e) {
        if (l >= e)
            p.moveResult |= 0x2;
        v = e;
    }

    int64_t speed;
    int64_t D;
    // D is the step's distance in 16.16. When the new speed is reached within the step, the
    // weighted average (l + 3v) / 4 is used; otherwise the average of the start and end speeds is
    // used.
    if (v == l) {
        speed = v;
        D = int64_t{a} * v;
    } else if (v < l) {
        p.moveFlagsHigh |= 0x40;
        const int64_t n = l - int64_t{a} * p.decel;
        speed = std::max(n, v);
        D = n < v ? int64_t{a} * ((l + 3 * v) >> 2) : int64_t{a} * ((l + n) >> 1);
    } else {
        p.moveFlagsHigh |= 0x20;
        const int64_t n = l + int64_t{a} * accel;
        speed = std::min(v, n);
        D = v < n ? int64_t{a} * ((l + 3 * v) >> 2) : int64_t{a} * ((int64_t{a} * accel + 2 * int64_t{l}) >> 1);
    }

    setPolar(p, static_cast<int32_t>(speed), p.heading);
    Anim_moveStep(w, row);
    int32_t s, c;
    sinCos10(p.heading, s, c);
    // The player advances along his heading, with sine giving the x part and cosine the z part, in
    // the 16.16 words.
    setFixedAxis(p.pos.x, p.posFrac[0], p.posX16, fixedOf(p.pos.x, p.posFrac[0]) + ((D * s + 0x8000) >> 16));
    setFixedAxis(p.pos.z, p.posFrac[2], p.posZ16, fixedOf(p.pos.z, p.posFrac[2]) + ((D * c + 0x8000) >> 16));
    p.motionFlags &= ~0x4;
    setHeight(w, row);
}

void Motion_update(World& w, int row, int a)
{
    PlayerState& p = w.players[row];
    p.moveResult = 0;
    const int oldDX = p.targetDX;
    const int oldDZ = p.targetDZ;
    // Animation flag 0x8 selects the speed-driven path. The other path takes its movement and turn
    // from the animation step.
    if ((p.animFlags & 0x8) != 0) {
        const Vec3 before = p.pos;
        const bool large = (p.animFlags & 0x1) != 0 ? Motion_rootMotionPre(w, row, a).large : a != 0;
        Motion_rootMotionStep(w, row, a, large);
        refreshTargetVector(w, row);
        const bool moved = p.pos.x != before.x || p.pos.z != before.z;
        const bool altPending = (p.motionFlags & 0x1) != 0;
        // Arrival needs the target within 80 and both components to have crossed zero during the
        // step. A pending alternate target snaps the player onto it and reports 0x4; otherwise he
        // is warped onto the main target.
        if (p.targetDist < 80 && passed(oldDX, p.targetDX, moved) && passed(oldDZ, p.targetDZ, moved)) {
            if (altPending) {
                p.moveResult |= 0x4;
                p.motionFlags &= ~0x1;
                p.targetKind = 0;
                const Vec3 alt = p.altTarget;
                Motion_snapTo(w, row, alt);
            } else {
                const Vec3 target = p.target;
                Motion_warpTo(w, row, &target, nullptr);
            }
        } else if (p.targetDist <= 7 && altPending) {
            p.moveResult |= 0x4;
            p.motionFlags &= ~0x1;
            p.targetKind = 0;
        }
    } else {
        Anim_moveStep(w, row);
        Motion_applyTurnAndRootPos(w, row, a, false);
        refreshTargetVector(w, row);
    }
    // Bits of moveFlags in the mask 0x5010009 are copied into this tick's result.
    p.moveResult |= p.moveFlags & 0x5010009;
    if (p.arrivalCallback != 0)
        (void)Player_arrivalCallback(w, row, p.arrivalCallback);
    Motion_updateHeadAim(w, row, 0, 0);
    // The previous ball distance is saved before the refresh, so callers can compare the two.
    // Clearing 0x4 makes the next direction query recompute.
    p.prevBallDist = p.ballDist;
    refreshBallCache(w, row);
    p.motionFlags &= ~0x4;
}

int Motion_faceVector(World& w, int row, int dx, int dz)
{
    // A zero vector leaves wantedHeading unchanged and returns 0.
    if (dx == 0 && dz == 0)
        return 0;
    return w.players[row].wantedHeading = atan2i(dx, dz);
}

int Motion_facePoint(World& w, int row, Vec3 const& point)
{
    const PlayerState& p = w.players[row];
    return Motion_faceVector(w, row, diff32(point.x, p.pos.x), diff32(point.z, p.pos.z));
}

bool Player_arrivalCallback(World&, int, int)
{
    return false;
}

} // namespace vd26::sim
