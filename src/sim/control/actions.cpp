// The 98 human action codes and the routines only they use: first-time
// kicks, air balls, volleys and the human set-piece kicks.
#include <cstdint>

#include "sim/ai/team_ai.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/ball/ball.hpp"
#include "sim/control/control_words.hpp"
#include "sim/control/input.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/team.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace control;

namespace {

// Bit of PlayerState::flags that free() tests; the sprint request (action 4), the 0x30C state
// (action 7) and the action-23 tackle all need it set.
constexpr int kFreeToAct = 0x200;
// Controller button bits read as the two skill modifiers; for a player with no controller
// buttons() is 0, so both read as released.
constexpr uint32_t kSkill1 = 0x400;
constexpr uint32_t kSkill2 = 0x800;
// States given to Player_setState: kStateKick after planForward plans a kick, kStateChaseKick
// after volleyAction executes one, and kStateSkillMove after setDribble stores the move code.
constexpr int kStateKick = 0x300;
constexpr int kStateChaseKick = 0x30A;
constexpr int kStateSkillMove = 0x30D;

// Built once per Input_runAction call and holds references into the world, so it must not outlive
// that call. E is the team's direction word, which ownSideOf compares with a 0/1 end number. c is
// p.controller minus one, because controllers are stored one-based on the player.
struct Actor {
    World& w;
    int player;
    PlayerState& p;
    int team;
    TeamState& t;
    int E;
    int c; // controller number, -1 none

    bool open() const { return w.match.phase == kPhaseOpenPlay; }
    bool holds() const { return w.ball.possessor == player; }
    bool free() const { return (p.flags & kFreeToAct) != 0; }
    // Returns null for a player without a controller; ctlFlags() and buttons() then read 0, so
    // every flag and button test on such a player fails.
    ControllerState* ctl() const { return validController(c) ? &w.controllers[static_cast<size_t>(c)] : nullptr; }
    uint32_t ctlFlags() const { return ctl() != nullptr ? ctl()->flags : 0u; }
    uint32_t buttons() const { return ctl() != nullptr ? ctl()->buttons : 0u; }
    bool skill2() const { return (buttons() & kSkill2) != 0; }
    bool skill1() const { return (buttons() & kSkill1) != 0; }
    // (z >= line) taken as an end number, compared with the team's own end.
    bool ownSideOf(int line) const { return (p.pos.z >= line ? 1 : 0) == E; }
    // Rows are grouped kTeamPlayers to a team, so dividing the row gives its team; a row of -1 or
    // past the players is rejected first.
    bool teamMate(int row) const { return validPlayer(row) && row / kTeamPlayers == team; }

    void request(int type) { Player_requestKick(w, player, type); }

    // Keeps the high 16 bits of dribbleWord and puts the move code in the low 16; e.g. 0x00050000
    // with code 129 becomes 0x00050081.
    void setDribble(int code)
    {
        p.dribbleWord = static_cast<int32_t>((static_cast<uint32_t>(p.dribbleWord) & 0xFFFF0000u) |
                                             (static_cast<uint32_t>(code) & 0xFFFFu));
        Player_setState(w, player, kStateSkillMove, 0, 0, false, false);
    }

    // The length and angle become a four-int polar record that serves as the aim point. The ball's
    // pendingKicker is claimed only when this player holds the ball, but the kick state is entered
    // either way.
    void planForward(int length, int power, int kind, int angle)
    {
        int aim[4] = {};
        Math_polarRecord(length, angle, aim);
        Kick_planToPoint(w, player, aim, nullptr, power, -1, 0, 12, kind, 0, 0);
        if (holds())
            w.ball.pendingKicker = player;
        Player_setState(w, player, kStateKick, 0, 0, false, false);
    }

    // In open play the button always switches control; outside it the set-piece receiver keeps his
    // player.
    void switchUnlessReceiver()
    {
        if (open() || player != setPieceReceiver(w))
            Player_switchControl(w, player, 1);
    }
};

// Sign-extends the low 16 bits: 0x0001FFFF gives -1 and 0x00010005 gives 5.
int32_t lowHalf(int32_t word)
{
    return static_cast<int16_t>(static_cast<uint32_t>(word) & 0xFFFFu);
}

// Gives 0 when the source is -1 or names no snapshot, so holdFactor then returns full strength.
int snapDuration(World& w, int source)
{
    GestureSnapshot const* s = Input_snap(w, source);
    return s != nullptr ? lowHalf(s->duration) : 0;
}

// 16.16 factor of a pass's strength from how long its button was held: 1.0
// up to 11 ticks, falling to about 0.3 at 40.
int32_t holdFactor(int d)
{
    if (d < 12)
        return 0x10000;
    if (d > 40)
        return 19660;
    // Linear between the clamps: d << 32 divided by 0x280000 is d * 1638.4. So d = 12 gives 85196
    // - 19660 = 65536, d = 26 gives 42598 (about 0.65) and d = 40 gives 19660, meeting both clamps
    // without a step.
    return 85196 - static_cast<int32_t>((int64_t{d} << 32) / 0x280000);
}

// Same low-half replacement as Actor::setDribble, for any player's word.
void setLow(int32_t& word, int value)
{
    word = static_cast<int32_t>((static_cast<uint32_t>(word) & 0xFFFF0000u) | (static_cast<uint32_t>(value) & 0xFFFFu));
}

// Hands control to the team player Team_nearestPlayer_4522A0 returns for the ball's landing point.
// While that player's clip is busy the request is dropped, not queued. Otherwise n goes into his
// dribble low half and he enters state 0x303.
void airAction(Actor& a, int n)
{
    World& w = a.w;
    const int D = Team_nearestPlayer_4522A0(w, w.ball.landingPoint, a.team, a.p.slotKey, true);
    if (!validPlayer(D))
        return;
    if (D != a.player)
        Player_transferControl(w, a.player, D);
    if (clipBusy(w, D))
        return;
    setLow(w.players[static_cast<size_t>(D)].dribbleWord, n);
    Player_setState(w, D, 0x303, 0, 0, false, false);
}

// Like airAction, but the player is picked for descent85Pos, and a busy clip queues the code
// instead of dropping it.
void volleyAction(Actor& a, int type, int code)
{
    World& w = a.w;
    const int D = Team_nearestPlayer_4522A0(w, w.ball.descent85Pos, a.team, a.p.slotKey, true);
    if (!validPlayer(D))
        return;
    if (D != a.player)
        Player_transferControl(w, a.player, D);
    PlayerState& d = w.players[static_cast<size_t>(D)];
    // The queue used is the one on the controller D has after the transfer above; it only replays
    // while D holds the ball in open play with his clip idle, and is dropped otherwise.
    if (clipBusy(w, D)) {
        // A player without a controller has no queue: nothing waits.
        Input_queueAction(w, d.controller - 1, code, -1);
        return;
    }
    setLow(d.dribbleWord, type);
    Player_executeKick(w, D, type, 85);
    d.kick.followUpType = type;
    Player_setState(w, D, kStateChaseKick, 0, 0, false, false);
}

// Picks the one-touch player through a fallback chain: the team's current one-touch player, then
// its designated receiver, then the player found for the landing point, then the actor himself.
void queueOneTouch(Actor& a, int type)
{
    World& w = a.w;
    int Q = ai::oneTouchPlayer(a.t);
    if (Q < 0)
        Q = a.t.designatedReceiver;
    if (Q < 0)
        Q = Team_nearestPlayer_4522A0(w, w.ball.landingPoint, a.team, a.p.slotKey, true);
    if (!validPlayer(Q))
        Q = a.player;
    if (Q != a.player)
        Player_transferControl(w, a.player, Q);
    if (clipBusy(w, Q))
        return;
    ControllerState const* ctl = a.ctl();
    // A repeated request for the player who already has the one-touch claim keeps the first kick
    // type, unless the controller is in context 7, the loose-ball context the selector sets.
    if (Q == ai::oneTouchPlayer(a.t) && (ctl == nullptr || ctl->context != 7))
        return;
    ai::oneTouchPlayer(a.t) = Q;
    int32_t& pending = words::pendingReceiver(w);
    // An earlier pending receiver is not overwritten.
    if (pending < 0)
        pending = Q;
    ai::oneTouchKickType(a.t) = type;
    ai::oneTouchTicks(a.t) = 100;
    PlayerState& q = w.players[static_cast<size_t>(Q)];
    // Rounds groundSpeed * 12 from 16.16 to whole units; e.g. groundSpeed 0x18000 gives (0x120000
    // + 0x8000) >> 16 = 18. A player within that distance gets state 0x309, any other 0x302.
    const int reach = static_cast<int>((int64_t{w.ball.groundSpeed} * 12 + 0x8000) >> 16);
    Player_setState(w, Q, q.ballDist < reach ? 0x309 : 0x302, 0, 0, false, false);
}

// Aim, power and class of a human set-piece kick, codes 83..90.
void setPieceKick(Actor& a, int code)
{
    World& w = a.w;
    const int H = w.ball.possessor;
    const bool throwIn = w.match.phase == kPhaseThrowIn;
    KickVec aim{};
    int L = 0;
    // At stage 2 only the set-piece receiver may trigger the kick, and the holder must exist. A
    // throw-in then takes kick 25 at once, and codes 89 and 90 do nothing.
    if (setPieceStage(w) == 2) {
        if (a.player != setPieceReceiver(w) || !validPlayer(H))
            return;
        if (throwIn) {
            Player_executeKick(w, H, 25, 0);
            setPieceArmed(w) = 0;
            return;
        }
        if (code == 89 || code == 90)
            return;
        // Codes 83 and 85 ask Kick_aimTo for mode 1, the others for mode 2, aimed at the receiver.
        Kick_aimTo(w, H, &aim, 0, code == 83 || code == 85 ? 1 : 2, 0, a.player);
        L = aim.length;
    } else {
        // At other stages only the holder may trigger it, aiming from the ball at the stored
        // set-piece aim point.
        if (a.player != H)
            return;
        const OctDist d = Math_vecTo(w.ball.pos, setPieceAim(w));
        aim.x = d.dx;
        aim.z = d.dz;
        L = d.dist;
    }
    int m = 0;
    if (!throwIn) {
        // Outside a throw-in the length is clamped to 64..2880 and m stays 0. For a throw-in m is
        // a base power: lengths up to 191 become 192 with m 3, 800 gives m 12, and anything past
        // 1600 is cut to 1600 with m 25.
        L = L < 64 ? 64 : L > 2880 ? 2880 : L;
    } else if (L <= 191) {
        L = 192;
        m = 3;
    } else if (L < 1601) {
        m = L >> 6;
    } else {
        L = 1600;
        m = 25;
    }
    int out[4] = {};
    Math_polarRecord(L, atan2i(aim.x, aim.z), out);
    int kickClass, power, kind, height = 0;
    // Codes 85 and 86 add L/12 to the power and 83 and 84 add L/6. Codes 87 to 90 keep just m,
    // which is 0 outside a throw-in. The m += lines only matter for a throw-in, whose power
    // becomes m: e.g. code 85 at L 800 gives 12 + 25 = 37.
    if (code == 85 || code == 86) {
        kickClass = 3, power = m + L / 12, kind = 2;
        m += L >> 5;
    } else if (code == 83 || code == 84) {
        kickClass = 1, power = m + L / 6, kind = 1, height = 85;
        m += (L >> 3) + 85;
    } else {
        kickClass = 2, power = m, kind = 0;
    }
    int curve = 0;
    if (throwIn) {
        kickClass = 9, kind = 11, power = m;
    } else {
        // Outside throw-ins the curve scales with spPowerScale, 171 giving 8000, and the height is
        // forced to 0. So the height of 85 from codes 83 and 84 survives only for a throw-in.
        curve = static_cast<int>((int64_t{w.shared.setPiece.spPowerScale} * 8000) / 171);
        height = 0;
    }
    Kick_planToPoint(w, H, out, nullptr, power, height, curve, kickClass, kind, 0, 3);
    setPieceArmed(w) = 0;
}

void turnAway(Actor& a)
{
    World& w = a.w;
    // g is the z of the goal line at -halfLength when E is 1 and +halfLength otherwise; angle
    // points from the player to the centre of that line.
    const int g = a.E == 1 ? -w.pitch.halfLength : w.pitch.halfLength;
    const int angle = atan2i(-a.p.pos.x, g - a.p.pos.z);
    // The mask wraps the difference into 0..1023, treating 1024 units as a full turn.
    const int r = (a.p.facing - angle) & 0x3FF;
    const int n = a.skill1() ? 0 : 1;
    // r inside (256, 768) gives 118 or 119, r of 768 and up gives 109 or 112, and r up to 256
    // gives 110 or 111; the first of each pair comes with skill1 held. E.g. facing 900 and angle
    // 100 give r 800, so 109 with skill1 and 112 without.
    const int code = r > 256 && r < 768 ? 119 - n : r >= 768 ? 109 + 3 * n : 111 - n;
    a.setDribble(code);
}

void knockForward(Actor& a)
{
    World& w = a.w;
    PlayerState& p = a.p;
    // Above 0x28000 (2.5 in 16.16) the player is moving too fast to stop, so the ball is knocked
    // 400 units ahead along his facing.
    if (p.velocity.speed > 0x28000)
        return a.planForward(400, 192, 3, p.facing);
    // Otherwise he is halted where he stands, with speed cap, velocity and both move targets set
    // to his own position. The keeper is held off for 90, and the player makes himself pending
    // receiver before requesting kick 3.
    p.speedCap = 0;
    p.heading = p.facing;
    p.velocity = PolarVec{0, 0, 0, p.facing};
    const Vec3 here = p.pos;
    Player_moveToward_4BE804(w, a.player, here);
    Motion_setTargetAlt(w, a.player, here);
    Keeper_holdOff(w, 90);
    words::pendingReceiver(w) = a.player;
    a.request(3);
}

void keeperPunt(Actor& a)
{
    World& w = a.w;
    // A keeper inside his own box with keeperHandling at 0 never punts from here. He only enters
    // state 0x208, and only when the ball has not been put down.
    if (a.p.slot == 0 && Pitch_inPenaltyBox(w, a.E, a.p.pos) && words::keeperHandling(w, a.team) == 0) {
        if (w.shared.keeperShared[static_cast<size_t>(a.team)].ballPutDown == 0)
            Player_setState(w, a.player, 0x208, 0, 0, false, false);
        return;
    }
    // Aims along heading, not facing as planForward's other callers do.
    a.planForward(384, 64, 14, a.p.heading);
}

void firstTimeRequest(Actor& a, int source)
{
    World& w = a.w;
    // Outside open play the set-piece receiver cannot claim a first-time kick.
    if (!a.open() && a.player == setPieceReceiver(w))
        return;
    // Without the ball the claim only goes ahead if the switch returns 2 and the ball then has no
    // possessor.
    if (!a.holds()) {
        if (Player_switchControl(w, a.player, 1) != 2 || w.ball.possessor >= 0)
            return;
    }
    ai::oneTouchPlayer(a.t) = a.player;
    ai::oneTouchTicks(a.t) = 60;
    GestureSnapshot const* s = Input_snap(w, source);
    // A slot snapshot with a non-zero gesture asks for kick type 8; a plain or absent one asks for
    // 5.
    ai::oneTouchKickType(a.t) = s != nullptr && s->gesture != 0 ? 8 : 5;
}

void markReceiver(Actor& a)
{
    World& w = a.w;
    // Needs controller flag 0x10, open play and the ball at the player's feet.
    if ((a.ctlFlags() & 0x10u) == 0 || !a.open() || !a.holds())
        return;
    int R = pickedReceiver(w);
    if (R < 0) {
        ControllerState const* ctl = a.ctl();
        // ctl is non-null here, since ctlFlags() could only return bit 0x10 through a controller.
        // With the stick centred the search direction falls back to the player's facing.
        const int dir = ctl->dirX == 0 && ctl->dirZ == 0 ? a.p.facing : atan2i(ctl->dirX, ctl->dirZ);
        R = Player_selectReceiver(w, w.ball.pos, a.player, a.team, dir, 0, 0);
    }
    // The pick is cached for the frame, including a miss of -1; a later call in the same frame
    // reuses it instead of searching again.
    pickedReceiver(w) = R;
    if (R < 0)
        return;
    a.t.receiver = R;
    ai::queuedKickType(a.t) = 0;
    Player_transferControl(w, a.player, R);
}

void changePenaltyTaker(Actor& a)
{
    World& w = a.w;
    // Only during a shoot-out kick with a penalty restart pending, and only with more than two
    // players on the pitch.
    if (w.match.pendingRestart != kPhasePenalty || a.t.playersOnPitch <= 2 || w.match.phase != kPhaseShootoutKick)
        return;
    Player_dropBallAndReset(w, a.player);
    const int count = a.t.playersOnPitch > kTeamPlayers ? kTeamPlayers : a.t.playersOnPitch;
    // The search starts one past the current taker's list position and wraps; e.g. with 11 on the
    // pitch and positionIndex 10 it tries onPitch[0] first. Keepers (slot 0) are skipped.
    const int start = a.p.positionIndex + 1;
    // Once round the list at most (he comes last): a list without an
    // outfield player falls back to its first.
    int next = -1;
    for (int n = 0; n < count && next < 0; ++n) {
        const int r = a.t.onPitch[static_cast<uint32_t>(start + n) % static_cast<uint32_t>(count)];
        if (validPlayer(r) && w.players[static_cast<size_t>(r)].slot != 0)
            next = r;
    }
    if (next < 0)
        next = a.t.onPitch[0];
    // State 0x185 is one of the two states the context selector treats as the penalty taker.
    if (validPlayer(next))
        Player_setState(w, next, 0x185, 1, 0, false, false);
}

void releaseSetPiece(Actor& a)
{
    World& w = a.w;
    // Needs the holder, an armed set piece and stage 1.
    if (!a.holds() || setPieceArmed(w) == 0 || setPieceStage(w) != 1)
        return;
    KickVec aim{};
    int h = 0, f = 0;
    SetPiece_computeKick(w, &aim, &h, &f);
    int kickClass = 3, kind = 1;
    // A throw-in raises the computed power by 114 and uses class 9 with kind 11.
    if (w.match.phase == kPhaseThrowIn) {
        h += 114;
        kickClass = 9, kind = 11;
    }
    int out[4] = {aim.length, aim.x, aim.z, aim.heading};
    // A zero power falls back to class 2 and kind 0, and a zero curve from SetPiece_computeKick is
    // sent as 1.
    Kick_planToPoint(w, a.player, out, nullptr, h, -1, f != 0 ? f : 1, h != 0 ? kickClass : 2, h != 0 ? kind : 0,
                     0, 2);
    setPieceArmed(w) = 0;
}

} // namespace

// Codes run straight from here or come through Input_dispatchAction and the controller queue. Any
// row or code outside 0..97 is ignored.
void Input_runAction(World& w, int player, int action, int source)
{
    if (!validPlayer(player) || action < 0 || action >= 98)
        return;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    const int team = player / kTeamPlayers;
    TeamState& t = w.teams[static_cast<size_t>(team)];
    // p.controller is one-based, so a player without a controller gets c = -1.
    Actor a{w, player, p, team, t, t.direction, p.controller - 1};
    const bool zone = Player_inShootingZone(w, player);
    // The possessor is read once, before any action below can change it.
    const int H = w.ball.possessor;

    switch (action) {
    case 1:
    case 8:
        // The hold time becomes a 16.16 strength factor stored before the kick request that reads
        // it; e.g. 26 ticks gives about 0.65.
        p.onBallScratch[0] = holdFactor(snapDuration(w, source));
        // The zone test already admits only a player without a controller or
        // one whose controller has flag 0x8.
        a.request(a.open() && zone ? (action == 1 ? 19 : 20) : (action == 1 ? 4 : 7));
        break;
    case 2: a.request(5); break;
    // Kick 18 replaces 6 when the player is on his own side of the team's third line; action 5
    // below makes the same choice against the halfway line.
    case 3: a.request(a.ownSideOf(words::thirdLine(w, a.E)) ? 18 : 6); break;
    case 4:
        if (a.free()) {
            // Sprinting drops the team's one-touch claim so no one-touch kick fires afterwards.
            ai::oneTouchTicks(t) = 0;
            ai::oneTouchPlayer(t) = -1;
            Player_requestSprint(w, player);
        }
        break;
    case 5: a.request(a.ownSideOf(0) ? 18 : 2); break;
    case 6: knockForward(a); break;
    case 7:
        if (a.open() && a.free())
            Player_setState(w, player, 0x30C, 0, 0, false, false);
        break;
    case 9: a.request(8); break;
    case 10: a.request(1); break;
    case 11: airAction(a, 12); break;
    case 12:
    case 18: {
        const int taker = setPieceTaker(w);
        // A keeper taker in state 0x201 with the ball makes these buttons switch players for
        // anyone else. Otherwise 12 starts air move 13 and 18 a volley of type 9.
        if (validPlayer(taker) && w.players[static_cast<size_t>(taker)].slot == 0 &&
            w.players[static_cast<size_t>(taker)].stateId == 0x201 && H == taker) {
            if (player != taker)
                a.switchUnlessReceiver();
        } else if (action == 12) {
            airAction(a, 13);
        } else {
            volleyAction(a, 9, 18);
        }
        break;
    }
    case 13: airAction(a, 14); break;
    case 14:
        // Only cancels the chase-kick and air states that volleyAction and airAction enter.
        if (p.stateId == 0x30A || p.stateId == 0x303)
            Player_dropBallAndReset(w, player);
        break;
    case 15:
        if (!a.holds())
            a.switchUnlessReceiver();
        break;
    case 16: firstTimeRequest(a, source); break;
    case 17: volleyAction(a, 10, 17); break;
    case 19:
        // Uses the same own-side test as the context selector, the z plus the third line, or any
        // of the low two bits of pathCounter set, to choose a volley over an air move.
        if ((p.pos.z + words::thirdLine(w, a.E) >= 0 ? 1 : 0) == a.E || (w.ball.pathCounter & 3) != 0)
            volleyAction(a, 11, 19);
        else
            airAction(a, 17);
        break;
    case 20: Player_tryTackle(w, player, 1); break;
    case 21: Player_tryTackle(w, player, 0); break;
    case 22: Player_tryTackle(w, player, 2); break;
    case 23: {
        // No tackle while a keeper holds the ball in hand (ball flag 0x20), for that keeper or for
        // the set-piece taker or receiver.
        const bool keeperHolds = validPlayer(H) && w.players[static_cast<size_t>(H)].slot == 0 &&
                                 (w.ball.ballFlags & 0x20u) != 0;
        if (keeperHolds && (player == H || player == setPieceTaker(w) || player == setPieceReceiver(w)))
            break;
        // The modulo keeps attrIndex inside the attribute table; bit 0 of the attribute flags
        // blocks the tackle.
        if (!a.open() || !a.free() || (w.attrs[static_cast<size_t>(p.attrIndex) % kAttrCount].attrFlags & 0x1) != 0)
            break;
        Player_tryTackle(w, player, 2);
        break;
    }
    // These queued one-touch types mirror the direct requests: 24 like 1, 28 like 8, 25 and 29
    // like 2 and 9, 26 like 3 off the third line, 27 like 5 and 30 like 10.
    case 24: queueOneTouch(a, a.open() && zone ? 19 : 4); break;
    case 28: queueOneTouch(a, a.open() && zone ? 20 : 7); break;
    case 25:
    case 29:
        // Skipped while the ball is within 9 path ticks of a team-mate's kick.
        if (w.ball.pathAge <= 9 && a.teamMate(w.ball.lastKicker))
            break;
        queueOneTouch(a, action == 25 ? 5 : 8);
        break;
    case 26: queueOneTouch(a, 6); break;
    case 27: queueOneTouch(a, a.ownSideOf(0) ? 18 : 2); break;
    case 30: queueOneTouch(a, 1); break;
    case 35: case 36: case 37: case 38: case 40: case 41:
        if (a.open()) {
            // Indexed by action - 35: 35 gives 5, 36 gives 4, 37 gives 6, 38 gives 1, 40 gives 8
            // and 41 gives 7.
            static constexpr int kType[] = {5, 4, 6, 1, 0, 8, 7};
            ai::queuedKickType(t) = kType[action - 35];
        }
        break;
    case 39:
        if (a.open())
            ai::queuedKickType(t) = a.ownSideOf(0) ? 18 : 2;
        break;
    case 42:
        // Marks the holder as his own receiver when flag 0x10 is set, and requests kick 5 in every
        // case.
        if ((a.ctlFlags() & 0x10u) != 0 && a.open() && a.holds()) {
            t.receiver = player;
            ai::queuedKickType(t) = 0;
        }
        a.request(5);
        break;
    case 43: markReceiver(a); break;
    case 44:
        // Drops the receiver mark and hands control back to the team-mate holding the ball.
        if (t.receiver == player) {
            t.receiver = -1;
            if (a.teamMate(H) && H != player)
                Player_transferControl(w, player, H);
        }
        break;
    case 45: case 58: case 63: a.setDribble(129); break;
    case 46: a.setDribble(a.skill2() ? 123 : 122); break;
    case 47: a.setDribble(a.skill2() ? 117 : 116); break;
    case 48: a.setDribble(116); break;
    case 49: a.setDribble(117); break;
    case 50:
    case 51:
        // Only a press of at most 29 ticks turns; with no snapshot the duration reads 0 and the
        // turn always goes ahead.
        if (snapDuration(w, source) <= 29)
            a.setDribble(action == 50 ? 116 : 117);
        break;
    case 52: a.setDribble(a.skill2() ? 125 : 124); break;
    // Maps 53..56 onto moves 124..127.
    case 53: case 54: case 55: case 56: a.setDribble(124 + action - 53); break;
    case 57: a.setDribble(a.skill2() ? 127 : 126); break;
    case 59: turnAway(a); break;
    case 60: case 61: case 62: a.setDribble(130); break;
    case 64: Player_setState(w, player, 0x082, 0, 0, false, false); break;
    case 65: keeperPunt(a); break;
    case 66: a.planForward(360, 192, 3, p.facing); break;
    case 67: a.setDribble(108); break;
    case 68: a.planForward(580, 144, 15, p.facing); break;
    case 69:
        // The formation steps through three indices, wrapping from 2 to 0.
        if (w.options.mode == 1 || w.options.mode == 3 || w.match.periodKind == kPeriodShootout)
            break;
        ai::actionTicks(t) = 120;
        Team_setFormation(w, team, (t.formationIndex + 1) % 3);
        break;
    case 70: case 71: case 72: case 73:
        if (!a.open() || w.match.periodKind == kPeriodShootout)
            break;
        if (action == 70)
            Team_armOffsideTrap(w, team);
        else if (action == 71)
            Team_startOverlap_4DA758(w, team);
        else if (action == 72)
            Team_startWideRun_4DADE8(w, team);
        else
            Team_startPress(w, team);
        // Records which controller started the tactic; a player without one leaves the previous
        // value.
        if (ControllerState const* ctl = a.ctl())
            ai::tacticController(t) = ctl->controllerNumber;
        break;
    case 74: case 75: case 76: case 77: case 78: case 79: case 80: {
        // Indexed by action - 74: 74 gives 13, 75 gives 12, 76 gives 4, 77 gives 15, 78 gives 14,
        // 79 gives 16 and 80 gives 11.
        static constexpr int kRelease[] = {13, 12, 4, 15, 14, 16, 11};
        keeperReleaseChoice(w) = kRelease[action - 74];
        break;
    }
    case 81: {
        const int s = p.stateId;
        // A taker may cycle the mode except at stage 1 once action 92 has latched a power source;
        // at stage 2 the receiver may cycle it instead.
        const bool taker = s == 0x182 || s == 0x183 || s == 0x184 || s == 0x188 || s == 0x18B;
        if (taker) {
            if (!(setPieceStage(w) == 1 && w.shared.setPiece.spPowerSource >= 0))
                SetPiece_cycleMode(w, H);
        } else if (setPieceStage(w) == 2 && player == setPieceReceiver(w)) {
            SetPiece_cycleMode(w, H);
        }
        break;
    }
    case 82:
        if (setPieceStage(w) == 2 && player == setPieceReceiver(w))
            Player_switchControl(w, player, 1);
        break;
    case 83: case 84: case 85: case 86: setPieceKick(a, action); break;
    case 87:
        if (setPieceStage(w) == 2 && player == setPieceReceiver(w)) {
            // With flag 0x10 the receiver marks the holder as the team's receiver before switching
            // away.
            if ((a.ctlFlags() & 0x10u) != 0) {
                t.receiver = H;
                ai::queuedKickType(t) = 0;
            }
            Player_switchControl(w, player, 1);
        } else {
            setPieceKick(a, 89);
        }
        break;
    case 88:
        // At stage 2 setPieceKick still acts only if this player is the receiver.
        if (setPieceStage(w) == 2 && player == setPieceReceiver(w) && (a.ctlFlags() & 0x10u) != 0) {
            t.receiver = H;
            ai::queuedKickType(t) = 0;
        }
        setPieceKick(a, 86);
        break;
    case 89: case 90:
        if (setPieceStage(w) == 2 && player == setPieceReceiver(w))
            Player_switchControl(w, player, 1);
        else
            setPieceKick(a, action);
        break;
    case 91: releaseSetPiece(a); break;
    case 92:
        // Latches the source once per set piece and zeroes that slot's duration through the
        // snapshot pointer, so its hold time counts from here.
        if (a.holds() && setPieceArmed(w) != 0 && setPieceStage(w) == 1 && w.shared.setPiece.spPowerSource < 0) {
            w.shared.setPiece.spPowerSource = source;
            if (GestureSnapshot* s = Input_snap(w, source))
                s->duration = 0;
        }
        break;
    case 93:
        // Both clear the armed word; 93 sets release choice 0 and 95 sets 4.
        keeperReleaseChoice(w) = 0;
        setPieceArmed(w) = 0;
        break;
    case 95:
        keeperReleaseChoice(w) = 4;
        setPieceArmed(w) = 0;
        break;
    case 96: changePenaltyTaker(a); break;
    case 97:
        if (setPieceArmed(w) != 0)
            Penalty_skipRunUp_536D74(w, player);
        break;
    default: break; // 0, 31..34, 94: nothing
    }
}

} // namespace vd26::sim
