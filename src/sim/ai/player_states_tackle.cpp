// The tackle state 0x100: approach to the meet point, the clip with its
// drift, the contact (win the ball, knock it loose, knock the victim down)
// and the hand-back.
#include <algorithm>
#include <array>

#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/player_states_idle.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ai;

namespace {

// Lead frames taken off the contact frame count for a kind-1 tackle, indexed by the team's stamina
// level; the step is max(0, (n - lead) * 3), so with n = 10 it is 24 at level 0 and 36 at level 2.
constexpr std::array<int, 3> kLead = {2, 0, -2};
// Added to the win-the-aim odds of a computer-controlled tackler by stamina level: +4 at level 0,
// none at 1 and -4 at 2.
constexpr std::array<int, 3> kAdj = {4, 0, -4};
// Ticks of stateTimer the run toward the meet point may last before the clip starts: 45 at level 0
// down to 15 at level 2.
constexpr std::array<int, 3> kApproachLimit = {45, 30, 15};

// The row's team is row / kTeamPlayers; clamping its stamina level to 0..2 keeps every index into
// the three-entry tables in range.
int controlLevel(World const& w, int row)
{
    return std::clamp(w.teams[row / kTeamPlayers].staminaLevel, 0, 2);
}

// Sub-step 3 sends State100 to its default branch, which waits for anim flag 0x2 before handing
// back.
void finish(PlayerState& p)
{
    p.subStep = 3;
    p.stateTimer = 0;
}

// r % (20 - ball control) * 8; a rating of 20 or more leaves no spread
// instead of a remainder by zero or by a negative.
int spread(World const& w, int row, uint32_t r)
{
    const int d = 20 - Player_attr(w, row, 50);
    return d > 0 ? static_cast<int>(r % static_cast<uint32_t>(d)) * 8 : 0;
}

// Picks the clip s, its contact frame count n, contact distance and yaw, the meet point M and the
// aim Q. A kind 0 or 2 tackle still far from M runs toward it and returns; otherwise the clip
// starts with a drift and the state moves to sub-step 2.
void approach(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int k = Tackle_kindOf_4D221C(w, row);
    const int V = Tackle_target_4D21C4(w, row, k);
    const bool own = Tackle_ownTeamBall_4D2250(w, row);
    int tackleRow = p.stateData;
    int s;
    int n;
    int cdist = 0;
    int cyaw = 0;
    Vec3 B;
    Vec3 M;
    Vec3 Q;
    int vx;
    int vz;
    // With no player target the aim is the ball's spot after n frames, with the ball's own
    // velocity.
    if (!rules::isPlayerRow(V)) {
        const bool left = Player_pointLeftOf_4BE080(w, row, w.ball.pos);
        s = Tackle_anim_4D227C(w, tackleRow, left);
        n = Anim_contactInfo(w, s, 0, 0, -98, 1, &cdist, &cyaw);
        Tackle_ballAfter_4D1C64(w, n, B);
        Player_meetPoint_4BE0FC(w, row, s, B, 0, 0, &p.pos, M);
        Q = B;
        vx = w.ball.velocity.x;
        vz = w.ball.velocity.z;
    } else {
        const PlayerState& v = w.players[V];
        const int r = Tackle_pickMove_4D1A68(w, row, V, Tackle_u8(w, tackleRow, 26));
        // A picked move replaces the tackle row and is stored, so later ticks use it too.
        if (r != -1)
            p.stateData = tackleRow = r;
        const bool left = Player_pointLeftOf_4BE080(w, row, v.pos);
        s = Tackle_anim_4D227C(w, tackleRow, left);
        n = Anim_contactInfo(w, s, 0, 0, -98, 1, &cdist, &cyaw);
        Tackle_ballAfter_4D1C64(w, n, B);
        const int dx = B.x - p.pos.x;
        const int dz = B.z - p.pos.z;
        const int dB = octLen(dx, dz);
        const int aB = vecAngle(dx, dz);
        const int x1 = foldedDiff(aB, v.ballAngle);
        const int x2 = foldedDiff(Player_cachedAngle(w, row, V), v.ballAngle);
        const int tackling = Player_attr(w, row, 45);
        // Odds out of 20 of aiming right. Example: tackling 14 with both angle gaps at most 113
        // gives 7; a gap above 113 but x1 at most 411 gives 16; otherwise the full 14.
        int odds = x1 <= 113 && x2 <= 113 ? tackling / 2 : x1 <= 411 ? 16 : tackling;
        if (Tackle_u8(w, tackleRow, 26) == 0)
            odds += 4;
        if (p.controller == 0)
            odds += kAdj[controlLevel(w, row)];
        const uint32_t aim = Rng_step(w.rng);
        // A roll at or above the odds misses; odds of 20 or more never miss.
        if (static_cast<int>(aim % 20) >= odds) {
            // Aimed wrong: past the ball, or a step ahead when already on it.
            if (dB >= 64) {
                B = pointAlong(B, 56, aB);
            } else {
                // Below an integer speed of 5 the facing is used rather than the heading.
                const int h = (p.velocity.speed >> 16) < 5 ? p.facing : p.heading;
                B = pointAlong(p.pos, 64, h);
            }
        }
        Vec3 T;
        Player_predictPos_4BEB5C(w, V, n, T);
        // Kind 2 aims at the victim's predicted spot after n frames and takes his velocity; the
        // other kinds aim at B when farther than 48 from the victim, else at the ball.
        if (Tackle_u8(w, tackleRow, 26) == 2) {
            Player_meetPoint_4BE0FC(w, row, s, T, 0, 0, &p.pos, M);
            Q = T;
            vx = v.velocity.x;
            vz = v.velocity.z;
        } else {
            Q = Player_cachedDistance(w, row, V) > 48 ? B : w.ball.pos;
            Player_meetPoint_4BE0FC(w, row, s, Q, 0, 0, &p.pos, M);
            vx = w.ball.velocity.x;
            vz = w.ball.velocity.z;
        }
    }

    const int kind = Tackle_u8(w, tackleRow, 26);
    const int level = controlLevel(w, row);
    if (kind == 0 || kind == 2) {
        // The run goes on only inside the time limit and while his own team is not on the ball;
        // otherwise a target distance above 479 abandons the tackle.
        if (p.stateTimer < kApproachLimit[level] && !own) {
            const int dM = Math_vecTo(p.pos, M).dist;
            const int dQ = Math_vecTo(p.pos, Q).dist;
            const int dMQ = Math_vecTo(M, Q).dist;
            // He keeps running while more than 23 from M, unless Q is nearer to him than to M and
            // within contact distance.
            if (dM > 23 && !(dQ < dMQ && dQ <= cdist)) {
                Vec3 run = M;
                // Beyond 80 he runs to an interception point, using the mean of run speed and
                // current speed, bounded by the pitch half sizes.
                if (dM > 80)
                    Player_solveIntercept(w, p.pos, (p.runSpeed + p.velocity.speed) / 2, Q, vx, vz,
                                          w.pitch.halfWidth, w.pitch.halfLength, run);
                Player_moveToward_4BE804(w, row, run);
                Motion_setTargetAlt(w, row, run);
                Player_requestSprint(w, row);
                return;
            }
        } else if (p.targetDist > 479) {
            Player_dropBallAndReset(w, row);
            return;
        }
    }
    // Other kinds drift n * 5, e.g. 30 for n = 6.
    const int step = kind == 1 ? std::max(0, (n - kLead[level]) * 3) : n * 5;
    Vec3 E;
    int h = 0;
    Player_stepToward_4BE890(w, row, M, Q, step, E, &h);
    // The clip's own contact yaw is taken off the heading h, so the contact lands facing h.
    Anim_start(w, row, s, 0, ai::signed10(h - cyaw));
    Sim_scheduleSplit(w, n);
    // The offset to E is spread over the n frames to contact.
    Anim_setDrift(w, row, E.x - p.pos.x, E.z - p.pos.z, n);
    p.subStep = 2;
    p.stateTimer = 0;
}

// Sends the ball as a ground pass to a point L along angle a from it, then takes and releases it
// at once.
void knockLoose(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int tackleRow = p.stateData;
    const AnimEndPos E = Anim_predictEndPos(w, row);
    int a;
    int L;
    if (Tackle_flag_4D22E4(w, tackleRow, 2) != 0) {
        // Knocked on the way his tackling foot reaches (a clip without a
        // pose gives the zero vector, the diagonal 128).
        int8_t across = 0;
        int8_t along = 0;
        Anim_poseExtent(w, p.animSeq - 1, kPoseExtentFoot, &across, nullptr, &along);
        a = p.animYaw + vecAngle(across, along);
        const uint32_t r = Rng_step(w.rng);
        // Example: ball control 12 and r % 8 = 5 give a spread of 40, so L = 152.
        L = spread(w, row, r) + 112;
    } else {
        a = vecAngle(E.x - p.pos.x, E.z - p.pos.z);
        const uint32_t r = Rng_step(w.rng);
        L = octLen(E.x - p.pos.x, E.z - p.pos.z) + 48 + spread(w, row, r);
    }
    const Vec3 K = pointAlong(w.ball.pos, L, a);
    // The ball is set on the ground at its own x and z before the pass.
    Ball_placeAt(w, Vec3{w.ball.pos.x, 0, w.ball.pos.z}, false, 0);
    Ball_kickGroundPass(w, row, K, 60, 0);
    // Taken and released at once: he counts as the last player on the ball.
    Ball_takePossession(w, row, 0);
    Ball_releaseFromPossessor(w, row);
}

// Returns true when the tackle is over.
bool ballCheck(World& w, int row, int V, bool winAllowed)
{
    PlayerState& p = w.players[row];
    const Vec3 keep = w.ball.pos; // the ball position is kept
    if (!Player_ballAtContact_4BEA94(w, row))
        return false;
    const bool target = rules::isPlayerRow(V);
    // Returning false lets contact go on until the clip's mark without a result.
    if (Tackle_kindOf_4D221C(w, row) == 0 && target && !winAllowed)
        return false;
    if (Tackle_flag_4D22E4(w, p.stateData, 0) == 0) {
        const uint32_t r = Rng_step(w.rng);
        // A tackling rating of 19 or more always wins the ball here.
        if (static_cast<int>(r % 20) <= Player_attr(w, row, 45)) {
            if (target)
                knockDown_53547C(w, row, V, keep);
            Ball_takePossession(w, row, 0);
            // The pending kicker is set only when possession really went to him.
            if (w.ball.possessor == row)
                w.ball.pendingKicker = row;
            return true;
        }
    }
    // Otherwise a player target is knocked down and loses the ball, and the ball is knocked loose.
    if (target) {
        knockDown_53547C(w, row, V, keep);
        if (w.ball.pendingKicker == V)
            w.ball.pendingKicker = -1;
        Ball_releaseFromPossessor(w, V);
    }
    knockLoose(w, row);
    return true;
}

void contact(World& w, int row)
{
    PlayerState& p = w.players[row];
    // Outside open play the tackle ends at once.
    if (w.match.phase != kPhaseOpenPlay) {
        p.stateTimer = 0;
        p.subStep = 3;
        return;
    }
    const int k = Tackle_kindOf_4D221C(w, row);
    const int V = Tackle_target_4D21C4(w, row, k);
    bool body = false;
    bool winAllowed = true;
    Vec3 C{};
    if (rules::isPlayerRow(V)) {
        if (Player_dodgesTackle_4E03E4(w, V, row) || (p.animFlags & 0x2) != 0) {
            finish(p);
            return;
        }
        C = Anim_contactPos(w, row);
        const PlayerState& v = w.players[V];
        // A keeper holding the ball: keeper of his team, in possession, and either ball flag 0x20
        // or state 0x300 entered from 0x201.
        const bool keeperHolds = keeperBall(w.teams[V / kTeamPlayers]) == V && w.ball.possessor == V &&
                                 ((w.ball.ballFlags & 0x20) != 0 || (v.stateId == 0x300 && v.prevStateId == 0x201));
        if (keeperHolds) {
            // Against such a keeper, kinds 1 and 2 are body tackles and kind 0 may not win the
            // ball.
            body = k == 1 || k == 2;
            winAllowed = k != 0;
        } else {
            body = k == 2;
        }
    } else {
        if ((p.animFlags & 0x2) != 0) {
            finish(p);
            return;
        }
        // Evaluated and not used: the evaluation itself moves the pose.
        (void)Anim_contactPos(w, row);
    }
    if (body) {
        // A body tackle knocks him down only within octagonal distance 47 of the contact position;
        // farther, it waits for the frame mark.
        if (octDist(w.players[V].pos, C) <= 47) {
            knockDown_53547C(w, row, V, w.players[V].pos);
            finish(p);
            return;
        }
    } else if (ballCheck(w, row, V, winAllowed)) {
        finish(p);
        return;
    }
    // With no result, the tackle ends when the frame reaches the clip's second mark.
    if (Anim_frame(w, row) >= Anim_currentMark2(w, row))
        finish(p);
}

} // namespace

void State100(World& w, int row)
{
    PlayerState& p = w.players[row];
    switch (p.subStep) {
    case 0:
        p.subStep = 1;
        p.stateTimer = 0;
        // stateArg1 is the tackle row; approach runs on the same tick.
        p.stateData = p.stateArg1;
        approach(w, row);
        return;
    case 1:
        approach(w, row);
        return;
    case 2:
        contact(w, row);
        return;
    default:
        // The hand-back waits for the clip to end.
        if ((p.animFlags & 0x2) == 0)
            return;
        // Holding the ball, he passes control to a receiver and enters state 0x308; otherwise he
        // drops it and resets.
        if (w.ball.possessor == row) {
            Player_assignControlToReceiver(w, row, -1);
            Player_setState(w, row, 0x308, 0, 0, false, false);
        } else {
            Player_dropBallAndReset(w, row);
        }
        return;
    }
}

} // namespace vd26::sim
