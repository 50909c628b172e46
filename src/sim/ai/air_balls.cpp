// Playing a ball still in the air: the volley at goal, the high ball at its
// 142 point and the air pass at its 85 point or where it lands, with the
// test that tells a shooting chance on the ball's path.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/action_detail.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

using action::nextStep;

int apex(World const& w)
{
    // The higher of the ball's current height and its next predicted apex; the states compare this
    // against 56 and 114.
    return std::max(w.ball.pos.y, w.ball.nextApexHeight);
}

uint32_t controllerFlags(World const& w, int row)
{
    // controller is 1-based: 0 or an out-of-range value gives flags 0, so the 0x4 tests below are
    // false for AI players.
    const int c = w.players[row].controller - 1;
    return c >= 0 && c < kControllerCount ? w.controllers[c].flags : 0;
}

int airType(PlayerState const& p)
{
    // The low 16 bits of dribbleWord hold the air kick type; State30A rewrites only this half.
    return p.dribbleWord & 0xFFFF;
}

void setNow(World& w, int row, int state)
{
    // Every state change in this file goes through here, except the 0x309 hand-off in State301,
    // which passes false as the last argument.
    Player_setState(w, row, state, 0, 0, false, true);
}

// Where he stands so that the clip's contact meets the point.
Vec3 standPoint(World const& w, int row, Vec3 const& at)
{
    const KickBlock& k = w.players[row].kick;
    // Steps back contactDist from the point against the contact heading (512 is half of a 1024
    // turn), then clamps the result to the field.
    Vec3 s = geom::along(at, k.contactDist, k.contactHeading - 512);
    Pitch_clampToField(w, s);
    return s;
}

} // namespace

bool Action_canShootAtGoal(World& w, int row, Vec3 const& P, int t)
{
    const PlayerState& p = w.players[row];
    // No shot outside open play, when he struck the ball last, or when it never rises above 56.
    if (w.match.phase != kPhaseOpenPlay || w.ball.lastKicker == row || apex(w) <= 56)
        return false;
    const int end = w.teams[p.team & 1].direction & 1;
    // Direction bit 1 attacks the negative-z goal, so a point in the positive half is rejected,
    // and the reverse for bit 0.
    if ((P.z >= 0) == (end == 1))
        return false;
    // The shot half width is the pitch's spare word, not its 64 margin: with
    // that every flat run would fail.
    if (std::abs(P.x) > w.pitch.spare432 || std::abs(P.z) < w.pitch.boxLine || std::abs(P.z) > w.pitch.halfLength)
        return false;
    // The point must not lie behind the player as seen from the goal he attacks.
    if ((P.z > 0 && P.z < p.pos.z) || (P.z < 0 && P.z > p.pos.z))
        return false;
    const int dz = std::abs(p.pos.z - P.z);
    const int dx = P.x - p.pos.x;
    const int G = w.pitch.goalHalfWidth;
    // Wide approach (dz under 3|dx|): kept only when the point is outside the post and he reaches
    // it moving toward the centre line.
    if (dz < 3 * std::abs(dx)) {
        if (std::abs(P.x) < G || (P.x > 0 && dx > 0) || (P.x < 0 && dx < 0))
            return false;
    }
    const int ax = std::abs(dx);
    int o;
    // Deep approach: the allowed width is the post plus a quarter of the remaining distance to the
    // goal line. o is the octagonal length, the larger offset plus half the smaller.
    if (ax < dz) {
        if (std::abs(P.x) > G + (w.pitch.halfLength - std::abs(P.z)) / 4)
            return false;
        o = dz + ax - ax / 2;
    } else {
        o = dz + ax - dz / 2;
    }
    const int r = geom::octDist(p.pos, w.ball.descent142Pos);
    // Near the 142 point (within 32 and closer than o) while it is still over 60 ticks away, there
    // is no shot.
    if (r < o && r < 32 && w.ball.descent142Stamp - w.ball.pathAge > 60)
        return false;
    // The 16-bit truncation of 7 t is kept. Example: dz 300, dx 100 gives o = 350, and t 60 gives
    // 420, so the shot passes.
    return static_cast<int16_t>(static_cast<uint16_t>(7 * t)) >= o;
}

void State301(World& w, int row)
{
    PlayerState& p = w.players[row];
    BallState& b = w.ball;
    // Another holder or a stopped game ends the volley at any step.
    if (b.possessor >= 0 || w.match.phase != kPhaseOpenPlay) {
        Player_dropBallAndReset(w, row);
        return;
    }
    p.moveFlags |= 0x1;
    p.moveFlagsHigh = p.moveFlags >> 16;
    // Sprint while the target is over 128 away; otherwise the attribute record's sprint ticks are
    // cleared.
    if (p.targetDist > 128) {
        Player_requestSprint(w, row);
    } else {
        const int a = p.attrIndex;
        if (a >= 0 && a < kAttrCount)
            w.attrs[a].sprintTicks = 0;
    }
    const int H = apex(w);
    // A ball no higher than 56 before the kick is committed is handed to 0x309 aimed at the ball.
    if (H <= 56 && p.subStep <= 1) {
        Motion_setTargetAlt(w, row, b.pos);
        Player_setState(w, row, 0x309, 0, 0, false, false);
        return;
    }
    KickBlock& k = p.kick;
    switch (p.subStep) {
    case 0: {
        if (Player_isKeeperInOwnBox(w, row)) {
            Player_dropBallAndReset(w, row);
            return;
        }
        // One of clips 243 and 244 at random; its contact tick, distance and height go into the
        // kick block.
        const uint32_t r = Rng_step(w.rng);
        const int seq = Anim_resolveId(w, 243 + static_cast<int>(r & 1));
        int d = 0;
        int y = 0;
        const int t = Anim_contactInfo(w, seq, 0, 0, kAnimAtMark0, 1, &d, &y);
        Kick_setAnimParams(w, row, seq, t, d, y);
        Player_moveToward_4BE804(w, row, b.descent85Pos);
        nextStep(p, 1);
        return;
    }
    case 1: {
        Vec3 Q{};
        // A lower ball is met at an intercept solved with his average of current and run speed. A
        // higher one is met contactDist from the 85 point, turned by the kick heading.
        if (H < 114) {
            Player_solveIntercept(w, p.pos, (p.velocity.speed + p.runSpeed) / 2, b.pos, b.velocity.x, b.velocity.z,
                                  w.pitch.halfWidth, w.pitch.halfLength, Q);
        } else {
            const Vec3& d85 = b.descent85Pos;
            const int toHim = geom::vecAngle(int64_t{p.pos.x} - d85.x, int64_t{p.pos.z} - d85.z);
            Q = geom::along(d85, k.contactDist, toHim - k.kickHeading);
        }
        Player_moveToward_4BE804(w, row, Q);
        Vec3 F = b.pos;
        // The ball at contact time decides: above 114 he waits, at or below 56 or past a goal line
        // he gives up.
        Ball_predictPos(w, k.contactTick, false, &F);
        if (F.y > 114)
            return;
        if (F.y <= 56 || std::abs(F.z) > w.pitch.halfLength) {
            Player_dropBallAndReset(w, row);
            return;
        }
        const int U = geom::octDist(p.pos, F);
        // Contact is accepted only from 48 inside to 160 beyond the clip's reach.
        if (U > k.contactDist + 160 || U < k.contactDist - 48)
            return;
        const int v = geom::vecAngle(int64_t{F.x} - p.pos.x, int64_t{F.z} - p.pos.z);
        const int goalDir = (w.teams[p.team & 1].direction & 1) == 0 ? 0 : 512;
        // An AI player gives up when the contact direction is more than 242 of 1024 away from the
        // goal he attacks.
        if (p.controller == 0 && geom::fold(v, goalDir) > 242) {
            Player_dropBallAndReset(w, row);
            return;
        }
        Anim_start(w, row, k.kickSeq, 0, v - 2 * k.kickHeading);
        Sim_scheduleSplit(w, k.contactTick);
        const Vec3 c = geom::along(p.pos, k.contactDist, v - k.kickHeading);
        // Drifts the clip so its contact point c lands on F by the contact tick.
        Anim_setDrift(w, row, F.x - c.x, F.z - c.z, k.contactTick);
        nextStep(p, 2);
        return;
    }
    case 2: {
        // Once the ball names him as last kicker, he only waits in the default step.
        if (b.lastKicker == row) {
            nextStep(p, 3);
            return;
        }
        if (p.stateTimer < k.contactTick)
            return;
        const Vec3 contact = Anim_contactPos(w, row);
        // Contact needs the ball between 58 and 113 high and within 47 of the clip's contact
        // point.
        if (b.pos.y < 58 || b.pos.y > 113 || geom::octDist(b.pos, contact) > 47) {
            nextStep(p, 3);
            return;
        }
        action::takePossession_W2(w, row);
        const uint32_t r1 = Rng_step(w.rng);
        int x;
        const int c = p.controller - 1;
        // With the stick held, the aim x is dirX times 48 to 160 in steps of 16. Otherwise it is
        // random in -127..128.
        if (c >= 0 && c < kControllerCount && (w.controllers[c].dirX != 0 || w.controllers[c].dirZ != 0))
            x = w.controllers[c].dirX * (48 + 16 * static_cast<int>(r1 & 7));
        else
            x = 128 - static_cast<int>(r1 & 255);
        const uint32_t r2 = Rng_step(w.rng);
        // The aim z is 0 to 144 short of the goal line in steps of 48, mirrored for direction bit
        // 1.
        int z = w.pitch.halfLength - 48 * static_cast<int>(r2 & 3);
        if ((w.teams[p.team & 1].direction & 1) == 1)
            z = -z;
        int dir = geom::vecAngle(int64_t{x} - b.pos.x, int64_t{z} - b.pos.z);
        // The direction is clamped to 142 either side of facing. Facing 0 with an offset of 300
        // gives 142, and an offset of 1000 gives -24.
        const int d = (dir - p.facing) & 1023;
        if (d >= 143 && d <= 512)
            dir = p.facing + 142;
        else if (d >= 513 && d <= 881)
            dir = p.facing - 142;
        else if (d >= 882)
            dir = p.facing + d - 1024;
        const int dh = std::abs(b.pos.y - 48);
        // Length is speed times (96 - dh) near height 48, or speed times 10 otherwise, plus 64 per
        // point of attribute 52, capped at 1920. Speed 20 at height 60 gives 1680 before the
        // attribute.
        const int speed = std::min(30, (b.groundSpeed >> 16) + ((2 * p.velocity.speed + 0x8000) >> 16));
        const int L = std::min(speed * (dh < 87 ? 96 - dh : 10) + 64 * Player_attr(w, row, 52), 1920);
        int aim[4];
        Math_polarRecord(L, dir, aim);
        const uint32_t r3 = Rng_step(w.rng);
        // Kick power is the ball height plus a random 0..63.
        const int power = b.pos.y + static_cast<int>(r3 & 63);
        Kick_planToPoint(w, row, aim, nullptr, power, -1, 0, 4, 16, 0, 3);
        setNow(w, row, 0x300);
        return;
    }
    default:
        // Steps 3 and up wait for animation flag 0x2 and then release.
        if (p.animFlags & 0x2)
            Player_dropBallAndReset(w, row);
        return;
    }
}

void State303(World& w, int row)
{
    PlayerState& p = w.players[row];
    BallState& b = w.ball;
    TeamState& T = w.teams[p.team & 1];
    const int a = p.attrIndex;
    const bool injured = a >= 0 && a < kAttrCount && (w.attrs[a].attrFlags & 1);
    if (injured || Player_isKeeperInOwnBox(w, row) || b.possessor >= 0 || w.match.phase != kPhaseOpenPlay) {
        Player_dropBallAndReset(w, row);
        return;
    }
    // Ticks left until the ball reaches its 85 and 142 points.
    const int D85 = b.descent85Stamp - b.pathAge;
    const int D142 = b.descent142Stamp - b.pathAge;
    const uint32_t cf = controllerFlags(w, row);
    // AI-only teams, or humans with type 14 or flag 0x4, switch to the volley when the 85 point is
    // reachable as a shot in time.
    if ((T.humanControllers == 0 || (p.controller != 0 && (airType(p) == 14 || (cf & 0x4)))) &&
        Action_canShootAtGoal(w, row, b.descent85Pos, D85)) {
        setNow(w, row, 0x301);
        return;
    }
    Action_alertOpponent(w, row, 1);
    Vec3 at = b.descent142Pos;
    Pitch_clampToField(w, at);
    switch (p.subStep) {
    case 0:
        Player_moveToward_4BE804(w, row, at);
        nextStep(p, 1);
        return;
    case 1:
        // Too far (over 336) or too late (9 ticks or fewer) ends it; beyond 112 he keeps running.
        if (p.targetDist > 336 || D142 <= 9) {
            Player_dropBallAndReset(w, row);
            return;
        }
        if (p.targetDist > 112) {
            Player_moveToward_4BE804(w, row, at);
            return;
        }
        // A human must be on the ground. Flag 0x4 without type 14 uses the AI plan; otherwise his
        // own type is kicked with 178.
        if (p.controller != 0) {
            if (p.pos.y != 0) {
                Player_dropBallAndReset(w, row);
                return;
            }
            if ((cf & 0x4) && airType(p) != 14) {
                TeamAI_planAirKick_4DCAC8(w, row);
            } else {
                Player_executeKick(w, row, airType(p), 178);
                p.kick.followUpType = airType(p);
            }
        } else {
            // An AI player quits if the ball got farther away since the last tick or he is off the
            // ground.
            if (p.prevBallDist < p.ballDist || p.pos.y != 0) {
                Player_dropBallAndReset(w, row);
                return;
            }
            TeamAI_planAirKick_4DCAC8(w, row);
        }
        Player_moveToward_4BE804(w, row, standPoint(w, row, b.descent142Pos));
        p.flags &= ~0x10;
        p.wantedHeading = p.ballAngle;
        // The split falls where the clip's contact meets the ball's arrival at the 142 point.
        Sim_scheduleSplit(w, D142 - p.kick.contactTick);
        nextStep(p, 2);
        return;
    default:
        // Close to his mark he re-aims at the stand point, and faces the ball until the contact
        // tick reaches the arrival time.
        if (p.targetDist < 32)
            Player_moveToward_4BE804(w, row, standPoint(w, row, b.descent142Pos));
        if (p.kick.contactTick < D142) {
            p.wantedHeading = p.ballAngle;
            return;
        }
        setNow(w, row, 0x300);
        return;
    }
}

namespace {

void targetPoint(World& w, int row, Vec3 const& at)
{
    // He moves only when the target-setting call returns true.
    if (Motion_setTargetAlt(w, row, at))
        Player_moveToward_4BE804(w, row, at);
}

} // namespace

void State30A(World& w, int row)
{
    PlayerState& p = w.players[row];
    BallState& b = w.ball;
    // His own possession does not end the state.
    if ((b.possessor >= 0 && b.possessor != row) || w.match.phase != kPhaseOpenPlay) {
        Player_dropBallAndReset(w, row);
        return;
    }
    if (p.controller == 0 && p.alertNew) {
        p.alertNew = 0;
        // The top three bits are cleared before the test. An alert of word 2 and kind 1, with the
        // 142 point over 60 ticks away, switches to the high-ball state 0x303.
        p.alertWord &= 0x1FFFFFFFu;
        if (p.alertWord == 2 && p.alertKind == 1 && b.descent142Stamp - b.pathAge > 60) {
            setNow(w, row, 0x303);
            return;
        }
    }
    const uint32_t cf = controllerFlags(w, row);
    const bool human = p.controller != 0;
    KickBlock& k = p.kick;
    switch (p.subStep) {
    case 0: {
        const int M85 = geom::octDist(p.pos, b.descent85Pos);
        const int ML = geom::octDist(p.pos, b.landingPoint);
        // Reach is 480 for humans and 240 for AI. An AI player goes for the landing when it is no
        // farther than the 85 point; at M85 200 and ML 150 he takes step 2.
        const int wmax = human ? 480 : 240;
        const bool landing = !human && M85 >= ML;
        if (!landing && M85 <= wmax && b.pathAge < b.descent85Stamp) {
            targetPoint(w, row, b.descent85Pos);
            nextStep(p, 1);
            return;
        }
        if (!landing && M85 > wmax) {
            Player_dropBallAndReset(w, row);
            return;
        }
        // The landing is chosen only when it is in reach and the first bounce is over 30 ticks
        // away.
        if (ML <= wmax && b.pathAge + 30 < b.firstBounceStamp) {
            targetPoint(w, row, b.landingPoint);
            nextStep(p, 2);
            return;
        }
        Player_dropBallAndReset(w, row);
        return;
    }
    case 1:
        Action_alertOpponent(w, row, 2);
        if (p.targetDist > 192) {
            Player_moveToward_4BE804(w, row, b.descent85Pos);
            return;
        }
        // The ball has already passed its 85 point.
        if (b.pathAge >= b.descent85Stamp) {
            Player_dropBallAndReset(w, row);
            return;
        }
        // A human without flag 0x4 kicks his own type here with 85. Others get no kick call in
        // this step.
        if (human && !(cf & 0x4)) {
            Player_executeKick(w, row, airType(p), 85);
            k.followUpType = airType(p);
        }
        targetPoint(w, row, standPoint(w, row, b.descent85Pos));
        // The split lands where contact meets the ball reaching its 85 point.
        Sim_scheduleSplit(w, b.descent85Stamp - b.pathAge - k.contactTick);
        nextStep(p, 3);
        return;
    case 2: {
        Action_alertOpponent(w, row, 3);
        if (p.targetDist > 288) {
            Player_moveToward_4BE804(w, row, b.landingPoint);
            return;
        }
        if (p.prevBallDist < p.ballDist) {
            Player_dropBallAndReset(w, row);
            return;
        }
        if (!human || (cf & 0x4)) {
            // AI or flag 0x4 replays the stored plan; a nonzero launch kind aims at the stored
            // target and its height.
            int aim[4] = {k.kickAim.length, k.kickAim.x, k.kickAim.z, k.kickAim.heading};
            const Vec3 target = k.kickTarget;
            if (k.launchKind != 0)
                Kick_planToPoint(w, row, aim, &target, k.kickPower, target.y, 0, 3, 2, 0, 3);
            else
                Kick_planToPoint(w, row, aim, nullptr, k.kickPower, -1, 0, k.kickPower < 1 ? 2 : 1,
                                 k.kickPower > 0 ? 1 : 0, 0, 2);
        } else {
            int type = airType(p);
            // Types 9, 10 and 11 become 5, 4 and 6 in the low half; the high half is kept.
            type = type == 9 ? 5 : type == 10 ? 4 : type == 11 ? 6 : type;
            p.dribbleWord = static_cast<int32_t>((static_cast<uint32_t>(p.dribbleWord) & 0xFFFF0000u) |
                                                 static_cast<uint32_t>(type & 0xFFFF));
            Player_executeKick(w, row, type, 0);
            k.followUpType = type;
        }
        targetPoint(w, row, standPoint(w, row, b.landingPoint));
        // The split lands where contact meets the first bounce.
        Sim_scheduleSplit(w, b.firstBounceStamp - k.contactTick - b.pathAge);
        nextStep(p, 4);
        return;
    }
    default: {
        // Step 3 times against the 85 point and step 4 against the first bounce.
        const bool third = p.subStep == 3;
        Action_alertOpponent(w, row, third ? 2 : 3);
        if (p.targetDist < 32)
            Player_moveToward_4BE804(w, row, Motion_targetVec(w, row));
        const int stamp = third ? b.descent85Stamp : b.firstBounceStamp;
        if (b.pathAge >= stamp - k.contactTick) {
            // At contact time, if the ball is receding while he is over 48 from his target he
            // gives up; otherwise he switches to 0x300.
            if (p.prevBallDist < p.ballDist && p.targetDist > 48)
                Player_dropBallAndReset(w, row);
            else
                setNow(w, row, 0x300);
        }
        return;
    }
    }
}

} // namespace vd26::sim
