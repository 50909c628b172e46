// A free ball must not pass through a body: the cheap block of outfield
// players against their ball distance, the goalkeeper's capsule test against
// his posed skeleton, the save it may count, and the hold-off after a touch.
#include <algorithm>
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Used twice: the skeleton test lifts the ball's path by this radius and adds it to every capsule
// radius, and an outfield block triggers within this radius plus 15 of the player.
constexpr int kBallRadius = 5;
// One whole unit in 16.16 fixed point, the scale of the ball's pos16 positions and of capsule
// lengths.
constexpr int32_t kOne = 0x10000;

// Joints a and b index the posed skeleton from Anim_evalSkeleton; radius is in whole units and is
// shifted into 16.16 when used.
struct Capsule {
    int a, b, radius;
};

// The goalkeeper's body: joint pairs of the posed skeleton and their radii.
constexpr Capsule kCaps[13] = {{3, 2, 6},  {2, 1, 11}, {1, 0, 11},  {4, 5, 4},   {5, 6, 3},   {7, 8, 4},  {8, 9, 3},
                               {0, 10, 6}, {10, 11, 5}, {11, 12, 5}, {0, 13, 6}, {13, 14, 5}, {14, 15, 5}};

Vec3 plus(Vec3 const& a, Vec3 const& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 minus(Vec3 const& a, Vec3 const& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// 16.16 multiply rounded to nearest by adding half before the shift: for example rmul(1, 0x8000) =
// (0x8000 + 0x8000) >> 16 = 1, where a plain shift would give 0.
int32_t rmul(int64_t a, int64_t b) { return static_cast<int32_t>((a * b + 0x8000) >> 16); }

bool reachedHoldOff(World const& w)
{
    // Blocks and the keeper's reaction both wait until the tick count reaches the match hold-off;
    // the comparison is done on unsigned ticks.
    return w.timing.tickCount >= static_cast<uint32_t>(w.match.keeperHoldOff);
}

// The tests every block shares: the claim, the team's receiver, the last
// kicker, the states that own the ball's arrival and the tackles whose
// touch is the kicker's own.
bool mayTouch(World& w, int row)
{
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    const int team = words::teamOf(row);
    const int claim = words::claimWord(w);
    // A valid claim by anyone on this player's own team reserves the ball for that side, so none
    // of his team-mates block it.
    if (words::validPlayer(claim) && words::teamOf(claim) == team)
        return false;
    if (w.teams[team].designatedReceiver == row || w.ball.lastKicker == row)
        return false;
    if (p.stateId == 0x207 || p.stateId == 0x306 || p.stateId == 0x307)
        return false;
    // A player in 0x205 only blocks while he stands inside the penalty box for his team's
    // direction.
    if (p.stateId == 0x205 && !Pitch_inPenaltyBox(w, w.teams[team].direction, p.pos))
        return false;
    const int k = w.ball.lastKicker;
    // No block while the last kicker is in either state-100 kind.
    return !(words::validPlayer(k) && (Player_isState100Kind1(w, k) || Player_isState100Kind0(w, k)));
}

// Nobody is meant to receive the ball any more; the blocker becomes its last
// holder without holding it.
void takeTouch(World& w, int row)
{
    // Both teams' receivers and the claim word are cleared, whichever side makes the block.
    w.teams[0].designatedReceiver = -1;
    w.teams[1].designatedReceiver = -1;
    words::claimWord(w) = -1;
    Ball_takePossession(w, row, 0);
    Ball_releaseFromPossessor(w, row);
}

// Inclusive range test with a and b in either order, widened by grow on both sides: v 12, a 10, b
// 3, grow 2 gives the range 1..12, so it passes.
bool inBox(int32_t v, int32_t a, int32_t b, int32_t grow)
{
    return v >= std::min(a, b) - grow && v <= std::max(a, b) + grow;
}

// The contact normal of the capsule the ball's last step enters first.
int skeletonBlockNormal(World const& w, int row, Vec3& normal)
{
    const BallState& ball = w.ball;
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    // A cheap ground-distance reject at 229 units, so that far players never pose their skeleton.
    if (octDistance(ball.pos.x - p.pos.x, ball.pos.z - p.pos.z) >= 229)
        return 0;
    Vec3 joints[kBodyPoints];
    Anim_evalSkeleton(w, row, joints);
    const Vec3 lift{0, kBallRadius * kOne, 0};
    const Vec3 from = plus(ball.prevPos16, lift);
    const Vec3 to = plus(ball.pos16, lift);
    const Vec3 step = minus(to, from);
    // A ball that did not move this tick has no direction to normalize, so it cannot be blocked.
    if (step == Vec3{})
        return 0;
    Vec3 u;
    Math_normalize3(step, u);
    int bestT = 0;
    int found = 0;
    for (const Capsule& c : kCaps) {
        const Vec3& ja = joints[c.a];
        const Vec3& jb = joints[c.b];
        Vec3 v;
        Math_normalize3(minus(jb, ja), v);
        // The combined radius in 16.16: a capsule of radius 11 gives (5 + 11) << 16.
        const int l = (kBallRadius + c.radius) << 16;
        int t1 = 0;
        int t2 = 0;
        Vec3 n;
        if (!Math_closestApproach(from, u, ja, v, l, &t1, &t2, &n))
            continue;
        // A closest approach far along the ball's line wraps as 32-bit
        // positions do; such a point lies in no box below.
        const auto along = [&](int32_t a, int32_t d) {
            return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(rmul(t1, d)));
        };
        // The point on the ball's line at parameter t1, that is from + t1·u, computed per axis.
        const Vec3 at{along(from.x, u.x), along(from.y, u.y), along(from.z, u.z)};
        const int32_t grow = l + 2 * kOne;
        // The point must lie in the capsule's joint bounding box, grown by the combined radius
        // plus 2 units of slack.
        if (!inBox(at.x, ja.x, jb.x, grow) || !inBox(at.y, ja.y, jb.y, grow) || !inBox(at.z, ja.z, jb.z, grow))
            continue;
        // It must also lie within this tick's step, with 2 units of slack, so contacts beyond the
        // ball's motion this tick are ignored.
        if (!inBox(at.x, from.x, to.x, 2 * kOne) || !inBox(at.y, from.y, to.y, 2 * kOne) ||
            !inBox(at.z, from.z, to.z, 2 * kOne))
            continue;
        // Among the capsules that pass, the one met earliest along the ball's line supplies the
        // normal; normal is left untouched when nothing is found.
        if (!found || t1 < bestT) {
            found = 1;
            bestT = t1;
            normal = n;
        }
    }
    return found;
}

bool netAhead(World const& w)
{
    // The net stamp counts as ahead only while its tick, offset by the path age, still indexes the
    // forecast ring.
    return w.ball.stampNet != -1 && Ball_ringIndex(w, w.ball.stampNet - w.ball.pathAge) >= 0;
}

// The rebound of an outfield block: a spread round the way back, drawn.
Vec3 reboundVelocity(World& w, int row)
{
    BallState& b = w.ball;
    const int y = b.pos.y;
    const int32_t vy = b.velocity.y;
    // Vertical speed adds |vy| / 512 raw units to the spread; a vy of 0x40000 alone gives 512,
    // which the cap holds at 511.
    const int lift = std::abs(vy) >> 9;
    int spread = 0;
    int alpha = 0;
    // A ball at or below 85 gets a random 0..84 added to the spread; a higher ball gets a fixed
    // 85.
    if (y <= 85) {
        spread = std::min(511, lift + static_cast<int>(Rng_step(w.rng) % 85));
    } else {
        spread = std::min(511, lift + 85);
    }
    // A spread of zero leaves alpha at 0 and avoids a modulo by zero.
    if (spread != 0) {
        const int q = static_cast<int>(Rng_step(w.rng) % static_cast<uint32_t>(spread));
        // Only at 84 or below is the sign of alpha drawn at random; at exactly 85 the spread is
        // still random but alpha stays positive.
        if (y <= 84)
            alpha = (Rng_step(w.rng) & 1) ? -q : q;
        else
            alpha = q;
    }
    int32_t sa = 0;
    int32_t ca = 0;
    sinCos10(alpha, sa, ca);
    const int32_t base = static_cast<int32_t>(Rng_step(w.rng));
    // 26214 is 0.4 in 16.16, so the rebound speed is a raw random word plus cos(alpha) times 0.4
    // of the ground speed.
    const int32_t s = base + rmul(ca, rmul(b.groundSpeed, 26214));
    int heading = 0;
    if (b.velocity.x != 0 || b.velocity.z != 0) {
        const int back = atan2i(-b.velocity.x, -b.velocity.z);
        // Angles use 1024 per turn: the heading is the reverse of the ball's ground velocity plus
        // a random offset in -256..255, which is within a quarter turn either side.
        heading = (static_cast<int>(Rng_step(w.rng) & 0x1FF) + back - 256) & 0x3FF;
    } else {
        heading = static_cast<int>(Rng_step(w.rng) & 0x3FF);
    }
    int32_t su = 0;
    int32_t cu = 0;
    sinCos10(heading, su, cu);
    Vec3 v{rmul(s, su), 0, rmul(s, cu)};
    // A falling ball more than 105 above the player bounces up at half its fall speed, for example
    // vy -0x20000 gives v.y 0x10000; otherwise v.y comes from the spread angle.
    const bool dropping = vy < 0 && y > w.players[static_cast<size_t>(row)].pos.y + 105;
    v.y = dropping ? -(vy >> 1) : rmul(s, sa);
    return v;
}

// A ball about to pass him within reach schedules a frame split at the
// meeting so that the block test sees it.
void splitForPassingBall(World& w, int row)
{
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    const BallState& b = w.ball;
    Vec3 p6;
    // The ball's predicted position 6 ticks ahead.
    Ball_predictPos(w, 6, false, &p6);
    const int dx6 = b.pos.x - p6.x;
    const int dz6 = p6.z - b.pos.z;
    if (dx6 == 0 && dz6 == 0)
        return;
    const int o = atan2i(dx6, dz6);
    const int t = atan2i(p6.x - p.pos.x, p6.z - p.pos.z);
    const int a = (p.ballAngle - o) & 0x3FF;
    const int bb = (t - o) & 0x3FF;
    // The relative angles a and bb must fall in opposite half-turns about the line o; a value of 0
    // for either never counts.
    const bool passes = (bb <= 512 && bb != 0 && a > 512) || (bb > 512 && a >= 1 && a <= 512);
    if (!passes)
        return;
    // Signed offset of the forecast line from the player, as a cross product over his ball
    // distance; only passes within 20 units schedule a split.
    const int64_t miss = (int64_t{dz6} * p.ballDX + int64_t{dx6} * p.ballDZ) / p.ballDist;
    if (miss > 20 || miss < -20)
        return;
    // The axis is chosen by comparing the signed velocity components, and speed is taken in whole
    // units per tick.
    const bool alongX = b.velocity.z < b.velocity.x;
    const int speed = std::abs(alongX ? b.velocity.x : b.velocity.z) >> 16;
    const int gap = std::abs(alongX ? p.ballDX : p.ballDZ) + 10;
    // Ticks to the meeting, capped at 6: a gap of 40 at speed 10 gives 4; a speed of zero uses 6.
    const int ticks = speed == 0 ? 6 : std::min(6, gap / speed);
    Sim_scheduleSplit(w, ticks);
    // Zeroing blockUntil makes the caller's tick test fail from then on unless the tick count is
    // 0, so a window schedules one split.
    w.match.blockUntil = 0;
}

} // namespace

int Player_blockBall(World& w, int row, int useSkeleton)
{
    if (!words::validPlayer(row))
        return 0;
    PlayerState& p = w.players[static_cast<size_t>(row)];
    BallState& b = w.ball;
    if (!reachedHoldOff(w) || b.possessor >= 0)
        return 0;
    // The ball must be getting closer than on the last tick, within 342, no higher than 228 and
    // moving.
    if (p.ballDist >= p.prevBallDist || p.ballDist > 342 || b.pos.y > 228 || b.velocity == Vec3{})
        return 0;
    if (!mayTouch(w, row))
        return 0;
    if (useSkeleton != 0) {
        Vec3 normal;
        if (!skeletonBlockNormal(w, row, normal))
            return 0;
        takeTouch(w, row);
        Ball_reflectOffPlayer(w, row, normal, 0x8000, 1);
        return 1;
    }
    // The reach height is 28 with flag bit 0 or in state-100 kind 1, otherwise 114.
    const int reach = ((p.flags & 0x1) != 0 || Player_isState100Kind1(w, row)) ? 28 : 114;
    if (b.pos.y > reach || p.ballDist > 228)
        return 0;
    if (p.ballDist <= kBallRadius + 15) {
        takeTouch(w, row);
        // Flag 0x8 is cleared before the rebound; Keeper_reactToBall and the keeper save states
        // skip counting saves while it is set.
        b.ballFlags &= ~0x8u;
        const Vec3 v = reboundVelocity(w, row);
        Ball_kickWithVelocity(w, row, v, 0, 0, 1);
        // Only a player whose slot is nonzero clears both ball-out words.
        if (p.slot != 0) {
            words::ballOutPlayer(w, 0) = -1;
            words::ballOutPlayer(w, 1) = -1;
        }
        return 1;
    }
    // Farther balls do not block; inside the block window a split may be scheduled at the meeting,
    // and the result is 0 either way.
    if (w.timing.tickCount <= static_cast<uint32_t>(w.match.blockUntil))
        splitForPassingBall(w, row);
    return 0;
}

void Keeper_reactToBall(World& w, int keeperRow)
{
    if (!words::validPlayer(keeperRow) || w.match.phase != kPhaseOpenPlay)
        return;
    BallState& b = w.ball;
    const int a = keeperRow;
    const int c = words::teamOf(a);
    // A keeper who already holds the ball in his hands (flag 0x20) does not react.
    if (b.possessor == a && (b.ballFlags & 0x20) != 0)
        return;
    const KeeperShared& ks = w.shared.keeperShared[c];
    // The reaction is skipped while his plan is active for this same kick; givePlanUp clears
    // planActive so the reaction resumes.
    if (ks.planKickId == b.pathCounter && ks.planActive != 0)
        return;
    // The shooter is the holder, else the last holder, else the last kicker.
    const int d = b.possessor >= 0 ? b.possessor : b.lastPossessor >= 0 ? b.lastPossessor : b.lastKicker;
    const bool free = reachedHoldOff(w) && b.possessor < 0 && b.pos.y <= 228;
    const bool shotAtHim = words::validPlayer(d) && words::teamOf(d) != c && b.stampNet != -1;
    // Whether the ball was a shot at him is decided before any block below.
    const bool candidate = shotAtHim && netAhead(w);
    if (free && b.velocity != Vec3{} && mayTouch(w, a)) {
        Vec3 normal;
        if (skeletonBlockNormal(w, a, normal)) {
            takeTouch(w, a);
            Ball_reflectOffPlayer(w, a, normal, 0x8000, 1);
        }
    }
    // A save counts only when the ball was a candidate before the block and the net is no longer
    // ahead afterwards, so the block is what took it off target.
    if (!candidate || netAhead(w) || (b.ballFlags & 0x8) != 0 || w.match.periodKind == kPeriodShootout)
        return;
    w.match.teamStats[c].saves += 1;
    w.match.teamStats[1 - c].shotsOnTarget += 1;
    w.events.push_back(SimEvent{w.timing.tickCount, kEventSave, static_cast<uint8_t>(c), static_cast<uint8_t>(a), 0, 0, 0});
}

} // namespace vd26::sim
