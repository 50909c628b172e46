// The goalkeeper planners' shared reading of the ball: where a candidate
// move can meet it, whether it threatens his goal or leaves the field, and
// where its path crosses his plane or a height.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/keeper/keeper_plan_detail.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"

namespace vd26::sim::keeper {

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int kStatePenalty = 0x203;

bool validRow(int row) { return row >= 0 && row < kRefereeRow; }

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

int sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Reach of a runner at full sprint toward a point in `ticks`, as the
// planners ask it: his sprint speed, the 12.0 cap.
int sprintReach(World const& w, int row, Vec3 const& to, int ticks)
{
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    return Motion_predictDistance(w, row, p.sprintSpeed, atan2i(to.x - p.pos.x, to.z - p.pos.z), ticks, true, true);
}

uint64_t squared(int64_t dx, int64_t dz)
{
    return static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dz * dz);
}

Vec3 entryPos16(World const& w, int ahead)
{
    if (ahead == 0)
        return w.ball.pos16;
    const BallEntry& e = w.ball.ring[(w.ball.ringHead + ahead - 1) % kBallRingSize];
    return {e.x, e.y, e.z};
}

Vec3 toInt(Vec3 const& v) { return {v.x >> 16, v.y >> 16, v.z >> 16}; }

} // namespace

End endOf(World const& w, int keeper)
{
    End e;
    e.team = keeper / kTeamPlayers & 1;
    e.end = w.teams[e.team].direction == 1 ? 1 : 0;
    e.goalZ = w.pitch.goalLineZ[e.end];
    return e;
}

bool stampAhead(World const& w, int stamp, Vec3* point, int* ticks)
{
    if (stamp == -1 || Ball_ringIndex(w, stamp - w.ball.pathAge) < 0)
        return false;
    Vec3 p;
    int t = 0;
    unsigned flags = 0;
    if (!Ball_forecastInt(w, stamp, &p, &t, &flags))
        return false;
    if (point != nullptr)
        *point = p;
    if (ticks != nullptr)
        *ticks = t;
    return true;
}

bool pathUnsettled(World const& w)
{
    const BallState& b = w.ball;
    const bool moving = b.velocity.x != 0 || b.velocity.y != 0 || b.velocity.z != 0;
    return !stampAhead(w, b.stampRest) && (moving || b.pos.y != 0);
}

bool woodworkBefore(World const& w, int ticks)
{
    int at = 0;
    return stampAhead(w, w.ball.stampWoodwork, nullptr, &at) && at < ticks;
}

int relevantOpponent(World const& w, int keeper)
{
    const TeamState& o = w.teams[1 - (keeper / kTeamPlayers & 1)];
    const int c = o.controlledPlayer;
    const int l = w.ball.lastPossessor;
    if (validRow(c) && c != o.designatedReceiver && validRow(l) && l != c && l / kTeamPlayers == c / kTeamPlayers) {
        const PlayerState& lp = w.players[static_cast<size_t>(l)];
        if (lp.ballDist < 80 && lp.ballDist < w.players[static_cast<size_t>(c)].ballDist)
            return l;
    }
    return validRow(c) ? c : -1;
}

bool inHisBox(World const& w, End const& e, Vec3 const& p) { return Pitch_inPenaltyBox(w, e.end, p); }

bool inHisGoal(World const& w, End const& e, Vec3 const& p)
{
    // Both nets lie at the half length; only the one behind his line is his.
    return Pitch_inGoal(w, e.end, p) && (e.end == 1 ? p.z > 0 : p.z < 0);
}

bool inGoalFrame(World const& w, End const& e, Vec3 const& p)
{
    const bool atEnd = e.end == 1 ? p.z > 0 : p.z < 0;
    return atEnd && p.y <= w.pitch.crossbarHeight + 48 && abs64(p.x) <= w.pitch.goalHalfWidth + 80;
}

bool onField(World const& w, Vec3 const& p)
{
    return abs64(p.x) <= w.pitch.halfWidth && abs64(p.z) <= w.pitch.halfLength;
}

int keeperHandling(World const& w, int team) { return w.teams[team & 1].aiWordF; }

bool handsBarred(World const& w, int keeper)
{
    const int team = keeper / kTeamPlayers & 1;
    return keeperHandling(w, team) != 0 || w.shared.keeperShared[team].ballPutDown != 0;
}

DistAng vecAng(Vec3 const& a, Vec3 const& b)
{
    const int dx = b.x - a.x;
    const int dz = b.z - a.z;
    return {octDistance(dx, dz), atan2i(dx, dz)};
}

bool solveIntercept_4BE33C(World& w, int keeper, int other, Cand const* cands, int n, Intercept& out)
{
    struct Work {
        int height, startYaw, contactTicks, contactDist, contactYaw;
        bool ok, dead;
        Vec3 stand;
    };
    Work work[5] = {};
    n = std::clamp(n, 0, 5);
    for (int i = 0; i < n; ++i) {
        Work& k = work[i];
        k.height = Anim_boneHeightAt(w, cands[i].seq, kAnimAtMark2);
        k.startYaw = Anim_yawAt(w, cands[i].seq, 0);
        k.contactTicks = Anim_contactInfo(w, cands[i].seq, 0, 0, kAnimAtMark2, 1, &k.contactDist, &k.contactYaw);
        if (k.contactTicks == -1)
            return false;
    }
    const bool against = validRow(other) && other != keeper;
    const PlayerState& me = w.players[static_cast<size_t>(keeper)];
    // Only the first four candidates take part, the first two alone when
    // there are two.
    const int examined = n == 2 ? 2 : std::min(n, 4);
    for (int t = 5; t <= 960; t += 5) {
        Vec3 b;
        if (Ball_predictPos(w, t, false, &b) == 0)
            return false;
        if (b.y >= 142)
            continue;
        Vec3 v;
        if (Ball_predictVel(w, t, false, &v) == 0)
            return false;
        for (int i = 0; i < examined; ++i) {
            Work& k = work[i];
            Cand const& c = cands[i];
            if (k.dead)
                continue;
            k.ok = false;
            if (k.contactTicks > t)
                continue;
            if (against) {
                const PlayerState& o = w.players[static_cast<size_t>(other)];
                const int64_t d = sprintReach(w, other, b, t);
                const uint64_t d2 = squared(int64_t{b.x} - o.pos.x, int64_t{b.z} - o.pos.z);
                const int64_t nearR = c.nearMargin + d;
                const int64_t farR = d + c.farMargin;
                if (d2 < static_cast<uint64_t>(nearR * nearR)) {
                    k.dead = true; // he gets there first, for good
                    continue;
                }
                if (d2 > static_cast<uint64_t>(farR * farR))
                    continue;
            }
            if (c.checkRise) {
                int apex = 0;
                if (Ball_predictVy(w, t, false, &apex) == 0) {
                    k.dead = true;
                    continue;
                }
                if (static_cast<uint32_t>(apex >> 16) >= static_cast<uint32_t>(c.riseLimit))
                    continue;
            }
            if (std::abs(b.y - k.height) > 24)
                continue;
            Player_meetPointCore_4BE168(w, keeper, k.contactDist, k.contactYaw, k.startYaw, b, v.x, v.z,
                                        c.ownApproach ? &me.pos : nullptr, k.stand);
            const int64_t r = Motion_predictDistance(w, keeper, me.sprintSpeed,
                                                     atan2i(k.stand.x - me.pos.x, k.stand.z - me.pos.z),
                                                     t - k.contactTicks, true, true);
            if (squared(int64_t{k.stand.x} - me.pos.x, int64_t{k.stand.z} - me.pos.z) <= static_cast<uint64_t>(r * r))
                k.ok = true;
        }
        bool allDead = true;
        for (int i = 0; i < examined; ++i) {
            allDead = allDead && work[i].dead;
            if (work[i].ok) {
                out.t = t;
                out.ball = b;
                out.lead = t - work[i].contactTicks;
                out.stand = work[i].stand;
                out.seq = cands[i].seq;
                return true;
            }
        }
        if (allDead)
            return false;
    }
    return false;
}

bool solveBoth_4C02AC(World& w, int keeper, Cand const* cands, int n, Intercept& out)
{
    const int holder = w.ball.possessor;
    if (holder == keeper)
        return true;
    if (holder >= 0)
        return false;
    if (!solveIntercept_4BE33C(w, keeper, relevantOpponent(w, keeper), cands, n, out))
        return false;
    return onField(w, out.ball);
}

bool threat_4C09A4(World const& w, int keeper)
{
    const End e = endOf(w, keeper);
    const BallState& b = w.ball;
    if (e.end == 1 ? b.pos.z < 0 : b.pos.z >= 1)
        return false;
    Vec3 p;
    if (stampAhead(w, b.stampWoodwork, &p) && inGoalFrame(w, e, p))
        return true;
    if (stampAhead(w, b.stampOut, &p) && inGoalFrame(w, e, p))
        return true;
    if (e.end == 1 ? b.velocity.z < 1 : b.velocity.z >= 0)
        return false;
    if (!stampAhead(w, b.stampGoalArea) && !Pitch_inGoalArea(w, e.end, b.pos))
        return false;
    const int64_t vz = b.velocity.z;
    const int64_t gap = int64_t{e.goalZ} * kOne - b.pos16.z; // 16.16
    if (vz == 0 || (abs64(gap) >> 14) >= abs64(vz))
        return false;
    const int64_t k = gap * kOne / vz; // ticks to the line, 16.16
    const int64_t z = b.pos16.z + ((k * vz + 0x8000) >> 16);
    const int64_t x = b.pos16.x + ((k * b.velocity.x + 0x8000) >> 16);
    if (e.end == 1 ? z <= kOne : z >= 0)
        return false;
    return abs64(x) <= int64_t{w.pitch.goalHalfWidth + 80} * kOne;
}

bool goingOut_4C0834(World const& w, int keeper)
{
    const End e = endOf(w, keeper);
    const BallState& b = w.ball;
    if (b.possessor >= 0)
        return false;
    if (validRow(b.lastPossessor) && b.lastPossessor / kTeamPlayers == e.team)
        return false;
    Vec3 o;
    if (stampAhead(w, b.stampWoodwork) || !stampAhead(w, b.stampOut, &o))
        return false;
    if (abs64(o.x) >= w.pitch.halfWidth - 95)
        return true;
    if (e.end == 1 ? o.z < e.goalZ - 96 : o.z > e.goalZ + 96)
        return true; // over a touch line before his goal line
    // Deliberately kept: a low ball wide of the post is not counted as
    // leaving; the other planners judge it.
    if (inGoalFrame(w, e, o))
        return false;
    if (b.pos.y > 341 && o.y > 341)
        return !onField(w, b.landingPoint);
    return false;
}

bool oppTooFar_4BFC7C(World& w, int keeper, Vec3 const& point, int ticks)
{
    const int o = relevantOpponent(w, keeper);
    if (o < 0)
        return true;
    const Vec3 from = w.players[static_cast<size_t>(o)].pos;
    if (sprintReach(w, o, point, ticks) < geom::octDist(from, point) - 800)
        return true;
    return point.y > 32;
}

bool noPostBefore_4C22C8(World const& w, int ticks) { return !woodworkBefore(w, ticks); }

HeightScan heightScan(World const& w, int32_t target)
{
    HeightScan s;
    s.target = target;
    s.ahead = 0;
    s.y = w.ball.pos16.y;
    return s;
}

bool heightNext_544404(World const& w, HeightScan& scan, Vec3* point, int* ticks, uint32_t* flags)
{
    const BallState& b = w.ball;
    const int32_t t = scan.target;
    while (scan.ahead < b.ringAhead) {
        const int before = scan.ahead;
        const int32_t a = scan.y;
        const Vec3 next = entryPos16(w, before + 1);
        scan.ahead = before + 1;
        scan.y = next.y;
        // Down through the height (touching it from above counts) or up
        // through it.
        if (!((a > t && next.y <= t) || (a < t && next.y > t)))
            continue;
        const bool later = !(abs64(int64_t{a} - t) < abs64(int64_t{next.y} - t));
        const int at = later ? before + 1 : before;
        *point = toInt(entryPos16(w, at));
        *flags = at == 0 ? b.tickFlags : b.ring[(b.ringHead + at - 1) % kBallRingSize].flags;
        *ticks = at > b.ringAhead ? (later ? -1 : -2) : at;
        return true;
    }
    return false;
}

int planeCrossing(World const& w, Vec3 n, Vec3 const& q)
{
    while (abs64(n.x) > kOne || abs64(n.y) > kOne || abs64(n.z) > kOne) {
        n.x /= 2;
        n.y /= 2;
        n.z /= 2;
    }
    const int64_t qx = int64_t{q.x} * kOne;
    const int64_t qz = int64_t{q.z} * kOne;
    const auto side = [&](Vec3 const& at) {
        return sign(int64_t{n.x} * (at.x - qx) + int64_t{n.y} * at.y + int64_t{n.z} * (at.z - qz));
    };
    // A zero normal leaves every side 0: no crossing.
    const int start = side(w.ball.pos16);
    for (int k = 1; k <= w.ball.ringAhead; ++k) {
        const int sk = side(entryPos16(w, k));
        if (sk != 0 && sk != start)
            return k;
    }
    return -1;
}

bool shotCross_4C1490(World& w, int keeper, Vec3* point, int* ticks)
{
    const End e = endOf(w, keeper);
    KeeperShared& ks = sharedOf(w, keeper);
    BallState const& b = w.ball;
    int32_t* cache = ks.shotCrossCache;
    const bool pending = b.pendingKicker == keeper;
    const auto cached = [&] {
        *point = Vec3{cache[2], cache[3], cache[4]};
        *ticks = cache[1] - now(w);
        return cache[5] != 0;
    };
    if (cache[0] == b.pathCounter && ks.shotCrossInvalid == 0) {
        if (threat_4C09A4(w, keeper) || pending)
            return cached();
    } else if (pending) {
        return cached();
    }

    // His plane: through the point just in front of him toward the ball,
    // facing the ball.
    const PlayerState& p = w.players[static_cast<size_t>(keeper)];
    const int theta = p.ballAngle;
    const Vec3 q = geom::along(p.pos, std::min(p.ballDist, 16), theta);
    const int32_t s = geom::sin10(theta);
    const int32_t c = geom::cos10(theta);
    Vec3 n{s, 0, c};
    const int64_t gap = int64_t{e.goalZ} - p.pos.z;
    if (s != 0 && ((abs64(gap) * kOne) >> 14) < abs64(s)) {
        // Where his face line (along (cos, -sin)) meets the goal line.
        const int64_t along = (-gap * kOne * kOne) / s; // 16.16 steps along the line
        const int64_t cx = (int64_t{p.pos.x} * kOne + ((along * c + 0x8000) >> 16)) >> 16;
        const int post = w.pitch.goalHalfWidth + 32;
        if (abs64(cx) <= post) {
            // Turned to pass through him and a post point; a keeper to the
            // right of the crossing takes the far post (deliberately kept).
            const int64_t k = p.pos.x;
            const int64_t x = cx;
            int i;
            if (k >= 0 && x >= 0 && k >= x)
                i = x != 0 ? -post : post;
            else if (x > 0 || k > 0)
                i = x > 0 ? post : -post;
            else if (x >= k)
                i = x <= 0 ? post : -post;
            else
                i = -post;
            // On the post point itself the vector is zero and so is the
            // normal: no crossing can be found.
            Math_normalize3(Vec3{static_cast<int32_t>(gap), 0, p.pos.x - i}, n);
        }
    }
    int found = planeCrossing(w, n, q);
    // A post or the bar in the way first: the ball never gets to him.
    if (found > 0 && woodworkBefore(w, found))
        found = -1;
    if (found < 0) {
        if (pathUnsettled(w))
            return false;
        cache[0] = b.pathCounter;
        cache[5] = 0;
        ks.shotCrossInvalid = 0;
        return false;
    }
    // The point is the last entry short of his plane, and the ticks are
    // those of that entry: the clip's contact is timed to where the ball is.
    *point = toInt(entryPos16(w, found - 1));
    *ticks = found - 1 > b.ringAhead ? -1 : found - 1;
    cache[0] = b.pathCounter;
    cache[1] = now(w) + *ticks;
    cache[2] = point->x;
    cache[3] = point->y;
    cache[4] = point->z;
    cache[5] = 1;
    ks.shotCrossInvalid = 0;
    // Outside a penalty he answers from the next tick on, from the cache.
    return p.stateId == kStatePenalty;
}

} // namespace vd26::sim::keeper
