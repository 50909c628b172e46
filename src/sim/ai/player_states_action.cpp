// The kick states: performing a planned kick, the first-time play of the
// team's one-touch player and the two stop-and-knock moves; with them the
// possession steps and the opponent alert every on-ball state shares.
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
#include "sim/match/fouls.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"

namespace vd26::sim {

namespace action {

// Looks up the row's team, masks its opponent field to 0 or 1 to find the other team, and returns
// that team's controlled player. Any value that fails validPlayer becomes -1, so callers only test
// for a negative key.
int opposingKey(World const& w, int row)
{
    const TeamState& own = w.teams[words::teamOf(row)];
    const int key = w.teams[own.opponent & 1].controlledPlayer;
    return words::validPlayer(key) ? key : -1;
}

// Being the possessor is not enough. Bit 0x20 of the ball flags must also be set, so a possessor
// whose ball lacks that bit does not count as holding it.
bool holdsBall(World const& w, int row)
{
    return w.ball.possessor == row && (w.ball.ballFlags & 0x20) != 0;
}

namespace {

// The event is pushed only when the possessor actually changes. If the row already had the ball,
// or the take left the holder unchanged, no event is recorded. data1 keeps the previous possessor,
// which may be negative when nobody held the ball.
void takeWithEvent(World& w, int row, bool namePossessor)
{
    const int before = w.ball.possessor;
    Ball_takePossession(w, row, 0);
    if (w.ball.possessor == before)
        return;
    SimEvent e;
    e.tick = w.timing.tickCount;
    e.kind = 32;
    e.team = static_cast<uint8_t>(w.players[row].team);
    e.player = static_cast<uint8_t>(row);
    // With namePossessor set, data0 names whoever holds the ball after the call. Otherwise it
    // names the requesting row.
    e.data0 = namePossessor ? w.ball.possessor : row;
    e.data1 = before;
    w.events.push_back(e);
}

} // namespace

// Differs from takeBall_W3 only in data0, which here names the resulting possessor.
void takePossession_W2(World& w, int row)
{
    takeWithEvent(w, row, true);
}

void takeBall_W3(World& w, int row)
{
    takeWithEvent(w, row, false);
}

void checkOffside(World& w, int row)
{
    const KickVec& a = w.players[row].kick.kickAim;
    // The aim is passed as length, then x, then z, in that order.
    const int aim[3] = {a.length, a.x, a.z};
    Rules_checkOffside(w, row, aim);
}

} // namespace action

using action::holdsBall;
using action::nextStep;

// The alert goes to the opposing team's controlled player. Nothing happens when there is no valid
// key.
void Action_alertOpponent(World& w, int row, int kind)
{
    const int key = action::opposingKey(w, row);
    if (key < 0)
        return;
    PlayerState& o = w.players[key];
    // Goalkeeper alerts carry other source bits; outfield posts leave them
    // until his next state change.
    if ((o.alertWord >> 24) >= 64)
        return;
    o.alertKind = kind;
    o.alertNew = 1;
    // The top byte of this word is 0x20, below the 64 cutoff above. Repeated outfield alerts
    // therefore keep overwriting one another.
    o.alertWord = 0x20000002u;
}

int Action_turnToOpponentTarget(World& w, int row, int ticks)
{
    PlayerState& p = w.players[row];
    // Reach is 16 per tick, clamped to 32..128. For example, 1 tick gives 32, 5 ticks give 80 and
    // 10 or more ticks give 128. A target at or beyond that reach gets no drift.
    const int reach = std::max(32, std::min(128, 16 * ticks));
    if (p.targetDist >= reach)
        return 0;
    const int key = action::opposingKey(w, row);
    // Nobody to contest the target: he stands infinitely far.
    int c = 0x7FFFFFFF;
    int theirs = 0x7FFFFFFF;
    if (key >= 0) {
        c = geom::octDist(Motion_targetVec(w, row), Motion_targetVec(w, key));
        theirs = w.players[key].targetDist;
    }
    // He drifts onto his target when the two targets are more than 32 apart. He also drifts when
    // they are under 32 apart and he is nearer his target than the opponent is to theirs. At
    // exactly 32 he never drifts.
    if (c > 32 || (c < 32 && p.targetDist < theirs)) {
        Anim_setDrift(w, row, p.targetDX, p.targetDZ, ticks);
        return 1;
    }
    return 0;
}

// Needs a valid receiver under a nonzero controller and a nonzero queued kick type. With kick
// false it is only a test and still returns true when ready. With kick true it also fires the
// queued kick at the ball's current height.
bool Action_humanPassReady(World& w, int row, bool kick)
{
    TeamState& t = w.teams[words::teamOf(row)];
    const int receiver = t.receiver;
    if (!words::validPlayer(receiver) || w.players[receiver].controller == 0 || ai::queuedKickType(t) == 0)
        return false;
    if (kick)
        Player_executeKick(w, row, ai::queuedKickType(t), w.ball.pos.y);
    return true;
}

namespace {

bool ballOnField(World const& w)
{
    // Inclusive at the lines, so a ball exactly on the touchline or goal line still counts as on
    // the field.
    return std::abs(w.ball.pos.x) <= w.pitch.halfWidth && std::abs(w.ball.pos.z) <= w.pitch.halfLength;
}

// A ball rolled off the field never bounces; at rest it waits no longer.
bool ballSettledOff(World const& w)
{
    const BallState& b = w.ball;
    return b.bounceTally >= 1 || (b.groundSpeed == 0 && b.velocity.x == 0 && b.velocity.y == 0 && b.velocity.z == 0);
}

void kickNow(World& w, int row)
{
    // The offside check runs only when Kick_execute reports that a kick happened.
    if (Kick_execute(w, row))
        action::checkOffside(w, row);
}

// 0x300 sub-step 2, open play toward a loose ball; false when the tick ends.
bool goToLooseBall(World& w, int row)
{
    PlayerState& p = w.players[row];
    KickBlock& k = p.kick;
    // He gives up once the ball is beyond 128 and also farther than it was last tick, i.e. it is
    // running away from him.
    if (p.ballDist > std::max(128, p.prevBallDist)) {
        Player_dropBallAndReset(w, row);
        return false;
    }
    const int key = action::opposingKey(w, row);
    if (key >= 0 && Player_hasPriorityOver(w, row, key)) {
        Ball_releaseFromPossessor(w, row);
        // A higher attribute 53 shortens the hold. For example, a value of 15 gives (20 - 15) * 4
        // = 20 ticks.
        p.holdTicks = (20 - Player_attr(w, row, 53)) * 4;
        Kick_clearPending(w, row);
        nextStep(p, 6);
        return false;
    }
    if (w.ball.possessor >= 0 && w.ball.possessor != row) {
        Kick_clearPending(w, row);
        nextStep(p, 6);
        return false;
    }
    // While the ball is above 28 or beyond 96 he keeps chasing it, and the tick ends with no kick.
    if (w.ball.pos.y > 28 || p.ballDist > 96) {
        Motion_setTargetAlt(w, row, w.ball.pos);
        return false;
    }
    const int n = k.contactTick;
    // A negative contact tick means an immediate kick at the ball once he is within 32.
    if (n < 0) {
        if (p.ballDist > 32) {
            Motion_setTargetAlt(w, row, w.ball.pos);
            return false;
        }
        kickNow(w, row);
        Kick_arm(w, row);
    } else {
        // Otherwise the ball is moved to the contact point, placed at his own height. It goes
        // there at once when n is 0, or as a ground pass lasting n ticks.
        Vec3 point = geom::along(p.pos, k.contactDist, k.contactHeading);
        point.y = p.pos.y;
        // His own pending-kicker mark is cleared before the ball moves. It is set again below only
        // if he still holds the ball.
        if (w.ball.pendingKicker == row)
            w.ball.pendingKicker = -1;
        const Vec3 wanted = point;
        Pitch_clampToField(w, point);
        if (n == 0)
            Ball_placeAt(w, point, false, 0);
        else
            Ball_kickGroundPass(w, row, point, n, 0);
        Kick_arm(w, row);
        // If clamping to the field moved the point, he drifts by the same offset over the n ticks.
        if (point.x != wanted.x || point.z != wanted.z)
            Anim_setDrift(w, row, point.x - wanted.x, point.z - wanted.z, n);
    }
    if ((k.kickFlags & kKickBeforeMark) && holdsBall(w, row))
        w.ball.pendingKicker = row;
    // After the split he resumes at step 4, which waits for the kick clip.
    Sim_scheduleSplit(w, n);
    nextStep(p, 4);
    return true;
}

// 0x300 sub-step 3, a restart: walk behind the ball; false while walking.
bool walkBehindBall(World& w, int row)
{
    PlayerState& p = w.players[row];
    KickBlock& k = p.kick;
    // Flag 0x10 stays cleared while he walks. It is set only once he has reached the spot or
    // kicked.
    p.flags &= ~0x10;
    p.wantedHeading = p.ballAngle;
    if (k.contactTick < 0) {
        if (p.ballDist > 32) {
            Motion_setTargetAlt(w, row, w.ball.pos);
            return false;
        }
        kickNow(w, row);
    } else {
        // The standing spot is contactDist from the ball along the contact heading less 512.
        // Within 16 of it counts as arrived.
        const Vec3 stand = geom::along(w.ball.pos, k.contactDist, k.contactHeading - 512);
        if (geom::octDist(p.pos, stand) > 16) {
            Motion_setTargetAlt(w, row, stand);
            return false;
        }
    }
    p.flags |= 0x10;
    Kick_arm(w, row);
    if ((k.kickFlags & kKickBeforeMark) && holdsBall(w, row))
        w.ball.pendingKicker = row;
    Sim_scheduleSplit(w, k.contactTick);
    nextStep(p, 4);
    return true;
}

// Decides what follows a kick outside open play. Nothing happens while ball flag 0x40 is set.
void afterRestartKick(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = words::teamOf(row);
    const int ownKey = w.teams[team].teamIndex;
    const int oppKey = w.teams[w.teams[team].opponent & 1].teamIndex;
    if (w.ball.ballFlags & 0x40)
        return;
    // A ball still on the field, or any free-kick phase, returns play to open play for his own
    // team and moves him to step 7.
    if (ballOnField(w) || w.match.phase == kPhaseFreeKick) {
        Match_dispatchEvent(w, kMatchEventOpenPlay, ownKey);
        if (w.ball.possessor == row)
            Ball_releaseFromPossessor(w, row);
        nextStep(p, 7);
        return;
    }
    // For a ball off the field, nothing is decided until it has bounced or come fully to rest.
    if (!ballSettledOff(w))
        return;
    // After state 0x183 the restart goes to the opponents: a throw-in if the ball is within the
    // goal lines, otherwise a goal kick. After any other state his own team gets the throw-in.
    if (p.prevStateId == 0x183) {
        if (std::abs(w.ball.pos.z) <= w.pitch.halfLength) {
            const int edge = w.pitch.halfWidth + w.ball.radius;
            // For a throw-in, the out point keeps the ball's z but pins x to the touchline plus
            // the ball radius. For example, with halfWidth 100, radius 4 and ball x 130, x becomes
            // 104.
            w.ball.outPoint = {std::clamp(w.ball.pos.x, -edge, edge), w.ball.pos.y, w.ball.pos.z};
            Match_dispatchEvent(w, kMatchEventThrowIn, oppKey);
        } else {
            Match_dispatchEvent(w, kMatchEventGoalKick, oppKey);
        }
    } else {
        Match_dispatchEvent(w, kMatchEventThrowIn, ownKey);
    }
}

} // namespace

// Runs sub-steps in a loop. A continue falls straight into the next step in the same tick, and a
// return ends the tick. The kick sequence is read once on entry and compared with the animation at
// step 4.
void State300(World& w, int row)
{
    PlayerState& p = w.players[row];
    KickBlock& k = p.kick;
    const int seq = k.kickSeq;
    for (;;) {
        switch (p.subStep) {
        case 0:
            // With no kick clip he kicks at once if armed and skips to the wind-down. Kick classes
            // 4 to 6, or a ball already held, go straight to arming. Anything else first fetches
            // the ball: step 2 in open play, step 3 at a restart.
            if (seq == kKickNoClip) {
                if (k.kickFlags & kKickArmed)
                    kickNow(w, row);
                nextStep(p, 5);
            } else if ((k.kickClass >= 4 && k.kickClass <= 6) || holdsBall(w, row)) {
                nextStep(p, 1);
            } else {
                nextStep(p, w.match.phase == kPhaseOpenPlay ? 2 : 3);
            }
            continue;
        case 1:
            Kick_arm(w, row);
            Sim_scheduleSplit(w, k.contactTick);
            Action_turnToOpponentTarget(w, row, k.contactTick);
            nextStep(p, 4);
            continue;
        case 2:
            if (!goToLooseBall(w, row))
                return;
            continue;
        case 3:
            if (!walkBehindBall(w, row))
                return;
            continue;
        case 4:
            // Waits as long as the kick is armed and his animation is still the kick sequence.
            // Once either ends, the pending kick is cleared and step 5 starts next tick.
            if ((k.kickFlags & kKickArmed) && Player_animId(w, row) == seq)
                return;
            Kick_clearPending(w, row);
            nextStep(p, 5);
            return;
        case 5:
            nextStep(p, 6);
            continue;
        case 6:
            // In open play or an offside stoppage he only lets go of the ball. When he came from
            // 0x201, open play is first announced for his team. Other phases go to
            // afterRestartKick, which may leave him at step 6 to retry each tick.
            if (w.match.phase == kPhaseOpenPlay || w.match.phase == kPhaseOffsideStoppage) {
                if (w.ball.possessor == row) {
                    if (p.prevStateId == 0x201)
                        Match_dispatchEvent(w, kMatchEventOpenPlay, w.teams[words::teamOf(row)].teamIndex);
                    Ball_releaseFromPossessor(w, row);
                }
                nextStep(p, 7);
                return;
            }
            afterRestartKick(w, row);
            return;
        default:
            Motion_setTarget(w, row, w.ball.pos);
            // When animation flag 0x2 appears, a player who came from 0x180 is held for 60 ticks,
            // provided his team has more than one player on the pitch. He is then reset, except in
            // a shootout.
            if (p.animFlags & 0x2) {
                if (p.prevStateId == 0x180 && w.teams[words::teamOf(row)].playersOnPitch > 1)
                    p.holdTicks = 60;
                if (w.match.periodKind != kPeriodShootout)
                    Player_dropBallAndReset(w, row);
            }
            return;
        }
    }
}

namespace {

// 0x302 gives up: on to the chase, next tick.
void leaveFirstTime(World& w, int row)
{
    Player_setState(w, row, 0x309, 0, 0, false, false);
}

// 0x302 sub-step 0: time the meeting with the ball and walk to it. False when
// the tick ends.
bool planFirstTime(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = words::teamOf(row);
    TeamState& t = w.teams[team];
    BallState& b = w.ball;
    if (p.animFlags & 0x4)
        return false;
    // A computer player with no receiver on his team gives up the one-touch slot if it is his,
    // then leaves.
    if (p.controller == 0 && t.receiver == -1) {
        if (ai::oneTouchPlayer(t) == row)
            ai::oneTouchPlayer(t) = -1;
        leaveFirstTime(w, row);
        return false;
    }
    Player_executeKick(w, row, ai::oneTouchKickType(t), 0);
    p.kick.followUpType = ai::oneTouchKickType(t);
    // The lead is the clip's tick count up to mark 0. It is stored per team so timeFirstTime can
    // read it later.
    const int lead = Anim_markFrame0(w, p.kick.kickSeq);
    w.shared.oneTouchLead[team] = lead;
    int stamp;
    Vec3 point{};
    // If the first bounce comes sooner than lead + 4 ticks from now, the first recorded bounce
    // after that time is chosen instead, or that time itself if none follows. For example, pathAge
    // 10, lead 6 and first bounce 18 give 8 < 10, so the search starts after 20.
    if (b.firstBounceStamp - b.pathAge < lead + 4) {
        stamp = Ball_firstStampAfter(b.bounceStamps, b.bounceCount, b.pathAge + lead + 4);
        if (stamp < 0)
            stamp = b.pathAge + lead + 4;
        if (stamp > ai::oneTouchTicks(t))
            ai::oneTouchTicks(t) = stamp;
        if (Ball_predictPos(w, stamp - b.pathAge, true, &point) == 0) {
            leaveFirstTime(w, row);
            return false;
        }
    } else {
        stamp = b.firstBounceStamp;
        point = b.landingPoint;
    }
    // Beyond the forecast there is no meeting to time: he leaves as if too
    // slow.
    const int first = stamp;
    const int dir = geom::vecAngle(int64_t{point.x} - p.pos.x, int64_t{point.z} - p.pos.z);
    const int need = geom::octDist(p.pos, point);
    // Later meetings are tried two ticks apart until he can cover the distance in time. Only
    // stamps first, first + 2 up to first + 14 are tried, eight in all; after that he leaves.
    while (Motion_predictDistance(w, row, p.speedCap, dir, stamp - b.pathAge, false, true) < need) {
        stamp += 2;
        if (stamp >= first + 15) {
            leaveFirstTime(w, row);
            return false;
        }
    }
    w.shared.oneTouchStamp[team] = stamp;
    Vec3 meet{};
    if (Ball_predictPos(w, stamp - b.pathAge, true, &meet) == 0) {
        leaveFirstTime(w, row);
        return false;
    }
    w.shared.oneTouchPoint[team] = meet;
    int dist = 0;
    int yaw = 0;
    Anim_contactInfo(w, p.kick.kickSeq, 0, 0, kAnimAtMark0, 1, &dist, &yaw);
    // He stands at the clip's contact distance from the meeting point, along the clip yaw plus his
    // kick heading plus 512.
    const Vec3 stand = geom::along(meet, dist, yaw + p.kick.kickHeading + 512);
    Player_moveToward_4BE804(w, row, stand);
    Motion_setTargetAlt(w, row, stand);
    p.wantedHeading = p.kick.kickHeading;
    // The split falls when the meeting is exactly lead ticks away, which is the tick timeFirstTime
    // needs.
    Sim_scheduleSplit(w, stamp - b.pathAge - lead);
    nextStep(p, 1);
    return true;
}

// 0x302 sub-step 1: strike when the meeting is exactly the clip's lead away.
bool timeFirstTime(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = words::teamOf(row);
    Motion_dirToTarget(w, row);
    const int lead = w.shared.oneTouchLead[team];
    // d is the number of ticks left until the planned meeting. While d is above the lead he keeps
    // walking.
    const int d = w.shared.oneTouchStamp[team] - w.ball.pathAge;
    if (d > lead)
        return false;
    // If the exact tick was missed (d below the lead), or he is still too far from his spot, he
    // leaves. The allowed distance is the larger of 40 and 6 * lead; for example, lead 5 allows 40
    // and lead 10 allows 60.
    if (d != lead || p.targetDist >= std::max(40, 6 * lead)) {
        Kick_clearPending(w, row);
        leaveFirstTime(w, row);
        return false;
    }
    Kick_arm(w, row);
    // The remaining offset to his spot is covered by drift over the lead ticks, so contact lands
    // on the planned tick.
    Anim_setDrift(w, row, p.targetDX, p.targetDZ, lead);
    Sim_scheduleSplit(w, lead);
    nextStep(p, 2);
    return true;
}

} // namespace

void State302(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = words::teamOf(row);
    TeamState& t = w.teams[team];
    const int holder = w.ball.possessor;
    const bool expected = words::pendingReceiver(w) == row;
    // With the ball loose he must be the pending receiver or already past planning. With the ball
    // held, only he may hold it. Anything else clears the team's one-touch slot and resets him.
    if (holder < 0 ? !(expected || p.subStep >= 2) : holder != row) {
        ai::oneTouchPlayer(t) = -1;
        Player_dropBallAndReset(w, row);
        return;
    }
    p.moveFlags |= 0x1;
    p.moveFlagsHigh = p.moveFlags >> 16;
    Action_alertOpponent(w, row, 7);

    bool skipToCheck = false;
    const int receiver = t.receiver;
    // A computer player passing to a human teammate, who is not yet the one-touch player, claims
    // the slot for 120 ticks with the queued kick type. With no kick queued he only carries on if
    // he is at step 1.
    if (p.controller == 0 && words::validPlayer(receiver) && w.players[receiver].controller != 0 &&
        ai::oneTouchPlayer(t) != row) {
        if (ai::queuedKickType(t) == 0) {
            if (p.subStep != 1) {
                leaveFirstTime(w, row);
                return;
            }
            // This path always ends below in leaveFirstTime. The only choice is whether he stops
            // the ball first, since he cannot be the one-touch player here.
            skipToCheck = true;
        } else {
            ai::oneTouchPlayer(t) = row;
            ai::oneTouchTicks(t) = 120;
            ai::oneTouchKickType(t) = ai::queuedKickType(t);
        }
    }
    const bool isOneTouch = ai::oneTouchPlayer(t) == row;
    if (!skipToCheck) {
        if (isOneTouch)
            Player_requestSprint(w, row);
        else if (p.subStep != 1) {
            leaveFirstTime(w, row);
            return;
        }
    }

    if (p.subStep == 1) {
        const int gap = geom::fold(p.ballAngle, p.facing);
        // He kills the ball's horizontal speed, keeping its vertical speed, when it is within 47,
        // his spot is beyond 80 and the ball lies within 199 of his facing. The one-touch player
        // then re-plans from step 0 in the same tick.
        if (p.ballDist <= 47 && p.targetDist > 80 && gap < 199) {
            Ball_kickWithVelocity(w, row, {0, w.ball.velocity.y, 0}, 0, 0, 0);
            nextStep(p, 0);
            if (!isOneTouch) {
                leaveFirstTime(w, row);
                return;
            }
        } else if (!isOneTouch) {
            leaveFirstTime(w, row);
            return;
        }
    }
    if (p.subStep == 0 && !planFirstTime(w, row))
        return;
    if (p.subStep == 1 && !timeFirstTime(w, row))
        return;
    // Once the strike is timed he waits while the meeting stamp has not passed and he is still the
    // pending receiver. After that the slot and receiver are cleared and he is held for 30 ticks.
    if (p.subStep >= 2) {
        if (w.shared.oneTouchStamp[team] >= w.ball.pathAge && words::pendingReceiver(w) == row)
            return;
        ai::oneTouchPlayer(t) = -1;
        t.receiver = -1;
        p.holdTicks = 30;
        Player_dropBallAndReset(w, row);
    }
}

namespace {

// 0x305 and 0x30C: stop the ball at his feet and knock it on.
void stopAndKnock(World& w, int row, bool awayFromOpponent)
{
    PlayerState& p = w.players[row];
    // Only valid in open play with the ball at his feet. Otherwise he is reset at once.
    if (w.match.phase != kPhaseOpenPlay || w.ball.possessor != row) {
        Player_dropBallAndReset(w, row);
        return;
    }
    Motion_setTargetAlt(w, row, w.ball.pos);
    // The move happens only at sub-step 0 within 67 of the ball. Otherwise he follows the ball
    // until the state timer passes 60 and is then reset.
    if (p.subStep == 0 && p.ballDist < 67) {
        Ball_stopDead(w);
        int aim[4];
        if (!awayFromOpponent) {
            const uint32_t r = Rng_step(w.rng);
            // The knock goes 160 out, 256 to a random side of his facing. Kick planning then hands
            // over to state 0x300.
            Math_polarRecord(160, (r & 1) ? p.facing + 256 : p.facing - 256, aim);
            Kick_planToPoint(w, row, aim, nullptr, 32, -1, 0, 11, 12, 0, 0);
            Player_setState(w, row, 0x300, 0, 0, false, true);
            return;
        }
        int dir = p.facing;
        const int key = action::opposingKey(w, row);
        if (key >= 0) {
            const PlayerState& o = w.players[key];
            // He normally knocks along his facing. If the opponent's ball angle is within 100 of
            // his facing plus 512 and that opponent is within 640 of the ball, he uses the
            // opponent's ball angle turned by 512 instead.
            if (geom::fold(o.ballAngle, p.facing + 512) <= 100 && o.ballDist < 641)
                dir = geom::signed10(o.ballAngle + 512);
        }
        Math_polarRecord(320, dir, aim);
        Kick_planToPoint(w, row, aim, nullptr, 18, -1, 0, 11, 13, 0, 0);
        Player_setState(w, row, 0x300, 0, 0, false, true);
        // This variant knocks twice as far (320) and also calls Keeper_holdOff for 90.
        Keeper_holdOff(w, 90);
        return;
    }
    if (p.stateTimer > 60)
        Player_dropBallAndReset(w, row);
}

} // namespace

void State305(World& w, int row)
{
    stopAndKnock(w, row, false);
}

// Same move as State305, but steered by the opponent rather than by a random side.
void State30C(World& w, int row)
{
    stopAndKnock(w, row, true);
}

} // namespace vd26::sim
