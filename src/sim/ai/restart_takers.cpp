// The set-piece takers: each walks his player to the ball, waits for the
// human or for a deadline, chooses and plans the kick and hands the player
// to the kicking state.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_common.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/control/input.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/team.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

// Runs the per-tick player states that take restarts: the kick-off taker and partner, the
// throw-in, the corner or free kick, the penalty or shoot-out kick and the goal kick. Each State
// function is called every tick with the player's row. It first drops the restart when the match
// phase or runFlags no longer match, then moves one stage of p.subStep forward, usually once
// p.stateTimer or p.targetDist allows. The stages share set-piece state through the restart
// accessors (progress, style, stage, waiting, aimMode, deadline, restartTaker). Most takers end by
// planning a kick with Kick_planToPoint or Kick_plan and putting the ball holder into the kicking
// state. The helpers at the end pick set-piece targets and the penalty run-up.
const int16_t kTakerHead[8] = {256, -256, -256, 256, -256, 256, 256, -256};
// Indexed by style & 3. Column 0 is the run-up depth for indices 0 to 2 (see runUpDepth). Column 1
// is the step size of the last approach, used by State185 sub-step 5 and Penalty_skipRunUp_536D74.
const int16_t k59F30C[4][2] = {{192, 192}, {192, 192}, {192, 192}, {32, 192}};
// Clip ids that Penalty_pickRunUp_536774 tests, one for each of the four run-up indices.
const int16_t kCelebAnim[4] = {358, 334, 341, 42};
// Indexed by a skill clamped to 0..19 and added to the direct free kick's curl sum in
// cornerByComputer; skill 7 adds 4, skill 19 adds 10.
const int32_t k5906D0[20] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10};

using namespace restart;

namespace {

// The state a kicker or ball holder is put into once the kick has been planned.
constexpr int kStateKick = 0x300;
constexpr int kClipKickOff = 337;
constexpr int kStateFreeKickTaker = 0x184;
constexpr int kStatePenaltyTaker = 0x185;
constexpr int kPendingShootout = 6;

// Each call consumes one value from the world generator, so the order of the draws below decides
// which random value each choice gets.
uint32_t draw(World& w) { return Rng_step(w.rng); }

// Plans the kick; kickAt also hands the kicker to the kicking state.
void plan(World& w, int row, KickVec const& aim, Vec3 const* point, int power, int height, int curve, int cls,
          int kind, int flag, int extra)
{
    // Packs the KickVec in the order length, x, z, heading that Kick_planToPoint takes; the inline
    // calls later in the file use the same order.
    const int a[4] = {aim.length, aim.x, aim.z, aim.heading};
    Kick_planToPoint(w, row, a, point, power, height, curve, cls, kind, flag, extra);
}

void kickAt(World& w, int row, KickVec const& aim, Vec3 const* point, int power, int height, int curve, int cls,
            int kind, int flag, int extra)
{
    plan(w, row, aim, point, power, height, curve, cls, kind, flag, extra);
    // The plan is recorded before the state switch, so the kicking state is entered with the plan
    // already in place.
    Player_setState(w, row, kStateKick, 0, 0, false, true);
}

// The pass button of a control scheme.
uint32_t passBit(int scheme)
{
    // Schemes 2 and 3 use bit 0x10, scheme 4 uses 0x40, and every other scheme uses 0x20.
    if (scheme == 2 || scheme == 3)
        return 0x10;
    return scheme == 4 ? 0x40 : 0x20;
}

ControllerState const* controllerOf(World const& w, int row)
{
    // The player's controller field is 1-based and 0 means none: 0 becomes -1, which returns null,
    // as does any index past kControllerCount.
    const int c = w.players[row].controller - 1;
    return c >= 0 && c < kControllerCount ? &w.controllers[static_cast<size_t>(c)] : nullptr;
}

// Both the run-up and the hold of a restart show fast-forward bits; the
// accumulator restarts with every set bit.
void fastForward(World& w, uint32_t bits)
{
    w.match.runFlags |= bits;
    w.match.fastForwardFrames = 0;
}

void pauseRequest(World& w)
{
    MatchState& m = w.match;
    // Only acts while 0x2000 is set. It adds 0x80 only when 0x4000 is also set, and in both cases
    // it resets the fast-forward counter.
    if ((m.runFlags & 0x2000u) == 0)
        return;
    if ((m.runFlags & 0x4000u) != 0)
        m.runFlags |= 0x80u;
    m.fastForwardFrames = 0;
}

// The second minute of a walk-in; outside open play it asks for the
// fast-forward.
void walkInSecond(World& w, PlayerState& p, bool open)
{
    // Stays in this sub-step until stateTimer reaches 60. Outside open play it then raises 0x40
    // before moving on.
    if (p.stateTimer < 60)
        return;
    if (!open)
        fastForward(w, 0x40u);
    advance(p);
}

void abandon(World& w, int row)
{
    // The set piece is reset before the ball is dropped and the player reset.
    SetPiece_reset(w);
    Player_dropBallAndReset(w, row);
}

void holdBall(World& w, int row)
{
    // pendingKicker is set only if the possession call actually left this row holding the ball.
    Ball_takePossession(w, row, 1);
    if (w.ball.possessor == row)
        w.ball.pendingKicker = row;
}

// The team's human hand-over at the start of a corner, free kick or goal
// kick: the next controller in rotation takes the taker.
void giveNextController(World& w, int team, int row)
{
    // A reference into the team, so the increment persists and the next restart hands control to
    // the following controller.
    int32_t& next = ai::nextController(w.teams[team]);
    Input_giveControlToNth(w, next, row);
    ++next;
}

// ---- Kick-off taker ----

void kickOffRelease(World& w, int row);

} // namespace

// Kick-off taker, sub-steps 0 to 4: walk to the spot, wait, optionally start the style-0 sequence,
// wait for the human's pass button or a timeout, then release the pass.
void State180(World& w, int row)
{
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    // Any phase other than 0 ends the kick-off attempt and resets the player.
    if (m.phase != 0) {
        Player_dropBallAndReset(w, row);
        return;
    }
    if (p.subStep > 4)
        return;
    const int end = ownEnd(w, p.team);
    if (p.subStep == 0) {
        // The style is random 0 or 1 only when the kick-off clip is unavailable; otherwise it is
        // always 1.
        const int s = Anim_clipUnavailable(w, kClipKickOff) ? static_cast<int>(draw(w) & 1u) : 1;
        style(w) = s;
        m.runFlags &= ~0xC0u;
        progress(w) = 0;
        Ball_takePossession(w, row, 0);
        Motion_snapTo(w, row, p.pos);
        if (!human(w, row))
            Player_assignControlToReceiver(w, row, -1);
        p.flags |= 0x80;
        const Vec3 spot = w.ball.restartSpot;
        Vec3 point = spot;
        // Style 1 stands 32 to the side of the spot, on the taker's own side, and 6 along z. For
        // example, pos.x -50 with end 1 gives spot + (-32, 6).
        if (s == 1) {
            point.x += p.pos.x < 0 ? -32 : 32;
            point.z += end == 1 ? 6 : -6;
        } else {
            int d = 0;
            int yaw = 0;
            // Style 0 places the taker from the clip's contact distance and yaw around the spot,
            // adding 512 to the yaw for end 0, then adds a 16 side offset.
            const int ticks = Anim_contactInfo(w, kClipKickOff, 0, 0, -100, 1, &d, &yaw);
            Kick_setAnimParams(w, row, kClipKickOff, ticks, d, yaw);
            point = polarFrom(spot, d, yaw + (end == 0 ? 512 : 0));
            point.x += p.pos.x < 0 ? -16 : 16;
        }
        Player_moveToward_4BE804(w, row, point);
        advance(p);
        return;
    }
    if (p.subStep == 1) {
        Player_assignControlToReceiver(w, row, -1);
        // Waits until the taker is within 16 of the walk target.
        if (p.targetDist > 16)
            return;
        advance(p);
    }
    if (p.subStep == 2) {
        // The style-0 sequence starts once, after 15 ticks; setting progress to 1 keeps it from
        // restarting on later ticks.
        if (style(w) == 0 && progress(w) == 0) {
            if (p.stateTimer < 15)
                return;
            p.flags &= ~0x10;
            // Not -256: the asymmetry is the original behaviour.
            p.wantedHeading = end == 0 ? -255 : 256;
            Seq_start_535A38(w, row, signed10(p.ballAngle - p.kick.kickHeading), seqAddressOf(0), 1);
            progress(w) = 1;
        }
        p.flags &= ~0x80;
        // Held while 0x20 is set; the taker stays in sub-step 2 until it clears.
        if ((m.runFlags & 0x20u) != 0)
            return;
        advance(p);
        // A human taker falls straight into sub-step 3 this tick. A computer taker returns, and
        // next tick the branch below holds it until stateTimer passes 59.
        if (!human(w, row))
            return;
    } else if (p.subStep == 3) {
        if (!human(w, row) && p.stateTimer <= 59)
            return;
    }
    if (p.subStep == 3) {
        Player_assignControlToReceiver(w, row, -1);
        // Waits while farther than 132 from the ball, but never longer than 120 ticks.
        if (p.ballDist > 132 && p.stateTimer < 120)
            return;
        if (human(w, row)) {
            m.runFlags &= ~0xC0u;
            ControllerState const* c = controllerOf(w, row);
            // A press counts only when the scheme's pass bit was released this tick and neither
            // bit of 0xC00 was pressed.
            const bool pressed = c != nullptr && (c->releasedEdges & passBit(c->scheme)) != 0 &&
                                 (c->pressedEdges & 0xC00u) == 0;
            // Practice waits for the button for ever.
            if (!pressed && !(p.stateTimer > 1800 && !practice(w)))
                return;
        }
        advance(p);
    }
    if (p.subStep == 4)
        kickOffRelease(w, row);
}

namespace {

// Picks the nearest team-mate (excluding the taker's own slotKey) and aims just beyond him. With
// no team-mate it kicks 288 along the taker's facing.
void kickOffRelease(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = p.team;
    const int end = ownEnd(w, team);
    const int receiver = Team_nearestPlayer_4523E4(w, p.pos, team, p.slotKey, nullptr);
    if (fieldRow(receiver))
        Player_assignControlToReceiver(w, receiver, -1);
    KickVec aim{};
    if (!fieldRow(receiver)) {
        int out[4] = {};
        Math_polarRecord(288, p.facing, out);
        aim = {out[0], out[1], out[2], out[3]};
    } else {
        const Vec3 r = w.players[receiver].pos;
        const Vec3 b = w.ball.pos;
        int dx = r.x - b.x;
        // Aims 16 past the receiver along z. For example, with end 0 and the receiver 20 behind
        // the ball, dz is -20+16 = -4, which is 3 or less, so it becomes 16.
        int dz = r.z + (end == 1 ? -16 : 16) - b.z;
        // The pass always goes toward the attacked half.
        if (end == 1 && dz >= -3)
            dz = -16;
        else if (end == 0 && dz <= 3)
            dz = 16;
        aim = {octDistance(dx, dz), dx, dz, atan2i(dx, dz)};
    }
    // The ball's expectedKicker is set only when more than one player of the team is on the pitch.
    if (w.teams[team].playersOnPitch > 1)
        w.ball.expectedKicker = row;
    kickAt(w, row, aim, nullptr, 8, -1, 0, 2, 0, 0, 2);
}

} // namespace

// ---- Kick-off partner ----

void State181(World& w, int row)
{
    // Kick-off partner: stand beside the spot, wait for open play, then either hand a human over
    // to state 0x309 or, for the computer, pass to a random point upfield.
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    // Phase 0 and open play are tolerated; any other phase drops the partner.
    if (m.phase != 0 && m.phase != kPhaseOpen) {
        Player_dropBallAndReset(w, row);
        return;
    }
    const int team = p.team;
    TeamState& t = w.teams[team];
    const int end = ownEnd(w, team);
    if (p.subStep == 0) {
        // Sub-step 0 only starts during phase 0; after the whistle the partner is reset.
        if (m.phase != 0) {
            Player_dropBallAndReset(w, row);
            return;
        }
        p.flags |= 0x80;
        const int key = ai::keyPlayer(t);
        if (fieldRow(key)) {
            // Stands 128 across on the opposite side of the key player's target x (target x below
            // 1 gives +128) and 16 along z, signed by end.
            const Vec3 point{Motion_targetVec(w, key).x < 1 ? 128 : -128, w.ball.restartSpot.y, end == 1 ? 16 : -16};
            Player_moveToward_4BE804(w, row, point);
            advance(p);
        } else if (p.stateTimer > 600) {
            p.flags &= ~0x80;
            Player_dropBallAndReset(w, row);
        }
        return;
    }
    if (p.subStep == 1) {
        if (p.targetDist > 16)
            return;
        p.flags &= ~0x80;
        p.subStep = 2;
        p.stateTimer = 0;
    }
    if (p.subStep == 2) {
        // Waits in sub-step 2 until play is open.
        if (m.phase != kPhaseOpen)
            return;
        if (human(w, row)) {
            Player_setState(w, row, 0x309, 0, 0, false, true);
            return;
        }
        p.subStep = 3;
        p.stateTimer = 0;
    }
    if (p.subStep != 3)
        return;
    // Beyond 64 from the ball, the partner also gets the ball as an alternate target before taking
    // possession.
    if (p.ballDist > 64)
        Motion_setTargetAlt(w, row, w.ball.pos);
    Ball_takePossession(w, row, 0);
    const Pitch& pitch = w.pitch;
    // z is three quarters of a third plus a random amount up to half a third. With length 3000,
    // third is 1000 and z falls in 750..1249, negated for end 0. The max(1, …) keeps the modulus
    // from being zero.
    const int third = pitch.length / 3;
    const uint32_t r1 = draw(w);
    const uint32_t r2 = draw(w);
    int z = third * 3 / 4 + static_cast<int>(r1 % static_cast<uint32_t>(std::max(1, third / 2)));
    if (end == 0)
        z = -z;
    // x is uniform over width values, shifted down by halfWidth.
    const int x = static_cast<int>(r2 % static_cast<uint32_t>(std::max(1, pitch.width))) - pitch.halfWidth;
    const int h = Team_nearestPlayer_4523E4(w, Vec3{x, 0, z}, team, 0, nullptr);
    // If the nearest player to that point is the partner himself or nobody, the receiver is
    // cleared and the partner goes to state 0x308 without kicking.
    if (h == row || !fieldRow(h)) {
        t.designatedReceiver = -1;
        Player_setState(w, row, 0x308, 0, 0, false, false);
        return;
    }
    t.designatedReceiver = h;
    const KickVec aim = aimBetween(p.pos, w.players[h].pos);
    const int opp = 1 - team;
    // Freezes the two opponents nearest the ball for 120 ticks through state 0, unless they are
    // human. The second search excludes the first one's slotKey.
    const int m1 = Team_nearestPlayer_4523E4(w, w.ball.pos, opp, 255, nullptr);
    if (fieldRow(m1)) {
        if (!human(w, m1)) {
            w.players[m1].holdTicks = 120;
            Player_setState(w, m1, 0, 0, 0, false, true);
        }
        const int m2 = Team_nearestPlayer_4523E4(w, w.ball.pos, opp, w.players[m1].slotKey, nullptr);
        if (fieldRow(m2) && !human(w, m2)) {
            w.players[m2].holdTicks = 120;
            Player_setState(w, m2, 0, 0, 0, false, true);
        }
    }
    // Power is a sixteenth of the pass length.
    kickAt(w, row, aim, nullptr, aim.length / 16, -1, 0, 2, 0, 0, 2);
}

// ---- Throw-in taker ----

namespace {

void throwInFinish(World& w, int row)
{
    // Shared tail of a human throw: a 300-tick post-restart countdown, the holder as expected and
    // pending kicker, then the holder into the kicking state.
    SetPiece_reset(w);
    progress(w) = 2;
    postRestartCountdown(w) = 300;
    const int holder = w.ball.possessor;
    w.ball.expectedKicker = holder;
    w.ball.pendingKicker = holder;
    w.match.throwInTaker = row;
    if (fieldRow(holder))
        Player_setState(w, holder, kStateKick, 0, 0, false, true);
}

// The computer's throw: the target, then the team AI picks the throw.
void throwInByComputer(World& w, int row)
{
    // Sets a throw target without kicking; TeamAI_onBallWon_4DC614 with 11 then chooses the throw.
    // No pendingKicker or kick state is set here.
    PlayerState& p = w.players[row];
    const Pitch& pitch = w.pitch;
    const int end = ownEnd(w, p.team);
    aimMode(w) = 8;
    Vec3 target{};
    // More than 960 into the attacked half, the target is midway between the taker's z and the
    // goal line on x = 0. For example, end 1, pos.z -1200 and halfLength 2000 give (-1200-2000)>>1
    // = -1600.
    if (end == 1 && p.pos.z < -960) {
        target = {0, 0, (p.pos.z - pitch.halfLength) >> 1};
    } else if (end == 0 && p.pos.z >= 961) {
        target = {0, 0, (p.pos.z + pitch.halfLength) >> 1};
    } else {
        // Otherwise the target is a random 0..719 across on the taker's side, at his own z.
        const int r = static_cast<int>(draw(w) % 720u);
        target = {p.pos.x < 0 ? -r : r, 0, p.pos.z};
    }
    SetPiece_reset(w);
    progress(w) = 2;
    postRestartCountdown(w) = 300;
    w.ball.expectedKicker = w.ball.possessor;
    w.match.throwInTaker = row;
    const int dx = target.x - p.pos.x;
    const int dz = target.z - p.pos.z;
    p.wantedHeading = atan2i(dx, dz);
    TeamAI_onBallWon_4DC614(w, row, 11);
}

} // namespace

// Throw-in taker: sub-steps 0 to 3 walk to and set up at the touchline; sub-step 4 runs the human
// or computer throw each tick until it is released.
void State182(World& w, int row)
{
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    const bool open = m.phase == kPhaseOpen;
    // Abandons on any 0x80004 bit. Outside open play it also abandons when the phase no longer
    // matches the pending restart.
    if ((open && (m.runFlags & 0x80004u) != 0) ||
        (!open && (m.phase != m.pendingRestart || (m.runFlags & 0x80004u) != 0))) {
        abandon(w, row);
        return;
    }
    if (!open)
        pauseRequest(w);
    // moveFlagsHigh mirrors the upper 16 bits after the update.
    p.moveFlags |= 0x11;
    p.moveFlagsHigh = p.moveFlags >> 16;
    const int team = p.team;
    const Vec3 spot = w.ball.restartSpot;
    // Stands 64 outside the spot along x, on the side of the spot's sign; spot.x below 1 counts as
    // the negative side.
    const Vec3 stand{spot.x + (spot.x < 1 ? -64 : 64), spot.y, spot.z};
    switch (p.subStep) {
    case 0:
        m.runFlags |= 0x4000u;
        progress(w) = 0;
        Ball_takePossession(w, row, 0);
        p.flags |= 0x80;
        Motion_setTarget(w, row, stand);
        advance(p);
        return;
    case 1:
        walkInSecond(w, p, open);
        return;
    case 2:
        if (p.stateTimer < 60)
            return;
        progress(w) = 1;
        Motion_setTarget(w, row, stand);
        Motion_snapTo(w, row, stand);
        restartTaker(w) = row;
        Ball_placeAt(w, spot, false, 0);
        p.flags &= ~0x10;
        p.wantedHeading = p.pos.x < 0 ? 256 : -256;
        advance(p);
        return;
    case 3:
        if (p.stateTimer < 60)
            return;
        SetPiece_begin(w, row, p.pos.x < 0 ? 256 : -255, 1);
        w.ball.ballFlags |= 0x20u;
        holdBall(w, row);
        m.runFlags &= ~0x4040u;
        p.flags &= ~0x80;
        waiting(w) = 1;
        aimMode(w) = 0;
        // The human has 30 seconds of the period clock before the throw is forced.
        deadline(w, kDeadlineThrowIn) = m.periodSeconds + 30;
        advance(p);
        return;
    case 4:
        break;
    default:
        return;
    }
    if ((m.runFlags & 0x20u) != 0)
        return;
    const int st = stage(w);
    const int recv = receiver(w);
    // Stage 2 with a valid receiver faces him. Stage 1 keeps the current facing. Any other stage
    // faces the aim point.
    if (st == 2 && fieldRow(recv)) {
        Motion_warpTo(w, row, &p.pos, nullptr);
        Motion_facePoint(w, row, w.players[recv].pos);
    } else if (st != 1) {
        Motion_warpTo(w, row, &p.pos, nullptr);
        Motion_facePoint(w, row, aimPoint(w));
    }
    holdBall(w, row);
    // While 0x8 is set, the set piece is restarted every tick and nothing else runs.
    if ((m.runFlags & 0x8u) != 0) {
        SetPiece_begin(w, row, p.wantedHeading, 1);
        w.ball.ballFlags |= 0x20u;
        return;
    }
    m.runFlags &= ~0xC0u;
    if (human(w, row)) {
        if (st == 1)
            SetPiece_updatePower(w, row);
    } else if (st == 1) {
        // A computer throw at stage 1 waits while the nearest team-mate is more than 1119 from the
        // ball, for at most 300 ticks.
        const int mate = Team_nearestToBall_4522FC(w, team, p.slotKey);
        // Without a team-mate there is nobody to wait for: throw at once.
        if (fieldRow(mate) && w.players[mate].ballDist > 1119 && p.stateTimer <= 300)
            return;
        throwInByComputer(w, row);
        return;
    }
    const int holder = w.ball.possessor;
    // Past the deadline a human team's throw is forced, except in practice. Stage 2 goes through
    // Input_action56 (to the receiver, or the holder when no receiver is set); other stages plan
    // an automatic throw.
    if (humanTeam(w, team) && deadlinePassed(w, kDeadlineThrowIn) && !practice(w) && fieldRow(holder)) {
        if (st == 2) {
            Input_action56(w, receiver(w) >= 0 ? receiver(w) : holder);
        } else {
            KickVec aim{};
            int power = 0;
            if (st == 1) {
                w.shared.setPiece.spPowerScale = 0x8000;
                int apex = 0;
                int curve = 0;
                SetPiece_computeKick(w, &aim, &apex, &curve);
                // For example, an aim length of 800 gives power 800/8 + 114 = 214.
                power = aim.length / 8 + 114;
            } else {
                // The throw distance is held between 160 and 1920.
                aim = clampedAim(aimBetween(w.ball.pos, aimPoint(w)), 160, 1920);
                power = aim.length / 8 + 114;
            }
            const int a[4] = {aim.length, aim.x, aim.z, aim.heading};
            Kick_planToPoint(w, holder, a, nullptr, power, -1, 0, 9, 11, 0, 0);
        }
        throwInFinish(w, row);
        return;
    }
    // Until the set-piece input clears waiting, the taker keeps holding the ball.
    if (waiting(w) == 1)
        return;
    throwInFinish(w, row);
}

// ---- Corner and free-kick taker ----

namespace {

// The computer's choice at a corner or free kick; true when it kicked.
void cornerByComputer(World& w, int row, bool corner)
{
    // A cross is chosen at every corner, and at free kicks whose ball lies within 575 of the goal
    // line in z; otherwise a pass or a direct kick is chosen.
    PlayerState& p = w.players[row];
    const Pitch& pitch = w.pitch;
    const int team = p.team;
    const int end = ownEnd(w, team);
    const Vec3 ball = w.ball.pos;
    const bool cross = corner || std::abs(ball.z) >= pitch.halfLength - 575;
    if (cross) {
        aimMode(w) = 17;
        uint32_t r[6];
        for (uint32_t& v : r)
            v = draw(w);
        // The cross target x is 228 minus 0..1023, mirrored to the taker's side. Its z is
        // halfLength - 320 - depth, with depth 0..959, negated for end 1.
        int x = 228 - static_cast<int>(r[1] & 0x3FFu);
        if (p.pos.x < 0)
            x = -x;
        const int depth = static_cast<int>(r[0] % 960u);
        int z = pitch.halfLength - 320 - depth;
        if (end == 1)
            z = -z;
        const Vec3 target{x, 0, z};
        w.shared.setPieceTarget = target;
        const KickVec aim = aimBetween(p.pos, target);
        // The curve grows with depth. For example, depth 400 with a random sum of 3 gives
        // 400*3*1000/800 = 1500. Power is length divided by 6..13.
        const int curve =
            (depth * static_cast<int>((r[2] & 3u) + (r[3] & 3u) + (r[4] & 1u)) * 1000) / 800;
        plan(w, row, aim, nullptr, aim.length / static_cast<int>((r[5] & 7u) + 6), -1, curve, 1, 1, 0, 2);
        return;
    }
    bool pass = true;
    if (w.match.phase != kPhaseOpen) {
        const int sixth = pitch.length / 6;
        // Outside open play it passes when the taker is not beyond a sixth of the length into the
        // attacked half, or when the ball is wider than three quarters of halfWidth.
        const bool notBeyond = end == 0 ? p.pos.z < sixth : p.pos.z >= -sixth;
        if (notBeyond || std::abs(ball.x) > 3 * (pitch.halfWidth / 4)) {
            pass = true;
        } else {
            const uint32_t r = draw(w);
            // Compared unsigned on purpose: within 960 of the goal line the
            // difference wraps and the kick is always direct.
            const uint32_t room = static_cast<uint32_t>(pitch.halfLength - std::abs(ball.z) - 960);
            // Direct when room >= r % 720. For example, halfLength 2000 and |z| 800 give room 240,
            // so a direct kick comes 241 times in 720.
            pass = !(room >= r % 720u);
        }
    }
    if (pass) {
        aimMode(w) = 8;
        // The receiver is the team-mate nearest the goal beyond the ball's line. When there is
        // none, the code falls through to the direct kick.
        const int t = Team_nearestToLine_535B0C(w, team, ball.z, p.slotKey);
        if (t >= 0) {
            const Vec3 target = w.players[t].pos;
            w.shared.setPieceTarget = target;
            const KickVec aim = aimBetween(p.pos, target);
            const uint32_t q = draw(w);
            // Half the time it plays a curved ball with curve 3000..6000 and power length/(4..11);
            // otherwise it uses Kick_plan to the player's position.
            if ((q & 1u) != 0) {
                const uint32_t s = draw(w);
                const uint32_t u = draw(w);
                plan(w, row, aim, nullptr, aim.length / static_cast<int>((u & 7u) + 4), -1,
                       static_cast<int>(s & 3u) * 1000 + 3000, 1, 1, 0, 2);
            } else {
                int a[4] = {aim.length, aim.x, aim.z, aim.heading};
                Kick_plan(w, row, a, 0, 1, &target, 0, 0, 0, 1, 1, 0, 2);
            }
            return;
        }
    }
    // Direct.
    aimMode(w) = 10;
    const uint32_t a = draw(w);
    const uint32_t b = draw(w);
    const uint32_t c = draw(w);
    const uint32_t s = draw(w);
    // Skill is the average of attributes 43 and 55, clamped to 0..19 to index k5906D0.
    const int skill = std::clamp((Player_attr(w, row, 43) + Player_attr(w, row, 55)) / 2, 0, 19);
    // For example, draws giving 2, 1 and 0 with skill 7 (table value 4) give a curl of 7000,
    // negated when s is odd.
    int curl = static_cast<int>((a & 3u) + (b & 3u) + (c & 1u) + static_cast<uint32_t>(k5906D0[skill])) * 1000;
    if ((s & 1u) != 0)
        curl = -curl;
    KickVec aim{};
    int power = 0;
    int height = 0;
    // Kick_aimSetPiece fills the aim, power and height; the target is the ball moved by the aim.
    Kick_aimSetPiece(w, row, &aim, &power, &height, 6, 19660);
    const Vec3 target{ball.x + aim.x, ball.y, ball.z + aim.z};
    w.shared.setPieceTarget = target;
    plan(w, row, aim, &target, power, height, curl, 3, 2, 0, 0);
}

void cornerFinishTail(World& w, bool corner)
{
    // The 300-tick countdown is set only for corners. A holder in slot 0 is released from the
    // keeper first, and the release tick is set 90 ticks ahead.
    const int holder = w.ball.possessor;
    if (corner)
        postRestartCountdown(w) = 300;
    if (fieldRow(holder) && w.players[holder].slot == 0)
        Keeper_release_4BF29C(w, holder);
    kickReleaseTick(w) = static_cast<int32_t>(w.timing.tickCount + 90);
    if (fieldRow(holder))
        Player_setState(w, holder, kStateKick, 0, 0, false, true);
}

void cornerFinish(World& w, int row, bool corner)
{
    SetPiece_reset(w);
    w.ball.expectedKicker = w.ball.possessor;
    // Moves the taker to sub-step 6, where any later tick in this state runs only the tail again.
    advance(w.players[row]);
    cornerFinishTail(w, corner);
}

} // namespace

// Corner and free-kick taker: sub-steps 0 to 4 walk, place the ball and begin the set piece;
// sub-step 5 handles input or the computer choice; sub-step 6 repeats the release tail.
void State183(World& w, int row)
{
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    const bool open = m.phase == kPhaseOpen;
    // Abandons on 0x4, or outside open play when the phase differs from the pending restart.
    if ((m.runFlags & 0x4u) != 0 || (!open && m.phase != m.pendingRestart)) {
        abandon(w, row);
        return;
    }
    if (p.subStep > 6)
        return;
    const bool corner = m.pendingRestart == 2 || m.phase == 2;
    if (p.subStep == 6) {
        cornerFinishTail(w, corner);
        return;
    }
    const int team = p.team;
    TeamState& t = w.teams[team];
    const Vec3 spot = w.ball.restartSpot;
    // code is the quadrant of the spot that sub-step 0 stores in progress.
    const int code = progress(w) & 3;
    // Corners face from kTakerHead by quadrant, and free kicks face the ball. For example, spot z
    // > 0 and x > 0 give code 0 and heading kTakerHead[4] = -256.
    const auto heading = [&] { return corner ? kTakerHead[code + 4] : p.ballAngle; };
    switch (p.subStep) {
    case 0: {
        cornerTaker(w) = row;
        m.runFlags |= 0x4000u;
        if (humanTeam(w, team)) {
            // rememberedController is 1-based; from is that controller's player row, or -1.
            const int rc = rememberedController(w) - 1;
            const int from = rc >= 0 && rc < kControllerCount ? w.controllers[static_cast<size_t>(rc)].controlledPlayer - 1 : -1;
            // A free-kick taker in state 0x184 takes control from the remembered controller's
            // player; everyone else gets the next controller in rotation.
            if (p.stateId == kStateFreeKickTaker && rememberedController(w) != 0 && !practice(w) && fieldRow(from))
                Player_transferControl(w, from, row);
            else
                giveNextController(w, team, row);
        }
        Ball_takePossession(w, row, 0);
        p.flags |= 0x80;
        // Quadrant: z > 0 gives 0 when x > 0, else 1; otherwise 2 when x <= 0, else 3.
        progress(w) = spot.z > 0 ? (spot.x > 0 ? 0 : 1) : (spot.x <= 0 ? 2 : 3);
        Vec3 target = spot;
        // Corners stand 160 further out along x. Free kicks stand 160 along the line from the goal
        // through the spot.
        if (corner)
            target.x += spot.x <= 0 ? -160 : 160;
        else
            Restart_spotFromGoal_5374D8(w, ownEnd(w, team), 160, target);
        w.shared.setPieceTarget = target;
        Player_moveToward_4BE804(w, row, target);
        Ball_takePossession(w, row, 0);
        advance(p);
        return;
    }
    case 1:
        walkInSecond(w, p, open);
        return;
    case 2:
        if (p.stateTimer < 60)
            return;
        Motion_snapTo(w, row, w.shared.setPieceTarget);
        p.flags &= ~0x10;
        p.wantedHeading = heading();
        Ball_placeAt(w, spot, false, 0);
        restartTaker(w) = row;
        advance(p);
        return;
    case 3:
        if (p.stateTimer < 60)
            return;
        // A slot-0 taker also resets the team's period state.
        if (p.slot == 0)
            Team_resetPlayersPeriod(w, team);
        m.runFlags &= ~0x4040u;
        p.flags &= ~0x10;
        p.wantedHeading = heading();
        advance(p);
        return;
    case 4:
        // Human takers and free kicks wait 40 ticks; a computer corner goes on at once.
        if ((human(w, row) || !corner) && p.stateTimer < 40)
            return;
        p.flags &= ~0x80;
        if ((m.runFlags & 0x20u) != 0)
            return;
        SetPiece_begin(w, row, heading(), 1);
        waiting(w) = 1;
        aimMode(w) = 0;
        deadline(w, kDeadlineCorner) = m.periodSeconds + 30;
        advance(p);
        return;
    default:
        break;
    }
    // Sub-step 5.
    const bool isHuman = human(w, row);
    if (isHuman) {
        if ((m.runFlags & 0x8u) != 0) {
            SetPiece_begin(w, row, heading(), 1);
            return;
        }
        m.runFlags &= ~0xC0u;
        if (stage(w) == 1)
            SetPiece_updatePower(w, row);
        else
            SetPiece_updateHuman(w, row);
    } else {
        // At stage 1 a computer taker waits 200 or 140 ticks at a corner, by side, and 61 at a
        // free kick. At other stages only corners wait.
        const int wait = corner ? (spot.x < 1 ? 200 : 140) : 61;
        if ((corner || stage(w) == 1) && p.stateTimer < wait)
            return;
        if ((m.runFlags & 0x8u) != 0) {
            SetPiece_begin(w, row, heading(), 1);
            return;
        }
        if (stage(w) != 1) {
            m.runFlags &= ~0xC0u;
            SetPiece_updateHuman(w, row);
        } else {
            // A computer taker at stage 1 picks the kick and releases it in the same tick.
            cornerByComputer(w, row, corner);
            cornerFinish(w, row, corner);
            return;
        }
    }
    const int holder = w.ball.possessor;
    // Past the deadline a human team's kick is forced, except in practice.
    if (humanTeam(w, team) && deadlinePassed(w, kDeadlineCorner) && !practice(w) && fieldRow(holder)) {
        KickVec aim{};
        int power = 0;
        const int st = stage(w);
        const int recv = receiver(w);
        // Stage 2 passes to the receiver: his control moves to the holder, he becomes the
        // designated receiver in state 0x30B, and the aim is held to 64..2880 with power length/6.
        if (st == 2 && fieldRow(recv)) {
            Player_transferControl(w, recv, holder);
            Kick_aimTo(w, holder, &aim, 0, 2, 0, recv);
            t.designatedReceiver = recv;
            Player_setState(w, recv, 0x30B, 0, 0, false, false);
            aim = clampedAim(aim, 64, 2880);
            power = aim.length / 6;
        } else if (st == 1) {
            w.shared.setPiece.spPowerScale = 0x8000;
            int apex = 0;
            int curve = 0;
            SetPiece_computeKick(w, &aim, &apex, &curve);
            power = aim.length / 8 + 114;
        } else {
            aim = clampedAim(aimBetween(w.ball.pos, aimPoint(w)), 64, 2880);
            power = aim.length / 6;
        }
        const int a[4] = {aim.length, aim.x, aim.z, aim.heading};
        Kick_planToPoint(w, holder, a, nullptr, power, -1, 0, 1, 1, 0, 2);
        cornerFinish(w, row, corner);
        return;
    }
    // Until waiting clears, the taker stays in sub-step 5.
    if (waiting(w) == 1)
        return;
    cornerFinish(w, row, corner);
}

// ---- Penalty and shoot-out taker ----

namespace {

// Depth of the run-up: the last one measures its clip.
int runUpDepth(World const& w, int index)
{
    // Indices 0 to 2 read the table. Index 3 uses the contact distance of clip 1.
    if (index != 3)
        return k59F30C[index][0];
    int d = 0;
    int yaw = 0;
    Anim_contactInfo(w, 1, 0, 0, -100, 1, &d, &yaw);
    return d;
}

// z moved d toward the centre line.
int towardCentre(int z, int d) { return z > 0 ? z - d : z + d; }

bool penaltyTimerTest(World& w, PlayerState& p)
{
    // After 180 ticks the wait is cleared and the taker proceeds whatever waiting held. Before
    // that it proceeds only when waiting is not 1.
    if (p.stateTimer > 180) {
        waiting(w) = 0;
        return true;
    }
    return waiting(w) != 1;
}

// Sub-step 8; true when it advances.
bool penaltyHandOver(World& w, int row)
{
    // Returns whether sub-step 8 may move on to the kick, and hands control on a human team.
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    const int team = p.team;
    p.flags |= 0x10;
    if (!humanTeam(w, team)) {
        if (!human(w, row))
            return penaltyTimerTest(w, p);
        return waiting(w) != 1;
    }
    const int rc = rememberedController(w) - 1;
    const int from = rc >= 0 && rc < kControllerCount ? w.controllers[static_cast<size_t>(rc)].controlledPlayer - 1 : -1;
    // Shoot-outs take the shoot-out controller and practice takes the training controller. A taker
    // in state 0x185 with a remembered controller takes control from that player. An already-human
    // taker only checks the deadline. Anyone else gets the rotation.
    if (m.phase == kPendingShootout || m.pendingRestart == kPendingShootout) {
        Input_giveControlToNth(w, shootoutController(w), row);
    } else if (practice(w)) {
        Input_giveControlToNth(w, Training_ctrl66741C(w), row);
    } else if (p.stateId == kStatePenaltyTaker && rememberedController(w) != 0) {
        if (fieldRow(from))
            Player_transferControl(w, from, row);
    } else if (human(w, row)) {
        m.runFlags &= ~0xC0u;
        if (waiting(w) == 1) {
            // While waiting, a human taker keeps aiming until the penalty deadline passes; then
            // aimMode switches to 1.
            if (!deadlinePassed(w, kDeadlinePenalty))
                return false;
            waiting(w) = 0;
            aimMode(w) = 1;
        }
        return true;
    } else {
        giveNextController(w, team, row);
    }
    m.runFlags &= ~0xC0u;
    if (waiting(w) == 1) {
        // In practice the deadline never forces the kick, so only the human input or the 180-tick
        // timer ends the wait.
        if (!deadlinePassed(w, kDeadlinePenalty) || practice(w)) {
            if (human(w, row))
                return false;
            return penaltyTimerTest(w, p);
        }
        waiting(w) = 0;
        aimMode(w) = 1;
    }
    return human(w, row) ? true : penaltyTimerTest(w, p);
}

} // namespace

// Penalty and shoot-out taker: pick a run-up, walk back, turn, play the sequence, step to the
// start, wait for the keeper and the hand-over, then kick in sub-step 9.
void State185(World& w, int row)
{
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    const bool open = m.phase == kPhaseOpen;
    // Drops the ball when the phase no longer matches the pending restart, or when 0x4 is set.
    if ((!open && m.phase != m.pendingRestart) || (m.runFlags & 0x4u) != 0) {
        Player_dropBallAndReset(w, row);
        return;
    }
    const int team = p.team;
    const int keeper = Team_findKeeper(w, w.teams[team].opponent);
    // The pause request applies only in sub-steps 1 to 6 outside open play.
    if (p.subStep >= 1 && p.subStep <= 6 && !open)
        pauseRequest(w);
    if (p.subStep > 9)
        return;
    const Vec3 spot = w.ball.restartSpot;
    const bool shootout = m.pendingRestart == kPendingShootout;
    // The run-up index that Penalty_pickRunUp_536774 stores in style during sub-step 0.
    const int index = style(w) & 3;
    if (p.subStep == 0) {
        if (!open && (m.runFlags & 0x2000u) != 0) {
            m.fastForwardFrames = 0;
            m.runFlags |= 0x4080u;
        } else {
            m.runFlags |= 0x4000u;
        }
        Penalty_pickRunUp_536774(w);
        waiting(w) = 0;
        advance(p);
        // A shoot-out starts sub-step 1 on the next tick. A penalty falls through into it in the
        // same tick.
        if (shootout)
            return;
    }
    if (p.subStep == 1) {
        // A shoot-out waits 60 ticks before its walk begins.
        if (shootout && p.stateTimer < 60)
            return;
        Ball_takePossession(w, row, 0);
        p.flags |= 0x80;
        restartTaker(w) = row;
        // A shoot-out taker first snaps to 800 toward the centre, then walks to the run-up point.
        if (shootout)
            Motion_snapTo(w, row, Vec3{spot.x, spot.y, towardCentre(spot.z, 800)});
        // For example, index 0 gives depth 192, so a spot at z 1800 puts the run-up point at z
        // 1608.
        const int u = runUpDepth(w, style(w) & 3);
        Player_moveToward_4BE804(w, row, Vec3{spot.x, spot.y, towardCentre(spot.z, u)});
        advance(p);
        // The kick block is cleared only after the walk is set, and this row is recorded as its
        // kicker.
        p.kick = KickBlock{};
        p.kick.kicker = row;
        return;
    }
    // Sub-step 2 passes straight into 3 in the same tick.
    if (p.subStep == 2) {
        restartTaker(w) = row;
        p.subStep = 3;
        p.stateTimer = 0;
    }
    if (p.subStep == 3) {
        if (p.targetDist > 8)
            return;
        progress(w) = 1;
        p.flags &= ~0x10;
        Motion_faceVector(w, row, spot.x - p.pos.x, spot.z - p.pos.z);
        advance(p);
        return;
    }
    if (p.subStep == 4) {
        if (!Motion_turnSettled(w, row))
            return;
        Seq_start_535A38(w, row, p.facing, kSeqPtr[index], 3);
        advance(p);
        return;
    }
    if (p.subStep == 5) {
        // Indices 1 to 3 wait for the sequence status to become nonzero; index 0 skips the wait.
        if (index >= 1 && Seq_status_535870(w, row) == 0)
            return;
        const uint32_t r = draw(w);
        const int s = k59F30C[index][1];
        const int dz = spot.z > 0 ? -s : s;
        // Steps back toward the centre by column 1 of k59F30C and to a random side by half of it.
        // With the value 192, that is 192 back and 96 across.
        const int dx = (r & 1u) != 0 ? -(s / 2) : s / 2;
        const Vec3 target{spot.x + dx, spot.y, spot.z + dz};
        p.flags &= ~0x10;
        Motion_faceVector(w, row, spot.x - target.x, -dz);
        Player_moveToward_4BE804(w, row, target);
        advance(p);
        return;
    }
    if (p.subStep == 6) {
        p.speedCap = 81920;
        if (p.targetDist > 24)
            return;
        p.flags &= ~0x80;
        // If 0x80 was set, it is cleared and the tick ends, so the 0x20 and 120-tick checks run on
        // a later tick.
        const bool ff = (m.runFlags & 0x80u) != 0;
        m.runFlags &= ~0x4000u;
        if (ff) {
            m.runFlags &= ~0x4080u;
            return;
        }
        if ((m.runFlags & 0x20u) != 0 || p.stateTimer < 120)
            return;
        deadline(w, kDeadlinePenalty) = m.periodSeconds + 30;
        advance(p);
        return;
    }
    if (p.subStep == 7) {
        // Waits while the opposing keeper has flag 0x80. waiting is cleared until the taker is
        // within 8 of his target.
        if (fieldRow(keeper) && (w.players[keeper].flags & 0x80) != 0)
            return;
        waiting(w) = 0;
        if (p.targetDist > 8)
            return;
        aimMode(w) = 0;
        waiting(w) = 1;
        advance(p);
        return;
    }
    if (p.subStep == 8) {
        if (!penaltyHandOver(w, row))
            return;
        advance(p);
    }
    // Sub-step 9: the kick.
    KickVec aim{};
    int power = 0;
    int height = 0;
    // A computer taker aims with mode 7 and a human with the current aimMode. The scale 0x10000
    // differs from the 19660 used for free kicks.
    Kick_aimSetPiece(w, row, &aim, &power, &height, human(w, row) ? aimMode(w) : 7, 0x10000);
    m.penaltyTaker = row;
    // The release tick is set 90 ticks ahead, as in cornerFinishTail.
    kickReleaseTick(w) = static_cast<int32_t>(w.timing.tickCount + 90);
    kickAt(w, row, aim, nullptr, power, height, 0, 3, 2, 0, 3);
}

// ---- Goal-kick taker ----

void State188(World& w, int row)
{
    // Goal-kick taker: sub-steps 0 to 5 wait, place the ball, walk back and face it; sub-step 6
    // runs input or the computer choice and releases the holder.
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    const bool open = m.phase == kPhaseOpen;
    // Only open play or phase 3 is allowed, and 0x4 also abandons.
    if (!(open || m.phase == 3) || (m.runFlags & 0x4u) != 0) {
        abandon(w, row);
        return;
    }
    const Vec3 spot = w.ball.restartSpot;
    // The set-piece heading is 0 for a spot with z below 1, and 512 otherwise.
    const int h = spot.z < 1 ? 0 : 512;
    const int team = p.team;
    switch (p.subStep) {
    case 0:
        style(w) = 0;
        p.subStep = 1;
        p.stateTimer = 0;
        p.flags |= 0x80;
        return;
    case 1:
        if (p.stateTimer < 60)
            return;
        m.runFlags |= 0x4000u;
        Team_resetPlayersPeriod(w, team);
        if (!open)
            fastForward(w, 0x40u);
        advance(p);
        return;
    case 2: {
        if (p.stateTimer < 60)
            return;
        if (humanTeam(w, team))
            giveNextController(w, team, row);
        Ball_takePossession(w, row, 0);
        Ball_placeAt(w, spot, false, 0);
        p.speedCap = 0x28000;
        restartTaker(w) = row;
        // Steps back 140 in x and 160 in z, away from the centre. For example, spot (-300, 0,
        // -1800) gives (-440, 0, -1960).
        const Vec3 target{spot.x + (spot.x < 1 ? -140 : 140), spot.y, spot.z + (spot.z < 1 ? -160 : 160)};
        p.moveFlags |= 0x1;
        Player_moveToward_4BE804(w, row, target);
        Motion_dirToTarget(w, row);
        advance(p);
        return;
    }
    case 3:
        p.speedCap = 0x28000;
        if (p.targetDist >= 17) {
            p.moveFlags |= 0x1;
            return;
        }
        p.flags &= ~0x10;
        Motion_facePoint(w, row, spot);
        advance(p);
        return;
    case 4:
        p.flags &= ~0x80;
        Motion_facePoint(w, row, spot);
        advance(p);
        return;
    case 5:
        if (!Motion_turnSettled(w, row))
            return;
        m.runFlags &= ~0x40C0u;
        if ((m.runFlags & 0x20u) != 0)
            return;
        SetPiece_begin(w, row, h, 1);
        aimMode(w) = 0;
        waiting(w) = 1;
        deadline(w, kDeadlineGoalKick) = m.periodSeconds + 30;
        advance(p);
        return;
    case 6:
        break;
    default:
        return;
    }
    if ((m.runFlags & 0x8u) != 0) {
        SetPiece_begin(w, row, h, 1);
        return;
    }
    // The last argument to Kick_planToPoint: -1 means no plan here, 0 means a computer choice at
    // stage 1, and 2 means a human kick forced by the deadline.
    int trailing = -1;
    if (human(w, row)) {
        if (stage(w) == 1)
            SetPiece_updatePower(w, row);
        else
            SetPiece_updateHuman(w, row);
    } else if (stage(w) == 1) {
        aimMode(w) = 8;
        trailing = 0;
    } else {
        SetPiece_updateHuman(w, row);
    }
    // When no plan is made, the tick returns while waiting is 1. Otherwise the holder is released
    // without a plan from this code.
    if (trailing < 0) {
        if (humanTeam(w, team) && deadlinePassed(w, kDeadlineGoalKick) && !practice(w))
            trailing = 2;
        else if (waiting(w) == 1)
            return;
    }
    // Falls back to the taker when the ball has no valid possessor.
    const int holder = fieldRow(w.ball.possessor) ? w.ball.possessor : row;
    if (trailing >= 0) {
        KickVec aim{};
        Player_randomPointInHalf_4BF358(w, row, aim);
        const int a[4] = {aim.length, aim.x, aim.z, aim.heading};
        Kick_planToPoint(w, holder, a, nullptr, aim.length / 8, -1, 0, 1, 1, 0, trailing);
    }
    SetPiece_reset(w);
    Keeper_release_4BF29C(w, holder);
    Player_setState(w, holder, kStateKick, 0, 0, false, true);
}

// ---- Helpers ----

int Team_nearestToLine_535B0C(World const& w, int team, int lineZ, int key)
{
    // Any team other than 0 or 1 gets -1.
    if (team != 0 && team != 1)
        return -1;
    TeamState const& t = w.teams[team];
    const int end = t.direction;
    const int goalZ = end == 1 ? -w.pitch.halfLength : w.pitch.halfLength;
    const int count = std::clamp(t.playersOnPitch, 0, kTeamPlayers);
    int best = -1;
    // 0xFFFF is the starting bound, so a player whose distance is 65535 or more is never chosen.
    int bestDist = 0xFFFF;
    for (int i = 0; i < count; ++i) {
        const int row = t.onPitch[i];
        if (!fieldRow(row))
            continue;
        PlayerState const& p = w.players[row];
        // Skips players with flag bit 0 or 1 set, and the excluded slotKey.
        if ((p.flags & 0x3) != 0 || p.slotKey == key)
            continue;
        // Only players past lineZ toward the goal their team attacks count.
        const bool attacking = end == 1 ? p.pos.z < lineZ : p.pos.z >= lineZ;
        if (!attacking)
            continue;
        // Distance is |z| to the goal line plus |x| from the centre line, so the most central,
        // most advanced player wins ties of depth.
        const int d = std::abs(goalZ - p.pos.z) + std::abs(p.pos.x);
        if (d < bestDist) {
            bestDist = d;
            best = row;
        }
    }
    return best;
}

void Restart_spotFromGoal_5374D8(World const& w, int ownEnd, int distance, Vec3& out)
{
    const Vec3 spot = w.ball.restartSpot;
    // Steps out from the spot by distance along the direction from the goal centre to the spot.
    const int goalZ = ownEnd == 1 ? -w.pitch.halfLength : w.pitch.halfLength;
    const int dx = spot.x;
    const int dz = spot.z - goalZ;
    const int a = atan2i(dx, dz);
    int32_t s = 0;
    int32_t c = 0;
    sinCos10(a, s, c);
    // The diagonals are exact.
    if ((a & 0xFF) == 128) {
        s = s < 0 ? -46340 : 46340;
        c = c < 0 ? -46340 : 46340;
    }
    // The 64-bit product avoids overflow, and +0x8000 rounds the >>16. For example, s 46340 with
    // distance 160 gives (7414400+32768)>>16 = 113.
    out.x = spot.x + static_cast<int32_t>((int64_t{s} * distance + 0x8000) >> 16);
    out.z = spot.z + static_cast<int32_t>((int64_t{c} * distance + 0x8000) >> 16);
}

void Penalty_pickRunUp_536774(World& w)
{
    // Starts at a random index and moves on until the clip for that index reports unavailable.
    // After four misses the index wraps back to where it started.
    int index = static_cast<int>(draw(w) & 3u);
    progress(w) = 0;
    for (int k = 0; k < 4; ++k) {
        if (Anim_clipUnavailable(w, kCelebAnim[index]))
            break;
        index = (index + 1) & 3;
    }
    style(w) = index;
}

void Penalty_skipRunUp_536D74(World& w, int row)
{
    // Puts the taker straight on his final approach, on the side opposite his x (pos.x <= 0 gives
    // +s/2), and jumps to sub-step 7 with the timer cleared.
    PlayerState& p = w.players[row];
    const Vec3 spot = w.ball.restartSpot;
    const int s = k59F30C[style(w) & 3][1];
    const int dx = p.pos.x <= 0 ? s / 2 : -(s / 2);
    Player_moveToward_4BE804(w, row, Vec3{spot.x + dx, spot.y, towardCentre(spot.z, s)});
    p.subStep = 7;
    p.stateTimer = 0;
    p.flags &= ~0x10;
}

} // namespace vd26::sim
