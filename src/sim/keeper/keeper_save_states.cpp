// The goalkeeper's saves and claims: each state re-asks its plan while it
// waits, starts one clip so that its contact point meets the ball on a tick
// boundary, resolves the contact (catch, parry or smother) and then hands
// the ball on.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/action_detail.hpp"
#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/player_states_idle.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_data.hpp"
#include "sim/keeper/keeper_detail.hpp"
#include "sim/keeper/keeper_plan.hpp"
#include "sim/keeper/keeper_states.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"

namespace vd26::sim {

using action::nextStep;
using namespace keeper;

namespace {

// A stamp is ahead while the forecast still holds its tick.
bool stampAhead(World const& w, int stamp)
{
    // A stamp of -1 means none; a negative ring index means its tick has already passed.
    return stamp != -1 && Ball_ringIndex(w, stamp - w.ball.pathAge) >= 0;
}

bool contactAhead(World const& w)
{
    return stampAhead(w, w.ball.stampNet) || stampAhead(w, w.ball.stampWoodwork);
}

bool holdsInHands(World const& w, int row)
{
    return w.ball.possessor == row && (w.ball.ballFlags & 0x20) != 0;
}

void pushEvent(World& w, int row, int kind)
{
    w.events.push_back(SimEvent{w.timing.tickCount, static_cast<uint8_t>(kind),
                                static_cast<uint8_t>(words::teamOf(row)), static_cast<uint8_t>(row), 0, 0, 0});
}

// His key team-mate hears that a save is under way, unless he is busy with
// an alert of his own.
void alertKeyPlayer(World& w, int row)
{
    const int key = ai::keyPlayer(w.teams[words::teamOf(row)]);
    if (!words::validPlayer(key))
        return;
    PlayerState& o = w.players[key];
    // A key player with a nonzero alertZero, or whose alertWord is negative as a signed value,
    // keeps his own alert.
    if (o.alertZero != 0 || static_cast<int32_t>(o.alertWord) < 0)
        return;
    o.alertKind = 1;
    o.alertNew = 1;
    o.alertWord = kSaveAlert;
}

// The save in the match statistics; a shoot-out and a ball off the wall
// count nothing.
void countSave(World& w, int row, bool shotOnTarget)
{
    if (w.match.periodKind == kPeriodShootout || (w.ball.ballFlags & 0x8) != 0)
        return;
    const int team = words::teamOf(row);
    ++w.match.teamStats[team].saves;
    if (shotOnTarget)
        ++w.match.teamStats[1 - team].shotsOnTarget;
}

void catchBall(World& w, int row)
{
    // pendingKicker is set only when the possession actually took hold.
    Ball_takePossession(w, row, 1);
    if (w.ball.possessor == row)
        w.ball.pendingKicker = row;
    pushEvent(w, row, kEventCatch);
}

void parry(World& w, int row)
{
    Ball_takePossession(w, row, 1);
    Ball_releaseFromPossessor(w, row);
    Keeper_parryBall(w, row);
}

// The ball stopped against his body and pushed back along the ground.
void smother(World& w, int row)
{
    // The incoming velocity is read before possession changes, and the push-back is built from it.
    const Vec3 v = w.ball.velocity;
    Keeper_dropPossession_4BF788(w, row);
    Ball_takePossession(w, row, 0);
    // Each ground axis is reversed and clamped to ±0x4000 (a quarter unit per tick in 16.16) with
    // no lift: an incoming x of 0x30000 becomes -0x4000.
    const Vec3 back{std::clamp(-v.x, -0x4000, 0x4000), 0, std::clamp(-v.z, -0x4000, 0x4000)};
    Ball_kickWithVelocity(w, row, back, 0, 0, 0);
    pushEvent(w, row, kEventSave);
    if (w.ball.possessor == row)
        w.ball.pendingKicker = row;
}

// After the clip: the ball to his hands, to his feet, or lost (the plan of
// that kind is then made afresh).
void handOn(World& w, int row, int32_t* invalid, int32_t value)
{
    int held = 0;
    int low = 0;
    int lost = 0;
    // Every output stays 0 until the clip ends, so the branches below do nothing while it plays; a
    // holder who is neither in hands nor at 15 or below also takes no branch.
    Keeper_holdPhase(w, row, &held, &low, &lost);
    if (lost != 0) {
        // A non-null invalid marks that plan kind to be made afresh; the cross claim passes 0 so
        // its plan stays valid.
        if (invalid != nullptr)
            *invalid = value;
        Player_dropBallAndReset(w, row);
    } else if (held != 0) {
        toBallInHands(w, row);
    } else if (low != 0) {
        Keeper_dropPossession_4BF788(w, row);
        Player_setState(w, row, 0x308, 0, 0, false, true);
    }
}

// Starts a clip so that its contact meets the ball: step from the stand
// point toward the ball, turn the clip onto the step, drift to the step's
// end. False when the step falls short of the stand point.
bool startSaveClip(World& w, int row, int clip, int chooser, int yaw, int ticks, Vec3 const& stand, Vec3 const& ball)
{
    PlayerState& p = w.players[row];
    Vec3 end;
    int h = p.facing;
    // The step from the stand point toward the ball is limited to 5 units per contact tick.
    const bool reached = Player_stepToward_4BE890(w, row, stand, ball, 5 * ticks, end, &h);
    // Starting at h minus the clip's contact yaw turns the clip's contact direction onto the step
    // heading h.
    Anim_start(w, row, clip, chooser, geom::signed10(h - yaw));
    Sim_scheduleSplit(w, ticks);
    Anim_setDrift(w, row, end.x - p.pos.x, end.z - p.pos.z, ticks);
    return reached;
}

void givePlanUp(World& w, int row)
{
    KeeperShared& ks = shared(w, row);
    ks.planActive = 0;
    // planActive is cleared while planKickId is set to the current kick, so the kick is still
    // recorded but no longer blocks Keeper_reactToBall.
    ks.planKickId = w.ball.pathCounter;
}

bool isDive(int s)
{
    return s >= kFirstDive && s <= kLastDive;
}

} // namespace

// ---- Clip steps ----

void Keeper_animPhase(World& w, int row, int seq, int* done, int* contact, int* ended)
{
    *done = *contact = *ended = 0;
    // An ended clip reports only ended; a clip replaced by another reports done with no contact.
    if (clipEnded(w, row)) {
        *ended = 1;
        return;
    }
    if (Player_animId(w, row) != seq) {
        *done = 1;
        return;
    }
    const int frame = Anim_frame(w, row);
    const int first = Anim_markFrame0(w, seq);
    // Before the first mark frame nothing is reported.
    if (first >= 0 && frame < first)
        return;
    const int mark = Anim_markFrame1(w, seq);
    // Past the second mark, when that mark lies inside the clip, the window has closed: done
    // without contact.
    if (mark >= 0 && mark < Anim_clipFrames(w, seq) && frame > mark) {
        *done = 1;
        return;
    }
    if (Player_ballAtContact_4BEA94(w, row)) {
        *contact = 1;
        *done = 1;
    }
}

void Keeper_keepOutOfGoal(World& w, int row)
{
    const PlayerState& p = w.players[row];
    // Only a keeper who holds the ball in his hands, within 114 of a goal post in x, is kept out.
    if (!holdsInHands(w, row) || std::abs(p.pos.x) > w.pitch.goalHalfWidth + 114)
        return;
    const int line = w.pitch.halfLength - 32;
    const int sign = goalSign(w, row);
    // For example with halfLength 1000 the line is at 968, so a keeper at z 980 on the +z goal is
    // snapped back to z 968 with y 0.
    if (sign * p.pos.z > line)
        Motion_snapTo(w, row, Vec3{p.pos.x, 0, sign * line});
}

void Keeper_holdPhase(World& w, int row, int* held, int* low, int* lost)
{
    *held = *low = *lost = 0;
    // The keep-out runs on every tick, even while the clip still plays.
    Keeper_keepOutOfGoal(w, row);
    if (!clipEnded(w, row))
        return;
    const bool holder = w.ball.possessor == row;
    *lost = holder ? 0 : 1;
    *held = holdsInHands(w, row) ? 1 : 0;
    *low = holder && (w.ball.ballFlags & 0x20) == 0 && w.ball.pos.y <= 15 ? 1 : 0;
}

bool Keeper_ballMarkersGone(World const& w, int lead)
{
    // The ball counts as gone when the lead is more than 2 ticks late, flag 0x2 is clear, and
    // neither the net nor the woodwork contact is ahead.
    return lead < -2 && (w.ball.ballFlags & 0x2) == 0 && !contactAhead(w);
}

int Keeper_nextAnimCb(World& w, int clip, int fallback, unsigned* keep)
{
    if (keep != nullptr)
        *keep = 0;
    const int row = w.shared.currentRow;
    if (!words::validPlayer(row))
        return fallback;
    // The save id is a hashed word: only ids naming a record of the move
    // table choose from it.
    const int s = shared(w, row).moveState;
    int base = 0;
    int heldA = 0;
    if (isDive(s)) {
        base = diveRecord(s);
        heldA = dive::nextHeldA;
    } else if (s == kRushState) {
        base = kRushOffset;
        heldA = rush::nextHeldA;
    } else {
        return fallback;
    }
    const bool isA = clip == tabI32(w, base);
    // Each record holds four 4-byte follow-ons from heldA, in the order held A, held B, free A,
    // free B: a free ball on clip B reads heldA + 12; -1 falls back.
    const int field = heldA + (holdsInHands(w, row) ? 0 : 8) + (isA ? 0 : 4);
    const int32_t next = tabI32(w, base + field);
    return next == -1 ? fallback : next;
}

// ---- 0x20C..0x22F: dive saves ----

namespace keeper {

int diveWait(World const& w, int row, int s)
{
    if (!isDive(s))
        return 0;
    const int R = diveRecord(s);
    const int mirror = tabU8(w, R + dive::cell9Mirror);
    KeeperShared const& ks = w.shared.keeperShared[words::teamOf(row)];
    // No delay when the mirror cell lies in the middle column ((5 - 1) % 3 is 1 for cell 5), for a
    // standing dive, or once an aim is set; otherwise the low byte of diveDelay.
    if ((mirror - 1) % 3 == 1 || tabI32(w, R + dive::standing) != 0 || ks.aimCell != -1)
        return 0;
    return ks.diveDelay & 0xFF;
}

DiveStart diveStart(World const& w, int row)
{
    KeeperShared const& ks = w.shared.keeperShared[words::teamOf(row)];
    DiveStart d;
    const bool aimed = ks.aimCell != -1;
    // The column comes from the aim cell as (cell - 1) % 3; an unaimed dive uses the middle column
    // 1, where diveSide picks the clip.
    const int column = aimed ? (ks.aimCell - 1) % 3 : 1;
    d.clipA = column == 2 ? true : column == 0 ? false : ks.diveSide != 0;
    // A dive aimed against the side the ball comes from is a guess: he goes
    // straight across the goal and does not drift.
    d.fixedHeading = (column == 2 && ks.diveSide == 0) || (column == 0 && ks.diveSide == 1);
    if (d.fixedHeading) {
        const bool plusZ = goalSign(w, row) > 0;
        // In 1024-per-turn angles, 256 and -255 are quarter turns in opposite directions, chosen
        // by the column and by which goal he defends.
        d.heading = (column == 2) == plusZ ? 256 : -255;
    }
    return d;
}

} // namespace keeper

void State20C(World& w, int row)
{
    PlayerState& p = w.players[row];
    KeeperShared& ks = shared(w, row);
    const int s = p.stateId;
    if (!isDive(s)) {
        Player_dropBallAndReset(w, row);
        return;
    }
    const int R = diveRecord(s);
    Vec3 S;
    Vec3 B;
    int lead = 0;
    const bool plan = Keeper_divePlan20C_4C16D0(w, row, s, &S, &lead, &B);
    // Losing the plan drops the state only in steps 0 and 1; once the clip has started, the plan
    // is no longer needed.
    if (p.subStep <= 1 && !plan) {
        p.holdTicks = 0;
        Player_dropBallAndReset(w, row);
        return;
    }
    if (p.subStep < 3 && w.teams[words::teamOf(row)].designatedReceiver != row)
        alertKeyPlayer(w, row);
    if (p.subStep == 0) {
        ks.diveWaiting = 0;
        const int d = diveWait(w, row, s);
        p.holdTicks = d;
        // The split is scheduled at the later of the wait and the lead, so the next decision falls
        // on that tick.
        Sim_scheduleSplit(w, std::max(d, lead));
        ks.moveState = s;
        ks.planActive = 1;
        ks.planKickId = w.ball.pathCounter;
        nextStep(p, 1);
    }
    if (p.subStep == 1) {
        if (p.holdTicks != 0) {
            // While holdTicks is nonzero he keeps to his own spot and marks the dive as waiting.
            Player_moveToward_4BE804(w, row, p.pos);
            ks.diveWaiting = 1;
            return;
        }
        ks.diveWaiting = 0;
        p.flags &= ~0x10;
        p.wantedHeading = ballHeading(w, row);
        Player_requestSprint(w, row);
        const bool aimed = ks.aimCell != -1;
        const DiveStart start = diveStart(w, row);
        const int clip = tabI32(w, R + (start.clipA ? dive::clipA : dive::clipB));
        const int yaw = tabI16(w, R + (start.clipA ? dive::contactYawA : dive::contactYawB));
        // An aimed dive holds its position; an unaimed one moves toward the stand point.
        Player_moveToward_4BE804(w, row, aimed ? p.pos : S);
        if (lead > 0)
            return;
        if (lead < 0) {
            givePlanUp(w, row);
            // When he is late, the plan is given up; an unaimed dive whose ball is gone starts no
            // clip, while an aimed dive still goes.
            if (!aimed && Keeper_ballMarkersGone(w, lead))
                return;
        }
        const int ticks = tabI16(w, R + dive::contactTicks);
        Vec3 end;
        int h = p.facing;
        const bool reached = Player_stepToward_4BE890(w, row, S, B, 5 * ticks, end, &h);
        // A guessed dive ignores the step heading and, below, gets no drift, so the reached check
        // applies only when drifting.
        if (start.fixedHeading)
            h = start.heading;
        Anim_start(w, row, clip, kCbKeeperSave, geom::signed10(h - yaw));
        ks.saveClip = clip;
        Sim_scheduleSplit(w, ticks);
        if (!start.fixedHeading) {
            Anim_setDrift(w, row, end.x - p.pos.x, end.z - p.pos.z, ticks);
            if (!reached)
                givePlanUp(w, row);
        }
        nextStep(p, 2);
        return;
    }
    if (p.subStep == 2) {
        // The aim is cleared on every tick of the clip so that it is not reused.
        ks.aimCell = -1;
        const ClipTick c = clipTick(w, row, ks.saveClip, &ks.shotCrossInvalid);
        if (c.ended)
            return;
        if (c.contact) {
            // The save is counted only while the team's keeperHandling word is 0.
            if (words::keeperHandling(w, words::teamOf(row)) == 0)
                countSave(w, row, true);
            const int kind = tabU8(w, R + dive::kind);
            // Kinds 0 and 2 catch, 5 and 6 smother, and 1, 3 and 4 parry; any other kind touches
            // no ball, though the save cell is still recorded.
            if (kind == 0 || kind == 2)
                catchBall(w, row);
            else if (kind == 5 || kind == 6)
                smother(w, row);
            else if (kind == 1 || kind == 3 || kind == 4)
                parry(w, row);
            ks.lastSaveCell = tabU8(w, R + dive::cell15Mirror);
        }
        if (c.done)
            nextStep(p, 3);
        return;
    }
    handOn(w, row, &ks.shotCrossInvalid, 1);
}

// ---- 0x209..0x20B: shot saves ----

void State209(World& w, int row)
{
    PlayerState& p = w.players[row];
    KeeperShared& ks = shared(w, row);
    const int s = p.stateId;
    if (s < kFirstShot || s >= kFirstShot + kShotCount) {
        Player_dropBallAndReset(w, row);
        return;
    }
    const int K = shotRecord(s);
    const int clip = tabI32(w, K + shot::clip);
    // Unlike the dive, this alert is sent even when he is the designated receiver.
    if (p.subStep < 3)
        alertKeyPlayer(w, row);
    switch (p.subStep) {
    case 0:
        // Step 0 only marks the plan for this kick; the plan itself is first asked on the next
        // step.
        ks.planActive = 1;
        ks.planKickId = w.ball.pathCounter;
        nextStep(p, 1);
        return;
    case 1: {
        Vec3 S;
        Vec3 B;
        int lead = 0;
        if (Keeper_planShot_4C182C(w, row, s, &S, &lead, &B) == 0) {
            Player_dropBallAndReset(w, row);
            return;
        }
        Player_moveToward_4BE804(w, row, S);
        if (lead > 0) {
            Player_requestSprint(w, row);
            return;
        }
        if (lead < 0) {
            givePlanUp(w, row);
            if (Keeper_ballMarkersGone(w, lead))
                return;
        }
        const int ticks = tabI16(w, K + shot::contactTicks);
        if (!startSaveClip(w, row, clip, 0, tabI16(w, K + shot::contactYaw), ticks, S, B))
            givePlanUp(w, row);
        nextStep(p, 2);
        return;
    }
    case 2: {
        const ClipTick c = clipTick(w, row, clip, &ks.shotInvalid);
        if (c.ended)
            return;
        if (c.contact) {
            // The save counts only while a net or woodwork contact is still ahead at the touch.
            if (contactAhead(w))
                countSave(w, row, true);
            if (tabI32(w, K + shot::parry) != 0) {
                parry(w, row);
            } else {
                catchBall(w, row);
            }
            ks.lastSaveCell = 8;
        }
        if (c.done)
            nextStep(p, 3);
        return;
    }
    default:
        handOn(w, row, &ks.shotInvalid, 1);
        return;
    }
}

// ---- 0x204: low save ----

void State204(World& w, int row)
{
    PlayerState& p = w.players[row];
    KeeperShared& ks = shared(w, row);
    const int clip = tabI32(w, kLowOffset + low::clip);
    const int ticks = tabI16(w, kLowOffset + low::contactTicks);
    switch (p.subStep) {
    case 0: {
        Vec3 B;
        int t = 0;
        if (!Keeper_lowShot_4C2688(w, row, &B, &t)) {
            Player_dropBallAndReset(w, row);
            return;
        }
        int32_t us = 0;
        // The default direction, used when the ball is at his own spot, points straight out of his
        // goal.
        int32_t uc = goalSign(w, row) > 0 ? -65536 : 65536; // straight out of his goal
        if (B.x != p.pos.x || B.z != p.pos.z)
            ai::unitOf(B.x - p.pos.x, B.z - p.pos.z, us, uc);
        const int reach = tabI16(w, kLowOffset + low::contactDist);
        // The stand point sits the clip's contact reach back from the ball along his line to it: a
        // reach of 30 with unit (0, 65536) puts S at B.z - 30.
        const Vec3 S{B.x - geom::mulRound(reach, us), 0, B.z - geom::mulRound(reach, uc)};
        const int late = t - ticks;
        if (late < -2 && Keeper_ballMarkersGone(w, late))
            return;
        if (late > 0) {
            Player_moveToward_4BE804(w, row, S);
            Player_requestSprint(w, row);
            return;
        }
        Vec3 end;
        int h = p.facing;
        Player_stepToward_4BE890(w, row, S, B, 5 * ticks, end, &h);
        // When the step's end lies more than 80 from him, the low plan is marked invalid and he
        // waits in this state without a clip.
        if (geom::octDist(p.pos, end) > 80) {
            ks.lowInvalid = 1;
            return;
        }
        Anim_start(w, row, clip, 0, geom::signed10(h - tabI16(w, kLowOffset + low::contactYaw)));
        Anim_setDrift(w, row, end.x - p.pos.x, end.z - p.pos.z, ticks);
        Sim_scheduleSplit(w, ticks);
        nextStep(p, 1);
        return;
    }
    case 1: {
        const ClipTick c = clipTick(w, row, clip);
        if (c.ended)
            return;
        if (c.contact) {
            // Every contact here counts a shot on target, flags permitting, and always ends in a
            // parry.
            countSave(w, row, true);
            parry(w, row);
            ks.lastSaveCell = 8;
        }
        if (c.done)
            nextStep(p, 2);
        return;
    }
    default:
        handOn(w, row, &ks.lowInvalid, 1);
        return;
    }
}

// ---- 0x205: claim a loose ball ----

void State205(World& w, int row)
{
    PlayerState& p = w.players[row];
    Vec3 B;
    int ticks = 0;
    if (!Keeper_catchPlan_4BFD60(w, row, &B, &ticks)) {
        Player_dropBallAndReset(w, row);
        return;
    }
    alertKeyPlayer(w, row);
    if (p.ballDist < Player_claimRange(w, row)) {
        p.flags &= ~0x10;
        p.facing = p.wantedHeading = p.ballAngle;
        // In claim range he faces the ball and takes 0x307 for a ball below 86, otherwise 0x304.
        Player_setState(w, row, B.y < 86 ? 0x307 : 0x304, 0, 0, false, true);
        return;
    }
    Player_requestSprint(w, row);
    Player_moveToward_4BE804(w, row, B);
}

// ---- 0x207: claim a cross ----

void State207(World& w, int row)
{
    PlayerState& p = w.players[row];
    KeeperShared& ks = shared(w, row);
    int t = 0;
    int l = 0;
    int q = 0;
    Vec3 B;
    Vec3 S;
    const bool plan = Keeper_crossPlan_4BF830(w, row, &t, &B, &l, &S, &q);
    if (!plan && p.subStep == 0) {
        if (w.ball.possessor != row) {
            Player_dropBallAndReset(w, row);
            return;
        }
        // The holder goes on with an empty plan: no lead, no clip, his own spot.
        t = l = q = 0;
        B = S = p.pos;
    }
    if (p.subStep < 2)
        alertKeyPlayer(w, row);
    switch (p.subStep) {
    case 0: {
        // While the lead l is 1 or more he runs to the stand point; otherwise clip q starts now
        // and drifts over the remaining t - l ticks.
        if (l >= 1) {
            Player_requestSprint(w, row);
            Player_moveToward_4BE804(w, row, S);
            return;
        }
        int dist = 0;
        int yaw = 0;
        Anim_contactInfo(w, q, 0, 0, kAnimAtMark2, 1, &dist, &yaw);
        // The start angle turns the clip's contact yaw onto the line from the stand point to the
        // ball.
        Anim_start(w, row, q, 0, geom::signed10(geom::vecAngle(B.x - S.x, B.z - S.z) - yaw));
        Anim_setDrift(w, row, S.x - p.pos.x, S.z - p.pos.z, t - l);
        Sim_scheduleSplit(w, t - l);
        nextStep(p, 1);
        return;
    }
    case 1: {
        // The test uses whatever clip is playing, since no cross clip id is stored.
        const ClipTick c = clipTick(w, row, Player_animId(w, row));
        if (c.ended)
            return;
        if (c.contact)
            catchBall(w, row);
        if (c.done)
            nextStep(p, 2);
        return;
    }
    default:
        // Unlike the other saves, a lost claim leaves the cross plan valid.
        handOn(w, row, &ks.crossInvalid, 0);
        return;
    }
}

// ---- 0x206: rush at an attacker's feet ----

namespace {

// The ball's holder, or its last holder when nobody holds it.
int rushVictim(World const& w)
{
    return w.ball.possessor >= 0 ? w.ball.possessor : w.ball.lastPossessor;
}

void knockDown(World& w, int row, int other, int height)
{
    const int angle = Player_knockAngle_534090(w, row, other, height);
    // The other player is put into 0x081 with the angle Player_knockAngle_534090 gives for that
    // height.
    Player_setState(w, other, 0x081, 49, angle, false, false);
}

// clip and yaw come from the side's rush clip, T and D are its contact ticks and distance, B is
// the meeting point and S the stand point.
struct Rush {
    int clip = 0;
    int yaw = 0;
    int T = 0;
    int D = 0;
    Vec3 B;
    Vec3 S;
};

Rush planRush(World& w, int row)
{
    const BallState& b = w.ball;
    Rush r;
    const bool left = Player_pointLeftOf_4BE080(w, row, b.pos);
    r.clip = tabI32(w, kRushOffset + (left ? rush::clipA : rush::clipB));
    r.yaw = tabI16(w, kRushOffset + (left ? rush::contactYawA : rush::contactYawB));
    r.T = tabI16(w, kRushOffset + rush::contactTicks);
    r.D = tabI16(w, kRushOffset + rush::contactDist);
    Vec3 P;
    Ball_predictPos(w, r.T, false, &P);
    const int G = rushVictim(w);
    int32_t gx = 0;
    int32_t gz = 0;
    if (words::validPlayer(G)) {
        gx = w.players[G].velocity.x;
        gz = w.players[G].velocity.z;
    }
    // The ball's ground position is carried forward by the holder's 16.16 velocity for T ticks (T
    // 10 at gx 0x8000 adds 5), and the forecast gives only its height.
    r.B = {b.pos.x + static_cast<int32_t>((int64_t{r.T} * gx) >> 16), P.y,
           b.pos.z + static_cast<int32_t>((int64_t{r.T} * gz) >> 16)};
    const int sign = goalSign(w, row);
    const int dx = r.B.x;
    const int dz = r.B.z - sign * w.pitch.halfLength;
    int32_t us = 0;
    int32_t uc = -sign * 65536; // out of his goal
    if (dx != 0 || dz != 0)
        ai::unitOf(dx, dz, us, uc);
    // S lies D back from B on the line from his goal centre to B; a B at the goal centre uses
    // straight out of his goal.
    r.S = {r.B.x - geom::mulRound(r.D, us), 0, r.B.z - geom::mulRound(r.D, uc)};
    return r;
}

// Starts the rush clip when its contact stays inside his box, else tackles.
void startRush(World& w, int row, Rush const& r)
{
    PlayerState& p = w.players[row];
    KeeperShared& ks = shared(w, row);
    Vec3 Q;
    int h = p.facing;
    Player_stepToward_4BE890(w, row, r.S, r.B, 5 * r.T, Q, &h);
    Vec3 C;
    bool inside = Player_animContactPoint_4BE26C(w, r.clip, p.pos, r.B, Q.x - p.pos.x, Q.z - p.pos.z, C);
    if (inside) {
        const int hl = w.pitch.halfLength;
        const int line = hl - w.pitch.boxDepth + 48;
        const int z = goalSign(w, row) * C.z;
        // The contact point must stay 47 inside the box sides and lie between 48 in front of the
        // box edge and the goal line; otherwise he tackles instead.
        inside = std::abs(C.x) < w.pitch.boxHalfWidth - 47 && z >= line && z <= hl;
    }
    if (!inside) {
        Player_tryTackle(w, row, 1);
        return;
    }
    Anim_start(w, row, r.clip, kCbKeeperSave, geom::signed10(h - r.yaw));
    ks.rushClip = r.clip;
    Anim_setDrift(w, row, Q.x - p.pos.x, Q.z - p.pos.z, r.T);
    Sim_scheduleSplit(w, r.T);
    nextStep(p, 1);
}

void approach(World& w, int row, Rush const& r)
{
    PlayerState& p = w.players[row];
    const int G = rushVictim(w);
    Vec3 target = r.S;
    const bool gInBox = words::validPlayer(G) && inOwnBox(w, row, w.players[G].pos);
    // Positioning is considered only while the attack is not lost and the holder is outside his
    // box.
    if (!Keeper_attackLost_4C2D80(w, row) && !gInBox) {
        int k = 0;
        Vec3 X;
        if (words::validPlayer(G) && Keeper_edgeIntersect_4C2970(w, G, &k, &X)) {
            const int toX = geom::octDist(p.pos, X);
            const int heading = geom::vecAngle(X.x - p.pos.x, X.z - p.pos.z);
            // He positions only when the predicted distance, for the edge term k + 120 clamped at
            // 0, exceeds his distance to the edge point X.
            if (Motion_predictDistance(w, row, p.speedCap, heading, std::max(k + 120, 0), false, true) > toX)
                Keeper_position_539FCC(w, row, target);
        } else {
            Keeper_position_539FCC(w, row, target);
        }
    }
    p.flags &= ~0x10;
    p.facing = p.wantedHeading = p.ballAngle;
    // He moves only when the target differs from his spot on the ground.
    if (target.x != p.pos.x || target.z != p.pos.z) {
        Player_moveToward_4BE804(w, row, target);
        Motion_setTargetAlt(w, row, target);
    }
}

} // namespace

void State206(World& w, int row)
{
    PlayerState& p = w.players[row];
    KeeperShared& ks = shared(w, row);
    if (p.subStep == 0) {
        if (!Keeper_rushOut_4C03F4(w, row)) {
            Player_dropBallAndReset(w, row);
            return;
        }
        alertKeyPlayer(w, row);
        const Rush r = planRush(w, row);
        ks.moveState = kRushState;
        ks.rushClip = r.clip;
        // A meeting point at height 32 or more is never rushed; he only approaches.
        if (r.B.y >= 32) {
            approach(w, row, r);
            return;
        }
        const int G = rushVictim(w);
        const int dist = Math_vecTo(p.pos, r.B).dist;
        const int sb = Math_vecTo(r.S, r.B).dist;
        const bool shooting = words::validPlayer(G) && w.players[G].stateId == 0x300 &&
                              words::pendingReceiver(w) == -1;
        bool rushStands = true;
        // Close means within 24 of the stand point, or nearer the ball than the stand point is and
        // within the contact distance; close and no shot rushes, far and no shot approaches.
        if (!(geom::octDist(p.pos, r.S) <= 24 || (dist < sb && dist <= r.D))) {
            if (!shooting) {
                approach(w, row, r);
                return;
            }
            rushStands = false;
        } else if (!shooting) {
            startRush(w, row, r);
            return;
        }
        // Against a shot, within 240 he rushes; farther away a dive plan takes over when one
        // exists, and otherwise closeness decides.
        if (dist <= 240) {
            startRush(w, row, r);
            return;
        }
        int dive = -1;
        if (Keeper_divePlan_4C0688(w, row, &dive) != 0) {
            Player_setState(w, row, dive, 0, 0, false, true);
            return;
        }
        if (rushStands)
            startRush(w, row, r);
        else
            approach(w, row, r);
        return;
    }
    if (p.subStep == 1) {
        alertKeyPlayer(w, row);
        const ClipTick c = clipTick(w, row, ks.rushClip);
        if (c.ended)
            return;
        if (c.contact) {
            // A rush save counts no shot on target.
            countSave(w, row, false);
            const int holder = w.ball.possessor;
            const int last = w.ball.lastPossessor;
            // The victim is the holder, else a last holder other than himself.
            const int victim = holder >= 0 ? holder : (last >= 0 && last != row ? last : -1);
            if (words::validPlayer(victim) && victim != row)
                knockDown(w, row, victim, Anim_contactPos(w, row).y);
            catchBall(w, row);
        }
        if (c.done) {
            // When the clip ends with the ball loose and him as its last holder, the nearest
            // opponent within 63 is knocked down at the ball's height capped at 114.
            if (w.ball.possessor < 0 && w.ball.lastPossessor == row) {
                int d = static_cast<int>(kNoDistance);
                const int opp = w.teams[words::teamOf(row)].opponent & 1;
                const int near = Team_nearestPlayer_4523E4(w, p.pos, opp, -1, &d);
                if (words::validPlayer(near) && static_cast<uint32_t>(d) <= 63)
                    knockDown(w, row, near, std::min(w.ball.pos.y, 114));
            }
            nextStep(p, 2);
        }
        return;
    }
    // A null pointer leaves every plan valid when the rush ends without the ball.
    handOn(w, row, nullptr, 0);
}

} // namespace vd26::sim
