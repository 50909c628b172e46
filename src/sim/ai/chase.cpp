// The loose-ball chase: the entry that hands over to it, and the steering
// point that takes every moving player round the players near his path.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/action_detail.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/ball/ball.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/sim.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/world/rng.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

// Hands over to state 0x309 with zeroed arguments.
void State30E(World& w, int row)
{
    Player_setState(w, row, 0x309, 0, 0, false, true);
}

// Bends the moving current player's target round nearby players; the int argument is unused. It
// returns true only when a player stands within 55 of the target on an even subStep, or when the
// kick-off clamp moves the point. The wider detour round a player whose cone covers the path
// changes point but leaves the result false. blocker names the player steered round, or -1.
bool Player_interceptTarget_542EA0(World& w, int, Vec3& point, int& blocker)
{
    blocker = -1;
    const int a = w.shared.currentRow;
    if (!words::validPlayer(a))
        return false;
    PlayerState& p = w.players[a];
    point = Motion_targetVec(w, a);
    const int y = point.y;
    // With no whole unit of speed in the high half, the target is returned untouched.
    if ((p.velocity.speed >> 16) == 0)
        return false;
    const BallState& b = w.ball;
    const int H = std::max(b.pos.y, b.nextApexHeight);
    // In open play, or for an uncontrolled player, steering applies only within 576 of where the
    // ball comes down: the landing point for balls peaking under 115, otherwise the 85-height
    // descent point.
    if (w.match.phase == kPhaseOpenPlay || p.controller == 0) {
        const Vec3& ref = H < 115 ? b.landingPoint : b.descent85Pos;
        if (geom::octDist(p.pos, ref) > 576)
            return false;
    }
    bool result = false;
    int best = 0;
    int side = 0;
    bool found = false;
    const int team = words::teamOf(a);
    // Teammates are checked first, then opponents; the outer loop stops once a player near the
    // target has been found.
    for (int pass = 0; pass < 2 && !result; ++pass) {
        const TeamState& t = w.teams[pass == 0 ? team : 1 - team];
        const int count = std::clamp(t.playersOnPitch, 0, kTeamPlayers);
        for (int i = 0; i < count; ++i) {
            const int u = t.onPitch[i];
            if (!words::validPlayer(u) || u == a)
                continue;
            if (Player_cachedDistance(w, a, u) > 134)
                continue;
            const Vec3& up = w.players[u].pos;
            const int K = geom::vecAngle(int64_t{up.x} - p.pos.x, int64_t{up.z} - p.pos.z);
            // On even subSteps a player within 55 of the target takes its place: the point moves
            // 38 from him along K+512, half of the 1024-unit turn, which is back toward the mover.
            if ((p.subStep & 1) == 0 && geom::octDist(up, point) <= 55) {
                blocker = u;
                result = true;
                point = geom::along(up, 38, K + 512);
                break;
            }
            const int I = Math_asinRatio(54, geom::octDist(p.pos, up));
            if (p.stateTimer != 0) {
                const int L = (Motion_dirToTarget(w, a) - K) & 1023;
                if (L > 512 && 1024 - L < I && I > best) {
                    blocker = u;
                    best = I;
                    side = K - I;
                    found = true;
                } else if (L <= 512 && std::max(best, L) < I) {
                    blocker = u;
                    best = I;
                    side = K + I;
                    found = true;
                }
            }
        }
    }
    // The detour point lies 70 from the blocker along the chosen side angle.
    if (!result && found)
        point = geom::along(w.players[blocker].pos, 70, side);
    // At kick-off the point is held at least 32 from the halfway line, on the side picked by the
    // team's direction bit.
    if (w.match.phase == kPhaseKickOff) {
        if ((w.teams[team].direction & 1) == 1) {
            if (point.z < 32) {
                point.z = 32;
                result = true;
            }
        } else if (point.z > -32) {
            point.z = -32;
            result = true;
        }
    }
    // Steering is horizontal only, so the target's own height is restored.
    point.y = y;
    return result;
}

} // namespace vd26::sim

namespace vd26::sim {

namespace {

using action::nextStep;

// A chase tick's target and how it is applied.
struct Chase {
    World& w;
    int row;
    PlayerState& p;
    TeamState& T;
    int O; // the opposing key player, -1 none
    // Alert kind taken when alertWord is 1; when nonzero it skips the claim and, for an
    // uncontrolled player, drops the chase.
    int A = 0;
    // Highest the ball will be: the larger of its height and its next apex.
    int H = 0;
    // Ticks until the 85 and 142 descent stamps, counted from pathAge; zero or less means the
    // stamp has passed.
    int D85 = 0;
    int D142 = 0;
    Vec3 target{};
    // True sends the target through Player_moveToward_4BE804, false through Motion_setTargetAlt.
    bool moveTo = false;
    bool human = false;
    // Lets a controlled player's own move target replace the chase target when their bearings
    // differ by 86 or more.
    bool humanSteer = false; // step 7 applies
    // Set once the player has changed state or taken the ball, so State309 returns right after the
    // step.
    bool ended = false;

    Chase(World& world, int r)
        : w(world), row(r), p(world.players[r]), T(world.teams[world.players[r].team & 1]),
          O(action::opposingKey(world, r))
    {
    }

    bool humanTeam() const { return T.humanControllers != 0; }
    int ownEnd() const { return T.direction & 1; }
    uint32_t controllerFlags() const
    {
        // p.controller numbers controllers from 1, with 0 meaning none; an out-of-range number
        // yields no flags.
        const int c = p.controller - 1;
        return c >= 0 && c < kControllerCount ? w.controllers[c].flags : 0;
    }
    void setNow(int state)
    {
        Player_setState(w, row, state, 0, 0, false, true);
        ended = true;
    }
    // The volley test: only for computer teams or a human with flag 0x4.
    bool shotTest()
    {
        if (humanTeam() && !(p.controller != 0 && (controllerFlags() & 0x4)))
            return false;
        // Aims at the 85-height descent point D85 ticks ahead; success switches to state 0x301.
        if (Action_canShootAtGoal(w, row, w.ball.descent85Pos, D85)) {
            setNow(0x301);
            return true;
        }
        return false;
    }
    void alert(int k)
    {
        if (O >= 0)
            Action_alertOpponent(w, row, k);
    }
    // True when the ball moves horizontally, is not getting farther away, and its heading folds at
    // least angleGap from the player's bearing to it, while the player's heading is within turn of
    // that bearing.
    bool headOn(int angleGap, int turn) const
    {
        const BallState& b = w.ball;
        return (b.velocity.x != 0 || b.velocity.z != 0) && p.prevBallDist >= p.ballDist &&
               geom::fold(p.ballAngle, b.heading) >= angleGap && geom::fold(p.ballAngle, p.heading) <= turn;
    }

    // The ball is past its descent point: back to the ground chase.
    bool descentPassed(int ticks)
    {
        // Only once the descent tick has arrived or passed does the chase fall back to step 2 and
        // the landing point.
        if (ticks > 0)
            return false;
        alert(3);
        target = w.ball.landingPoint;
        nextStep(p, 2);
        moveTo = true;
        return true;
    }
    void choose();
    void highBall();
    void ground();
    void lineAdjust(bool goalLine);
    void intercept();
    void point142();
    void point85();
    void waiting();
    void headOnStep();
    void goalSide();
    bool sprintRule();
    void claim();
};

// Step 0 aims at the landing point. It stays on step 0 while the ball is airborne and neither a
// bounce nor an 85 descent is predicted.
void Chase::choose()
{
    const BallState& b = w.ball;
    target = b.landingPoint;
    moveTo = true;
    if (b.firstBounceStamp == -1 && b.descent85Stamp == -1 && (b.pos.y >= 1 || b.velocity.y != 0))
        return;
    // Computer teams with an opponent may contest the 142 point. Level 2 always tries; levels 0
    // and 1 skip when random bit 0 or bit 4 respectively is clear.
    if (!humanTeam() && O >= 0) {
        const int level = std::clamp(T.aiLevel, 0, 2);
        bool skip142 = false;
        if (level != 2) {
            const uint32_t r = Rng_step(w.rng);
            skip142 = ((r >> (4 * level)) & 1) == 0;
        }
        if (!skip142) {
            const Vec3& d142 = b.descent142Pos;
            const int d = geom::octDist(p.pos, d142);
            const int dir = geom::vecAngle(int64_t{d142.x} - p.pos.x, int64_t{d142.z} - p.pos.z);
            // The 142 point is worth running for only if the player can cover more than 95 beyond
            // its distance before the ball arrives. He then goes if he is under 144 behind the
            // opponent outside the box; inside the box he goes if the point's z side disagrees
            // with the direction bit, or if he is under 240 behind.
            if (Motion_predictDistance(w, row, p.speedCap, dir, D142, false, false) - d > 95) {
                const int e = geom::octDist(w.players[O].pos, d142);
                const bool inBox = Pitch_inPenaltyArea(w, d142);
                if ((!inBox && d - e < 144) || (inBox && (((d142.z >= 0) != (ownEnd() == 1)) || d - e < 240))) {
                    nextStep(p, 3);
                    return;
                }
            }
        }
    }
    // Otherwise high balls (H over 114) go to step 1, and the rest go to the ground chase.
    nextStep(p, H > 114 ? 1 : 2);
}

void Chase::highBall()
{
    const BallState& b = w.ball;
    const Vec3& d85 = b.descent85Pos;
    const int d = geom::octDist(p.pos, d85);
    const int dir = geom::vecAngle(int64_t{d85.x} - p.pos.x, int64_t{d85.z} - p.pos.z);
    // With more than 48 to spare the player takes the 85 descent point and a split is scheduled 4
    // ticks before it; otherwise he chases the landing point on step 2.
    if (Motion_predictDistance(w, row, p.speedCap, dir, D85, false, false) - d > 48) {
        target = d85;
        Sim_scheduleSplit(w, D85 - 4);
        nextStep(p, 4);
    } else {
        target = b.landingPoint;
        nextStep(p, 2);
    }
    moveTo = true;
}

// U is the coordinate across the line (z for the goal line, x for the touch line), W the one along
// it, and outward pushes U away from zero. Example on the touch line, player at x -500 and target
// at x -400: both are negative and pu-tu is -100, under -27, so sw is 16 and su is -16. With tw
// below pw, the target moves 16 along the line and out to x -416.
void Chase::lineAdjust(bool goalLine)
{
    const Vec3 a = Motion_targetVec(w, row);
    auto U = [&](Vec3 const& v) { return goalLine ? v.z : v.x; };
    auto Wc = [&](Vec3 const& v) { return goalLine ? v.x : v.z; };
    int tu = U(target);
    int tw = Wc(target);
    const int pu = U(p.pos);
    const int pw = Wc(p.pos);
    auto outward = [](int u, int by) { return u < 1 ? u - by : u + by; };
    // Already within 31 of the current target across the line: only a 16 nudge toward the player
    // and outward is applied.
    if (std::abs(pu - U(a)) <= 31) {
        tw += tw < pw ? 16 : -16;
        tu = outward(tu, 16);
    } else {
        int sw = 112;
        int su = 112;
        bool plain = false;
        if (pu <= 0 && (pu == 0 || tu >= 0)) {
            tw += tw < pw ? 112 : -112;
            tu = outward(tu, 112);
            plain = true;
        } else if (pu < 0 && tu < 0) {
            sw = pu - tu < -27 ? 16 : 112;
            su = -sw;
        } else if (pu > 0 && tu < 1) {
            sw = 112;
            su = -112;
        } else {
            sw = pu - tu < 28 ? 112 : 16;
            su = sw;
        }
        if (!plain) {
            if (tw < pw) {
                tw += sw;
                tu += su;
            } else {
                tw -= sw;
                tu = outward(tu, sw);
            }
        }
    }
    if (goalLine)
        target = {tw, target.y, tu};
    else
        target = {tu, target.y, tw};
    moveTo = false;
}

// Estimates speed as the mean of current speed and run or sprint speed, less 0, 1 or 2 whole units
// (0, 2 or 3 when sprinting) as the turn to the target passes 256 and 398, floored at one unit.
// Example: speed 0x40000, run 0x60000 and q 300 give 0x50000 minus 0x10000, which is 0x40000.
void Chase::intercept()
{
    const BallState& b = w.ball;
    const int q = geom::fold(p.heading, Motion_dirToTarget(w, row));
    const int a = p.attrIndex;
    const bool sprinting = a >= 0 && a < kAttrCount && w.attrs[a].sprintTicks != 0 && !(w.attrs[a].attrFlags & 0x40);
    int v;
    if (!sprinting)
        v = (p.velocity.speed + p.runSpeed) / 2 - (q < 257 ? 0 : q < 399 ? 0x10000 : 0x20000);
    else
        v = (p.velocity.speed + p.sprintSpeed) / 2 - (q < 257 ? 0 : q < 399 ? 0x20000 : 0x30000);
    Vec3 meet{};
    const int t = Player_solveIntercept(w, p.pos, std::max(v, 0x10000), b.pos, b.velocity.x, b.velocity.z,
                                        w.pitch.halfWidth, w.pitch.halfLength, meet);
    // With no meeting point found, the landing point is used.
    if (t < 0) {
        target = b.landingPoint;
    } else {
        target = meet;
        // Computer teams also test a shot from where the ball will be after t ticks.
        if (!humanTeam()) {
            Vec3 at = b.pos;
            Ball_predictPos(w, t, false, &at);
            if (Action_canShootAtGoal(w, row, at, t)) {
                setNow(0x301);
                return;
            }
        }
    }
    // Close to the target the player steps straight to it; sprinters get twice the reach of 80.
    moveTo = p.targetDist <= (sprinting ? 160 : 80);
    // A ball coming straight at him switches to step 6 and aims at the ball itself.
    if (headOn(496, 16)) {
        target = b.pos;
        nextStep(p, 6);
        moveTo = false;
    }
}

void Chase::ground()
{
    const BallState& b = w.ball;
    alert(3);
    // An opposing key player already in state 0x304 sends this player to step 3.
    if (O >= 0 && w.players[O].stateId == 0x304) {
        nextStep(p, 3);
        moveTo = true;
        return;
    }
    // For a high ball: try a shot; wait on step 5 when within 15 of the target and the 85 descent
    // is over 60 ticks off; and let human steering apply.
    if (H > 114) {
        if (shotTest())
            return;
        if (p.targetDist <= 15 && D85 > 60)
            nextStep(p, 5);
        target = b.landingPoint;
        moveTo = true;
        humanSteer = true;
        return;
    }
    // The one-touch player within 128 of the ball, with anim flag 0x4 clear, kicks at once and
    // moves to state 0x300.
    if (ai::oneTouchPlayer(T) == row && (p.animFlags & 0x4) == 0 && p.ballDist < 128) {
        action::takeBall_W3(w, row);
        Player_executeKick(w, row, ai::oneTouchKickType(T), b.pos.y);
        Player_setState(w, row, 0x300, 0, 0, false, false);
        ended = true;
        return;
    }
    target = b.pos;
    const int dx = std::abs(p.ballDX);
    const int dz = std::abs(p.ballDZ);
    const bool nearGoal = std::abs(b.pos.z) >= w.pitch.halfLength - 127;
    const bool nearTouch = std::abs(b.pos.x) >= w.pitch.halfWidth - 127;
    bool goalLine = false;
    // The plain intercept is used unless the ball is near a touch line with dx over twice dz, or
    // near a goal line with dz over twice dx; those cases go to the line handling below.
    if (!nearTouch || 2 * dz >= dx) {
        if (!nearGoal || 2 * dx >= dz) {
            intercept();
            return;
        }
        goalLine = true;
    } else if (b.stampOut < 0 && !nearGoal) {
        lineAdjust(false);
        return;
    }
    // If the ball is predicted out and the stamp is still in the path ring, the player chases it
    // when it will also reach the net on the z side matching the direction bit. He lets it run out
    // when an opponent touched it last and the key opponent's ballDist/4 plus 59 is at least the
    // ticks left; he then stands 96 from the ball on his own side of it.
    if (b.stampOut >= 0 && Ball_ringIndex(w, b.stampOut - b.pathAge) >= 0) {
        if (b.stampNet >= 0 && Ball_ringIndex(w, b.stampNet - b.pathAge) >= 0 &&
            ((b.pos.z >= 0) != (ownEnd() == 1))) {
            intercept();
            return;
        }
        const int last = b.lastPossessor;
        if (words::validPlayer(last) && words::teamOf(last) != words::teamOf(row) && O >= 0 &&
            w.players[O].ballDist / 4 + 59 >= b.stampOut - b.pathAge) {
            target = geom::along(b.pos, 96, p.ballAngle + 512);
            moveTo = true;
            return;
        }
    }
    lineAdjust(goalLine);
}

// Step 3 runs to the 142 descent point and returns to step 2 once that point has passed.
void Chase::point142()
{
    const BallState& b = w.ball;
    if (descentPassed(D142))
        return;
    alert(1);
    moveTo = true;
    target = b.descent142Pos;
    const bool flag4 = (controllerFlags() & 0x4) != 0;
    // Human teams only move there, steering when the player is controlled without flag 0x4.
    if (humanTeam()) {
        if (p.controller != 0 && !flag4)
            humanSteer = true;
        return;
    }
    // Computer teams skip the shot test 63 times in 64 unless controlled with flag 0x4, and within
    // 255 of the target switch to state 0x303.
    const uint32_t r = Rng_step(w.rng);
    if ((r & 63) != 0) {
        if (p.controller == 0 || !flag4) {
            if (p.targetDist <= 255)
                setNow(0x303);
            else if (p.controller != 0)
                humanSteer = true;
            return;
        }
    }
    // Otherwise a shot is tried first, then the same 255 check applies.
    if (shotTest())
        return;
    target = b.descent142Pos;
    if (p.targetDist <= 255)
        setNow(0x303);
}

void Chase::point85()
{
    const BallState& b = w.ball;
    if (descentPassed(D85))
        return;
    alert(2);
    // A header pass is tried within 127 of the 85 point with more than 60 ticks left; success
    // switches to state 0x30A.
    const bool tested = !humanTeam() || (p.controller != 0 && (controllerFlags() & 0x4));
    if (tested && shotTest())
        return;
    target = b.descent85Pos;
    moveTo = true;
    if (tested && geom::octDist(p.pos, b.descent85Pos) <= 127 && D85 > 60 &&
        TeamAI_tryHeaderPass_4DF2CC(w, row, 85) != 0)
        setNow(0x30A);
}

// Step 5: a ball getting farther away sends the player back to step 2. Otherwise he tests a shot
// and heads for the 85 point once his turn has settled, else for the landing point.
void Chase::waiting()
{
    alert(4);
    if (p.prevBallDist < p.ballDist) {
        nextStep(p, 2);
        return;
    }
    if (shotTest())
        return;
    target = Motion_turnSettled(w, row) ? w.ball.descent85Pos : w.ball.landingPoint;
    moveTo = true;
}

// Step 6 keeps aiming at the ball while the head-on test holds, with bounds one unit looser than
// on entry (495 and 17 against 496 and 16). Within 15 and not facing the ball, the player moves
// straight in.
void Chase::headOnStep()
{
    alert(3);
    target = w.ball.pos;
    if (p.targetDist > 15 || Motion_facingBall(w, row)) {
        if (!headOn(495, 17))
            nextStep(p, 2);
        moveTo = false;
    } else {
        moveTo = true;
    }
}

// Step 7, and any unknown step, stands g from the opposing key player's target toward the goal
// centre at goalLineZ[ownEnd()]. g is 64 when staminaLevel is set and 112 otherwise, and an
// opponent in state 0 or 4 returns the player to step 0.
void Chase::goalSide()
{
    alert(5);
    moveTo = true;
    // Nobody to stand off from: the previous target stays.
    if (O < 0) {
        target = Motion_targetVec(w, row);
        return;
    }
    const Vec3 a = Motion_targetVec(w, O);
    const int goalZ = w.pitch.goalLineZ[ownEnd()];
    const PlayerState& o = w.players[O];
    const int g = T.staminaLevel != 0 ? 64 : 112;
    target = geom::along(a, g, geom::vecAngle(-int64_t{o.pos.x}, int64_t{goalZ} - o.pos.z));
    if (o.stateId == 0 || o.stateId == 4)
        nextStep(p, 0);
}

// Needs a valid O. The player sprints in the penalty area, or when the opponent is within 239 and
// at least as fast; never when the opponent is no nearer his target. Otherwise the opponent's side
// and lead decide, with a lead limit of 320 beyond the third line on the matching side and 479
// elsewhere.
bool Chase::sprintRule()
{
    if (Pitch_inPenaltyArea(w, p.pos))
        return true;
    const PlayerState& o = w.players[O];
    if (geom::octDist(p.pos, o.pos) <= 239 && o.velocity.speed >= p.velocity.speed)
        return true;
    const int P = o.targetDist;
    const int me = p.targetDist;
    if (P >= me)
        return false;
    const bool e1 = ownEnd() == 1;
    if ((o.pos.z - p.pos.z >= 0) == e1)
        return true;
    const int S = w.pitch.thirdLine[ownEnd()];
    if (p.pos.z < 0 && e1)
        return p.pos.z + S < 0 && me - P < 320;
    if (p.pos.z >= 0 && !e1)
        return p.pos.z + S >= 0 && me - P < 320;
    return me - P <= 479;
}

// Reach is 32 when the ball is moving away; otherwise it is 96 with the ball within 341 of his
// facing. Either way the ball must be at height 114 or lower.
void Chase::claim()
{
    const BallState& b = w.ball;
    bool reach;
    if (p.prevBallDist < p.ballDist)
        reach = p.ballDist <= 32 && b.pos.y <= 114;
    else
        reach = p.ballDist <= 96 && b.pos.y <= 114 && (p.ballDist <= 32 || geom::fold(p.ballAngle, p.facing) <= 341);
    if (!reach)
        return;
    // Yields to an opposing key player who is nearer, not holding, facing the ball and on nearly
    // the same bearing.
    if (O >= 0) {
        const PlayerState& o = w.players[O];
        if (o.ballDist < p.ballDist && o.holdTicks == 0 && geom::fold(o.ballAngle, o.facing) <= 340 &&
            geom::fold(o.ballAngle, p.ballAngle) < 85)
            return;
    }
    if (p.controller == 0 && humanTeam() && T.receiver == -1 && p.slot != 0 && ai::oneTouchPlayer(T) != row &&
        p.ballDist != 96)
        Player_assignControlToReceiver(w, row, -1);
    // Out of claim range, or with a fresh hard-struck ball (pathAge 15 or less and groundSpeed
    // over 0x18FFFF), the player waits for a later tick.
    if (Player_claimRange(w, row) < p.ballDist || (b.pathAge <= 15 && b.groundSpeed > 0x18FFFF))
        return;
    // Controlled players, and any ball above 56, always go to state 0x307.
    if (p.controller != 0 || b.pos.y > 56) {
        setNow(0x307);
        return;
    }
    const int z = p.pos.z;
    const int Wl = w.pitch.thirdLine[ownEnd()];
    const int j = O >= 0 ? w.players[O].ballDist : 0x7FFFFFFF;
    const bool area = Pitch_inPenaltyArea(w, p.pos) && j <= 191;
    const bool below = z < Wl;
    bool takeNow = false;
    bool receive = false;
    // Taking at once needs the player on the third-line side set by the direction bit with an
    // opponent within 96. Receiving goes with the half set by the same bit. When neither holds,
    // being in the penalty area with an opponent within 191 decides.
    if (ownEnd() == 0) {
        takeNow = below && j < 96;
        receive = z >= 0;
    } else {
        takeNow = !below && j < 96;
        receive = z < 0;
    }
    if (!takeNow && !receive)
        takeNow = area;
    if (takeNow) {
        action::takeBall_W3(w, row);
        TeamAI_onBallWon_4DC614(w, row, 1);
        ended = true;
        return;
    }
    setNow(0x307);
}

} // namespace

// Each tick: handle a new alert, bail out when the chase no longer applies, run the handler for
// subStep, let human steering override, clamp the target to the field, choose sprinting and move
// mode, then try to claim.
void State309(World& w, int row)
{
    Chase c(w, row);
    PlayerState& p = c.p;
    BallState& b = w.ball;
    c.D85 = b.descent85Stamp - b.pathAge;
    c.D142 = b.descent142Stamp - b.pathAge;
    c.H = std::max(b.pos.y, b.nextApexHeight);

    if (p.alertNew) {
        p.alertNew = 0;
        // The top three bits of alertWord are dropped before it is compared with 1 and 2.
        p.alertWord &= 0x1FFFFFFFu;
        const int k = p.alertKind;
        if (p.alertWord == 1) {
            c.A = k;
        } else if (p.alertWord == 2) {
            if (k == 1)
                nextStep(p, 3);
            else if (k == 2 && p.subStep == 2)
                nextStep(p, 4);
            else if (k == 4 && p.subStep == 2)
                nextStep(p, 5);
            else if (k == 6 && p.subStep == 7)
                nextStep(p, 0);
        }
        if (p.controller == 0 && c.O >= 0) {
            const PlayerState& o = w.players[c.O];
            const int end = c.ownEnd();
            // cc is the opponent's target-to-ball distance minus this player's. Step 7 is chosen
            // when cc is below -m, or below m while the opponent's lead toward his target is under
            // n and this player is over 128 from the ball. Example: with m 48, cc -60 switches;
            // aiLevel 0 triples m to 144 and widens n to 240.
            if (o.targetDist <= 287 && o.prevBallDist >= o.ballDist &&
                ((b.landingPoint.z + w.pitch.thirdLine[end] >= 0) == (end == 1)) && p.subStep != 0 &&
                p.subStep != 7 && k != 5 && k != 6 && ((p.pos.z >= o.pos.z) == (end == 1))) {
                const int cc = geom::octDist(Motion_targetVec(w, c.O), b.pos) - geom::octDist(Motion_targetVec(w, row), b.pos);
                int m = k == 7 ? 0 : 48;
                int n = 80;
                if (c.T.aiLevel == 0) {
                    m *= 3;
                    n = 240;
                }
                if (cc < -m || (cc < m && o.targetDist - p.targetDist < n && p.ballDist > 128))
                    nextStep(p, 7);
            }
        }
    }
    // Any of these ends the chase: a held ball, a shootout, practice kind 3 in mode 1, an alert
    // for an uncontrolled player, a possessed ball, or play other than open play.
    if (p.holdTicks != 0 || w.match.periodKind == kPeriodShootout ||
        (w.options.mode == 1 && w.match.practiceKind == 3) || (p.controller == 0 && c.A != 0) || b.possessor >= 0 ||
        w.match.phase != kPhaseOpenPlay) {
        Player_dropBallAndReset(w, row);
        return;
    }
    Player_refreshSpeedCap(w, row);
    // A reachable ball above 85 that is still descending hands over to state 0x304, for human
    // teams or on step 4.
    if ((c.humanTeam() || p.subStep == 4) && c.H > 85 && c.D85 >= 0 && b.possessor < 0 &&
        p.prevBallDist >= p.ballDist && p.pos.y == 0 && Player_canReachCross85(w, row)) {
        Player_setState(w, row, 0x304, 0, 0, false, true);
        return;
    }
    if (ai::oneTouchPlayer(c.T) == row)
        Player_requestSprint(w, row);

    switch (p.subStep) {
    case 0: c.choose(); break;
    case 1: c.highBall(); break;
    case 2: c.ground(); break;
    case 3: c.point142(); break;
    case 4: c.point85(); break;
    case 5: c.waiting(); break;
    case 6: c.headOnStep(); break;
    default: c.goalSide(); break;
    }
    if (c.ended)
        return;

    // A controlled player 193 or more from the ball, and not a pending or designated receiver,
    // follows his own move target M when it turns 86 or more from the chase target. Flag 0x100000
    // is set whenever this test runs.
    if (p.controller != 0 && (c.humanSteer || c.H <= 56 || b.lastPossessor == row) &&
        ai::oneTouchPlayer(c.T) == -1 && p.ballDist >= 193 && words::pendingReceiver(w) != row &&
        c.T.designatedReceiver != row) {
        Vec3 M{};
        Player_humanMoveTarget(w, row, M);
        p.flags |= 0x100000;
        const int toM = geom::vecAngle(int64_t{M.x} - p.pos.x, int64_t{M.z} - p.pos.z);
        const int toT = geom::vecAngle(int64_t{c.target.x} - p.pos.x, int64_t{c.target.z} - p.pos.z);
        if (geom::fold(toM, toT) >= 86) {
            if (c.O >= 0)
                Action_alertOpponent(w, row, 6);
            c.target = M;
            c.moveTo = true;
        }
    }
    Pitch_clampToField(w, c.target);
    // An uncontrolled player with an opponent sprints on step 7 when 321 or more from his target
    // and on the ball side matching the direction bit; otherwise sprintRule decides.
    if (p.controller == 0 && c.O >= 0) {
        bool sprint;
        if (p.subStep == 7)
            sprint = p.targetDist >= 321 && ((p.pos.z >= b.pos.z) != (c.ownEnd() == 1));
        else
            sprint = c.sprintRule();
        if (sprint)
            Player_requestSprint(w, row);
    }
    if (c.moveTo)
        Player_moveToward_4BE804(w, row, c.target);
    else
        Motion_setTargetAlt(w, row, c.target);
    // An alert taken this tick skips the claim.
    if (c.A == 0)
        c.claim();
}

// On subStep 0 the player runs to the kick target of a teammate holding the ball. That target is
// the target point itself, or the kick aim added to the holder's position in open play or to the
// restart spot otherwise. A ball not held by a teammate drops the run.
void State30B(World& w, int row)
{
    PlayerState& p = w.players[row];
    // Move flag bit 0 is set and mirrored into moveFlagsHigh on every tick, before the subStep
    // check.
    p.moveFlags |= 0x1;
    p.moveFlagsHigh = p.moveFlags >> 16;
    if (p.subStep != 0)
        return;
    const int holder = w.ball.possessor;
    if (!words::validPlayer(holder) || words::teamOf(holder) != words::teamOf(row)) {
        Player_dropBallAndReset(w, row);
        return;
    }
    p.flags &= ~0x10;
    p.wantedHeading = p.ballAngle;
    const KickBlock& k = w.players[holder].kick;
    Vec3 T;
    if (k.targetIsPoint == 1)
        T = k.kickTarget;
    else if (w.match.phase == kPhaseOpenPlay)
        T = {w.players[holder].pos.x + k.kickAim.x, 0, w.players[holder].pos.z + k.kickAim.z};
    else
        T = {w.ball.restartSpot.x + k.kickAim.x, 0, w.ball.restartSpot.z + k.kickAim.z};
    Vec3 adjusted = T;
    Player_adjustRunTarget(w, row, T, adjusted);
    Player_moveToward_4BE804(w, row, adjusted);
}

} // namespace vd26::sim
