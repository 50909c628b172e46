// The ball's physics: one integrated tick of the forecast with its
// collisions against the ground, the goal frame, the nets, the walls of the
// walled mode and the boards round the pitch. All 16.16; every product is
// rounded with a 64-bit intermediate unless a comment says otherwise.
#include <algorithm>
#include <cstdint>

#include "sim/ball/ball.hpp"
#include "sim/ball/ball_detail.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ballx;

namespace {

constexpr int32_t fx(int v) { return v * kOne; }

// Each in-air tick subtracts this from the vertical speed. kDrag and kSpinDecay are the same
// values Ball_buildLobTable passes to its table builders.
constexpr int32_t kGravity = 0x2F5C;
constexpr int32_t kDrag = 0xEB;
constexpr int32_t kSpinDecay = 0xF9DB;
// kNoContact is larger than kOne, so any real contact fraction from a face test beats it.
constexpr int32_t kNoContact = 65537; // a fraction beyond any step
// These are the eight net-face bits respond sets, 0x10000 through 0x800000.
constexpr uint32_t kNetCodes = 0xFF0000;

enum Contact : int {
    kNone = 0,
    kPost = 1,
    kBar = 2,
    kSideWall = 3,
    kEndWall = 4,
    kRoofInside = 5,
    kSideInside = 6,
    kBackInside = 7,
    kRoofAbove = 8,
    kSideOutside = 9,
    kBackOutside = 10,
};

// The goal frame of this pitch, all 16.16.
struct Frame {
    int32_t hl;      // half length
    int32_t hw;      // half width
    // From Ball_buildNetBounds: entries 0 and 2 are the top of the back offset outward and inward,
    // and entries 3 and 1 the bottom offset outward and inward.
    int32_t nb[4];   // net-back bounds
};

Frame frameOf(World const& w)
{
    Frame f{fx(w.pitch.halfLength), fx(w.pitch.halfWidth), {}};
    for (int i = 0; i < 4; ++i)
        f.nb[i] = w.ball.netBackBounds[i];
    return f;
}

// Zero counts as negative.
int sign(int32_t v) { return v > 0 ? 1 : -1; }

// Returns from + s × (to - from), with s a 16.16 fraction of the step.
int32_t lerp(int32_t from, int32_t to, int32_t s)
{
    return wrapAdd(from, mul(s, wrapSub(to, from)));
}

Vec3 pointAt(Vec3 const& from, Vec3 const& to, int32_t s)
{
    return {lerp(from.x, to.x, s), lerp(from.y, to.y, s), lerp(from.z, to.z, s)};
}

// The collision tests compare these absolute words, so every change to flightPos must refresh
// them.
void refreshAbs(BallState& b)
{
    b.flightAbsX = absv(b.flightPos.x);
    b.flightAbsZ = absv(b.flightPos.z);
    b.flightPrevAbsX = absv(b.flightPrevPos.x);
    b.flightPrevAbsZ = absv(b.flightPrevPos.z);
}

// Fraction of the step a -> b at which the coordinate reaches `plane`; only
// when the motion across it exceeds one unit or the start lies within half
// the motion of it (so the division is never by zero).
bool planeFraction(int32_t a, int32_t b, int32_t plane, int64_t* s)
{
    // Example: a step from 0 to 2 units across a plane at 1 unit gives s = 0x8000, half the step.
    const int64_t d = static_cast<int64_t>(b) - a;
    const int64_t gap = static_cast<int64_t>(plane) - a;
    const int64_t ad = d < 0 ? -d : d;
    const int64_t ag = gap < 0 ? -gap : gap;
    if (!(ad > kOne || ag < ad / 2))
        return false;
    *s = gap * 65536 / d;
    return true;
}

// A fraction counts when it is not negative and is smaller than the best contact so far.
bool beats(int64_t s, int const* t)
{
    return s >= 0 && s < *t;
}

// The face tests: s is the fraction of from -> to at which the ball meets
// the face. With apply false they only report a crossing within [0, *t);
// with apply true they also check the face's extent and store s.
bool netRoof(World const& w, Vec3 const& from, Vec3 const& to, int* t, bool apply)
{
    // The roof is the plane at height 145. Its extent is within 226 units of the centre line,
    // between the goal line and the inner top of the back.
    const Frame f = frameOf(w);
    int64_t s;
    if (!planeFraction(from.y, to.y, fx(145), &s) || !beats(s, t))
        return false;
    if (!apply)
        return true;
    const Vec3 p = pointAt(from, to, static_cast<int32_t>(s));
    if (!(absv(p.x) < fx(226) && f.hl < absv(p.z) && absv(p.z) < f.nb[2]))
        return false;
    *t = static_cast<int>(s);
    return true;
}

// Depth correction of a side face: how much the sloping back shortens it at
// the height fraction r.
int32_t sideCorrection(int32_t r, int32_t bottom, int32_t top)
{
    // r is the contact height as a fraction of the face height. Below 0 there is no correction,
    // above 1 the full difference applies, and in between it is linear. Example: r = 0.5 and a
    // 40-unit difference cut the face by 20.
    if (r < 0)
        return 0;
    if (r > kOne)
        return bottom - top;
    return mul(r, bottom) - mul(r, top);
}

bool netSideAt(World const& w, Vec3 const& from, Vec3 const& to, int* t, bool apply, int32_t faceX,
               int32_t height, bool outer)
{
    const Frame f = frameOf(w);
    int64_t s;
    // The face tested is on the side the step ends on.
    if (!planeFraction(from.x, to.x, to.x > 0 ? faceX : -faceX, &s) || !beats(s, t))
        return false;
    if (!apply)
        return true;
    const Vec3 p = pointAt(from, to, static_cast<int32_t>(s));
    const int32_t r = static_cast<int32_t>(static_cast<int64_t>(p.y) * 65536 / height);
    const int32_t az = absv(p.z);
    // The outer face reaches to the outer bottom bound less the correction, with almost 8 units to
    // spare. The inner face stops short of the inner bottom bound less the correction.
    if (outer) {
        const int32_t c = sideCorrection(r, f.nb[3], f.nb[0]);
        if (!(f.hl < az && static_cast<int64_t>(az) <= static_cast<int64_t>(f.nb[3]) - c + 0x7FFFF))
            return false;
    } else {
        const int32_t c = sideCorrection(r, f.nb[1], f.nb[2]);
        if (!(f.hl < az && static_cast<int64_t>(az) < static_cast<int64_t>(f.nb[1]) - c))
            return false;
    }
    *t = static_cast<int>(s);
    return true;
}

bool netSide(World const& w, Vec3 const& from, Vec3 const& to, int* t, bool apply)
{
    return netSideAt(w, from, to, t, apply, fx(226), fx(145), false);
}

bool netOuterSide(World const& w, Vec3 const& from, Vec3 const& to, int* t, bool apply)
{
    return netSideAt(w, from, to, t, apply, fx(236), fx(155), true);
}

bool netBack(World const& w, Vec3 const& from, Vec3 const& to, int* t, bool apply)
{
    const Frame f = frameOf(w);
    const int64_t sigma = to.z > 0 ? 1 : -1;
    // The back is the plane through height 0 at the inner bottom bound and height 145 at the inner
    // top bound; m is its change in z over those 145 units. Solving z(s) × 145 = σ nb[1] × 145 + m
    // × y(s) for s gives num / den.
    const int64_t m = (static_cast<int64_t>(f.nb[2]) - f.nb[1]) * sigma;
    const int64_t r = fx(145);
    // The products with r are truncated, not rounded.
    const int64_t den = ((m * (static_cast<int64_t>(to.y) - from.y) + 0x8000) >> 16) -
                        (((static_cast<int64_t>(to.z) - from.z) * r) >> 16);
    // A zero denominator means the step runs parallel to the back.
    if (den == 0)
        return false;
    const int64_t num = ((m * -static_cast<int64_t>(from.y) + 0x8000) >> 16) -
                        (((sigma * f.nb[1] - from.z) * r) >> 16);
    const int64_t s = num * 65536 / den;
    if (!beats(s, t))
        return false;
    if (!apply)
        return true;
    const Vec3 p = pointAt(from, to, static_cast<int32_t>(s));
    const int32_t az = absv(p.z);
    // Equal bounds mean an upright back, and then the z check is skipped.
    if (!(absv(p.x) < fx(226) && ((f.nb[2] <= az && az <= f.nb[1]) || f.nb[1] == f.nb[2])))
        return false;
    *t = static_cast<int>(s);
    return true;
}

// -(v / 4), rounded.
int32_t quarterBack(int32_t v)
{
    return -mul(v, 0x4000);
}

// The regions come from respond: 1 is the roof, 2 and 3 the sides and 4 the back. Velocity that
// still pushes outward past a face is sent back at a quarter of its size.
void netDamp(World& w)
{
    BallState& b = w.ball;
    const Frame f = frameOf(w);
    Vec3& v = b.flightVel;
    const Vec3& p = b.flightPos;
    const auto xCheck = [&] {
        if (absv(p.x) >= fx(226) && v.x != 0 && (v.x > 0) == (p.x > 0))
            v.x = quarterBack(v.x);
    };
    const auto backCheck = [&] {
        if (absv(p.z) >= f.nb[2] && v.z != 0 && (v.z > 0) == (p.z > 0))
            v.z = quarterBack(v.z);
    };
    switch (b.netRegion) {
    case 1:
        xCheck();
        backCheck();
        break;
    case 2:
    case 3:
        if (b.flightPrevPos.y >= fx(145) && v.y > 0)
            v.y = quarterBack(v.y);
        backCheck();
        break;
    case 4:
        xCheck();
        break;
    default:
        break;
    }
}

// The cylinder test of a post or the bar: does the step (d from the previous
// position, p the axis from there) come within 8 units of the axis? Only a
// ball moving toward the axis meets it, and only where the step itself
// passes closest, or ends inside: the line of motion alone would also catch
// a ball already leaving the post, pulling it back and halving its speed on
// every tick until it stopped there.
bool cylinderSolve(int32_t dx, int32_t dz, int32_t px, int32_t pz)
{
    // The radius is 8 units, so the limit is 64 square units in 16.16. along is the projection of
    // the axis offset on the step, and a value of zero or less means the ball is moving away.
    const int64_t d2 = sq(dx) + sq(dz);
    const int64_t along = int64_t{mul(dx, px)} + mul(dz, pz);
    if (along <= 0)
        return false;
    if (along >= d2) {
        // The closest approach lies beyond the step: does it end inside?
        const int32_t ex = wrapSub(px, dx);
        const int32_t ez = wrapSub(pz, dz);
        return sq(ex) + sq(ez) <= int64_t{64} << 16;
    }
    const int64_t cross = static_cast<int64_t>(mul(dx, pz)) - mul(px, dz);
    const int64_t crossSq = (cross * (cross >> 16) + 0x8000) >> 16;
    // Uses the squared distance from the axis to the line of motion, cross² / d², against 64
    // without dividing. The square of the cross product is truncated on one factor.
    return 64 * d2 - crossSq >= 0;
}

// This is the same reflection as Ball_reflectOffPlayer, applied to the integration velocity. A
// ball with no speed stays stopped.
void reflect(BallState& b, Vec3 const& n, int32_t factor)
{
    Vec3& v = b.flightVel;
    const uint32_t s2 = static_cast<uint32_t>(sq(v.x) + sq(v.y) + sq(v.z));
    const int32_t speed = Math_sqrtFx(s2);
    if (speed == 0) {
        v = {};
        return;
    }
    const int32_t g = mul(factor, speed);
    const auto unit = [&](int32_t c) {
        return static_cast<int32_t>(-static_cast<int64_t>(c) * 65536 / speed);
    };
    const Vec3 u{unit(v.x), unit(v.y), unit(v.z)};
    const int32_t d = 2 * (mul(n.x, u.x) + mul(n.y, u.y) + mul(n.z, u.z));
    v = {mul(g, mul(d, n.x) - u.x), mul(g, mul(d, n.y) - u.y), mul(g, mul(d, n.z) - u.z)};
}

void setStamp(int16_t& stamp, int value)
{
    // Only the first event of a path is stamped; later calls leave it alone.
    if (stamp == -1)
        stamp = static_cast<int16_t>(value);
}

// The first net contact of a path: the entry is marked out of play with the
// contact, and a goal against the kicker's opponents is remembered.
void firstNetContact(World& w, BallEntry& e, int stamp)
{
    BallState& b = w.ball;
    // The contact is refused when the net was already met, when the boards were hit at or before
    // this step, or when the ball went out more than 9 ticks earlier. Flag 0x10 in 0x30 is the
    // out-of-play bit collideStep sets.
    if (b.stampNet != -1)
        return;
    if (b.stampBoards != -1 && b.stampBoards <= stamp)
        return;
    if (b.stampOut != -1 && stamp - b.stampOut > 9)
        return;
    e.flags |= 0x30;
    b.stampNet = static_cast<int16_t>(stamp);
    const int kicker = b.lastKicker;
    // Only rows below kRefereeRow count as kickers. The goal bit 0x4 is set when the team's
    // direction does not agree with the end the ball is at.
    if (kicker >= 0 && kicker < kRefereeRow && (w.teams[kicker / kTeamPlayers].direction != 0) != (b.flightPos.z > 0))
        b.ballFlags |= 0x4;
}

// Where the net pulls a ball that met a side face: a little behind the
// point of contact, kept between the goal line and the back.
int32_t sideAnchorZ(Frame const& f, int32_t pz, int32_t vz)
{
    // The anchor is 7.5 steps of vz beyond the contact. Example: contact 10 units past the goal
    // line with vz = 2 puts it 25 units past. It is then held 2 units inside the inner bottom
    // bound, or 2 units beyond the goal line.
    int32_t z = wrapAdd(pz, mul(vz, 0x78000));
    const int s = pz > 0 ? 1 : -1;
    if (absv(z) > f.nb[1])
        z = s * (f.nb[1] - fx(2));
    else if (absv(z) < f.hl)
        z = s * (f.hl + fx(2));
    return z;
}

void holdAt(BallState& b, Vec3 const& anchor, Vec3 const& landing)
{
    b.netAnchor = anchor;
    // The anchor stays in 16.16; the landing point is stored in whole units.
    b.landingPoint = toInt(landing);
}

// Speed (16.16 units a tick) below which a ball bouncing on the top of the
// bar is taken to lie on it, and at which it then rolls off.
constexpr int32_t kBarRollOff = 0x8000;

void respond(World& w, BallEntry& e, int kind, int t, int stamp)
{
    BallState& b = w.ball;
    const Frame f = frameOf(w);
    const Vec3 prev = b.flightPrevPos;
    const Vec3 cur = b.flightPos;
    // P is the contact point at fraction t. The woodwork tests always give t = 0, so for them P is
    // the previous position.
    const Vec3 P = pointAt(prev, cur, t);
    const bool side = (cur.z > 0) == (cur.x > 0);
    Vec3& v = b.flightVel;
    // The posts and the bar lie on an axis 3 units inside the goal line at this end.
    const int32_t axisZ = sign(cur.z) * (f.hl - fx(3));
    switch (kind) {
    case kPost: {
        setStamp(b.stampWoodwork, stamp);
        e.flags |= 0x1000;
        // a is the direction from the post axis at x = ±231 to the contact, and in is the reversed
        // incoming direction. 2a - in mirrors in about a, so the ball leaves as if reflected off
        // the post surface. Horizontal speed and vertical speed are both halved, rounding up.
        const int a = Math_atan2_16(P.x - sign(cur.x) * fx(231), P.z - axisZ);
        const int in = Math_atan2_16(prev.x - cur.x, prev.z - cur.z);
        int s;
        int c;
        Math_sinCos16(2 * a - in, &s, &c);
        const int32_t speed = Math_sqrtFx(static_cast<uint32_t>(sq(v.x) + sq(v.z)));
        b.flightPos = P;
        v.y = (v.y + 1) >> 1;
        v.x = mul((speed + 1) >> 1, s);
        v.z = mul((speed + 1) >> 1, c);
        refreshAbs(b);
        break;
    }
    case kBar: {
        // The bar axis is at height 150. The bar reflects in the y-z plane and keeps three
        // quarters of the sideways speed.
        const int a = Math_atan2_16(P.y - fx(150), P.z - axisZ);
        const int in = Math_atan2_16(prev.y - cur.y, prev.z - cur.z);
        int s;
        int c;
        Math_sinCos16(2 * a - in, &s, &c);
        const int32_t speed = Math_sqrtFx(static_cast<uint32_t>(sq(v.y) + sq(v.z)));
        b.flightPos = P;
        v.x = mul(v.x, 0xC000);
        v.y = mul((speed + 1) >> 1, s);
        v.z = mul((speed + 1) >> 1, c);
        // A ball come to rest on top of the bar would be put back on it and
        // lose half its speed on every step for ever, the bar hit again each
        // time: once the step before was already on the bar and the rebound
        // is this slow, it rolls off on the side it lies (into the field from
        // straight above the bar), clear of the bar, and falls.
        const bool resting = (b.prevEntryFlags & 0x2000) != 0 && P.y > fx(150) && speed < kBarRollOff;
        if (resting) {
            const int32_t side = P.z == axisZ ? -sign(axisZ) : sign(P.z - axisZ);
            b.flightPos.z = axisZ + side * fx(16);
            v.y = 0;
            v.z = side * kBarRollOff;
        }
        e.flags |= 0x2000;
        setStamp(b.stampWoodwork, stamp);
        refreshAbs(b);
        break;
    }
    case kSideWall:
    case kEndWall: {
        // The wall reverses one component at three quarters. Example: 8 units becomes -6.
        e.flags |= 0x8000;
        int32_t& c = kind == kSideWall ? v.x : v.z;
        const int32_t old = c;
        c = -mul(old, 0xC000);
        // With ball flag 0x40, a component faster than about 6.67 units comes back at exactly 5
        // units.
        if ((b.ballFlags & 0x40) != 0) {
            if (old > 436907)
                c = -fx(5);
            else if (old < -436907)
                c = fx(5);
        }
        b.flightPos = P;
        refreshAbs(b);
        break;
    }
    case kRoofInside:
        // The roof holds the ball from inside over an anchor on the ground below the contact, with
        // vertical speed cleared.
        b.netEntry = prev;
        v.y = 0;
        firstNetContact(w, e, stamp);
        e.flags |= 0x1010000;
        holdAt(b, Vec3{P.x, 0, P.z}, Vec3{P.x, 0, P.z});
        b.netMode = 2;
        b.netRegion = 1;
        netDamp(w);
        break;
    case kSideInside: {
        b.netEntry = prev;
        // A side contact counts as the first net contact only when both positions are short of the
        // inner top of the back. Region 3 is where x and z share a sign, and region 2 the other
        // side.
        if (absv(cur.z) < f.nb[2] && absv(prev.z) < f.nb[2])
            firstNetContact(w, e, stamp);
        e.flags |= side ? 0x1040000 : 0x1020000;
        b.netRegion = side ? 3 : 2;
        b.netMode = 2;
        const int32_t z = sideAnchorZ(f, P.z, v.z);
        holdAt(b, Vec3{P.x, 0, z}, Vec3{P.x, 0, z});
        netDamp(w);
        break;
    }
    case kBackInside: {
        b.netEntry = prev;
        firstNetContact(w, e, stamp);
        e.flags |= 0x1080000;
        b.netMode = 2;
        b.netRegion = 4;
        // The anchor is moved 5 steps of vx along the back. Past the posts' 226 units it is set
        // back to 210 on that side.
        int32_t x = wrapAdd(P.x, static_cast<int32_t>(5u * static_cast<uint32_t>(v.x)));
        if (absv(x) > fx(226))
            x = (v.x > 0 ? 1 : -1) * fx(226 - 16);
        holdAt(b, Vec3{x, 0, P.z}, Vec3{x, 0, P.z});
        netDamp(w);
        break;
    }
    case kRoofAbove: {
        // The outside faces never call firstNetContact, so a ball held on the outside does not
        // mark the net stamp or the goal bit.
        b.netEntry = prev;
        e.flags |= 0x1100000;
        const Vec3 anchor{P.x, P.y - fx(6), P.z};
        holdAt(b, anchor, anchor);
        b.netMode = 2;
        b.netRegion = 5;
        break;
    }
    case kSideOutside: {
        b.netEntry = prev;
        e.flags |= side ? 0x1400000 : 0x1200000;
        b.netRegion = side ? 7 : 6;
        b.netMode = 2;
        const int32_t z = sideAnchorZ(f, P.z, v.z);
        holdAt(b, Vec3{P.x, 0, z}, Vec3{P.x, 0, z});
        break;
    }
    case kBackOutside: {
        b.netEntry = prev;
        e.flags |= 0x1800000;
        b.netMode = 2;
        b.netRegion = 8;
        const Vec3 anchor{P.x, 0, sign(P.z) * f.nb[3]};
        holdAt(b, anchor, anchor);
        break;
    }
    default:
        break;
    }
}

// A crossing is any step from below m to m or above, or from above m to m or below. The shared
// marker list keeps up to 8 stamps: every descent, and rises only after stamp 20. Each height
// keeps up to 8 of its own, and the descent position is recorded only for a descent among the
// first two crossings of that height.
void heightMarker(World& w, BallEntry& e, int stamp, int height, int16_t* list, int16_t& count,
                  int32_t& descentStamp, Vec3& descentPos, uint32_t bit)
{
    BallState& b = w.ball;
    const int32_t m = fx(height);
    const int32_t from = b.flightPrevPos.y;
    const int32_t to = b.flightPos.y;
    const bool descent = from > m && to <= m;
    if (!descent && !(from < m && to >= m))
        return;
    e.flags |= 0x8000000 | bit;
    if (b.markerListCount < 8 && (descent || stamp > 20))
        b.markerList[b.markerListCount++] = static_cast<int16_t>(stamp);
    const int index = count;
    if (count < 8)
        list[count++] = static_cast<int16_t>(stamp);
    if (descent && index < 2) {
        descentPos = toInt(b.flightPos);
        descentStamp = stamp;
    }
}

void groundBounce(World& w, BallEntry& e, int stamp)
{
    BallState& b = w.ball;
    e.flags |= 0x40;
    b.flightPos.y = 0;
    // Up to 12 bounces are kept.
    if (b.bounceCount < 12)
        b.bounceStamps[b.bounceCount++] = static_cast<int16_t>(stamp);
    if (b.stampFirstBounce == -1) {
        b.stampFirstBounce = static_cast<int16_t>(stamp);
        // The landing point is recorded at the first bounce only, unless a lob set it before
        // launch with flag 0x80.
        if ((b.ballFlags & 0x80) == 0) {
            b.firstBounceStamp = stamp;
            b.landingPoint = Vec3{b.flightPos.x >> 16, 0, b.flightPos.z >> 16};
            b.landingDx = b.landingPoint.x - b.pos.x;
            b.landingDz = b.landingPoint.z - b.pos.z;
            b.landingDist = octagonal(b.landingDx, b.landingDz);
        }
    }
    Vec3& v = b.flightVel;
    v.x = mul(v.x, b.bounceRetain);
    v.z = mul(v.z, b.bounceRetain);
    const int32_t vy = mul(v.y, b.restitution);
    // A bounce survives only when the scaled vertical speed is below -0xBFFF. Slower ones end at
    // zero, which puts the ball into the rolling branch of ballGeneralStep.
    v.y = vy < -0xBFFF ? -vy : 0;
}

// Posts and bars: the ball is put back to its previous position (t = 0).
void woodwork(World& w, int* t, int* kind)
{
    const BallState& b = w.ball;
    const Frame f = frameOf(w);
    const Vec3& prev = b.flightPrevPos;
    const Vec3& cur = b.flightPos;
    const int32_t ax = b.flightAbsX, az = b.flightAbsZ, pax = b.flightPrevAbsX, paz = b.flightPrevAbsZ;
    // The woodwork is tested only when one of the two positions lies in the band from 13 units in
    // front of the goal line to 7 beyond it, and within 241 units of the centre line.
    const bool nearLine = !(az < f.hl - fx(13) && paz < f.hl - fx(13)) && !(az > f.hl + fx(7) && paz > f.hl + fx(7));
    if (!nearLine || !(ax <= fx(241) || pax <= fx(241)))
        return;
    const int32_t axisZ = sign(cur.z) * (f.hl - fx(3));
    const int32_t dx = wrapSub(cur.x, prev.x), dy = wrapSub(cur.y, prev.y), dz = wrapSub(cur.z, prev.z);
    // The post test needs the ball at 221 units or wider and at bar height or below, with
    // horizontal motion. The bar test follows, and with t already 0 it cannot displace a post hit.
    if ((ax >= fx(221) || pax >= fx(221)) && (cur.y <= fx(150) || prev.y <= fx(150)) && (dx != 0 || dz != 0)) {
        const int32_t px = sign(cur.x) * fx(231) - prev.x;
        if (cylinderSolve(dx, dz, px, axisZ - prev.z) && *t > 0) {
            *kind = kPost;
            *t = 0;
        }
    }
    if ((cur.y >= fx(145) || prev.y >= fx(145)) && (cur.y <= fx(165) || prev.y <= fx(165)) && (dy != 0 || dz != 0)) {
        if (cylinderSolve(dy, dz, fx(150) - prev.y, axisZ - prev.z) && *t > 0) {
            *kind = kBar;
            *t = 0;
        }
    }
}

void netFromInside(World& w, BallEntry& e, int stamp, int* t, int* kind)
{
    BallState& b = w.ball;
    const Frame f = frameOf(w);
    const Vec3 prev = b.flightPrevPos;
    const Vec3 cur = b.flightPos;
    // Only steps that start inside the goal box, under the roof and within the inner bottom bound,
    // are tested from inside.
    if (!(b.flightPrevAbsX <= fx(258) && b.flightPrevAbsZ <= f.nb[1] && prev.y <= fx(145)))
        return;
    // The back is tested only once the net has been met, during the goal show, or from a step that
    // starts less than 5 units past the goal line.
    if (b.flightAbsZ >= f.nb[2] &&
        (b.stampNet != -1 || w.match.phase == kPhaseGoalShow || b.flightPrevAbsZ < f.hl + fx(5)) &&
        netBack(w, prev, cur, t, true))
        *kind = kBackInside;
    if (b.flightAbsZ >= f.hl) {
        if (b.flightAbsX >= fx(226) && netSide(w, prev, cur, t, true))
            *kind = kSideInside;
        if (cur.y >= fx(145) && netRoof(w, prev, cur, t, true))
            *kind = kRoofInside;
    }
    const int32_t line = f.hl + fx(5);
    if (b.flightPrevAbsZ <= line && line < b.flightAbsZ) {
        const int64_t s = (static_cast<int64_t>(line) - b.flightPrevAbsZ) * 65536 /
                          (static_cast<int64_t>(b.flightAbsZ) - b.flightPrevAbsZ);
        if (s < *t) {
            const Vec3 p = pointAt(prev, cur, static_cast<int32_t>(s));
            if (absv(p.x) <= fx(226) && p.y <= fx(145))
                firstNetContact(w, e, stamp);
        }
    }
}

void netFromOutside(World& w, int* t, int* kind)
{
    const BallState& b = w.ball;
    const Frame f = frameOf(w);
    const Vec3 prev = b.flightPrevPos;
    const Vec3 cur = b.flightPos;
    // The outside tests run only when the step reaches the region between the goal line and the
    // outer bottom bound.
    if (!((b.flightAbsZ >= f.hl || b.flightPrevAbsZ >= f.hl) && (b.flightAbsZ <= f.nb[3] || b.flightPrevAbsZ <= f.nb[3])))
        return;
    // A step entirely above height 155 passes over the net. A step wholly outside 236 units is
    // skipped, unless it starts outside and ends inside.
    const bool bothAbove = cur.y > fx(155) && prev.y > fx(155);
    if (b.flightAbsX <= fx(236)) {
        if (bothAbove)
            return;
        if (b.flightAbsZ >= f.hl && netOuterSide(w, prev, cur, t, true))
            *kind = kSideOutside;
    } else if (b.flightPrevAbsX > fx(236) || bothAbove) {
        return;
    }
    const int64_t dy = static_cast<int64_t>(cur.y) - prev.y;
    if (dy != 0) {
        // The outer roof is the plane at 155, between 236 units each side and from the goal line
        // to the outer top bound.
        const int64_t s = (static_cast<int64_t>(fx(155)) - prev.y) * 65536 / dy;
        if (beats(s, t)) {
            const Vec3 p = pointAt(prev, cur, static_cast<int32_t>(s));
            if (absv(p.x) < fx(236) && f.hl < absv(p.z) && absv(p.z) < f.nb[0]) {
                *kind = kRoofAbove;
                *t = static_cast<int>(s);
            }
        }
    }
    if (b.flightAbsZ > f.nb[3])
        return;
    if (netBack(w, prev, cur, t, true))
        *kind = kBackOutside;
}

void boards(World& w, int stamp)
{
    BallState& b = w.ball;
    const Vec3 prev = b.flightPrevPos;
    const Vec3 cur = b.flightPos;
    // Boards are tested only for steps that move along both x and z, with one end at 100 units
    // high or lower.
    if (cur.x == prev.x || cur.z == prev.z || !(prev.y <= fx(100) || cur.y <= fx(100)))
        return;
    int32_t c;
    int32_t pc;
    int32_t board;
    Vec3 normal;
    // The end boards are at 3220 units along z and the side boards at 2400 along x. Each is met
    // only by a ball moving further out. The normal leans up from the inward horizontal.
    if ((cur.z < -fx(3220) && cur.z < prev.z) || (cur.z > fx(3220) && cur.z > prev.z)) {
        c = cur.z, pc = prev.z, board = fx(3220);
        normal = {0, 0x578D, cur.z > 0 ? -0xF0A3 : 0xF0A3};
    } else if ((cur.x < -fx(2400) && cur.x < prev.x) || (cur.x > fx(2400) && cur.x > prev.x)) {
        c = cur.x, pc = prev.x, board = fx(2400);
        normal = {cur.x > 0 ? -0xF0A3 : 0xF0A3, 0x578D, 0};
    } else {
        return;
    }
    const int64_t den = static_cast<int64_t>(absv(c)) - absv(pc);
    if (den == 0)
        return;
    const int64_t n = (static_cast<int64_t>(absv(c)) - board) * 65536 / den;
    // A fraction beyond the step means no contact. Otherwise the ball keeps 0x9999 of its speed
    // and is set on the line of the step.
    if (n > kOne)
        return;
    reflect(b, normal, 0x9999);
    b.flightPos = pointAt(prev, cur, static_cast<int32_t>(n));
    setStamp(b.stampBoards, stamp);
}

void ballGeneralStep(World& w, BallEntry& e, int stamp, bool forceAir)
{
    BallState& b = w.ball;
    Vec3& v = b.flightVel;
    const Vec3 old = v;
    // The ground branch applies to a ball lying on the ground with no vertical speed, unless
    // forceAir is set.
    if (!forceAir && b.flightPos.y == 0 && v.y == 0) {
        if (v.x != 0 || v.z != 0) {
            e.flags |= 0x4000000;
            setStamp(b.stampRolling, stamp);
            v.x = mul(v.x, b.rollFriction);
            v.z = mul(v.z, b.rollFriction);
            // A plain 32-bit unsigned sum of squares of the 16.16 words.
            const uint32_t ux = static_cast<uint32_t>(v.x);
            const uint32_t uz = static_cast<uint32_t>(v.z);
            // The ball stops when both components are under 0x1999 and their plain 32-bit sum of
            // squares is under the threshold.
            if (absv(v.x) < 0x1999 && absv(v.z) < 0x1999 && ux * ux + uz * uz < 0x28F3D71u)
                v.x = v.z = 0;
        } else {
            // The rest stamp is rewritten on every resting tick, so it holds the latest one. Flag
            // 0x1 is set only outside the net.
            b.stampRest = static_cast<int16_t>(stamp);
            if (b.netMode == 0)
                b.flightFlags |= 0x1;
        }
    } else {
        v.x -= mul(v.x, kDrag);
        v.y -= mul(v.y, kDrag);
        v.z -= mul(v.z, kDrag);
        int32_t& s = b.flightSpin;
        if (s != 0) {
            const bool strong = (w.options.rules & 0x400) != 0;
            // Spin turns the velocity by an amount proportional to the other component. Rules bit
            // 0x400 raises the factor 32 times.
            const int64_t k = strong ? 320000 : 10000;
            const int32_t c = mul(v.z, s);
            v.x = wrapAdd(v.x, mul(c, k));
            v.z = wrapSub(v.z, mul(mul(v.x, s), k));
            // The strong curl draws once for every in-air tick with spin,
            // at integration time: the draws happen at the kick or top-up.
            if (strong && (Rng_step(w.rng) & 0xF) == 0)
                s = -s;
            s = mul(s, kSpinDecay);
        }
        v.y -= kGravity;
    }
    // The stop stamps mark each tick a horizontal component reaches or crosses zero.
    if ((old.x > 0 && v.x <= 0) || (old.x < 0 && v.x >= 0))
        b.stampVxStop = static_cast<int16_t>(stamp);
    if ((old.z > 0 && v.z <= 0) || (old.z < 0 && v.z >= 0))
        b.stampVzStop = static_cast<int16_t>(stamp);
    // The first tick with vertical speed at or below zero after a rise is an apex. Up to 12 are
    // kept, and the first sets nextApexHeight in whole units.
    if (v.y <= 0) {
        if (old.y > 0) {
            e.flags |= 0x2000200;
            if (b.apexCount < 12) {
                if (b.apexCount == 0)
                    b.nextApexHeight = b.flightPos.y >> 16;
                b.apexStamps[b.apexCount++] = static_cast<int16_t>(stamp);
            }
        } else {
            e.flags |= 0x200;
        }
    }
}

// Whether a ball held in the net is still behind the face that holds it.
bool stillHeld(World const& w)
{
    // Tests whether the segment from a point inside the goal, 16 units up and 16 units in front of
    // the inner top bound, to the ball still crosses the face that holds it. With apply false only
    // the plane crossing is checked.
    const BallState& b = w.ball;
    const Frame f = frameOf(w);
    const Vec3& pos = b.flightPos;
    const int zs = b.netEntry.z > 0 ? 1 : -1;
    Vec3 from{0, fx(16), zs * (f.nb[2] - fx(16))};
    int t = kNoContact;
    switch (b.netRegion) {
    case 1:
        return netRoof(w, from, pos, &t, false);
    case 2:
    case 3:
        return netSide(w, from, pos, &t, false);
    case 4:
        // More than 16 units past the inner bottom bound still counts as held.
        if (static_cast<int64_t>(absv(pos.z)) > static_cast<int64_t>(f.nb[1]) + 0xFFFFF)
            return true;
        from.y = std::min(pos.y, fx(129));
        return netBack(w, from, pos, &t, false);
    case 5:
        return pos.y < fx(155);
    case 6:
    case 7:
        from.x = (b.netEntry.x > 0 ? 1 : -1) * fx(236 + 16);
        return netOuterSide(w, from, pos, &t, false);
    case 8:
        from.z = zs * (f.nb[3] + fx(16));
        return netBack(w, from, pos, &t, false);
    default:
        return true;
    }
}

// On the roof: a fast ball is thrown up, otherwise the roof may sag under
// it. Returns true when the ball goes straight to the in-air step.
bool onRoof(World& w)
{
    BallState& b = w.ball;
    const Frame f = frameOf(w);
    Vec3& v = b.flightVel;
    const Vec3& p = b.flightPos;
    // A ball with more than 8 units of horizontal speed, coming down, is thrown up at 0.3 of its
    // fall, held between 3 and 5 units. Its horizontal speed is cut to 0.2.
    if (sq(v.x) + sq(v.z) > fx(64) && v.y < 0) {
        v.y = std::min(fx(5), std::max(fx(3), mul(-static_cast<int64_t>(v.y), 0x4CCC)));
        v.x = mul(v.x, 0x3333);
        v.z = mul(v.z, 0x3333);
        return true;
    }
    const int32_t H = fx(155) - p.y;
    const int s = p.z > 0 ? 1 : -1;
    const int32_t dB = s * f.nb[0] - p.z;
    const int32_t dF = s * f.hl - p.z;
    const int32_t d1 = Math_sqrtFx(static_cast<uint32_t>(sq(H) + sq(dB)));
    const int32_t d2 = Math_sqrtFx(static_cast<uint32_t>(sq(H) + sq(dF)));
    const int32_t depth = f.nb[0] - f.hl;
    // The net counts as stretched when the paths from the ball to the front and back edges exceed
    // the roof's depth by more than a tenth. The normal then points along the mean of the two edge
    // angles.
    if (static_cast<int64_t>(d1) + d2 - depth > mul(depth, 0x1999)) {
        const int sum = (vectorAngle(dB, H) + vectorAngle(dF, H)) & 0x3FF;
        const auto& sinQ = detail::kSinQuarter;
        Vec3 n;
        if (sum < 512)
            n = {0, sinQ[256 - (sum >> 1)], sinQ[sum >> 1]};
        else if (sum == 512)
            n = {0, 0, kOne};
        else
            n = {0, sinQ[(sum >> 1) & 0xFF], -sinQ[256 - ((sum >> 1) & 0xFF)]};
        // A nearly still ball rests. A slow one bounces at 0xFAE1 of its speed, and one falling at
        // 2 units or more at 0x4CCC.
        if (absv(v.y) <= 0x146) {
            v = {0, kGravity, 0}; // rests on the net: gravity cancels
        } else if (absv(v.y) < fx(2)) {
            reflect(b, n, 0xFAE1);
        } else if (v.y <= -fx(2)) {
            reflect(b, n, 0x4CCC);
        }
    }
    if (b.flightAbsX > fx(236))
        v.x = -v.x;
    return false;
}

// Elsewhere in the net: damped and pulled toward the anchor, never faster
// than 16 units a tick across the ground.
void pulledByNet(World& w)
{
    BallState& b = w.ball;
    Vec3& v = b.flightVel;
    // After damping to three quarters, the pull toward the anchor is off × 0.8 / D, with D the
    // whole-unit distance and at least 5. That adds about 0.8 units a tick. Example: D = 20 gives
    // k = 2621, so 20 units of offset add 0.8 units.
    v = {mul(v.x, 0xC000), mul(v.y, 0xC000), mul(v.z, 0xC000)};
    const int32_t damped = octagonal(v.x, v.z);
    const Vec3 off{wrapSub(b.netAnchor.x, b.flightPos.x), wrapSub(b.netAnchor.y, b.flightPos.y),
                   wrapSub(b.netAnchor.z, b.flightPos.z)};
    const Vec3 io = toInt(off);
    const uint32_t d2 = static_cast<uint32_t>(io.x) * static_cast<uint32_t>(io.x) +
                        static_cast<uint32_t>(io.y) * static_cast<uint32_t>(io.y) +
                        static_cast<uint32_t>(io.z) * static_cast<uint32_t>(io.z);
    const int64_t D = std::max(Math_isqrt(d2), 5);
    const int64_t k = static_cast<int64_t>(0xCCCC0000u) / (D << 16);
    v = {wrapAdd(v.x, mul(off.x, k)), wrapAdd(v.y, mul(off.y, k)), wrapAdd(v.z, mul(off.z, k))};
    // Horizontal speed above both 16 units and the damped speed is set to 16 units along the same
    // heading.
    if (octagonal(v.x, v.z) > std::max(fx(16), damped)) {
        int out[4];
        Math_polarRecord(fx(16), vectorAngle(v.x, v.z), out);
        v.x = out[1];
        v.z = out[2];
    }
}

} // namespace

namespace ballx {

int vectorAngle(int32_t dx, int32_t dz)
{
    // Angles run 256 to a quarter turn: 0 along +z, 256 along +x, and ±512 along -z. The zero
    // vector and the exact diagonals return fixed values.
    if (dx == 0 && dz == 0)
        return 128;
    if (dx == dz)
        return dx > 0 ? 128 : -384;
    if (static_cast<int64_t>(dx) == -static_cast<int64_t>(dz))
        return dz < 0 ? 384 : -128;
    const uint32_t a = static_cast<uint32_t>(absv(dx));
    const uint32_t b = static_cast<uint32_t>(absv(dz));
    const uint32_t r = static_cast<uint32_t>((static_cast<uint64_t>(std::min(a, b)) << 32) / std::max(a, b));
    const int l = detail::kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
    const bool bBig = b >= a;
    if (dz >= 0 && dx >= 0)
        return bBig ? l : 256 - l;
    if (dz < 0 && dx >= 0)
        return bBig ? 512 - l : 256 + l;
    if (dz >= 0)
        return bBig ? -l : l - 256;
    return bBig ? l - 512 : -256 - l;
}

// Moves the integration position on by one tick of the integration
// velocity, keeping the previous position and the absolute words.
void advanceFlight(BallState& b)
{
    b.flightPrevPos = b.flightPos;
    b.flightPos = {wrapAdd(b.flightPos.x, b.flightVel.x), wrapAdd(b.flightPos.y, b.flightVel.y),
                   wrapAdd(b.flightPos.z, b.flightVel.z)};
    refreshAbs(b);
}

void collideStep(World& w, BallEntry& e)
{
    BallState& b = w.ball;
    const Frame f = frameOf(w);
    // The stamp of this entry is its path step.
    const int stamp = b.pathSteps;
    int t = kNoContact;
    int kind = kNone;

    heightMarker(w, e, stamp, 142, b.cross142Stamps, b.cross142Count, b.descent142Stamp, b.descent142Pos, 0x400);
    heightMarker(w, e, stamp, 85, b.cross85Stamps, b.cross85Count, b.descent85Stamp, b.descent85Pos, 0x800);
    if (b.flightPos.y < 0)
        groundBounce(w, e, stamp);

    bool frameTests = true;
    const bool walled = (w.options.rules & 0x100) != 0;
    // In walled mode, rules bit 0x100, the side walls stand 6 units inside the touchlines. The end
    // walls stand 6 units inside the goal lines, leave the goal mouth open and stop once the net
    // is met. An end wall wins only if it comes earlier in the step.
    if (walled) {
        const int32_t wallX = f.hw - fx(6);
        if (b.flightAbsX > wallX && b.flightAbsX != b.flightPrevAbsX) {
            t = static_cast<int>((static_cast<int64_t>(wallX) - b.flightPrevAbsX) * 65536 /
                                 (static_cast<int64_t>(b.flightAbsX) - b.flightPrevAbsX));
            kind = kSideWall;
        }
        const int32_t wallZ = f.hl - fx(6);
        const bool inMouth = b.flightPos.y <= fx(150) && b.flightAbsX <= fx(231);
        if (b.stampNet == -1 && b.flightAbsZ > wallZ && !inMouth && b.flightAbsZ != b.flightPrevAbsZ) {
            const int64_t s = (static_cast<int64_t>(wallZ) - b.flightPrevAbsZ) * 65536 /
                              (static_cast<int64_t>(b.flightAbsZ) - b.flightPrevAbsZ);
            if (beats(s, &t)) {
                t = static_cast<int>(s);
                kind = kEndWall;
            }
        }
        // A ball held in the net gets the net damping instead of the frame tests. In walled mode
        // it still meets the walls.
        if (b.netMode == 2) {
            netDamp(w);
            frameTests = false;
        }
    } else if (b.netMode == 2) {
        netDamp(w);
        frameTests = false;
        kind = kNone;
    }
    // Each later test replaces the contact only with a smaller fraction. respond then applies the
    // earliest.
    if (frameTests) {
        woodwork(w, &t, &kind);
        netFromInside(w, e, stamp, &t, &kind);
        netFromOutside(w, &t, &kind);
    }
    if (kind != kNone)
        respond(w, e, kind, t, stamp);

    // The out-of-play mark applies more than 5 units past a goal line or touchline.
    if (b.flightAbsZ > f.hl + fx(5) || b.flightAbsX > f.hw + fx(5)) {
        setStamp(b.stampOut, stamp);
        e.flags |= 0x10;
    }
    if (b.boardsOn != 0 && (e.flags & 0x10) != 0)
        boards(w, stamp);

    const int32_t az = absv(b.flightPos.z);
    const int32_t ax = absv(b.flightPos.x);
    // The penalty area is 864 units in from the end and within 1056 of the centre. The goal area
    // is 288 in and within 480.
    if (az > fx(w.pitch.halfLength - 864) && ax < fx(1056)) {
        e.flags |= 0x80;
        setStamp(b.stampPenaltyArea, stamp);
    }
    if (az > fx(w.pitch.halfLength - 288) && ax < fx(480)) {
        e.flags |= 0x100;
        setStamp(b.stampGoalArea, stamp);
    }
    // While the net mode is set and no face was met this step, the previous entry's face bits
    // carry over, with 0x1000000 added while held.
    if (b.netMode != 0 && (e.flags & kNetCodes) == 0)
        e.flags |= (b.prevEntryFlags & kNetCodes) | (b.netMode == 2 ? 0x1000000u : 0u);
    b.prevEntryFlags = e.flags;
}

} // namespace ballx

void ballx::integrateEntries(World& w, int count, bool generalStep)
{
    BallState& b = w.ball;
    // Slots follow ringLast and wrap to 0 at the ring size.
    int last = b.ringLast;
    for (int i = 0; i < count; ++i) {
        last = last + 1 >= kBallRingSize ? 0 : last + 1;
        BallEntry& e = b.ring[last];
        e.flags = 0;
        advanceFlight(b);
        collideStep(w, e);
        if (generalStep) {
            bool forceAir = false;
            // A held ball that has left its face gets a 60-tick release timer. The net region is
            // cleared only when that runs out.
            if (b.netMode == 2) {
                // The tick the ball leaves the net it still gets the held
                // step: damped and pulled, or on the roof.
                if (!stillHeld(w)) {
                    b.netTimer = 60;
                    b.netMode = 1;
                }
                if (b.netRegion == 5)
                    forceAir = onRoof(w);
                else
                    pulledByNet(w);
            } else if (b.netMode == 1) {
                if (--b.netTimer <= 0) {
                    b.netMode = 0;
                    b.netRegion = 0;
                }
            }
            ballGeneralStep(w, e, b.pathSteps, forceAir);
        }
        // The entry stores the position reached this tick, before the velocity step just made
        // moves it.
        e.x = b.flightPos.x;
        e.y = b.flightPos.y;
        e.z = b.flightPos.z;
        ++b.pathSteps;
    }
    b.ringFree -= count;
    b.ringAhead += count;
    b.ringLast = last;
}

void Ball_integrateTrajectory(World& w, int n)
{
    // The count is held to the free ring slots, and a negative free count counts as none.
    const uint32_t count = std::min(static_cast<uint32_t>(n), static_cast<uint32_t>(std::max(w.ball.ringFree, 0)));
    if (count != 0)
        integrateEntries(w, static_cast<int>(count), true);
}

void Ball_buildNetBounds(World& w)
{
    const Pitch& p = w.pitch;
    const int barAxis = p.crossbarHeight + p.barThickness / 2;
    // alpha is the slope of the back, from the bar axis height over the difference between the net
    // depth at the bottom and the top. k is the tangent of half that angle.
    const int alpha = Math_atan2_16(barAxis, p.netDepth - p.netDepthTop);
    int s;
    int c;
    Math_sinCos16(alpha / 2, &s, &c);
    const int64_t k = c != 0 ? static_cast<int64_t>(s) * 65536 / c : 0;
    // The offsets are the radius times k up the back and the radius over k along the ground. A
    // radius of zero or less uses 5.
    const int64_t r = w.ball.radius > 0 ? w.ball.radius : 5;
    const int64_t rise = (k * (r << 16)) >> 16;
    const int64_t run = k != 0 ? (static_cast<int64_t>(1) << 32) / k * r : 0;
    const int64_t top = static_cast<int64_t>(p.halfLength + p.netDepthTop) << 16;
    const int64_t bottom = static_cast<int64_t>(p.halfLength + p.netDepth) << 16;
    // Entries 0 and 3 move the back outward by the offsets, and entries 2 and 1 inward.
    w.ball.netBackBounds[0] = static_cast<int32_t>(top + rise);
    w.ball.netBackBounds[1] = static_cast<int32_t>(bottom - run);
    w.ball.netBackBounds[2] = static_cast<int32_t>(top - rise);
    w.ball.netBackBounds[3] = static_cast<int32_t>(bottom + run);
}

} // namespace vd26::sim
