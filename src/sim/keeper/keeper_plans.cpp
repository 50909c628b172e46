// The goalkeeper's save planners: claiming a loose ball or a cross, diving,
// the shot and low saves and rushing out. Each answers with a ball point, a
// stand point, a clip and a lead, and keeps its answer per ball path in the
// team's goalkeeper record until the path changes or a save fails.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/ai/team_ai.hpp"
#include "sim/ball/ball.hpp"
#include "sim/keeper/keeper_data.hpp"
#include "sim/keeper/keeper_plan.hpp"
#include "sim/keeper/keeper_states.hpp"
#include "sim/keeper/keeper_plan_detail.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"

namespace vd26::sim {

using namespace keeper;

namespace {

// Plans the goalkeeper's saves from the ball's forecast path: claiming a loose ball, claiming a
// cross, low saves, shot saves, dives, rushing out, and where an attacker's run enters the box.
// Most planners first rule out an owned ball or the wrong half. They then solve or scan the path
// for a contact point and store it in an int32 cache in the keeper's shared record, keyed by the
// ball's path counter, so later calls on the same path read that answer back. Tick words are
// stored as absolute ticks and turned back into ticks-from-now on reading. Invalid flags and
// attempt stamps decide when a cached answer is ignored or when a new search must wait. An
// accepted plan calls Sim_scheduleSplit with its lead.
constexpr int kStateCatch = 0x205;
constexpr int kStateCross = 0x207;
constexpr int kStateRush = 0x206;
constexpr int kStateKick = 0x300;
constexpr int kRushAttr = 48; // how far out the keeper comes, and his slack on shots

// Any row from 0 up to but not including kRefereeRow counts as a player, so -1 used as "nobody" is
// rejected.
bool validRow(int row) { return row >= 0 && row < kRefereeRow; }

// The magnitude is taken in 64 bits, so a widened int32 coordinate, even INT32_MIN, cannot
// overflow when negated.
int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// Cache points are three consecutive words in x, y, z order; vec reads them and put writes them.
Vec3 vec(int32_t const* at) { return {at[0], at[1], at[2]}; }

void put(int32_t* at, Vec3 const& v)
{
    at[0] = v.x;
    at[1] = v.y;
    at[2] = v.z;
}

// End 1 owns z >= 0 and the other end owns z < 0, so z == 0 counts for end 1.
bool inHalf(End const& e, int z) { return e.end == 1 ? z >= 0 : z < 0; }

// A ball rolling on the ground (y == 0, no vertical speed) gives false here, however fast it moves
// across the pitch.
bool ballMovesOrFlies(World const& w)
{
    const BallState& b = w.ball;
    return b.pos.y > 0 || b.velocity.y != 0;
}

// The ball's velocity n ticks ahead, its current one when not forecast.
Vec3 velocityAt(World& w, int n)
{
    Vec3 v = w.ball.velocity;
    // A zero result from Ball_predictVel counts as no forecast, and any value it wrote is then
    // replaced.
    if (Ball_predictVel(w, n, false, &v) == 0)
        v = w.ball.velocity;
    return v;
}

// The distance the player is predicted to cover in ticks while heading straight at to, with the
// angle taken from atan2i of the x and z gaps and limit as the speed passed to
// Motion_predictDistance.
int reach(World const& w, int row, int limit, Vec3 const& to, int ticks, bool cap12)
{
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    return Motion_predictDistance(w, row, limit, atan2i(to.x - p.pos.x, to.z - p.pos.z), ticks, true, cap12);
}

// ---- claiming a loose ball -------------------------------------------

// Catch cache words.
enum { kCPath, kCTick, kCBall, kCOpp = 5, kCAttempt };

// Turns the stored absolute contact tick back into ticks from now and always reports success; a
// result of -10 keeps the cached point even though it is already past.
bool catchFromCache(World& w, int keeper, Vec3* ball, int* ticks)
{
    const int32_t* cache = sharedOf(w, keeper).catchCache;
    *ball = vec(cache + kCBall);
    *ticks = cache[kCTick] - now(w);
    // Example: contact stored for tick 100 and now is 120 gives -20, so he goes to the live ball
    // with 1 tick when within 9 of it, otherwise 60.
    if (*ticks < -15) {
        // Long past the planned contact: go for the ball where it is.
        *ball = w.ball.pos;
        *ticks = w.players[static_cast<size_t>(keeper)].ballDist <= 9 ? 1 : 60;
    }
    return true;
}

// Lets a planner clear the keeper's team refs and fail in a single return.
bool dropRefs(World& w, int keeper)
{
    Player_clearTeamRefs_4BE6D0(w, keeper);
    return false;
}

} // namespace

// Returns true with a contact point and ticks to it when the keeper should claim a loose ball.
// Exits through dropRefs clear team refs; the plain false exits leave them as they are.
bool Keeper_catchPlan_4BFD60(World& w, int row, Vec3* ball, int* ticks)
{
    const End e = endOf(w, row);
    KeeperShared& ks = sharedOf(w, row);
    TeamState& team = w.teams[e.team];
    const BallState& b = w.ball;
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    int32_t* cache = ks.catchCache;

    // Gives up without clearing refs while stampNet is ahead, unless he is the designated
    // receiver, his hands are barred or he is already in the catch state.
    if (stampAhead(w, b.stampNet) && team.designatedReceiver != row && !handsBarred(w, row) &&
        p.stateId != kStateCatch)
        return false;
    if (b.possessor >= 0)
        return dropRefs(w, row);
    const int opp = relevantOpponent(w, row);
    if (opp >= 0 && Player_hasPriorityOver(w, row, opp))
        return dropRefs(w, row);
    // A ball in the air or bouncing must have a rolling stamp that Ball_forecast accepts; only the
    // forecast's success is used, its outputs are discarded.
    if (ballMovesOrFlies(w)) {
        Vec3 at;
        int ahead = 0;
        unsigned flags = 0;
        if (b.stampRolling == -1 || !Ball_forecast(w, b.stampRolling, &at, &ahead, &flags))
            return false;
    }
    if (goingOut_4C0834(w, row))
        return dropRefs(w, row);
    if (validRow(team.designatedReceiver) && team.designatedReceiver != row)
        return false;
    // The team's controlled player within 96 of the ball keeps it, and the keeper stays out.
    const int key = team.controlledPlayer;
    if (validRow(key) && w.players[static_cast<size_t>(key)].ballDist < 96)
        return false;
    // A cache hit needs the same path and either contact within 10 ticks or the same relevant
    // opponent. Example: contact stored for tick 150 at now 135 leaves 15, so a changed opponent
    // forces a new solve.
    if (cache[kCPath] == b.pathCounter && (cache[kCTick] - now(w) <= 10 || cache[kCOpp] == opp))
        return catchFromCache(w, row, ball, ticks);
    // One word for every path: a fresh path waits out the last attempt too.
    if (now(w) - cache[kCAttempt] < 20)
        return false;

    // A landing point in the other half drops the claim; for end 1 that is any z below 0.
    if (e.end == 1 ? b.landingPoint.z < 0 : b.landingPoint.z > 0)
        return dropRefs(w, row);
    Intercept it;
    bool solved;
    // As designated receiver he solves against the opponent and needs both the ball and stand
    // points on the field; otherwise solveBoth_4C02AC decides.
    if (team.designatedReceiver == row) {
        solved = solveIntercept_4BE33C(w, row, opp, kCatch, 4, it) && onField(w, it.ball) && onField(w, it.stand);
    } else {
        solved = solveBoth_4C02AC(w, row, kCatch, 4, it);
    }
    // Stamping the failed attempt makes every call for the next 20 ticks return false at the
    // attempt check.
    if (!solved) {
        cache[kCAttempt] = now(w);
        return dropRefs(w, row);
    }
    // Once he is in the catch state on this path, he keeps the cached point rather than the new
    // solve, so a catch in progress is not redirected.
    if (p.stateId == kStateCatch && cache[kCPath] == b.pathCounter)
        return catchFromCache(w, row, ball, ticks);

    // The attempt is stamped before the remaining checks, so a rejection here also blocks
    // searching for 20 ticks.
    cache[kCAttempt] = now(w);
    if (!onField(w, it.ball) || inHisGoal(w, e, it.ball))
        return dropRefs(w, row);
    if (woodworkBefore(w, it.t))
        return dropRefs(w, row);
    // Deliberately kept: in his box he leaves a low ball that an opponent
    // can still reach to the other planners.
    if (inHisBox(w, e, it.ball) && !handsBarred(w, row)) {
        Vec3 contact;
        if (Player_animContactPoint_4BE26C(w, it.seq, it.stand, it.ball, 0, 0, contact) &&
            inHisBox(w, e, contact) && !oppTooFar_4BFC7C(w, row, it.ball, it.t))
            return dropRefs(w, row);
    }
    // The contact tick is stored as an absolute tick so that catchFromCache can report the ticks
    // left on any later call.
    cache[kCPath] = b.pathCounter;
    cache[kCTick] = now(w) + it.t;
    put(cache + kCBall, it.ball);
    cache[kCOpp] = opp;
    *ball = it.ball;
    *ticks = it.t;
    return true;
}

// ---- claiming a cross ---------------------------------------------------

namespace {

// Cross cache words.
enum { kXPath, kXTick, kXBall, kXOpp = 5, kXSeq, kXStand, kXStart = 10, kXAttempt };

// Rebuilds an intercept from the cross cache; the contact tick and start tick go back to ticks
// from now.
void crossFromCache(World const& w, int32_t const* cache, Intercept& it)
{
    it.t = cache[kXTick] - now(w);
    it.ball = vec(cache + kXBall);
    it.lead = cache[kXStart] - now(w);
    it.stand = vec(cache + kXStand);
    it.seq = cache[kXSeq];
}

} // namespace

// Returns true with contact ticks, ball point, lead, stand point and clip sequence when the keeper
// should claim a cross.
bool Keeper_crossPlan_4BF830(World& w, int row, int* t, Vec3* ball, int* lead, Vec3* stand, int* seq)
{
    const End e = endOf(w, row);
    KeeperShared& ks = sharedOf(w, row);
    const BallState& b = w.ball;
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    int32_t* cache = ks.crossCache;
    // Setting crossInvalid blocks the cache hit below even on the same path, until a stored plan
    // clears it again.
    const auto fail = [&] {
        ks.crossInvalid = 1;
        return false;
    };
    const auto answer = [&](Intercept const& it) {
        *t = it.t;
        *ball = it.ball;
        *lead = it.lead;
        *stand = it.stand;
        *seq = it.seq;
        return true;
    };

    // Fails when the ball is owned, when the keeper is outside his own half, when his team's
    // keeper is handling, or when the ball has been put down.
    if (b.possessor >= 0 || !inHalf(e, p.pos.z) || keeperHandling(w, e.team) != 0 || ks.ballPutDown == 1)
        return fail();
    const int opp = relevantOpponent(w, row);
    Intercept it;
    if (cache[kXPath] == b.pathCounter && (cache[kXTick] - now(w) <= 10 || cache[kXOpp] == opp) &&
        ks.crossInvalid == 0) {
        crossFromCache(w, cache, it);
        return answer(it);
    }
    // Inside the 20-tick wait it returns false without setting crossInvalid, so the cache stays
    // usable.
    if (now(w) - cache[kXAttempt] < 20)
        return false;
    // Unlike the catch plan, a landing point exactly on z == 0 also fails here.
    if (e.end == 1 ? b.landingPoint.z <= 0 : b.landingPoint.z >= 0)
        return fail();
    // Deliberately kept: only a solved intercept counts as an attempt, so an
    // unsolvable ball is searched again every tick.
    if (!solveBoth_4C02AC(w, row, kCross, 2, it))
        return fail();
    // Already in the cross state on this path, he reuses the cached intercept, skips the contest
    // and contact checks and does not stamp an attempt.
    if (p.stateId == kStateCross && cache[kXPath] == b.pathCounter) {
        crossFromCache(w, cache, it);
    } else {
        cache[kXAttempt] = now(w);
        // Deliberately kept: he claims only a ball an opponent contests.
        if (oppTooFar_4BFC7C(w, row, it.ball, it.t))
            return fail();
        Vec3 contact;
        if (!Player_animContactPoint_4BE26C(w, it.seq, it.stand, it.ball, 0, 0, contact))
            return fail();
        if (!inHisBox(w, e, it.ball) || !inHisBox(w, e, contact) || woodworkBefore(w, it.t))
            return fail();
    }
    // This also covers the reuse branch, which skipped the box checks above.
    if (!inHisBox(w, e, it.ball))
        return fail();
    // Rewriting after a reuse stores the same values, because kXStart is now + (start - now).
    cache[kXPath] = b.pathCounter;
    cache[kXTick] = now(w) + it.t;
    put(cache + kXBall, it.ball);
    cache[kXOpp] = opp;
    cache[kXSeq] = it.seq;
    put(cache + kXStand, it.stand);
    // The start is kept as an absolute tick so that crossFromCache can recover the lead on later
    // calls.
    cache[kXStart] = now(w) + it.lead;
    Sim_scheduleSplit(w, it.lead);
    ks.crossInvalid = 0;
    return answer(it);
}

// ---- the low save ------------------------------------------------------

bool Keeper_lowShot_4C2688(World& w, int row, Vec3* ball, int* ticks)
{
    const End e = endOf(w, row);
    KeeperShared& ks = sharedOf(w, row);
    const BallState& b = w.ball;
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    int32_t* cache = ks.lowCache;

    // A negative result is cached too, so a settled path without a save returns false from here
    // without being scanned again; lowInvalid forces a new look.
    if (cache[0] == b.pathCounter && ks.lowInvalid == 0) {
        *ball = vec(cache + 2);
        *ticks = cache[1] - now(w);
        return cache[5] != 0;
    }
    if (b.possessor >= 0 || handsBarred(w, row) || goingOut_4C0834(w, row))
        return false;

    int c = 0;
    if (threat_4C09A4(w, row) && b.ringAhead > 0) {
        const int height = tabI16(w, kLowOffset + low::contactHeight);
        const int contactTicks = tabI16(w, kLowOffset + low::contactTicks);
        // The contact height is scaled to 16.16 before the scan.
        HeightScan scan = heightScan(w, height * 0x10000);
        Vec3 at;
        uint32_t flags = 0;
        bool found = heightNext_544404(w, scan, &at, &c, &flags);
        // A first crossing on the way up: the save is made as it comes down.
        if (found && (flags & 0x200) == 0)
            found = heightNext_544404(w, scan, &at, &c, &flags);
        // The crossing must be in his half, within 48 above the crossbar and 80 beyond the post
        // line sideways, no farther from the goal centre than he stands, inside his box, and clear
        // of the posts when it is at least one tick away.
        if (found && inHalf(e, at.z) && at.y <= w.pitch.crossbarHeight + 48 &&
            abs64(at.x) <= w.pitch.goalHalfWidth + 80 &&
            geom::octDist(p.pos, goalCentre(e)) >= geom::octDist(at, goalCentre(e)) && inHisBox(w, e, at) &&
            (c < 1 || noPostBefore_4C22C8(w, c))) {
            cache[0] = b.pathCounter;
            cache[1] = now(w) + c;
            put(cache + 2, at);
            cache[5] = 1;
            // The split is scheduled contactTicks before the ball reaches the crossing.
            Sim_scheduleSplit(w, c - contactTicks);
            ks.lowInvalid = 0;
            *ball = at;
            *ticks = c;
            return true;
        }
    }
    // A path that is still unsettled, or one that meets the woodwork first, is not cached, so it
    // is scanned again next call.
    if (pathUnsettled(w))
        return false;
    if (c > 0 && woodworkBefore(w, c))
        return false;
    // A negative result is stored for this path, so later calls on it return false from the cache.
    cache[0] = b.pathCounter;
    cache[5] = 0;
    ks.lowInvalid = 0;
    return false;
}

// ---- the shot saves -------------------------------------------------------

namespace {

// Shot plan words.
enum { kPStand, kPPath = 3, kPStart, kPBall, kPStale = 8, kPResult, kPOpp };

// The fields of one shot-save state's record, read from the world's tables.
struct ShotRec {
    int clip, contactTicks, contactDist, contactHeight, minDepth, maxDepth;
    bool checkOpponent, parry, aimAtGoal;
};

// The clip and the three flags are read as 32-bit words and the distances and tick count as 16-bit
// ones; a flag is set when its word is nonzero.
ShotRec shotRec(World const& w, int state)
{
    const int r = shotRecord(state);
    return {tabI32(w, r + shot::clip),          tabI16(w, r + shot::contactTicks),
            tabI16(w, r + shot::contactDist),   tabI16(w, r + shot::contactHeight),
            tabI16(w, r + shot::minDepth),      tabI16(w, r + shot::maxDepth),
            tabI32(w, r + shot::checkOpponent) != 0, tabI32(w, r + shot::parry) != 0,
            tabI32(w, r + shot::aimAtGoal) != 0};
}

// He is on the point, or reaches it with m to spare.
bool standsOn(World const& w, int row, int limit, Vec3 const& to, int ticks, int slack)
{
    const DistAng d = vecAng(w.players[static_cast<size_t>(row)].pos, to);
    // A distance of 0 counts at once. Otherwise, with a reach of 300 and slack 96, the point must
    // be nearer than 204.
    return d.dist == 0 || d.dist < reach(w, row, limit, to, ticks, true) - slack;
}

// The opponent gets to the ball point first, unless the shot came from a
// wide position near the halfway line and drops into the goal area.
bool opponentFirst(World& w, End const& e, int opp, Vec3 const& x, int c)
{
    const BallState& b = w.ball;
    const Vec3 centre = goalCentre(e);
    // The exception needs the shot's place position to be more than 1056 across from the centre
    // line, within 864 of halfway in z, and farther from the goal centre than from the ball point
    // by over 96.
    if (Pitch_inGoalArea(w, e.end, x) &&
        geom::octDist(b.placePos, centre) > 96 + geom::octDist(b.placePos, x) && abs64(b.placePos.x) > 1056 &&
        abs64(b.placePos.z) < 864)
        return false;
    const Vec3 from = w.players[static_cast<size_t>(opp)].pos;
    const int d = geom::octDist(from, x);
    // The opponent gets 399 units of grace: 500 away with a sprint reach of 150 still counts as
    // first, since 150 >= 101.
    return d == 0 || reach(w, opp, w.players[static_cast<size_t>(opp)].sprintSpeed, x, c, true) >= d - 399;
}

} // namespace

// Returns 1 with a stand point, a lead and a ball point when the given shot-save state can make
// the save, otherwise 0. Each state has its own plan in shotPlans.
int Keeper_planShot_4C182C(World& w, int row, int stateId, Vec3* stand, int* lead, Vec3* ball)
{
    if (stateId < kFirstShot || stateId >= kFirstShot + kShotCount)
        return 0;
    const End e = endOf(w, row);
    KeeperShared& ks = sharedOf(w, row);
    const BallState& b = w.ball;
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    const ShotRec r = shotRec(w, stateId);
    int32_t* plan = ks.shotPlans[stateId - kFirstShot];
    const auto invalidate = [&] {
        plan[kPStale] = 1;
        return 0;
    };

    // shotInvalid marks every state's plan stale; only storing a plan or a negative result clears
    // it.
    if (ks.shotInvalid != 0)
        for (auto& other : ks.shotPlans)
            other[kPStale] = 1;
    if (b.possessor >= 0)
        return 0;
    const int last = b.lastPossessor;
    Vec3 o;
    // When the last toucher is not on his team and the ball is forecast out with no woodwork
    // first, out point o decides whether the shot is harmless.
    if ((!validRow(last) || last / kTeamPlayers != e.team) && !stampAhead(w, b.stampWoodwork) &&
        stampAhead(w, b.stampOut, &o)) {
        // The ball leaves the field without troubling his goal.
        if (abs64(o.x) >= w.pitch.halfWidth - 95)
            return 0;
        if (e.end == 1 ? o.z < e.goalZ - 96 : o.z > e.goalZ + 96)
            return 0;
        // These are the same frame margins as the low save: 48 above the crossbar and 80 beyond
        // the post line.
        const bool outsideFrame =
            o.y > w.pitch.crossbarHeight + 48 || abs64(o.x) > w.pitch.goalHalfWidth + 80;
        if (outsideFrame && b.pos.y > 341 && o.y > 341 && !onField(w, b.landingPoint))
            return 0;
    }
    const int opp = relevantOpponent(w, row);
    // The stored plan is served while it matches the path, is not stale, and has the same opponent
    // unless this record ignores opponents. The keeper as pending kicker gets it regardless of
    // path.
    if ((plan[kPPath] == b.pathCounter && plan[kPStale] == 0 && (opp == plan[kPOpp] || !r.checkOpponent)) ||
        b.pendingKicker == row) {
        *stand = vec(plan + kPStand);
        *lead = plan[kPStart] - now(w);
        *ball = vec(plan + kPBall);
        return plan[kPResult];
    }

    int c = 0;
    const bool aloft = b.pos.y > 0 || b.nextApexHeight > 0;
    if (aloft && keeperHandling(w, e.team) == 0 && ks.ballPutDown != 1) {
        // Without ringAhead it returns 0 and caches nothing, so the path is scanned again next
        // call.
        if (b.ringAhead <= 0)
            return 0;
        // The crossing of his contact height on the way down.
        HeightScan scan = heightScan(w, r.contactHeight * 0x10000);
        Vec3 x;
        uint32_t flags = 0;
        // Crossings without flag 0x200 are skipped; running out of crossings returns 0 uncached.
        do {
            if (!heightNext_544404(w, scan, &x, &c, &flags))
                return 0;
        } while ((flags & 0x200) == 0);
        const Vec3 v = velocityAt(w, c);
        Vec3 n;
        if (r.aimAtGoal) {
            // The stand point lies contactDist back from the crossing along the line from the goal
            // centre to the ball, at ground height.
            const SinCos sc = sinCos(vecAng(goalCentre(e), x).angle);
            n = {x.x - geom::mulRound(r.contactDist, sc.sin), 0, x.z - geom::mulRound(r.contactDist, sc.cos)};
        } else {
            Player_meetPoint_4BE0FC(w, row, r.clip, x, v.x, v.z, nullptr, n);
        }
        const int rushing = Player_attr(w, row, kRushAttr);
        // A rush attribute of exactly 20 avoids a modulo by zero. Example: attribute 15 and path
        // counter 7 give 7 % 5 = 2, so the slack is 96 + 96 = 192.
        const int slack = rushing == 20 ? 96 : 96 + 48 * (b.pathCounter % (20 - rushing));
        const int ticks = c - r.contactTicks;
        if (!standsOn(w, row, p.speedCap, n, ticks, slack)) {
            const int vy = v.y >> 16;
            // Example: a fall of 10 units per tick against x and z speeds of 2 each gives 2 * 4 =
            // 8 < 10, so the ball counts as steep; fractions are dropped by the shifts.
            const bool steep = vy < 0 && 2 * (std::abs(v.x >> 16) + std::abs(v.z >> 16)) < -vy;
            if (!steep || r.aimAtGoal)
                goto noPlan;
            // A dropping ball: meet it where it falls.
            Vec3 n2;
            Player_meetPoint_4BE0FC(w, row, r.clip, x, 0, 0, nullptr, n2);
            // For a steep ball, the retry meets it with zero ground speed and is allowed his
            // sprint speed rather than his speed cap.
            if (!standsOn(w, row, p.sprintSpeed, n2, ticks, slack))
                return invalidate();
            n = n2;
        }
        if (r.checkOpponent && opp >= 0 && opponentFirst(w, e, opp, x, c))
            return invalidate();
        // Depth is how far the stand point is from the goal line in z, compared with the record's
        // range.
        const int depth = static_cast<int>(abs64(int64_t{n.z} - e.goalZ));
        if (depth < r.minDepth || depth > r.maxDepth || !inHisBox(w, e, x))
            return invalidate();
        // Records that do not parry also need the animation's contact point to lie inside his box.
        if (!r.parry) {
            Vec3 contact;
            if (!Player_animContactPoint_4BE26C(w, r.clip, n, x, 0, 0, contact) || !inHisBox(w, e, contact))
                return invalidate();
        }
        if (c > 0 && !noPostBefore_4C22C8(w, c))
            return invalidate();
        put(plan + kPStand, n);
        plan[kPPath] = b.pathCounter;
        // The start tick is stored as an absolute tick, so the lead reads as plan[kPStart] - now
        // on later calls.
        plan[kPStart] = now(w) + ticks;
        put(plan + kPBall, x);
        plan[kPStale] = 0;
        plan[kPResult] = 1;
        plan[kPOpp] = opp;
        *stand = n;
        *lead = ticks;
        *ball = x;
        Sim_scheduleSplit(w, ticks);
        ks.shotInvalid = 0;
        return 1;
    }
// Reached from a ground ball, while his team is handling, after the ball was put down, or when a
// shallow ball or an aimed record is out of reach; c is still 0 if no scan ran.
noPlan:
    if (pathUnsettled(w))
        return 0;
    if (woodworkBefore(w, c))
        return 0;
    // A negative result is cached for this path, so later calls return 0 from the plan without
    // scanning.
    plan[kPPath] = b.pathCounter;
    plan[kPStale] = 0;
    plan[kPResult] = 0;
    ks.shotInvalid = 0;
    return 0;
}

// ---- diving -----------------------------------------------------------------

namespace {

// The fields of one dive state's record: two clips for the two sides, the contact timing and
// height, the kind, two aim cells and flags.
struct DiveRec {
    int clipA, clipB, contactTicks, contactDist, contactHeight, kind, cell9Mirror, cell9;
    bool noHands, standing;
};

// noHands holds only when its word is exactly 1; standing holds for any nonzero word.
DiveRec diveRec(World const& w, int state)
{
    const int r = diveRecord(state);
    return {tabI32(w, r + dive::clipA),         tabI32(w, r + dive::clipB),
            tabI16(w, r + dive::contactTicks),  tabI16(w, r + dive::contactDist),
            tabI16(w, r + dive::contactHeight), tabU8(w, r + dive::kind),
            tabU8(w, r + dive::cell9Mirror),    tabU8(w, r + dive::cell9),
            tabI32(w, r + dive::noHands) == 1,  tabI32(w, r + dive::standing) != 0};
}

// Kinds 1, 3 and 4 are parries.
bool isParry(int kind) { return kind == 1 || kind == 3 || kind == 4; }

// The side of the goal an aimed cell lies on: its right column picks the
// first clip.
int Keeper_sideCode_4C2658(int cell)
{
    // Cell 3 gives 0, cell 1 gives 1 and cell 2 gives 2; cell 0 gives a remainder of -1 in C++ and
    // falls to the default, 2.
    switch ((cell - 1) % 3) {
    case 2: return 0;
    case 0: return 1;
    default: return 2;
    }
}

// Drops the 16.16 fraction with an arithmetic shift, so -0x8000 becomes -1.
int integerPart(int32_t v) { return v >> 16; }

// state -1 means no choice yet. mark records whether the current choice is a parry and starts
// true, so any first usable record is taken.
struct DiveChoice {
    int state = -1;
    int bestT = INT_MAX;
    int bestCost = INT_MAX;
    bool mark = true;
};

// One record's ticks short of the ball and its cost, false when it cannot
// be used at all.
bool diveCost(World& w, int row, DiveRec const& d, int clip, Vec3 const& ball, Vec3 const& v, int t, int h,
              int& ticksShort, int& cost)
{
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    Vec3 s;
    Player_meetPoint_4BE0FC(w, row, clip, ball, v.x, v.z, nullptr, s);
    const End e = endOf(w, row);
    if (!isParry(d.kind)) {
        Vec3 contact;
        // For a dive that is not a parry, a contact point outside both box and goal rules the
        // record out; failing to compute the point does not.
        if (Player_animContactPoint_4BE26C(w, clip, s, ball, 0, 0, contact) && !inHisBox(w, e, contact) &&
            !inHisGoal(w, e, contact))
            return false;
    }
    const int toS = Math_vecTo(p.pos, s).dist;
    const int e2 = std::max(Math_vecTo(s, ball).dist - Math_vecTo(p.pos, ball).dist, 0);
    // Example: contactDist 64 gives 32 + 16 = 48.
    const int weight = (d.contactDist >> 1) + (d.contactDist >> 2);
    // His time is the ticks to contact minus the record's contact ticks and the dive delay,
    // floored at 0.
    const int r = reach(w, row, p.sprintSpeed, s, std::max(t - d.contactTicks - h, 0), false);
    const int covered = d.standing ? r - 32 : r;
    // A standing record loses 32 of reach but is always allowed 48; with 20 covered, a stand point
    // 40 away still passes.
    if (d.standing && std::max(covered, 48) < toS)
        return false;
    const bool atS = p.pos.x == s.x && p.pos.z == s.z;
    if (atS || covered >= toS) {
        ticksShort = e2 >> 1;
        cost = ticksShort + weight;
        return true;
    }
    const int shortfall = toS - covered;
    int turn = 0;
    // q is where his run would end. The penalty is three times the folded angle between the ball's
    // direction from the stand point and its direction from q.
    const Vec3 q = geom::along(p.pos, r, atan2i(s.x - p.pos.x, s.z - p.pos.z));
    const bool onBall = p.pos.x == ball.x && p.pos.z == ball.z;
    if (!(q.x == s.x && q.z == s.z) && !onBall)
        turn = 3 * geom::fold(atan2i(ball.x - s.x, ball.z - s.z), atan2i(ball.x - q.x, ball.z - q.z));
    ticksShort = (e2 >> 1) + shortfall + turn;
    cost = ticksShort + weight;
    return true;
}

} // namespace

// Returns 1 with *state set to the chosen dive record when he should dive, otherwise 0.
int Keeper_divePlan_4C0688(World& w, int row, int* state)
{
    const End e = endOf(w, row);
    KeeperShared& ks = sharedOf(w, row);
    const BallState& b = w.ball;
    const PlayerState& p = w.players[static_cast<size_t>(row)];

    if (b.possessor >= 0)
        return 0;
    if (ks.aimCell == -1 && goingOut_4C0834(w, row))
        return 0;
    if (!inHisBox(w, e, p.pos))
        return 0;
    Vec3 at;
    int t = 0;
    if (!shotCross_4C1490(w, row, &at, &t))
        return 0;
    const bool wellInFront = e.end == 1 ? at.z < e.goalZ - 48 : at.z > e.goalZ + 48;
    // A ball crossing more than 48 in front of the goal line and higher than 142 with hands
    // barred, or 170 otherwise, marks the shot-cross result invalid and ends the dive.
    if (wellInFront && at.y > (handsBarred(w, row) ? 142 : 170)) {
        ks.shotCrossInvalid = 1;
        return 0;
    }
    if (!inHisBox(w, e, at) && !inHisGoal(w, e, at))
        return 0;
    ks.diveSide = Player_pointLeftOf_4BE080(w, row, at) ? 1 : 0;
    // The drawn dive delay applies only when he may use his hands.
    int h = diveDelayDraw(w, row);
    const Vec3 v = velocityAt(w, t);
    const bool hands = ks.ballPutDown == 0 && inHisBox(w, e, at) && keeperHandling(w, e.team) == 0;
    if (!hands)
        h = 0;
    // Only the low byte of diveDelay changes; the upper bits are kept.
    ks.diveDelay = static_cast<int32_t>((static_cast<uint32_t>(ks.diveDelay) & ~0xFFu) | static_cast<uint32_t>(h & 0xFF));

    // The ground speed and the summed three-axis speed use integer parts only.
    const int groundSpeed = octDistance(integerPart(v.x), integerPart(v.z));
    const int speed = std::abs(integerPart(v.x)) + std::abs(integerPart(v.y)) + std::abs(integerPart(v.z));
    DiveChoice best;
    // The height tolerance grows from 24 to 96 in steps of 8 over ten passes; the first pass that
    // takes any record ends the search.
    for (int counter = 0; counter < 160; counter += 16) {
        const int tol = counter / 2 + 24;
        bool taken = false;
        for (int s = kFirstDive; s <= kLastDive; ++s) {
            const DiveRec d = diveRec(w, s);
            const int clip = ks.diveSide != 0 ? d.clipA : d.clipB;
            // A hands-free record is used only when hands are not allowed, and a hands record only
            // when they are.
            if (d.noHands == hands)
                continue;
            if (std::abs(d.contactHeight - at.y) > tol)
                continue;
            // A standing dive needs enough time and a slow ground ball; with t = 20 the ground
            // speed must be at most 28.
            if (d.standing && (t < d.contactTicks || groundSpeed > (t >> 1) + 18))
                continue;
            const bool parry = isParry(d.kind);
            // A parry is skipped for a ball slower than 5 in summed speed, or when a non-parry
            // that reaches in time is already chosen.
            if (parry && ((best.bestT == 0 && !best.mark) || speed < 5))
                continue;
            const int cell = ks.aimCell;
            // With an aim cell, a right-column cell (cell % 3 == 2) matches any record whose
            // mirror cell is also right-column; any other cell must equal one of the two record
            // cells.
            if (cell != -1 && !((cell % 3 == 2 && d.cell9Mirror % 3 == 2) || cell == d.cell9Mirror || cell == d.cell9))
                continue;
            int ticksShort = 0;
            int cost = 0;
            if (!diveCost(w, row, d, clip, at, v, t, h, ticksShort, cost))
                continue;
            bool take;
            // A non-parry that reaches in time replaces a parry or an empty choice outright.
            // Otherwise the record must be cheaper, and a parry never displaces a non-parry that
            // reaches in time.
            if (ticksShort == 0 && !parry)
                take = best.mark || cost < best.bestCost;
            else
                take = cost < best.bestCost && (!parry || best.mark || best.bestT != 0);
            if (!take)
                continue;
            best.mark = parry;
            best.bestT = ticksShort;
            best.bestCost = cost;
            best.state = s;
            taken = true;
        }
        if (taken)
            break;
    }
    if (best.state < 0) {
        *state = -1;
        return 0;
    }
    *state = best.state;
    // The split is scheduled contactTicks before the crossing.
    Sim_scheduleSplit(w, t - diveRec(w, best.state).contactTicks);
    if (handsBarred(w, row))
        return 1;
    // A cross he can claim wins over a dive.
    int ct = 0;
    int lead = 0;
    int seq = 0;
    Vec3 cb;
    Vec3 cs;
    return Keeper_crossPlan_4BF830(w, row, &ct, &cb, &lead, &cs, &seq) ? 0 : 1;
}

// Gives the stand point, lead and ball point for a chosen dive state, or false when the state is
// not a dive, there is no shot crossing, or a cross can be claimed.
bool Keeper_divePlan20C_4C16D0(World& w, int row, int stateId, Vec3* stand, int* lead, Vec3* ball)
{
    if (stateId < kFirstDive || stateId > kLastDive)
        return false;
    KeeperShared& ks = sharedOf(w, row);
    Vec3 at;
    int t = 0;
    if (!shotCross_4C1490(w, row, &at, &t))
        return false;
    int ct = 0;
    int clead = 0;
    int seq = 0;
    Vec3 cb;
    Vec3 cs;
    if (Keeper_crossPlan_4BF830(w, row, &ct, &cb, &clead, &cs, &seq))
        return false;
    const DiveRec d = diveRec(w, stateId);
    // With no aim cell the side comes from diveSide; otherwise a cell whose (cell - 1) % 3 is 2
    // picks clipA.
    const bool first = ks.aimCell == -1 ? ks.diveSide != 0 : Keeper_sideCode_4C2658(ks.aimCell) == 0;
    const int clip = first ? d.clipA : d.clipB;
    *lead = t - d.contactTicks;
    Sim_scheduleSplit(w, *lead);
    const Vec3 v = velocityAt(w, t);
    Player_meetPoint_4BE0FC(w, row, clip, at, v.x, v.z, nullptr, *stand);
    *ball = at;
    return true;
}

// ---- rushing out ------------------------------------------------------------

bool Keeper_rushOut_4C03F4(World& w, int row)
{
    const End e = endOf(w, row);
    const BallState& b = w.ball;
    const PlayerState& p = w.players[static_cast<size_t>(row)];
    if (handsBarred(w, row))
        return false;
    int a = b.possessor;
    // With nobody in possession, the last possessor still counts when the kick was at most 15
    // ticks ago and possession began at least 3 ticks ago. Example: kick at 100, possession at 98,
    // now 110.
    if (!validRow(a)) {
        a = b.lastPossessor;
        if (!validRow(a))
            return false;
        if (now(w) - b.kickTick > 15 || now(w) - b.possessionTick < 3)
            return false;
    }
    const PlayerState& attacker = w.players[static_cast<size_t>(a)];
    // The attacker must be within 96 of the ball and on the other team.
    if (geom::octDist(attacker.pos, b.pos) > 96 || a / kTeamPlayers == e.team)
        return false;
    if (Keeper_attackLost_4C2D80(w, row))
        return true; // his human team-mate sends him
    if (!inHalf(e, attacker.pos.z) || !inHisBox(w, e, p.pos))
        return false;
    const int clip = tabI32(w, kRushOffset + (Player_pointLeftOf_4BE080(w, row, b.pos) ? rush::clipA : rush::clipB));
    Vec3 contact;
    // He rushes only if the animation's contact point can be computed and lies in his box or goal.
    if (!Player_animContactPoint_4BE26C(w, clip, p.pos, b.pos, 0, 0, contact) ||
        !(inHisBox(w, e, contact) || inHisGoal(w, e, contact)))
        return false;
    // Against a kicking attacker the allowed distance doubles from 240 to 480 once he is already
    // rushing, so a rush under way is not broken off at once.
    if (attacker.stateId == kStateKick && geom::octDist(p.pos, attacker.pos) > (p.stateId == kStateRush ? 480 : 240))
        return false;
    const Vec3 centre = goalCentre(e);
    // An attacker close to goal, 639 + 10 = 649 with an attribute of 20, or a ball that has just
    // been played away, sends him straight out.
    if (geom::octDist(attacker.pos, centre) <= 639 + Player_attr(w, row, kRushAttr) / 2 || b.possessor < 0)
        return true;
    if (!Team_beatsDefender_4DBA34(w, a, nullptr))
        return false;
    const int toGoal = atan2i(centre.x - attacker.pos.x, centre.z - attacker.pos.z);
    // Otherwise the attacker must beat his defender and be heading within 256 angle units of the
    // goal centre.
    return geom::fold(attacker.heading, toGoal) <= 256;
}

// ---- where a run enters the box ---------------------------------------

bool Keeper_edgeIntersect_4C2970(World& w, int attacker, int* ticks, Vec3* point)
{
    if (!validRow(attacker))
        return false;
    const PlayerState& a = w.players[static_cast<size_t>(attacker)];
    // The box he attacks is at the end his team does not defend.
    const int end = w.teams[attacker / kTeamPlayers & 1].direction == 1 ? 0 : 1;
    if (Pitch_inPenaltyBox(w, end, a.pos))
        return false;
    const int64_t vx = a.velocity.x;
    const int64_t vz = a.velocity.z;
    if (vx == 0 && vz == 0)
        return false;
    const int hw = w.pitch.boxHalfWidth;
    const int line = end == 1 ? w.pitch.boxLine : -w.pitch.boxLine;
    const int goal = w.pitch.goalLineZ[end];
    const int64_t one = 0x10000;
    // short_ means he has not yet reached the box line, so the front edge is tested; otherwise he
    // is level with the box and the near side edge is tested.
    const bool short_ = end == 1 ? a.pos.z < line : a.pos.z > line;
    if (short_) {
        if (end == 1 ? vz <= 0 : vz >= 0)
            return false;
        // Velocity is 16.16 per tick, so gap * 2^32 / vz is ticks in 16.16. Example: a gap of 100
        // at vz = 2 << 16 gives 50 << 16, that is 50 ticks.
        const int64_t k = (int64_t{line - a.pos.z} * one * one) / vz; // 16.16 ticks
        const int64_t x = a.pos.x + (((k * vx) >> 16) >> 16);
        // Past the box half-width the run misses the front edge.
        if (abs64(x) > hw)
            return false;
        *point = Vec3{static_cast<int32_t>(x), 0, line};
        *ticks = static_cast<int>(k >> 16);
        return true;
    }
    // Level with the box but outside it: running in toward the middle.
    const int side = a.pos.x > 0 ? hw : -hw;
    if (a.pos.x > 0 ? vx >= 0 : vx <= 0)
        return false;
    const int64_t k = (int64_t{side - a.pos.x} * one * one) / vx;
    const int64_t z = a.pos.z + (((k * vz) >> 16) >> 16);
    // The side crossing counts only between the box line and the goal line.
    if (!(end == 1 ? (z >= line && z <= goal) : (z <= line && z >= goal)))
        return false;
    *point = Vec3{side, 0, static_cast<int32_t>(z)};
    *ticks = static_cast<int>(k >> 16);
    return true;
}

} // namespace vd26::sim
