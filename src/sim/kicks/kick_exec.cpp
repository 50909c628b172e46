// Kick execution at the clip's ball-contact tick: the contact test, the
// launch through one of the seven launchers, release, hand-over to the
// receiver and the kick's event; and the contact hook of the animation.
#include <algorithm>
#include <array>

#include "sim/ai/team_ai_ball.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/kicks/kick_detail.hpp"
#include "sim/match/fouls.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/team.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"

namespace vd26::sim {

namespace {

// Event kind by kick class 3..12; any other class is a plain kick (4).
constexpr std::array<uint8_t, 10> kClassEvent = {5, 6, 4, 4, 4, 4, 7, 7, 9, 10};
// A shot is replanned for a team with no human and must pass a stricter contact test.
constexpr int kClassShot = 4;
// Classes from this value up are cancelled at the contact hook without launching.
constexpr int kClassNeverLaunched = 15;

uint8_t eventKind(int kickClass)
{
    // For example, class 3 gives event 5 and class 11 gives 9.
    return kickClass >= 3 && kickClass <= 12 ? kClassEvent[static_cast<size_t>(kickClass - 3)] : 4;
}

// Kind 6 launches along d with the target's y as height; the others launch toward kickTarget.
void launch(World& w, int k, KickBlock const& b, OctDist const& d, int c)
{
    const int cls = b.kickClass;
    switch (b.launchKind) {
    case 0: Ball_kickLob(w, k, d); break;
    case 1: Ball_kickWithVelocity(w, k, b.kickTarget, c, cls, 0); break;
    case 2: Ball_kickGroundPass(w, k, b.kickTarget, b.kickPower, cls); break;
    case 3: Ball_kickTimed(w, k, b.kickTarget, b.kickPower, c, cls); break;
    case 4: Ball_kickLofted(w, k, b.kickTarget, c, b.kickParam, b.kickPower, cls); break;
    case 5: Ball_kickDriven(w, k, b.kickTarget, b.kickPower, c, cls); break;
    case 6: Ball_kickToTarget(w, k, d, b.kickTarget.y, b.kickPower, c, cls); break;
    default: break; // launches nothing; the kick still releases and reports
    }
}

} // namespace

int Kick_execute(World& w, int row)
{
    KickBlock& b = w.players[row].kick;
    if ((b.kickFlags & kKickArmed) == 0)
        return 0;
    const int k = b.kicker;
    // The kick is dropped when the kicker is invalid, play is stopped for offside, or someone else
    // holds the ball.
    if (!words::validPlayer(k) || w.match.phase == kPhaseOffsideStoppage ||
        (w.ball.possessor >= 0 && w.ball.possessor != k)) {
        kickdetail::cancel(w, row, k);
        return 0;
    }
    const int team = words::teamOf(k);
    TeamState& t = w.teams[team];
    if (b.kickClass == kClassShot && t.humanControllers == 0) {
        // The armed bits are cleared around the replanning and restored after it, so the replan
        // runs with the kick not armed.
        b.kickFlags &= ~(kKickArmed | kKickPending);
        TeamAI_replanShot_4DCE94(w, k);
        b.kickFlags |= kKickArmed | kKickPending;
    }
    // Only a clip-less kick with a negative contact tick skips the contact test. Otherwise the
    // contact point must be within 38 of the ball, both vertically and in octagonal distance.
    if (!(b.kickSeq == kKickNoClip && b.contactTick < 0)) {
        const Vec3 c = Anim_contactPos(w, k);
        const int64_t dy = int64_t{c.y} - w.ball.pos.y;
        const int32_t d = geom::octDist(c, w.ball.pos);
        PlayerState const& kp = w.players[k];
        bool ok = (dy < 0 ? -dy : dy) <= 38 && d <= 38;
        if (ok && b.kickClass == kClassShot)
            ok = kp.prevBallDist >= kp.ballDist || d <= 16;
        if (!ok) {
            kickdetail::cancel(w, row, k);
            return 0;
        }
    }
    // The follow-up kick runs with kickDeferred set, so its aim reuses the first aim's saved
    // direction.
    if (b.followUpType >= 0) {
        w.shared.kickDeferred = 1;
        Player_executeKick(w, k, b.followUpType, w.ball.pos.y);
        w.shared.kickDeferred = 0;
        w.players[k].kick.deferredAim = kNoDeferredAim;
    }
    OctDist d;
    if (b.targetIsPoint == 1) {
        d = Math_vecTo(w.ball.pos, b.kickTarget);
    } else {
        d = {b.kickAim.length, b.kickAim.x, b.kickAim.z};
        // The stored offset becomes a field point at the ball's current spot.
        b.kickTarget.x += w.ball.pos.x;
        b.kickTarget.z += w.ball.pos.z;
    }
    const int c = kickdetail::launchCurve(w, b);
    launch(w, k, b, d, c);
    // The kicker takes possession first, so the release below always acts on him.
    if (w.ball.possessor != k)
        Ball_takePossession(w, k, 0);
    Ball_releaseFromPossessor(w, k);

    const int r = b.kickReceiver;
    if (r >= 0) {
        words::pendingReceiver(w) = r;
        t.designatedReceiver = r;
    }
    const int dr = t.designatedReceiver;
    // When the receiver has no controller, the human kicker's control passes to him: it is
    // transferred with fewer than two humans on the team and assigned otherwise.
    if (kickdetail::humanControlled(w, k) && words::validPlayer(dr) && w.players[dr].controller == 0 &&
        t.receiver < 0) {
        if (t.humanControllers < 2)
            Player_transferControl(w, k, dr);
        else
            Player_assignControlToReceiver(w, dr, k);
    }
    SimEvent e;
    e.tick = w.timing.tickCount;
    e.kind = eventKind(b.kickClass);
    e.team = static_cast<uint8_t>(team);
    e.player = static_cast<uint8_t>(k);
    e.data0 = b.kickClass;
    e.data1 = b.launchKind;
    w.events.push_back(e);
    if (k == words::kickerWatch(w))
        words::kickCountdown(w) = 20;
    if (w.ball.pendingKicker == k)
        w.ball.pendingKicker = -1;
    b.kickFlags = (b.kickFlags & ~(kKickArmed | kKickPending)) | kKickKicked;
    return 1;
}

// Returns 1 whenever an armed kick of a launchable class reached execution, even if it failed.
// Returns 0 for the referee, an unarmed row, or a cancelled class.
int Player_onAnimContact(World& w)
{
    const int row = w.shared.currentRow;
    // The referee has no kick block worth reading and no team.
    if (!words::validPlayer(row))
        return 0;
    if (w.ball.pendingKicker == row)
        w.ball.pendingKicker = -1;
    KickBlock& b = w.players[row].kick;
    if ((b.kickFlags & kKickArmed) == 0)
        return 0;
    if (b.kickClass >= kClassNeverLaunched) {
        kickdetail::cancel(w, row, b.kicker);
        return 0;
    }
    const int team = words::teamOf(row);
    // On a failed kick, the row stops being the pending receiver.
    if (Kick_execute(w, row) == 0) {
        if (words::pendingReceiver(w) == row)
            words::pendingReceiver(w) = -1;
        return 1;
    }
    TeamState& t = w.teams[team];
    if (words::oneTouchPlayer(w, team) == row)
        words::oneTouchPlayer(w, team) = -1;
    const int aim[3] = {b.kickAim.length, b.kickAim.x, b.kickAim.z};
    // The offside check gets the kick's stored aim.
    Rules_checkOffside(w, row, aim);
    const int prev = w.players[row].prevStateId;
    if (prev == 0x182 || prev == 0x201)
        Keeper_holdOff(w, 30);
    words::pendingReceiver(w) = t.designatedReceiver;
    const int opp = t.opponent & 1;
    // In open play, the opponents' players are held for 15 unless that team's aiLevel is 2.
    if (w.match.phase == kPhaseOpenPlay && w.teams[opp].aiLevel != 2)
        Team_holdPlayers_451C2C(w, opp, 15, t.designatedReceiver, 1);
    return 1;
}

} // namespace vd26::sim
