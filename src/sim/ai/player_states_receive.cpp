// Receiving and dribbling: controlling a ground, low or chest-high ball,
// trapping a dropping ball where it comes down through 85, and carrying the
// ball with the player while the team AI or the stick decides.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/action_detail.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/keeper/keeper_ai.hpp"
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

// Animation codes indexed by ((t - heading + 32) >> 6) & 15, which gives 16 sectors of 64 around
// the ball's heading. For example, a difference of 100 gives 132 >> 6 = 2, so code 416.
constexpr int kAimCode[17] = {419, 418, 416, 416, 422, 422, 420, 420, 424, 421, 421, 423, 423, 417, 417, 419, 424};
// The first touch's push by ball control; 15 breaks the run on purpose.
constexpr int kTrapPush[20] = {40, 38, 36, 34, 32, 30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 26, 8, 6, 4, 0};
// A dribble heading value that stands for the straight touch with no steering.
constexpr int kStraightTouch = 5689;
constexpr int kStanding = 358;

using action::nextStep;

int attr(World const& w, int row, int id)
{
    // Clamped to 0..19 so that any rating can index the 20 entries of kTrapPush.
    return std::clamp(Player_attr(w, row, id), 0, 19);
}

bool injured(World const& w, int row)
{
    const int a = w.players[row].attrIndex;
    // Bit 1 of the attribute flags marks injury; an out-of-range attrIndex counts as not injured.
    return a >= 0 && a < kAttrCount && (w.attrs[a].attrFlags & 1) != 0;
}

ControllerState const* controllerOf(World const& w, int row)
{
    const int c = w.players[row].controller - 1;
    return c >= 0 && c < kControllerCount ? &w.controllers[c] : nullptr;
}

// The opposing key player takes the ball from him: he lets go and holds
// back by his rating.
bool yieldToKey(World& w, int row)
{
    const int key = action::opposingKey(w, row);
    if (key < 0 || !Player_hasPriorityOver(w, row, key))
        return false;
    Ball_releaseFromPossessor(w, row);
    // Holds him back for (20 - rating) * 4 ticks, from 4 at rating 19 to 80 at rating 0; for
    // example, 15 gives 20.
    w.players[row].holdTicks = (20 - attr(w, row, 53)) * 4;
    return true;
}

void failCatch(World& w, int row)
{
    Ball_releaseFromPossessor(w, row);
    // He lets go of the ball, resets and then chases it.
    Player_dropBallAndReset(w, row);
    Player_moveToward_4BE804(w, row, w.ball.pos);
}

Vec3 pointFrom(Vec3 const& p, int d, int a, int y)
{
    Vec3 v = geom::along(p, d, a);
    v.y = y;
    return v;
}

int kickCode_53F6BC(World& w, int row)
{
    const PlayerState& p = w.players[row];
    int t = 0;
    // For a human, button 0x400 gives 418, button 0x800 gives 419, and a neutral stick gives 424;
    // otherwise the stick angle is used.
    if (ControllerState const* c = controllerOf(w, row)) {
        if (c->buttons & 0x400)
            return 418;
        if (c->buttons & 0x800)
            return 419;
        if (c->dirX == 0 && c->dirZ == 0)
            return 424;
        t = geom::vecAngle(c->dirX, c->dirZ);
    } else {
        const TeamState& T = w.teams[p.team & 1];
        const int goalZ = w.pitch.goalLineZ[1 - (T.direction & 1)];
        int x = 0;
        // The AI aims at the goal line ahead: at the centre, or 192 inside the near touchline in
        // an attacking situation.
        if (T.teamFlags & ai::kAttackingSituation)
            x = p.pos.x >= 0 ? w.pitch.halfWidth - 192 : -(w.pitch.halfWidth - 192);
        t = geom::vecAngle(int64_t{x} - p.pos.x, int64_t{goalZ} - p.pos.z);
        const int chaser = w.teams[T.opponent & 1].aiPlayerD;
        if (words::validPlayer(chaser)) {
            const int u = Player_cachedDistance(w, row, chaser);
            const int v = Player_cachedAngle(w, row, chaser);
            // C is the turn that clears 128 at half the chaser's distance, at least 85, and a
            // fixed 228 when he is within 159.
            const int C = u <= 159 ? 228 : std::max(85, Math_asinRatio(128, u >> 1));
            // Aims within 171 of the chaser swing past him to the side they already lean; for
            // example, d = 100 gives v + C, and d = 0 goes to v - C. Other aims only turn 85
            // further away from him.
            const int d = (t - v) & 1023;
            if (d == 0 || d >= 853)
                t = v - C;
            else if (d <= 171)
                t = v + C;
            else if (d >= 513)
                t -= 85;
            else
                t += 85;
        }
    }
    return kAimCode[((t - w.ball.heading + 32) >> 6) & 15];
}

} // namespace

void Action_dribbleTouch_5404A8(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int s = Player_animId(w, row);
    int d = 0;
    int y = 0;
    // d and y are the contact distance and yaw offset of the current clip, and k is its contact
    // tick.
    const int k = Anim_contactInfo(w, s, 0, 0, kAnimAtMark0, 1, &d, &y);
    const int A = p.animYaw;
    if (std::abs(p.pos.z) < w.pitch.halfLength - 320 && std::abs(p.pos.x) < w.pitch.halfWidth - 320) {
        // Away from the lines, the ball is passed along the ground to the foot's contact point,
        // arriving in k ticks.
        Ball_kickGroundPass(w, row, pointFrom(p.pos, d, A + y, p.pos.y), k, 2);
    } else {
        // Near the lines the ball is only slowed, never sped up: it drops to min(his speed, half
        // his run speed) when that is below its current ground speed.
        const int speed = std::min(p.velocity.speed, p.runSpeed / 2);
        if (speed < w.ball.groundSpeed)
            Ball_pushInDirection(w, row, w.ball.heading, speed);
        Vec3 F = w.ball.pos;
        Ball_predictPos(w, k, (p.animFlags & 0x2) == 0, &F);
        const Vec3 c = geom::along(F, d, A + y - 512);
        // Near the lines the player is carried to the ball instead.
        Anim_setDrift(w, row, c.x - p.pos.x, c.z - p.pos.z, k);
    }
    if (action::holdsBall(w, row))
        w.ball.pendingKicker = row;
}

void State306(World&, int) {}

void State307(World& w, int row)
{
    PlayerState& p = w.players[row];
    BallState& b = w.ball;
    if ((b.possessor >= 0 && b.possessor != row) || w.match.phase != kPhaseOpenPlay) {
        Player_dropBallAndReset(w, row);
        return;
    }
    // A full rating of 19 gives a push of 0, and a rating of 0 gives 40.
    const int P = kTrapPush[attr(w, row, 50)];
    if (yieldToKey(w, row)) {
        Player_dropBallAndReset(w, row);
        return;
    }
    // The height is read once, so the switch from step 0 into step 4 or 6 happens in the same
    // tick.
    const int h = b.pos.y;
    for (;;) {
        switch (p.subStep) {
        case 0:
            if (p.slot == 0)
                Keeper_dropPossession_4BF788(w, row);
            // Chest height is 86 to 113. It is tried only when he faces the incoming ball and is
            // facing it, and the split is scheduled two ticks before the ball drops through 85.
            if (h > 85 && h <= 113) {
                Ball_releaseFromPossessor(w, row);
                if (geom::fold(p.facing, b.heading) > 384 && Motion_facingBall(w, row)) {
                    Sim_scheduleSplit(w, b.descent85Stamp - b.pathAge - 2);
                    nextStep(p, 1);
                    Player_moveToward_4BE804(w, row, b.pos);
                    return;
                }
                failCatch(w, row);
                return;
            }
            if (h < 33) {
                // The keeper's touch hook is empty: nothing to note.
                action::takeBall_W3(w, row);
                nextStep(p, 6);
                continue;
            }
            // A ball from 33 to 85 is taken at the feet only when the ball lies within 341 of his
            // facing; a higher or badly placed ball fails the catch.
            if (h <= 85) {
                action::takeBall_W3(w, row);
                if (geom::fold(p.facing, p.ballAngle) < 341) {
                    nextStep(p, 4);
                    continue;
                }
            }
            failCatch(w, row);
            return;
        case 1: {
            // Step 1 gives up if the ball no longer comes within 128 of straight at him.
            if (geom::fold(p.ballAngle - b.heading, 512) > 128 || !Motion_facingBall(w, row)) {
                Ball_releaseFromPossessor(w, row);
                Player_dropBallAndReset(w, row);
                return;
            }
            const uint32_t r = Rng_step(w.rng);
            // Anim id 5 is picked three times in four, and 6 otherwise.
            const int seq = Anim_resolveId(w, (r & 3) != 0 ? 5 : 6);
            int d = 0;
            int y = 0;
            const int k = Anim_contactInfo(w, seq, 0, 0, kAnimAtMark0, 0, &d, &y);
            Anim_start(w, row, seq, 0, p.ballAngle);
            Vec3 F = b.pos;
            Ball_predictPos(w, k, false, &F);
            F = pointFrom(F, b.radius + 16, p.ballAngle, F.y);
            const Vec3 C = geom::along(p.pos, d, p.ballAngle + y);
            int n = 0;
            // If the body contact point lands within 65 of where the ball will be, he drifts to
            // meet it at tick k. Otherwise the ball is placed just in front of him and the split
            // is taken at once.
            if (geom::octDist(C, F) < 65) {
                Anim_setDrift(w, row, F.x - C.x, F.z - C.z, k);
                n = k;
            } else {
                Ball_placeAt(w, pointFrom(p.pos, b.radius + 16, p.ballAngle, b.pos.y), false, 0);
            }
            Kick_setAnimParams(w, row, seq, n, d, y);
            Sim_scheduleSplit(w, n);
            nextStep(p, 2);
            Player_moveToward_4BE804(w, row, b.pos);
            return;
        }
        case 2:
            if (Anim_frame(w, row) >= p.kick.contactTick) {
                // A ball moving on both axes whose heading has turned more than 114 away from
                // straight at him is abandoned.
                if (b.velocity.x != 0 && b.velocity.z != 0 && geom::fold(b.heading - p.facing, 512) > 114) {
                    Player_dropBallAndReset(w, row);
                    return;
                }
                action::takeBall_W3(w, row);
                const uint32_t r = Rng_step(w.rng);
                int aim[4];
                // The knock-down length is P, or P halved on odd draws, plus 32; for example, P =
                // 20 gives 52 or 42. It is sent forward and downward.
                Math_polarRecord((P >> (r & 1)) + 32, p.facing, aim);
                Ball_kickWithVelocity(w, row, {aim[1] * 2048, -0x30000, aim[2] * 2048}, 0, 0, 0);
                nextStep(p, 3);
            }
            Player_moveToward_4BE804(w, row, b.pos);
            return;
        case 3:
            if (p.animFlags & 0x2)
                Player_setState(w, row, 0x308, 0, 0, false, true);
            return;
        case 4: {
            const uint32_t r = Rng_step(w.rng);
            const int speed = p.velocity.speed;
            int K = p.heading;
            // Slow players (up to 0x18000) push along the ball angle, medium ones along the
            // average of ball angle and heading, and fast ones along their heading.
            if (speed <= 0x18000)
                K = p.ballAngle;
            else if (speed < 229377)
                K = (p.ballAngle + p.heading) >> 1;
            int aim[4];
            // r & 4 is 0 or 4, so the push is P + 4 or P / 16 + 4; for example, P = 32 gives 36 or
            // 6.
            Math_polarRecord((P >> (r & 4)) + 4, K, aim);
            // No push is given if he himself kicked the ball within the last 10 ticks. His own
            // velocity is added so the ball travels with him.
            if (!(b.lastKicker == row && b.pathAge <= 10))
                Ball_kickWithVelocity(w, row,
                                      {aim[1] * 1024 + p.velocity.x, 0, aim[2] * 1024 + p.velocity.z}, 0, 0, 0);
            nextStep(p, 5);
            Player_moveToward_4BE804(w, row, b.pos);
            return;
        }
        case 5:
            if (p.stateTimer >= 15)
                Player_setState(w, row, 0x308, 0, 0, false, true);
            return;
        default: {
            // A ground ball still moving faster than 4 << 16 and more than 66 away is slowed to a
            // small velocity of 4 * sin and 4 * cos along its heading.
            if (p.ballDist > 66 && b.groundSpeed > 4 * 65536) {
                const Vec3 v{4 * geom::sin10(b.heading), 0, 4 * geom::cos10(b.heading)};
                Ball_kickWithVelocity(w, row, v, 0, 0, 0);
            }
            TeamState& T = w.teams[p.team & 1];
            // Anyone but the team's one-touch player, or a clip with bit 0x4 set, goes on
            // dribbling; the one-touch player kicks once within 192.
            if (ai::oneTouchPlayer(T) != row || (p.animFlags & 0x4)) {
                Player_setState(w, row, 0x308, 0, 0, false, true);
                return;
            }
            if (p.ballDist > 192) {
                Player_moveToward_4BE804(w, row, b.pos);
                return;
            }
            action::takeBall_W3(w, row);
            Player_executeKick(w, row, ai::oneTouchKickType(T), b.pos.y);
            Player_setState(w, row, 0x300, 0, 0, false, false);
            return;
        }
        }
    }
}

void State304(World& w, int row)
{
    PlayerState& p = w.players[row];
    BallState& b = w.ball;
    TeamState& T = w.teams[p.team & 1];
    const int key = action::opposingKey(w, row);
    // An AI player on a team with no humans gives way, moving to 0x303, when the opposing key
    // player is contesting: in 0x301, 0x303 or 0x304, within 63 of his target, and this player
    // more than 16 farther from his own target.
    if (p.controller == 0 && T.humanControllers == 0 && b.possessor != row && key >= 0) {
        const PlayerState& o = w.players[key];
        if ((o.stateId == 0x301 || o.stateId == 0x303 || o.stateId == 0x304) && o.targetDist <= 63 &&
            p.targetDist - o.targetDist > 16) {
            Player_setState(w, row, 0x303, 0, 0, false, true);
            return;
        }
    }
    if (w.match.phase != kPhaseOpenPlay || injured(w, row) || T.controlledPlayer != row) {
        Player_dropBallAndReset(w, row);
        return;
    }
    Action_alertOpponent(w, row, 2);
    // D is the number of ticks until the ball drops through height 85; it is negative once that
    // has happened.
    const int D = b.descent85Stamp - b.pathAge;
    switch (p.subStep) {
    case 0: {
        Vec3 at = b.descent85Pos;
        Pitch_clampToField(w, at);
        Player_moveToward_4BE804(w, row, at);
        nextStep(p, 1);
        return;
    }
    case 1: {
        // Step 1 needs a loose ball that has not yet dropped. He closes to within 112, then picks
        // the trap code once the ball is no longer moving away and he is on the ground.
        if (b.possessor < 0 && D >= 0) {
            if (p.targetDist > 112)
                return;
            Player_moveToward_4BE804(w, row, b.descent85Pos);
            if (p.targetDist > 112)
                return;
            if (p.prevBallDist >= p.ballDist && p.pos.y == 0) {
                const int s = kickCode_53F6BC(w, row);
                // The code goes in the low 16 bits of dribbleWord, and the high half is kept.
                p.dribbleWord = static_cast<int32_t>((static_cast<uint32_t>(p.dribbleWord) & 0xFFFF0000u) |
                                                     static_cast<uint32_t>(s));
                int d = 0;
                int y = 0;
                const int k = Anim_contactInfo(w, s, 0, 0, kAnimAtMark0, 1, &d, &y);
                Kick_setAnimParams(w, row, s, k, d, y);
                // Only when the ball arrives no sooner than the clip's contact tick does he stand
                // d back from the drop point and wait D - k ticks, so the contact meets the ball.
                // Too late, and the trap is dropped.
                if (D >= k) {
                    Vec3 stand = geom::along(b.descent85Pos, d, p.ballAngle - 512);
                    Pitch_clampToField(w, stand);
                    Player_moveToward_4BE804(w, row, stand);
                    Sim_scheduleSplit(w, D - k);
                    p.flags &= ~0x10;
                    p.wantedHeading = p.ballAngle;
                    nextStep(p, 2);
                    return;
                }
            }
        }
        Player_dropBallAndReset(w, row);
        return;
    }
    case 2: {
        // The code is picked again at the start, so stick input given while waiting still counts.
        if (p.kick.contactTick < D) {
            p.wantedHeading = p.ballAngle;
            return;
        }
        const int s = kickCode_53F6BC(w, row);
        p.dribbleWord =
            static_cast<int32_t>((static_cast<uint32_t>(p.dribbleWord) & 0xFFFF0000u) | static_cast<uint32_t>(s));
        Anim_start(w, row, s, 0, p.ballAngle);
        Action_turnToOpponentTarget(w, row, p.kick.contactTick);
        Sim_scheduleSplit(w, p.kick.contactTick);
        Keeper_holdOff(w, 20);
        nextStep(p, 3);
        return;
    }
    case 3: {
        if (b.possessor < 0) {
            if (Anim_frame(w, row) < p.kick.contactTick)
                return;
            Keeper_holdOff(w, 5);
            // A trap is missed when the ball is more than 76 away, outside 57 to 130 above his
            // feet, or, beyond 16, heading more than 199 off straight at him.
            const bool miss = p.ballDist > 76 || b.pos.y > p.pos.y + 130 || b.pos.y <= p.pos.y + 56 ||
                              (p.ballDist > 16 && geom::fold(p.ballAngle - b.heading, 512) > 199);
            if (miss) {
                Anim_start(w, row, kStanding, 0, p.heading);
            } else {
                if (p.slot == 0)
                    Keeper_dropPossession_4BF788(w, row);
                const ControllerState* c = controllerOf(w, row);
                const int s = p.dribbleWord & 0xFFFF;
                // With button 0xC00 held and the code taken from that button, possession is not
                // taken and the ball is left to the clip.
                if (!(c && (c->buttons & 0xC00) && (s == 418 || s == 419))) {
                    action::takePossession_W2(w, row);
                    if (action::holdsBall(w, row))
                        b.pendingKicker = row;
                    words::pendingReceiver(w) = -1;
                    T.designatedReceiver = -1;
                    if (T.humanControllers > 0 && T.receiver == -1)
                        Player_assignControlToReceiver(w, row, -1);
                }
                // The push after a good trap is drawn but never used.
                Rng_step(w.rng);
                Player_moveToward_4BE804(w, row, b.pos);
            }
        }
        // Every path through step 3, including a ball someone already holds, ends in the wind-down
        // of step 4.
        nextStep(p, 4);
        return;
    }
    default:
        // The wind-down waits for the clip to end, then dribbles, keeps following a ball still
        // above 31, or resets if he lost it.
        if ((p.animFlags & 0x2) == 0)
            return;
        if (b.possessor != row) {
            words::pendingReceiver(w) = -1;
            T.designatedReceiver = -1;
            Player_dropBallAndReset(w, row);
            return;
        }
        if (b.pos.y > 31) {
            Player_moveToward_4BE804(w, row, b.pos);
            return;
        }
        Player_setState(w, row, 0x308, 0, 0, false, true);
        return;
    }
}

namespace {

// One tick of the dribble, past the checks that end it.
class Dribble {
public:
    Dribble(World& w, int row) : w_(w), row_(row), p_(w.players[row]), b_(w.ball) {}

    void run();

private:
    World& w_;
    int row_;
    PlayerState& p_;
    BallState& b_;
    // True when he is sprinting: sprint ticks remain and attribute bit 0x40 is clear.
    bool V_ = false;
    // True while the current clip still runs (anim bit 0x2 clear); most branches wait on it.
    bool R_ = false;
    // The ball position predicted 5 ticks ahead, which follow() runs toward.
    Vec3 F5_{};

    // The steer record lives in w.shared, so one record serves whichever player is dribbling.
    DribbleSteer& steer() { return w_.shared.dribbleSteer; }
    bool steering() { return steer().present != 0; }
    void follow() { Motion_setTargetAlt(w_, row_, F5_); }
    void forecast()
    {
        F5_ = b_.pos;
        Ball_predictPos(w_, 5, false, &F5_);
    }
    void humanSteer();
    bool firstTurn();
    void clipRunning();
    void turn(int E);
    void push(int N, int E, bool fromClamp);
    void skillTouch(int O, int b);
};

void Dribble::humanSteer()
{
    Vec3 target{};
    Player_humanMoveTarget(w_, row_, target);
    const int sx = p_.steerOffset.x;
    const int sz = p_.steerOffset.z;
    // A centred stick clears both the shared steer and the player's offset.
    if (sx == 0 && sz == 0) {
        steer().present = steer().x = steer().z = 0;
        p_.steerOffset.x = p_.steerOffset.z = 0;
        return;
    }
    int h = geom::vecAngle(sx, sz);
    const int W = w_.pitch.halfWidth;
    const int L = w_.pitch.halfLength;
    const int bx = b_.pos.x;
    const int bz = b_.pos.z;
    const int end = w_.teams[p_.team & 1].direction & 1;
    // Within 95 of a touchline, a heading that points out is bent back along the line; for
    // example, on the negative side h from -84 to -1 becomes 14.
    if (std::abs(bx) >= W - 95) {
        if (bx < 0) {
            if (h >= -84 && h <= -1)
                h = 14;
            else if (h < -427)
                h = 498;
        } else {
            if (h > 0 && h < 85)
                h = -14;
            else if (h >= 428)
                h = 526;
        }
    } else if (std::abs(bz) >= L - 95 &&
               (((w_.pitch.thirdLine[end] + p_.pos.z >= 0) == (end == 1)) || std::abs(bx) >= w_.pitch.goalHalfWidth)) {
        if (bz < 1) {
            if (h >= 257 && h <= 340)
                h = 242;
            else if (h >= -340 && h <= -257)
                h = -242;
        } else {
            if (h >= 172 && h <= 255)
                h = 270;
            else if (h >= -255 && h <= -172)
                h = -270;
        }
    }
    int out[4];
    // The stick's octagonal length sets the magnitude, and the four words fill the shared steer
    // record.
    Player_dribbleVector(w_, row_, geom::octLen(sx, sz), h, out);
    steer() = {out[0], out[1], out[2], out[3]};
}

// The sharp first turn after taking the ball; false when it is not tried.
bool Dribble::firstTurn()
{
    if (b_.pos.y > 31)
        return false;
    const int speed = p_.velocity.speed;
    int D = p_.heading;
    bool fixed66 = false;
    // When slow (up to 0x8000), a steering player turns to the stick heading, with a fixed length
    // of 66 if nearly still or turning more than 170. A player not steering does not try the turn;
    // when steering at speed he keeps his heading.
    if (steering()) {
        if (speed <= 0x8000) {
            D = steer().heading;
            fixed66 = speed < 19661 || geom::fold(steer().heading, p_.heading) > 170;
        }
    } else if (speed <= 0x8000) {
        return false;
    }
    int len = 66;
    if (!fixed66)
        len = ((4 * speed + 0x20000) >> 16) + 66 + (V_ && p_.turnClass == 0 ? 32 : 0);
    const Vec3 point = pointFrom(p_.pos, len, D, 0);
    // The turn is taken only for more than 171 off his facing and with the point inside the pitch.
    if (geom::fold(D, p_.facing) <= 171 || std::abs(point.x) >= w_.pitch.halfWidth ||
        std::abs(point.z) >= w_.pitch.halfLength)
        return false;
    Ball_kickGroundPass(w_, row_, point, 10, 0);
    Sim_scheduleSplit(w_, 10);
    Motion_setTargetAlt(w_, row_, point);
    // Step 2 then follows for ticks 0 to 9, matching the pass and split of 10 ticks.
    nextStep(p_, 2);
    return true;
}

void Dribble::clipRunning()
{
    // While anim bit 0x4 is clear, a stick more than 56 off the current touch heading, or a
    // steered touch in the first half of its clip without steering, starts a new turn.
    if ((p_.animFlags & 0x4) == 0) {
        if (steering()) {
            if (geom::fold(p_.dribbleHeading, steer().heading) > 56) {
                turn(steer().heading);
                return;
            }
        } else if (p_.dribbleHeading != kStraightTouch &&
                   Anim_frame(w_, row_) < Anim_lengthFrames(w_, row_) / 2) {
            turn(kStraightTouch);
            return;
        }
    }
    Motion_setTargetAlt(w_, row_, b_.pos);
}

void Dribble::skillTouch(int O, int b)
{
    Player_skillMoveBall(w_, Player_animId(w_, row_), p_.facing, row_);
    p_.dribbleHeading = O;
    p_.dribbleTurn = b;
    Action_dribbleTouch_5404A8(w_, row_);
}

void Dribble::turn(int E)
{
    (void)E;
    p_.flags |= 0x100000;
    int O = kStraightTouch;
    int b = 0;
    int c = 0;
    if (steering()) {
        O = steer().heading;
        const int t = (O - p_.facing) & 1023;
        // The stick heading relative to facing picks the skill class b and clip c. Within 200
        // either side of straight there is no turn (b = 0); a loose ball at 32769 or faster
        // without steering gets the straight class 3.
        if (t >= 200 && t <= 341) {
            b = 2;
            c = 2;
        } else if (t >= 342 && t <= 512) {
            b = 1;
            c = 4;
        } else if (t >= 513 && t <= 682) {
            b = 1;
            c = 3;
        } else if (t >= 683 && t <= 824) {
            b = 2;
            c = 1;
        }
    } else if (b_.groundSpeed >= 32769) {
        b = 3;
        c = 0;
        O = kStraightTouch;
    }
    if (b == 0) {
        // A plain push cuts any running clip with kStanding and gives up pendingKicker.
        if (R_) {
            Anim_start(w_, row_, kStanding, 0, p_.heading);
            if (b_.pendingKicker == row_)
                b_.pendingKicker = -1;
        }
        push(p_.ballDist, E, false);
        return;
    }
    // Lines the shared steer up with the ball's heading at magnitude 32 and pushes along it.
    auto fallback = [&] {
        int out[4];
        Player_dribbleVector(w_, row_, 32, b_.heading, out);
        steer() = {out[0], out[1], out[2], out[3]};
        push(p_.ballDist, steer().heading, false);
    };
    if (!R_) {
        if (steering()) {
            if (p_.turnClass != 0) {
                if (p_.prevBallDist >= p_.ballDist && p_.ballDist > 47) {
                    follow();
                    return;
                }
                push(p_.ballDist, O, true);
                return;
            }
            if (Anim_trySkill(w_, row_, c, p_.facing))
                skillTouch(O, b);
            else
                push(p_.ballDist, O, true);
            return;
        }
        if (p_.turnClass != 0 || !Anim_trySkill(w_, row_, 0, p_.facing))
            fallback();
        else
            skillTouch(kStraightTouch, 3);
        return;
    }
    // The same class already running just keeps running to the ball.
    if (b == p_.dribbleTurn) {
        Motion_setTargetAlt(w_, row_, b_.pos);
        return;
    }
    if (Anim_trySkill(w_, row_, c, p_.facing))
        skillTouch(O, b);
    else if (steering())
        push(p_.ballDist, O, false);
    else
        fallback();
}

void Dribble::push(int N, int E, bool fromClamp)
{
    if (!fromClamp) {
        // Outside the clamp path, a ball no nearer than before and more than 47 away is followed;
        // without steering he stops where he stands.
        if (p_.prevBallDist >= N && N > 47) {
            follow();
            return;
        }
        if (!steering()) {
            Player_moveToward_4BE804(w_, row_, p_.pos);
            return;
        }
    }
    const int speed = p_.velocity.speed;
    // When moving faster than 19660, the push turns at most 85 from his heading.
    if (speed > 19660)
        E = p_.heading + std::clamp(geom::signed10(E - p_.heading), -85, 85);
    int s = 10;
    if (w_.options.surfaceBank != 0 && w_.options.surfaceIndex != 1)
        s = 12 - (1 - (V_ ? 1 : 0));
    if (p_.ballDist <= 46)
        s = (s + ((47 - p_.ballDist) >> 2)) & 31;
    const int64_t mx = std::abs((int64_t{steer().x} << s) + p_.velocity.x);
    const int64_t mz = std::abs((int64_t{steer().z} << s) + p_.velocity.z);
    // M is the octagonal length, max + min / 2, floored at 0x20000 and capped at 1.5 times his
    // speed and 1.5 times his run speed; for example, speed 0x40000 caps it at 0x60000.
    int64_t M = mx + mz - std::min(mx, mz) / 2;
    if (M < 0x20000)
        M = 0x20000;
    else
        M = std::min({M, int64_t{speed} + speed / 2, int64_t{p_.runSpeed} + p_.runSpeed / 2});
    if (V_) {
        p_.flags &= ~0x40000;
    } else if ((p_.flags & 0x40000) || ((p_.flags & 0x20000) && p_.targetDist <= 63 && M > 0x4C000)) {
        p_.flags = (p_.flags & ~0x40000) | ((p_.flags & 0x20000) ? 0x40000 : 0);
        M = 0x4C000;
    }
    Ball_pushInDirection(w_, row_, E, static_cast<int>(M));
    forecast();
    follow();
}

void Dribble::run()
{
    const int a = p_.attrIndex;
    // V_ is recomputed every tick, so the sprint tests in push and firstTurn see the current
    // state.
    V_ = a >= 0 && a < kAttrCount && w_.attrs[a].sprintTicks > 0 && (w_.attrs[a].attrFlags & 0x40) == 0;
    p_.moveFlags |= 0x1000041;
    p_.moveFlagsHigh = p_.moveFlags >> 16;
    // A ball above 57 is chased while it moves away, and otherwise met from up to 32 on his side
    // of it; no touch is made.
    if (b_.pos.y > 57) {
        if (p_.prevBallDist < p_.ballDist)
            Motion_setTargetAlt(w_, row_, b_.pos);
        else
            Motion_setTarget(w_, row_, pointFrom(b_.pos, std::min(p_.ballDist, 32), p_.ballAngle - 512, b_.pos.y));
        return;
    }
    forecast();
    if (p_.flags & 0x20000)
        p_.moveFlags |= 0x8000000;
    R_ = (p_.animFlags & 0x2) == 0;
    bool decide = false;
    // Step 2 is the follow after the first turn, at the sprint or run speed cap, for 10 ticks.
    if (p_.subStep == 2) {
        if (p_.stateTimer <= 9) {
            p_.speedCap = V_ ? p_.sprintSpeed : p_.runSpeed;
            follow();
            return;
        }
        p_.subStep = 0;
        decide = true;
    } else if (p_.subStep == 1) {
        if (p_.stateTimer > 3)
            p_.subStep = 0;
        if (R_)
            return;
    } else if (p_.subStep >= 3) {
        if (R_) {
            clipRunning();
            return;
        }
    } else {
        decide = true;
    }
    if (decide) {
        if (p_.controller != 0) {
            // Both humans and the AI first follow a distant ball once the clip has ended, with
            // limits of 66 and 95.
            if (!R_ && p_.ballDist > 66) {
                follow();
                return;
            }
            humanSteer();
        } else {
            if (!R_ && p_.ballDist > 95) {
                follow();
                return;
            }
            if (TeamAI_onBallAct_4DD324(w_, row_))
                return;
            // Only when the team AI leaves the ball with him does the sub-step advance.
            nextStep(p_, p_.subStep + 1);
        }
        // stateArg1 marks that the first turn was already offered, so it is tried once per
        // dribble.
        if (p_.stateArg1 == 1) {
            if (R_) {
                clipRunning();
                return;
            }
        } else {
            p_.stateArg1 = 1;
            if (R_) {
                clipRunning();
                return;
            }
            if (firstTurn())
                return;
        }
    }
    if (p_.ballDist > 66) {
        follow();
        return;
    }
    turn(0);
}

} // namespace

void State308(World& w, int row)
{
    PlayerState& p = w.players[row];
    BallState& b = w.ball;
    // A lost ball or the end of open play resets him at once.
    if (b.possessor != row || w.match.phase != kPhaseOpenPlay) {
        Player_dropBallAndReset(w, row);
        return;
    }
    // A human pass ready to go switches to 0x300 before any dribble logic runs.
    if (Action_humanPassReady(w, row, true)) {
        Player_setState(w, row, 0x300, 0, 0, false, true);
        return;
    }
    if (p.ballDist > 192) {
        Player_dropBallAndReset(w, row);
        return;
    }
    TeamState& T = w.teams[p.team & 1];
    if (ai::oneTouchPlayer(T) == row && (p.animFlags & 0x4) == 0) {
        Player_executeKick(w, row, ai::oneTouchKickType(T), b.pos.y);
        Player_setState(w, row, 0x300, 0, 0, false, false);
        return;
    }
    if (yieldToKey(w, row)) {
        Player_dropBallAndReset(w, row);
        return;
    }
    // An AI keeper with the ball is passed to the team AI instead of dribbling.
    if (p.slot == 0 && p.controller == 0) {
        TeamAI_onBallWon_4DC614(w, row, 1);
        return;
    }
    Dribble(w, row).run();
}

} // namespace vd26::sim
