// The per-frame player driver: movement step, sprint upkeep, automatic look
// and speed cap, the restart keep-away and the goalkeeper's hand-ball words.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/player_states.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_detail.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace players;

namespace {


// Set in the holder's move flags while ball flag 0x20 is on.
constexpr int32_t kHolderRequest = 0x4010008;
constexpr int32_t kCap45 = 294912;     // 4.5 units a tick
constexpr int32_t kCap15 = 15 << 16;   // fast repositioning
constexpr int32_t kCap675 = 442368;    // 6.75

bool runFlag(World const& w, uint32_t bit)
{
    return (w.match.runFlags & bit) != 0;
}

// Interception is on in the phases up to the line-up cut-scenes.
bool phaseIntercepts(int phase)
{
    return phase >= 0 && phase <= 13;
}

int tackleKind(World const& w, int row)
{
    const PlayerState& p = w.players[row];
    // A tackle row outside the table reads as kind 0.
    if (p.stateData < 0 || p.stateData >= kTackleRowCount)
        return 0;
    // Column 26 of the tackle row named by stateData.
    return w.shared.tackleRows[p.stateData][26];
}

bool inTackleOfKind(World const& w, int row, int kind)
{
    return w.players[row].stateId == kStateTackle && tackleKind(w, row) == kind;
}

void runHandler(World& w, int row)
{
    PlayerState& p = w.players[row];
    // Both move-flag words are cleared first, so the handler's flags are this frame's. A negative
    // handlerState or a null handler runs nothing.
    p.moveFlags = 0;
    p.moveFlagsHigh = 0;
    if (p.handlerState >= 0)
        if (StateHandler h = Player_stateHandler(p.handlerState))
            h(w, row);
}

void followBallBone(World& w, int row)
{
    // Runs only while anim flag 0x10 is on. The bone position is 16.16 and is handed to the ball
    // in whole units.
    if ((w.players[row].animFlags & 0x10) == 0)
        return;
    const Vec3 bone = Anim_ballBonePos(w, row);
    Ball_setDribblePosition(w, Vec3{bone.x >> 16, bone.y >> 16, bone.z >> 16});
}

int holderRequest(World const& w)
{
    return (w.ball.ballFlags & 0x20u) != 0 ? kHolderRequest : 0;
}

// Sprint load limit of a record.
int sprintLimit(PlayerAttr const& a)
{
    // Below stamina 8 the limit is 360, and from 8 up it is 8 × stamina + 296, so 8 gives 360 and
    // 19 gives 448.
    return a.stamina < 8 ? 360 : 8 * a.stamina + 296;
}

void updateGoalkeeper(World& w, int team, int row, int F)
{
    PlayerState& p = w.players[row];
    // F holds the row's flags read before this frame. Bit 0x20 resets the cap to run speed and
    // turns on the automatic cap, and bit 0x10 turns on the look. Interception runs only in a
    // shootout period.
    if ((F & 0x20) != 0)
        p.speedCap = p.runSpeed;
    p.interceptResult = Player_frameMove(w, row, F & 0x10, F & 0x20, w.match.periodKind == kPeriodShootout ? 1 : 0);
    runHandler(w, row);
    TeamState& t = w.teams[team];
    t.teamFlags = (t.teamFlags & ~1u) | (p.stateId == kStateKeeperRush ? 1u : 0u);
    // Outside open play, only the penalty keeper gets 0x40000. In open play, a rushing keeper gets
    // 0x10000000, and otherwise the keeper gets 0x40000 within 1920 of the ball.
    int B = 0;
    if (w.ball.possessor == row)
        B = holderRequest(w);
    else if (!openPlay(w))
        B = p.stateId == kStateKeeperPenalty ? 0x40000 : 0;
    else
        B = p.stateId == kStateKeeperRush ? 0x10000000 : p.ballDist < 1920 ? 0x40000 : 0;
    // The dive-wait word is cleared unless the state is in 0x20C..0x22F.
    if (p.stateId < 0x20C || p.stateId > 0x22F)
        w.shared.keeperShared[team].diveWaiting = 0;
    p.moveFlags |= B;
    p.moveFlagsHigh = p.moveFlags >> 16;
    followBallBone(w, row);
}

// Whether an outfield player in open-play positioning may keep his old
// target when the new one is close (the hysteresis of the move).
bool keepsTargetHysteresis(World const& w, int team, PlayerState const& p)
{
    const TeamState& t = w.teams[team];
    const int sixth = w.pitch.length / 6;
    // Run kind 6 keeps its target while the ball is short of the sixth line (z < length/6 for
    // direction 0, z >= -length/6 otherwise), with no breakaway runner and team flag 0x200 off.
    // Kind 4 keeps it while team flag 0x100 is off. Any other kind keeps it while nobody on his
    // team holds the ball, or when the kind is above 3.
    switch (p.runKind) {
    case 6: {
        const bool ballShort = t.direction == 0 ? w.ball.pos.z < sixth : w.ball.pos.z >= -sixth;
        return ballShort && !hasBreakawayRunner(t) && (t.teamFlags & 0x200u) == 0;
    }
    case 4:
        return (t.teamFlags & 0x100u) == 0;
    default: {
        const int holder = w.ball.possessor;
        return holder < 0 || teamOfRow(holder) != team || p.runKind > 3;
    }
    }
}

void updateOutfield(World& w, int team, int row, int F)
{
    PlayerState& p = w.players[row];
    // The row's flags gain bit 0x80000 and lose bit 0x400000. Bit 0x80000 is removed again for an
    // uncontrolled positioning player who is at least 960 from the ball and 480 from it along z,
    // when his run kind allows it.
    int W = (F | 0x80000) & ~0x400000;
    if (p.stateId == kStatePosition && p.ballDist >= 960 && p.controller == 0 &&
        std::abs(int64_t{p.pos.z} - w.ball.pos.z) >= 480 && keepsTargetHysteresis(w, team, p))
        W &= ~0x80000;
    p.flags = W;
    // Interception is off under run flag 0x20, outside phases 0..13, and during tackles of kind 1
    // or 2.
    int A = !runFlag(w, 0x20) && phaseIntercepts(w.match.phase) ? 1 : 0;
    if (p.stateId == kStateTackle) {
        const int kind = tackleKind(w, row);
        if (kind == 1 || kind == 2)
            A = 0;
    }
    p.interceptResult = Player_frameMove(w, row, F & 0x10, F & 0x20, A);
    runHandler(w, row);
    if (!openPlay(w))
        Player_lineUp_4BCDE0(w, row);
    int D = w.ball.possessor == row ? holderRequest(w) : 0;
    if (openPlay(w)) {
        // The reach widens from 1440 to 1920 once moveResult already carries 0x1000000, so the bit
        // holds between those two distances.
        const int reach = (p.moveResult & 0x1000000) != 0 ? 1920 : 1440;
        if (p.ballDist < reach)
            D |= 0x1000000;
    } else if ((p.moveFlags & 0x1) != 0) {
        // Outside open play, move bit 0x1 turns into 0x4000000.
        D |= 0x4000000;
    }
    const PlayerAttr* a = attrOf(w, row);
    // Injured rows carry 0x80000.
    const int injured = a != nullptr && (a->attrFlags & 0x1) != 0 ? 0x80000 : 0;
    p.moveFlags = D | p.moveFlags | injured;
    p.moveFlagsHigh = p.moveFlags >> 16;
    followBallBone(w, row);
    // A block clears both teams' designated receivers and the pending receiver, and frees the ball
    // from whoever holds it.
    if (openPlay(w) && Player_blockBall(w, row, 0) != 0) {
        w.teams[0].designatedReceiver = -1;
        w.teams[1].designatedReceiver = -1;
        w.match.pendingReceiver = -1;
        if (w.ball.possessor >= 0)
            Ball_releaseFromPossessor(w, w.ball.possessor);
    }
}

// A row whose position can be looked at or measured against, other than
// the player himself.
bool lookable(int row, int self)
{
    return isFieldRow(row) && row != self;
}

// Who the ball holder watches (step 5.2), and whether his own look at the
// ball stays on.
int holderLookTarget(World& w, int row, bool& holderLook)
{
    const PlayerState& p = w.players[row];
    const int team = teamOfRow(row);
    TeamState& opp = w.teams[1 - team];
    // O starts as the opposing key player, and A is the frame marker used as a row. With A
    // negative and the opposing keeper word K set, the holder watches K and drops his ball look
    // once he is past the box line or O is beyond 288. Otherwise, if O is within 144 he stays
    // watched, and the ball look holds from 96 up. Between 144 and 335 the holder switches to A
    // when O lies 171 or more off his heading, about 60 degrees of 1024. Beyond that he watches A.
    int O = keyPlayerOf(opp);
    const int A = w.match.frameMarker;
    const int K = keeperBallOf(opp);
    holderLook = true;
    // Somebody who cannot be measured counts as far away.
    const int far = 0x7FFFFFFF;
    const int d = lookable(O, row) ? Player_cachedDistance(w, row, O) : far;
    if (A < 0) {
        if (K >= 0) {
            const int line = w.pitch.boxLine;
            const bool beyond = w.teams[team].direction == 0 ? p.pos.z > line : p.pos.z < -line;
            if (beyond || d > 288) {
                holderLook = false;
                O = K;
            }
        }
    } else if (d < 144) {
        holderLook = d >= 96;
    } else if (d < 336) {
        if (angleGap(Player_cachedAngle(w, row, O), p.heading) >= 171)
            O = A;
    } else {
        O = A;
    }
    return O;
}

void autoLook(World& w, int row, int P, bool S)
{
    PlayerState& p = w.players[row];
    // P is the move result from before this frame. Its bit 0x2 asks for move bit 0x1, and a
    // sprinting row more than 384 from the ball gets 0x4000001.
    if ((P & 0x2) != 0)
        p.moveFlags |= 0x1;
    if (S && p.ballDist > 384)
        p.moveFlags |= 0x4000001;
    // The holder's head turns to O when O can be measured at a nonzero distance, and otherwise
    // follows his facing. His heading goes to the ball when he stands still or while holderLook
    // holds.
    if (w.ball.possessor == row && isFieldRow(row)) {
        bool holderLook = true;
        const int O = holderLookTarget(w, row, holderLook);
        const bool near = lookable(O, row) && Player_cachedDistance(w, row, O) != 0;
        p.headYawWanted = static_cast<int16_t>(near ? Player_cachedAngle(w, row, O) : p.facing);
        if (p.velocity.speed == 0) {
            p.wantedHeading = p.ballAngle;
        } else if (holderLook) {
            p.wantedHeading = p.ballAngle;
            // The glances are drawn whether or not the clip shows them.
            if ((P & 0x4000000) != 0) {
                if ((Rng_step(w.rng) & 15u) != 0)
                    p.moveFlags |= 0x4000000;
            } else if (w.timing.possessionTicks > 120) {
                if ((Rng_step(w.rng) & 3u) == 0)
                    p.moveFlags |= 0x4000000;
            }
        }
        return;
    }
    // Everyone else looks at the ball. Outside open play, or when stoppagePlayer is -2, they look
    // at the restart spot, and when stoppagePlayer is a row they look at that player.
    Vec3 point = w.ball.pos;
    if (!openPlay(w)) {
        point = w.ball.restartSpot;
    } else {
        const int look = w.match.stoppagePlayer;
        if (look == -2)
            point = w.ball.restartSpot;
        else if (isRow(look))
            point = w.players[look].pos;
    }
    const int dx = point.x - p.pos.x;
    const int dz = point.z - p.pos.z;
    // The zero vector keeps the facing instead of taking atan2i's 128.
    const int angle = dx == 0 && dz == 0 ? p.facing : atan2i(dx, dz);
    p.wantedHeading = angle;
    p.headYawWanted = static_cast<int16_t>(angle);
}

} // namespace

void Team_updatePlayers(World& w, int team)
{
    // Rows go in onPitch order, and currentRow names the row being updated. Each row's flags are
    // read before its update rewrites them.
    const TeamState& t = w.teams[team];
    const int count = std::clamp(t.playersOnPitch, 0, kTeamPlayers);
    for (int i = 0; i < count; ++i) {
        const int row = t.onPitch[i];
        if (!isFieldRow(row))
            continue;
        w.shared.currentRow = row;
        const int F = w.players[row].flags;
        if (w.players[row].slot == 0)
            updateGoalkeeper(w, team, row, F);
        else
            updateOutfield(w, team, row, F);
    }
}

int Player_frameMove(World& w, int row, int look, int autoCap, int intercept)
{
    PlayerState& p = w.players[row];
    // R is the row blocking the interception, or -1 for none. With a free path the player steers
    // to the interception point. When blocked, the point is only a temporary target for this
    // frame's Motion_update. The old target T is put back afterwards, through Motion_setTargetAlt
    // if the alt target was pending (motionFlags bit 0x1) and through Player_moveToward_4BE804
    // otherwise.
    int R = -1;
    const int P = p.moveResult;
    bool restore = false;
    bool altWasPending = false;
    Vec3 T = {};
    bool S = false;
    // The referee only gets the fast cap, and only with autoCap and both run flags 0x1000 and
    // 0x20.
    if (row == kRefereeRow) {
        if (autoCap != 0 && runFlag(w, 0x1000) && runFlag(w, 0x20))
            p.speedCap = kCap15;
    } else {
        if (intercept != 0) {
            Vec3 point = Motion_targetVec(w, row);
            int blocker = -1;
            const bool steer = Player_interceptTarget_542EA0(w, row, point, blocker);
            R = blocker;
            if (steer) {
                Player_moveToward_4BE804(w, row, point);
            } else if (R >= 0) {
                T = Motion_targetVec(w, row);
                altWasPending = (p.motionFlags & 0x1) != 0;
                Motion_setTargetAlt(w, row, point);
                restore = true;
            }
        }
        PlayerAttr* rec = attrOf(w, row);
        const int team = teamOfRow(row);
        S = rec != nullptr && PlayerAttr_tickTimers(w, *rec, controlLevelOf(w.teams[team]));
        const auto sprintBit = [&] {
            p.moveFlagsHigh = (p.moveFlags >> 16) | 0x10;
            p.moveFlags |= 0x100000;
            if (autoCap != 0)
                p.speedCap = p.sprintSpeed;
        };
        // A sprint goes on while the timers allow. Failing that, a holder already faster than his
        // run speed, with the ball beyond 96, sprints anyway and gets a fresh 15-tick timer.
        if (S) {
            sprintBit();
        } else if (w.ball.possessor == row && p.runSpeed < p.velocity.speed && p.ballDist > 96) {
            sprintBit();
            if (rec != nullptr)
                rec->sprintTicks = 15;
            S = true;
        } else if (autoCap != 0) {
            // The automatic cap checks in order: flag 0x40000 gives 4.5, run flags 0x1000 and 0x20
            // give 15, and a controlled player takes the analog cap. Otherwise the cap is left
            // unchanged.
            if ((p.flags & 0x40000) != 0)
                p.speedCap = kCap45;
            else if (runFlag(w, 0x1000) && runFlag(w, 0x20))
                p.speedCap = kCap15;
            else if (p.controller != 0)
                Player_updateSpeedCap(w, row);
        }
    }
    if (w.ball.pos.y > 114) {
        p.moveFlags |= 0x2000000;
        // For example, ballDist 2560 and ball height 200 give 10 - 200 + 114 = -76.
        p.headPitchWanted = static_cast<int16_t>(p.ballDist / 256 - w.ball.pos.y + 114);
    }
    if (look != 0)
        autoLook(w, row, P, S);
    else
        p.headYawWanted = static_cast<int16_t>(p.facing);
    Motion_update(w, row, w.timing.ticksThisFrame);
    if (restore) {
        if (!altWasPending)
            Player_moveToward_4BE804(w, row, T);
        else
            Motion_setTargetAlt(w, row, T);
    }
    return R;
}

bool PlayerAttr_tickTimers(World& w, PlayerAttr& a, int rate)
{
    const int d = w.timing.ticksThisFrame;
    // Returns whether the sprint goes on. With fatigue on, the test is taken before the load grows
    // by d + rate × d / 2 (rate 2 and d 1 add 2), so the tick that crosses the limit still
    // sprints. A failed test sets bit 0x40 and caps the load at the limit. Without fatigue the
    // load is dropped, and the sprint lasts while ticks remain. When not sprinting, the load falls
    // 2 a tick and bit 0x40 clears only when the load reaches 0.
    if (a.sprintTicks == 0 && a.sprintLoad == 0)
        return false;
    if (a.sprintTicks > 0) {
        if (w.options.fatigue != 0) {
            a.periodSprintTicks += d;
            a.sprintTicks = std::max(0, a.sprintTicks - d);
            const int L = sprintLimit(a);
            const bool ok = (a.attrFlags & 0x40) == 0 && a.sprintLoad < L;
            a.sprintLoad += d + static_cast<int>(static_cast<uint32_t>(rate * d) / 2u);
            if (!ok) {
                a.attrFlags |= 0x40;
                a.sprintLoad = std::min(a.sprintLoad, L);
            }
            return ok;
        }
        a.sprintLoad = 0;
        a.attrFlags &= ~0x40;
        a.sprintTicks = std::max(0, a.sprintTicks - d);
        return true;
    }
    a.sprintLoad -= 2 * d;
    if (a.sprintLoad < 1) {
        a.attrFlags &= ~0x40;
        a.sprintLoad = 0;
    }
    return false;
}

void Player_requestSprint(World& w, int row)
{
    PlayerState& p = w.players[row];
    PlayerAttr* a = attrOf(w, row);
    // An injured player never sprints here. A computer-controlled player is refused above three
    // quarters of his limit (336 of 448). If his team neither holds nor last held the ball, with
    // no human controllers and AI level 0, his request passes only 1 time in 64. The 15-tick timer
    // is what PlayerAttr_tickTimers counts down.
    if (a == nullptr || (a->attrFlags & 0x1) != 0)
        return;
    if (p.controller == 0) {
        const int team = teamOfRow(row);
        const TeamState& t = w.teams[team];
        const int holder = w.ball.possessor;
        const bool holds = holder >= 0 && teamOfRow(holder) == team;
        const bool lastHeld = holder < 0 && teamOfRow(w.ball.lastPossessor) == team;
        if (!holds && !lastHeld && t.humanControllers == 0 && t.aiLevel == 0) {
            // A one-in-64 pass for a computer side that is not in the game.
            if ((Rng_step(w.rng) & 63u) != 0)
                return;
        }
        const int L = sprintLimit(*a);
        if (a->sprintLoad > L - (L >> 2))
            return;
    }
    p.moveFlags |= 0x1;
    p.moveFlagsHigh = p.moveFlags >> 16;
    p.speedCap = p.sprintSpeed;
    a->sprintTicks = 15;
}

void Player_updateSpeedCap(World& w, int row)
{
    PlayerState& p = w.players[row];
    // The controller index is controller - 1, and an out-of-range index leaves the cap unchanged.
    // Bit 0x100000 is consumed each time it is read. The bands are: 0 gives 0, below 0.4 gives
    // 1.6, below 0.65 gives 4.5, and anything higher gives magnitude times run speed, so 1.0 gives
    // the run speed. A dribbler more than 66 from the ball gets at least 6.75.
    const int c = p.controller - 1;
    if (c < 0 || c >= kControllerCount)
        return;
    const ControllerState& ctl = w.controllers[c];
    if (ctl.analogPresent == 0 || (p.flags & 0x100000) == 0) {
        p.speedCap = p.runSpeed;
        return;
    }
    p.flags &= ~0x100000;
    const int32_t m = ctl.analogMagnitude;
    int32_t cap;
    if (m == 0)
        cap = 0;
    else if (m < 26214)
        cap = 104857;
    else if (m < 42598)
        cap = kCap45;
    else
        cap = scale16(m, p.runSpeed);
    if (p.stateId == kStateDribble && p.ballDist > 66)
        cap = std::max(cap, kCap675);
    p.speedCap = cap;
}

void Player_onBallLost(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = teamOfRow(row);
    if (team < 0)
        return;
    TeamState& t = w.teams[team];
    // A controlled keeper who is not the designated receiver gives up control. The keeper speed
    // from byte 58 is applied only when no row held the keeper-ball word before. The put-down word
    // is cleared when another row holds the ball.
    if (p.controller != 0 && t.designatedReceiver != row)
        Player_switchControl(w, row, 0);
    if (keeperBallOf(t) == -1)
        p.runSpeed = kKeeperSpeed[std::min(Player_attr(w, row, 58), 19)];
    keeperBallOf(t) = row;
    if (w.ball.possessor >= 0 && w.ball.possessor != row)
        w.shared.keeperShared[team].ballPutDown = 0;
}

void Keeper_dropPossession_4BF788(World& w, int row)
{
    const int team = teamOfRow(row);
    if (team < 0)
        return;
    TeamState& t = w.teams[team];
    // Human teams hand control to a receiver first. If this row held the keeper-ball word, his
    // movement values are rebuilt from his attributes.
    if (t.humanControllers > 0)
        Player_assignControlToReceiver(w, row, -1);
    if (keeperBallOf(t) == row)
        Player_initMoveParams(w, row);
    keeperBallOf(t) = -1;
    Ball_takePossession(w, row, 0);
}

void Keeper_release_4BF29C(World& w, int row)
{
    // Only a human-controlled keeper hands over, and the hand-over goes to the teammate nearest
    // his own position.
    const int team = teamOfRow(row);
    if (team < 0 || w.players[row].controller == 0)
        return;
    // The hand-over searches from where he let the ball go: his own spot.
    const Vec3 from = w.players[row].pos;
    Player_transferControl(w, row, Team_nearestPlayer_4523E4(w, from, team, 0, nullptr));
}

// Each is true only in the tackle state with a tackle row of kind 0, 1 or 2 respectively. A row
// outside the table reads as kind 0.
bool Player_isState100Kind0(World const& w, int row) { return inTackleOfKind(w, row, 0); }
bool Player_isState100Kind1(World const& w, int row) { return inTackleOfKind(w, row, 1); }
bool Player_isState100Kind2(World const& w, int row) { return inTackleOfKind(w, row, 2); }

} // namespace vd26::sim
