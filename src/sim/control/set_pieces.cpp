// Human set pieces: the aim point, who holds the control, the heading,
// elevation, curve and power of a throw-in, corner, free kick, goal kick or
// penalty, and the launch they make.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/restart_common.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/control/control_words.hpp"
#include "sim/control/input.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace restart;

// Heading windows {start, end} of a corner kick by corner.
extern const int32_t kCornerAim[4][2];
// Each window spans 244 heading units. updatePower picks one by (x <= 0 ? 0 : 2) + (z > 0 ? 1 : 0)
// and keeps the corner heading, less half the curve, inside it.
const int32_t kCornerAim[4][2] = {{6, 250}, {262, 506}, {-249, -5}, {-505, -261}};

namespace {

constexpr int kStateThrowIn = 0x182;
constexpr int kStateCorner = 0x183;
constexpr int kStateFreeKick = 0x184;
constexpr int kStateGoalKick = 0x188;
// spCurve stays within plus or minus this value; computeKick maps 171 to 8192 and Input_action56
// maps it to 8000.
constexpr int kCurveLimit = 171;
constexpr uint32_t kSkill1 = 0x400;
constexpr uint32_t kSkill2 = 0x800;

// The controller field is one-based, with 0 meaning none; a row that is not a field row, or an
// index out of range, gives null.
ControllerState* controllerOf(World& w, int row)
{
    if (!fieldRow(row))
        return nullptr;
    const int c = w.players[row].controller - 1;
    return c >= 0 && c < kControllerCount ? &w.controllers[static_cast<size_t>(c)] : nullptr;
}

uint32_t rawButtons(World& w, int row)
{
    ControllerState const* c = controllerOf(w, row);
    return c != nullptr ? c->rawButtons : 0;
}

int ticks(World const& w) { return w.timing.ticksThisFrame; }

// The duration word of a gesture source: controller x 16 + slot, or
// controller x 16 + 8 + queued snapshot; nullptr for anything else.
int32_t const* sourceDuration(World const& w, int source)
{
    // Source 37 is controller 2, slot 5; source 42 is controller 2, queued snapshot 2; sources
    // with k from 12 to 15 give null.
    if (source < 0)
        return nullptr;
    const int c = source / 16;
    const int k = source % 16;
    if (c >= kControllerCount)
        return nullptr;
    ControllerState const& cs = w.controllers[static_cast<size_t>(c)];
    if (k < 8)
        return &cs.slots[k].duration;
    if (k - 8 < 4)
        return &cs.queuedSnapshots[k - 8].duration;
    return nullptr;
}

// Moves v toward 0 by at most step.
int toward(int v, int goal, int step)
{
    // Steps v toward goal by at most step without passing it: toward(500, 0, 320) is 180 and
    // toward(100, 0, 320) is 0.
    if (v < goal)
        return std::min(goal, v + step);
    return std::max(goal, v - step);
}

int norm10(int a) { return signed10(a); }

bool outfieldUncontrolled(World const& w, int row)
{
    return fieldRow(row) && w.players[row].controller == 0 && w.players[row].slot != 0;
}

// Aim side 2 stops SetPiece_updateAim from moving the aim point while the receiver holds the
// control.
void handToReceiver(World& w, int holder, int r)
{
    receiver(w) = r;
    Player_transferControl(w, holder, r);
    aimSide(w) = 2;
    receiverCopy(w) = r;
}

// Sets aim side 1 and the holder's one-based controller, the two things SetPiece_updateAim needs
// before it steers the aim point.
void takeBack(World& w, int holder)
{
    if (fieldRow(receiver(w)))
        Player_transferControl(w, receiver(w), holder);
    receiver(w) = -1;
    aimSide(w) = 1;
    w.shared.setPiece.spWalker = 0;
    aimingController(w) = w.players[holder].controller;
}

void adjustCurve(SetPieceAim& sp, int delta)
{
    sp.spCurve = std::clamp(sp.spCurve + delta, -kCurveLimit, kCurveLimit);
}

// Turning a throw-in or corner heading by the left and right buttons.
int turnByButtons(int heading, uint32_t b, int t, int x)
{
    // Pressing both buttons leaves the heading alone. Otherwise the turn flips with the pitch
    // side: left at x <= 0 adds t, and left at x > 0 subtracts t.
    const bool left = (b & 0x8u) != 0;
    const bool right = (b & 0x4u) != 0;
    if (left && right)
        return heading;
    const int sign = (x <= 0) == left ? 1 : -1;
    return heading + sign * t;
}

// After wrapping, a taker at x <= 0 keeps 43..469 and one at x > 0 keeps -469..-43, mirrored
// headings for the two touchlines.
int clampThrowIn(int h, int x)
{
    h = norm10(h);
    return x <= 0 ? std::clamp(h, 43, 469) : std::clamp(h, -469, -43);
}

} // namespace

// Runs only while the phase equals the pending restart. For a free kick the aim point is the
// taker's position stepped 320 toward x = 0 and toward the far end line: from (500, 0, 1000), with
// end 0 and halfLength 3000, it is (180, 0, 1320). Phases without a case aim at the origin.
void SetPiece_begin(World& w, int takerRow, int heading, int /*word*/)
{
    MatchState& m = w.match;
    if (m.phase != m.pendingRestart || !fieldRow(takerRow))
        return;
    PlayerState& p = w.players[takerRow];
    p.stateTimer = 0;
    const Pitch& pitch = w.pitch;
    const int team = p.team;
    const int end = ownEnd(w, team);
    Vec3 aim{};
    switch (m.phase) {
    case kPhaseThrowIn:
        aim = {w.ball.outPoint.x < 0 ? 240 - pitch.halfWidth : pitch.halfWidth - 240, 0, w.ball.outPoint.z};
        break;
    case kPhaseCorner:
        aim = {w.ball.pos.x < 0 ? 240 - pitch.halfWidth : 0, 0, end == 1 ? 384 - pitch.halfLength : pitch.halfLength - 384};
        break;
    case kPhaseFreeKick:
        aim = {toward(p.pos.x, 0, 320), 0, toward(p.pos.z, end == 0 ? pitch.halfLength : -pitch.halfLength, 320)};
        break;
    default:
        break;
    }
    setAimPoint(w, aim);
    Ball_takePossession(w, takerRow, 0);
    taker(w) = takerRow;
    receiver(w) = Team_nearestPlayer_4522B0(w, aim, team, p.slotKey);
    Player_assignControlToReceiver(w, takerRow, -1);
    bool handed = false;
    // Only a human throw-in starts at stage 2 with the control already handed over. Every other
    // start is stage 1 with aim side 0 and no aiming controller, so the aim point stays still
    // until cycleMode or takeAim runs.
    if (p.controller != 0 && m.phase == kPhaseThrowIn) {
        stage(w) = 2;
        const int r = Team_nearestPlayer_4522B0(w, aim, team, p.slotKey);
        if (outfieldUncontrolled(w, r)) {
            handToReceiver(w, takerRow, r);
            handed = true;
        }
    }
    if (!handed) {
        stage(w) = 1;
        aimSide(w) = 0;
        aimingController(w) = 0;
    }
    SetPieceAim& sp = w.shared.setPiece;
    sp.spHeading = heading;
    sp.spWalker = 0;
    sp.spCurve = 0;
    // 19660 is the lowest scale updatePower gives outside goal kicks. Source -1 leaves the power
    // unchanged until a source is set.
    sp.spElevation = m.phase == kPhaseGoalKick ? 43 : 28;
    sp.spPowerScale = 19660;
    sp.spPowerSource = -1;
}

void SetPiece_takeAim_44C560(World& w, int takerRow)
{
    if (!fieldRow(takerRow) || w.players[takerRow].controller == 0)
        return;
    stage(w) = 3;
    takeBack(w, takerRow);
}

void SetPiece_reset(World& w)
{
    stage(w) = 0;
    aimSide(w) = 0;
    aimingController(w) = 0;
    w.shared.setPiece.spWalker = 0;
}

// Stage 3 simply drops to 1. Otherwise the stage advances by one. From 0 nothing more happens.
// From 1 an uncontrolled nearest teammate gets the control; if there is none, the stage jumps to 3
// and the taker takes it back. From 2 or above the taker takes it back.
void SetPiece_cycleMode(World& w, int holder)
{
    if (!fieldRow(holder))
        return;
    if (stage(w) == 3) {
        stage(w) = 1;
        return;
    }
    const int from = stage(w)++;
    if (from == 0)
        return;
    if (from == 1) {
        const int r = Team_nearestPlayer_4522B0(w, aimPoint(w), w.players[holder].team, w.players[holder].slotKey);
        if (outfieldUncontrolled(w, r)) {
            handToReceiver(w, holder, r);
            w.shared.setPiece.spWalker = 0;
            return;
        }
        stage(w) = 3;
    }
    takeBack(w, holder);
}

// A human receiver's skill 1 wins first, then the taker's skill 1 if the taker is human, then
// skill 2 from either. The walker then heads for a point behind the ball on the heading to the
// target less the curve: target angle 256 with curve 100 gives 156.
void SetPiece_updateHuman(World& w, int takerRow)
{
    if (!fieldRow(takerRow))
        return;
    SetPieceAim& sp = w.shared.setPiece;
    const int s = 2 * ticks(w);
    const int r = receiver(w);
    const uint32_t tb = rawButtons(w, takerRow);
    const bool takerHuman = w.players[takerRow].controller != 0;
    if (fieldRow(r) && w.players[r].controller != 0) {
        const uint32_t rb = rawButtons(w, r);
        if ((rb & kSkill1) != 0)
            adjustCurve(sp, -s);
        else if (takerHuman && (tb & kSkill1) != 0)
            adjustCurve(sp, -s);
        else if (((rb | tb) & kSkill2) != 0)
            adjustCurve(sp, s);
    } else if ((tb & kSkill1) != 0) {
        adjustCurve(sp, -s);
    } else if ((tb & kSkill2) != 0) {
        adjustCurve(sp, s);
    }
    int walker = -1;
    Vec3 target{};
    if (stage(w) == 3) {
        walker = takerRow;
        target = aimPoint(w);
    } else {
        // Without a receiver there is nowhere to walk to.
        walker = w.ball.possessor;
        if (!fieldRow(walker) || !fieldRow(r))
            return;
        target = w.players[r].pos;
    }
    const Vec3 ball = w.ball.pos;
    const int a = atan2i(target.x - ball.x, target.z - ball.z);
    const int t = norm10(a - sp.spCurve);
    const int d = w.players[takerRow].stateId == kStateCorner ? 80 : 160;
    Vec3 stand = polarFrom(ball, -d, t);
    stand.y = ball.y;
    Player_moveToward_4BE804(w, walker, stand);
    w.players[walker].wantedHeading = t;
}

void SetPiece_updatePower(World& w, int takerRow)
{
    if (!fieldRow(takerRow))
        return;
    SetPieceAim& sp = w.shared.setPiece;
    const bool goalKick = w.match.phase == kPhaseGoalKick;
    // Takes the low 16 bits of the duration, signed, times about 655. Outside goal kicks, 10 gives
    // scale 19660, 20 gives 26214 and 81 or more gives 0x10000. On a goal kick, 0 gives 0x8000 and
    // 50 or more gives 0x10000. This runs before the human check, so AI takers update too.
    if (int32_t const* dur = sourceDuration(w, sp.spPowerSource)) {
        const int64_t s = static_cast<int16_t>(*dur & 0xFFFF);
        const int32_t d = static_cast<int32_t>((s * (int64_t{1} << 32)) / 0x640000);
        if (goalKick)
            sp.spPowerScale = d <= -1 ? 0x8000 : d > 0x8000 ? 0x10000 : d + 0x8000;
        else
            sp.spPowerScale = d <= 6552 ? 19660 : d > 52429 ? 0x10000 : d + 13107;
    }
    PlayerState& p = w.players[takerRow];
    if (p.controller == 0)
        return;
    // The first human tick only records the walker; turning and walking start on the next tick.
    if (sp.spWalker == 0) {
        sp.spWalker = takerRow + 1;
        p.wantedHeading = p.facing;
        return;
    }
    const uint32_t b = rawButtons(w, takerRow);
    const int t = ticks(w);
    const int x = p.pos.x;
    const int state = p.stateId;
    const auto recordOnly = [&] {
        sp.spWalker = takerRow + 1;
        p.wantedHeading = p.facing;
    };
    if ((b & 0xCu) != 0) {
        if (state == kStateThrowIn) {
            const int h = clampThrowIn(turnByButtons(sp.spHeading, b, t, x), x);
            sp.spHeading = h;
            sp.spWalker = takerRow + 1;
            p.wantedHeading = h;
            return;
        }
        if (state == kStateCorner) {
            // The heading is held inside [start, start + 244]. When the heading less half the
            // curve (k) leaves the window, the curve is cleared or rebuilt from h's distance to
            // the edge, then clamped.
            int h = norm10(turnByButtons(sp.spHeading, b, t, x));
            const int pair = (x <= 0 ? 0 : 2) + (p.pos.z > 0 ? 1 : 0);
            const int start = kCornerAim[pair][0];
            const int end = kCornerAim[pair][1];
            int k = 0;
            if (h < start) {
                h = start;
                k = start - sp.spCurve / 2;
                if (k < start)
                    sp.spCurve = 0;
            } else {
                h = std::min(h, start + 244);
                k = h - sp.spCurve / 2;
                if (k < start)
                    sp.spCurve = ((2 * (h - start) + 510) & 0x3FF) - 510;
            }
            if (k > end)
                sp.spCurve = norm10(2 * norm10(h - end));
            sp.spCurve = std::clamp(sp.spCurve, -kCurveLimit, kCurveLimit);
            sp.spHeading = h;
        } else if (state == kStateFreeKick || state == kStateGoalKick) {
            // Free kicks and goal kicks turn 2 per tick, and left wins if both buttons are held. A
            // goal-kick taker at z < 0 keeps -256..256; one at z >= 0 is pushed out of (-256, 0)
            // and (0, 256).
            int h = sp.spHeading;
            if ((b & 0x8u) != 0)
                h -= 2 * t;
            else
                h += 2 * t;
            if (state == kStateGoalKick) {
                h = norm10(h);
                if (p.pos.z < 0)
                    h = std::clamp(h, -256, 256);
                else if (h > -256 && h < 0)
                    h = -256;
                else if (h > 0 && h < 256)
                    h = 256;
            }
            sp.spHeading = h;
        } else {
            recordOnly();
            return;
        }
    } else {
        // Bit 0x2 raises the elevation toward 57 and bit 0x1 lowers it to 9 (26 on a goal kick),
        // by one per tick.
        if ((b & 0x2u) != 0)
            sp.spElevation = std::min(57, sp.spElevation + t);
        else if ((b & 0x1u) != 0)
            sp.spElevation = std::max(goalKick ? 26 : 9, sp.spElevation - t);
        if (state == kStateThrowIn) {
            sp.spHeading = clampThrowIn(sp.spHeading, x);
            return;
        }
        if (state != kStateCorner && state != kStateFreeKick && state != kStateGoalKick) {
            recordOnly();
            return;
        }
    }
    if ((b & kSkill1) != 0)
        adjustCurve(sp, -2 * t);
    else if ((b & kSkill2) != 0)
        adjustCurve(sp, 2 * t);
    // The stand point lies opposite the aimed heading (+ 512): 80 from the spot for a corner and
    // 160 for a free kick. For a goal kick it is 160 away, 114 units to one side of straight
    // behind, the side set by the curve's sign.
    const int n = sp.spCurve >> 1;
    const Vec3 spot = w.ball.restartSpot;
    Vec3 point = spot;
    if (state == kStateCorner) {
        const int pair = (x <= 0 ? 0 : 2) + (p.pos.z > 0 ? 1 : 0);
        const int k = sp.spHeading - n;
        if (k < kCornerAim[pair][0])
            sp.spHeading = norm10(kCornerAim[pair][0] + n);
        else if (k > kCornerAim[pair][1])
            sp.spHeading = norm10(kCornerAim[pair][1] + n);
        point = polarFrom(spot, 80, norm10(sp.spHeading - n + 512));
    } else if (state == kStateFreeKick) {
        point = polarFrom(spot, 160, norm10(sp.spHeading - n + 512));
    } else {
        point = polarFrom(spot, 160, norm10(sp.spHeading + (sp.spCurve <= 0 ? 626 : 398)));
    }
    point.y = spot.y;
    Player_moveToward_4BE804(w, takerRow, point);
    sp.spWalker = takerRow + 1;
    p.wantedHeading = p.ballAngle;
}

// With elevation 28 and scale 19660, the speed is 49 x 19660 = 963340. A throw-in halves the speed
// but keeps at least 15 << 16. The vertical part never drops below 6553.
void SetPiece_computeKick(World& w, KickVec* out, int* apex, int* curve)
{
    SetPieceAim const& sp = w.shared.setPiece;
    int scratch = 0;
    if (curve != nullptr)
        *curve = (sp.spCurve * 8192) / kCurveLimit;
    const int e = sp.spElevation;
    int64_t s = int64_t{50 + e / -17} * sp.spPowerScale;
    if (w.match.phase == kPhaseThrowIn)
        s = std::max<int64_t>(s / 2, int64_t{15} << 16);
    int32_t sn = 0;
    int32_t cs = 0;
    sinCos10(e, sn, cs);
    const int h = static_cast<int>((s * cs + 0x8000) >> 16);
    const int v = std::max(static_cast<int>((s * sn + 0x8000) >> 16), 6553);
    int vec[4] = {};
    Ball_solveKick(w, sp.spHeading, h, v, 0, vec, apex != nullptr ? apex : &scratch);
    if (out != nullptr)
        *out = {vec[0], vec[1], vec[2], vec[3]};
}

void Input_action56(World& w, int player)
{
    MatchState& m = w.match;
    const int holder = w.ball.possessor;
    if (!fieldRow(holder))
        return;
    const bool throwIn = m.phase == kPhaseThrowIn;
    KickVec aim{};
    if (stage(w) == 2) {
        if (player != receiver(w))
            return;
        if (throwIn) {
            Player_executeKick(w, holder, 25, 0);
            control::setPieceArmed(w) = 0;
            return;
        }
        Kick_aimTo(w, holder, &aim, 0, 2, 0, player);
    } else {
        if (player != holder)
            return;
        aim = aimBetween(w.ball.pos, aimPoint(w));
    }
    // A kick is clamped to 64..2880 with power len / 12. A throw-in is clamped to 192..1600: 100
    // gives power 3 + 6 = 9, 640 gives 10 + 20 = 30, and 2000 gives 25 + 50 = 75.
    int len = aim.length;
    int mult = 0;
    if (!throwIn) {
        len = std::clamp(len, 64, 2880);
    } else if (len <= 191) {
        len = 192;
        mult = 3;
    } else if (len < 1601) {
        mult = len >> 6;
    } else {
        len = 1600;
        mult = 25;
    }
    int rec[4] = {};
    Math_polarRecord(len, atan2i(aim.x, aim.z), rec);
    const int power = throwIn ? mult + len / 32 : len / 12;
    const int curve = throwIn ? 0 : (w.shared.setPiece.spCurve * 8000) / kCurveLimit;
    Kick_planToPoint(w, holder, rec, nullptr, power, 0, curve, throwIn ? 9 : 3, throwIn ? 11 : 2, 0, 3);
    control::setPieceArmed(w) = 0;
}

} // namespace vd26::sim
