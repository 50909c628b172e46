// The goalkeeper when no save is under way: his standing point and the
// choice of a save plan, the free-kick and penalty stances, the pick-up of a
// ball at his feet, and the ball in his hands until he releases it.
#include "sim/keeper/keeper_states.hpp"

#include <algorithm>
#include <cstdlib>

#include "sim/ai/action_detail.hpp"
#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_words.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/control/input.hpp"
#include "sim/keeper/keeper_detail.hpp"
#include "sim/keeper/keeper_plan.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"

namespace vd26::sim {

using action::nextStep;
using namespace keeper;

namespace {

constexpr int kReach = 48; // the attribute that brings him off his line
constexpr int kPickUpClip = 319;
constexpr int kNoExcludedSlot = -1;

// A loose ball, with a possessor that is not a valid player, counts as held by neither team.
bool teamHolds(World const& w, int team)
{
    const int h = w.ball.possessor;
    return words::validPlayer(h) && words::teamOf(h) == team;
}

// ((n >> 3) << 16) x k >> 32, that is (n >> 3) x k >> 16: the product
// needs 64 bits for any ball farther than about 3.3 units at the lowest reach.
int32_t reachAdvance(int n, int32_t k)
{
    // Example: n = 3200 at the lowest reach, where k = 65536, gives 400 × 65536 >> 16 = 400; a
    // larger k pushes the same ball's point farther out in proportion.
    return static_cast<int32_t>((int64_t{n >> 3} * k) >> 16);
}

Vec3 goalCentre(World const& w, int row)
{
    // The goal centre sits on the z axis at x 0 and height 0, and goalSign picks the +halfLength
    // or −halfLength end.
    return {0, 0, goalSign(w, row) * w.pitch.halfLength};
}

// Shot saves first: each of the three records refreshes its own plan; the
// opponent nearest the last planned ball point decides between the near
// parry and the far dives.
int chooseShotSave(World& w, int row)
{
    // The three calls share the stand, lead and ball outputs, so each call overwrites them; last
    // keeps the ball point of the latest plan that succeeded, in the call order 0x209, 0x20B,
    // 0x20A.
    Vec3 stand;
    Vec3 ball;
    Vec3 last;
    int lead = 0;
    const bool a = Keeper_planShot_4C182C(w, row, 0x209, &stand, &lead, &ball) != 0;
    if (a)
        last = ball;
    const bool c = Keeper_planShot_4C182C(w, row, 0x20B, &stand, &lead, &ball) != 0;
    if (c)
        last = ball;
    const bool b = Keeper_planShot_4C182C(w, row, 0x20A, &stand, &lead, &ball) != 0;
    if (b)
        last = ball;
    // When 0x20B planned, last holds 0x20A's point if that plan also succeeded, otherwise 0x20B's
    // own. The opposing team's nearest player writes its distance into d, which starts at
    // kNoDistance, and the unsigned test treats any negative d as beyond 560.
    if (c) {
        int d = static_cast<int>(kNoDistance);
        const int opp = w.teams[words::teamOf(row)].opponent & 1;
        Team_nearestPlayer_4523E4(w, last, opp, kNoExcludedSlot, &d);
        if (static_cast<uint32_t>(d) <= 560)
            return 0x20B;
    }
    // Without the close opponent, 0x209 is preferred over 0x20A; -1 means no shot plan succeeded.
    if (a)
        return 0x209;
    return b ? 0x20A : -1;
}

// The first save plan that succeeds, -1 none.
int chooseSave(World& w, int row)
{
    // The priority is shot saves, catch (0x205), the code the dive plan writes, rush out (0x206),
    // cross (0x207) and low shot (0x204). Plans after the first success are not called, and their
    // point, stand and tick outputs are discarded here.
    const int shot = chooseShotSave(w, row);
    if (shot >= 0)
        return shot;
    Vec3 point;
    Vec3 stand;
    int ticks = 0;
    if (Keeper_catchPlan_4BFD60(w, row, &point, &ticks))
        return 0x205;
    int dive = -1;
    if (Keeper_divePlan_4C0688(w, row, &dive) != 0)
        return dive;
    if (Keeper_rushOut_4C03F4(w, row))
        return 0x206;
    int lead = 0;
    int seq = 0;
    if (Keeper_crossPlan_4BF830(w, row, &ticks, &point, &lead, &stand, &seq))
        return 0x207;
    if (Keeper_lowShot_4C2688(w, row, &point, &ticks))
        return 0x204;
    return -1;
}

bool ballAtRest(World const& w)
{
    // Any velocity on any axis, however small, or any height above zero means the ball is not at
    // rest.
    const BallState& b = w.ball;
    return b.pos.y == 0 && b.velocity.x == 0 && b.velocity.y == 0 && b.velocity.z == 0;
}

// Neither side has a player within 160 of the ball.
bool ballUncontested(World const& w)
{
    // A held ball is never uncontested, whichever side holds it.
    if (w.ball.possessor >= 0)
        return false;
    for (int team = 0; team < 2; ++team) {
        const int r = Team_nearestToBall_4522FC(w, team, 255);
        if (words::validPlayer(r) && w.players[r].ballDist <= 160)
            return false;
    }
    return true;
}

// He always steers toward the point from Keeper_position_539FCC; the branches only choose flag
// 0x10, a sprint request and his facing. At kick-off he goes straight with 0x10 set; in open play
// more than 320 from the point he requests a sprint, and an uncontested ball also sends him
// straight with 0x10.
void position(World& w, int row)
{
    PlayerState& p = w.players[row];
    Vec3 P;
    Keeper_position_539FCC(w, row, P);
    if (w.match.phase == kPhaseKickOff) {
        p.flags |= 0x10;
        Player_moveToward_4BE804(w, row, P);
        return;
    }
    if (openPlay(w) && geom::octDist(p.pos, P) > 320) {
        Player_requestSprint(w, row);
        if (ballUncontested(w)) {
            p.flags |= 0x10;
            Player_moveToward_4BE804(w, row, P);
            return;
        }
    }
    // Outside his box 0x10 is set; inside it is cleared and both facing fields are turned to the
    // ball heading.
    if (!inOwnBox(w, row, p.pos)) {
        p.flags |= 0x10;
    } else {
        p.flags &= ~0x10;
        p.facing = p.wantedHeading = ballHeading(w, row);
    }
    Player_moveToward_4BE804(w, row, P);
}

// During a shoot-out he waits beside the box on the side of the spot.
void waitBesideBox(World& w, int row)
{
    PlayerState& p = w.players[row];
    // A spot with z exactly 0 counts as the positive end.
    const int side = w.ball.restartSpot.z < 0 ? -1 : 1;
    // Example: with halfLength 5000, the target is z = ±4280, which is 720 short of the goal line,
    // and x is 48 outside the box edge.
    const Vec3 target{w.pitch.boxHalfWidth + 48, 0, side * (w.pitch.halfLength - 720)};
    Player_moveToward_4BE804(w, row, target);
    // Once he is at least as deep as the target but still more than 320 from it, an alternate
    // target 320 closer to the goal line is set.
    if (std::abs(p.pos.z) >= std::abs(target.z) && p.targetDist > 320)
        Motion_setTargetAlt(w, row, Vec3{target.x, 0, target.z + side * 320});
}

} // namespace

// ---- Small tests and hooks ----

bool Keeper_restartGuard_4C2DD8(World const& w, int row)
{
    const int team = words::teamOf(row);
    // When this holds, Keeper_position_539FCC returns the ball's own position as his standing
    // point.
    return openPlay(w) && !teamHolds(w, team) && w.shared.keeperShared[team].humanRequest != 0;
}

bool Keeper_attackLost_4C2D80(World const& w, int row)
{
    const int team = words::teamOf(row);
    // Masking the opponent index with & 1 keeps it at team 0 or 1.
    return Keeper_restartGuard_4C2DD8(w, row) && teamHolds(w, w.teams[team].opponent & 1);
}

bool Keeper_freeKickAgainst_4BF7D4(World const& w, int row)
{
    const int team = words::teamOf(row);
    // Only a free kick awarded to the other team counts. The foul must then lie past the third
    // line on the side that matches his team's direction: at or beyond thirdLine(1) for direction
    // 1, or below thirdLine(0) otherwise.
    if (w.match.phase != kPhaseFreeKick || w.match.restartTeam == team)
        return false;
    const int z = w.match.foulPlace.z;
    return w.teams[team].direction == 1 ? z >= words::thirdLine(w, 1) : z < words::thirdLine(w, 0);
}

// Both hooks are empty, so calls to them change nothing.
void Team_keeperTouch_4D7218(World&, int, int, int) {}
void Team_noteTouch_4D61BC(World&, int) {}

// ---- Standing point ----

void Keeper_position_539FCC(World& w, int row, Vec3& out)
{
    const PlayerState& p = w.players[row];
    const BallState& b = w.ball;
    if (Keeper_restartGuard_4C2DD8(w, row)) {
        out = b.pos;
        return;
    }
    // k scales the reach distance: at reach attribute 0 it is 65536, and reachAdvance then returns
    // exactly n >> 3.
    const int32_t k = 65536 + Player_attr(w, row, kReach) * 655;
    const int sign = goalSign(w, row);
    const Vec3 centre = goalCentre(w, row);
    // For a far ball he stands on the line from his goal centre toward the ball, at the
    // reach-scaled distance. s and c are the x and z components of that direction.
    if (p.ballDist > 2400) {
        const int32_t d = reachAdvance(p.ballDist, k);
        int32_t s = 0;
        int32_t c = 0;
        ai::unitOf(b.pos.x - centre.x, b.pos.z - centre.z, s, c);
        out = {centre.x + geom::mulRound(d, s), 0, centre.z + geom::mulRound(d, c)};
    } else {
        const int hl = w.pitch.halfLength;
        // This case needs a wide ball (|x| ≥ 1440) in his half and at least as deep as the box
        // line. He then stands at x = ball.x / 32 and is inset 80 + 4 × reach from the goal line,
        // so reach 10 gives 120. The return skips the field clamp.
        if (std::abs(b.pos.x) >= 1440 && (sign > 0 ? b.pos.z > 0 : b.pos.z < 0) &&
            std::abs(b.pos.z) >= hl - w.pitch.boxDepth) {
            out = {b.pos.x >> 5, 0, sign * (hl - 80 - 4 * Player_attr(w, row, kReach))};
            return;
        }
        // For a ball higher than 142, the point where it descends through 142 is used instead of
        // its current position.
        const Vec3 R = b.pos.y > 142 ? b.descent142Pos : b.pos;
        const int dx = R.x - centre.x;
        const int dz = R.z - centre.z;
        const int a = geom::vecAngle(dx, dz);
        // The outward normal of his goal line points at the halfway line.
        const int e = dx == 0 && dz == 0 ? 256 : 256 - geom::fold(a, sign > 0 ? 512 : 0);
        // The larger of the two values wins, so a near ball still puts him at least goalHalfWidth
        // − 24 − e from the centre. For example, a goalHalfWidth of 366 with e = 256 gives a floor
        // of 86.
        const int32_t advance =
            std::max<int32_t>(w.pitch.goalHalfWidth - 24 - e, reachAdvance(geom::octLen(dx, dz), k));
        out = {centre.x + geom::mulRound(advance, geom::sin10(a)), 0, centre.z + geom::mulRound(advance, geom::cos10(a))};
    }
    // Both the far case and the angled case end clamped to the field.
    Pitch_clampToField(w, out);
}

// ---- 0x200: positioning and the save plans ----

void State200(World& w, int row)
{
    PlayerState& p = w.players[row];
    // Ball-loss handling runs every tick, before any early return.
    Player_onBallLost(w, row);
    if (p.targetDist <= 143)
        p.flags &= ~0x80;
    // With flag 0x1 set, he only holds his current position this tick, and no restart, save or
    // positioning logic runs.
    if ((p.flags & 0x1) != 0) {
        Player_moveToward_4BE804(w, row, p.pos);
        return;
    }
    if (w.match.phase == kPhaseFreeKick && Keeper_freeKickAgainst_4BF7D4(w, row)) {
        Player_setState(w, row, 0x202, 0, 0, false, true);
        return;
    }
    if (w.match.periodKind == kPeriodShootout) {
        waitBesideBox(w, row);
        return;
    }
    // Saves are tried only in open play within 1679. In every other case, including open play with
    // the ball farther away, a ball at rest clears his team references and releases him. Both
    // paths, and a failed save choice, fall through to positioning.
    if (openPlay(w) && p.ballDist <= 1679) {
        const int save = chooseSave(w, row);
        if (save >= 0) {
            Player_setState(w, row, save, 0, 0, false, true);
            return;
        }
    } else if (ballAtRest(w)) {
        Player_clearTeamRefs_4BE6D0(w, row);
        Keeper_release_4BF29C(w, row);
    }
    position(w, row);
}

// ---- 0x202: free kick against ----

void State202(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (!Keeper_freeKickAgainst_4BF7D4(w, row)) {
        Player_dropBallAndReset(w, row);
        return;
    }
    // The line target is centred on the goal, 48 in from the goal line.
    const Vec3 line{0, 0, goalSign(w, row) * (w.pitch.halfLength - 48)};
    // In step 0 flag 0x80 is set while he walks, and he moves to step 1 within 15 of the target.
    // Step 1 keeps walking and clears 0x80 when his clip has ended.
    if (p.subStep == 0) {
        p.flags |= 0x80;
        Player_moveToward_4BE804(w, row, line);
        if (p.targetDist <= 15)
            nextStep(p, 1);
        return;
    }
    Player_moveToward_4BE804(w, row, line);
    if (clipEnded(w, row))
        p.flags &= ~0x80;
}

// ---- 0x203: penalty against him ----

namespace keeper {

void takeControl(World& w, int row, bool advance)
{
    TeamState& t = w.teams[words::teamOf(row)];
    // Control comes from one of four sources in order: the shoot-out controller, the practice
    // controller, the remembered controller, or the team's next controller. Only the last source
    // advances the counter, and only when advance is true.
    if (w.match.phase == kPhaseShootoutKick) {
        Input_giveControlToNth(w, restart::shootoutController(w), row);
    } else if (restart::practice(w)) {
        Input_giveControlToNth(w, Training_ctrl66741C(w), row);
    } else if (restart::rememberedController(w) != 0) {
        // The remembered controller and controlledPlayer are both stored plus one. An index out of
        // range gives -1, and then no transfer happens.
        const int c = restart::rememberedController(w) - 1;
        const int from = c >= 0 && c < kControllerCount ? w.controllers[c].controlledPlayer - 1 : -1;
        if (words::validPlayer(from))
            Player_transferControl(w, from, row);
    } else {
        int32_t& next = ai::nextController(t);
        Input_giveControlToNth(w, next, row);
        if (advance)
            ++next;
    }
}

} // namespace keeper

int penaltyDiveCode_4C2584(World& w, int row)
{
    const PlayerState& p = w.players[row];
    const int c = p.controller - 1;
    // Without a usable controller he picks a random one of the nine kDir entries each call.
    if (p.controller == 0 || c >= kControllerCount)
        return kDir[Rng_step(w.rng) % 9];
    const ControllerState& pad = w.controllers[c];
    const int aim = shared(w, row).aimCell;
    // While none of the 0x70 buttons is held, the stored aim is kept.
    if ((pad.buttons & 0x70) == 0)
        return aim;
    int cell = 0;
    if (pad.analogPresent != 0) {
        // The flip makes the stick read the same from either end. With a dead zone of 40, column
        // is 0 to 2 and base is 1, 4 or 7. For example, sx = 50 and sz = 0 give base 4 + column 2
        // = cell 6.
        const int flip = p.pos.z < 0 ? -1 : 1;
        const int sx = flip * pad.analogX;
        const int sz = flip * pad.analogZ;
        const int column = sx > 40 ? 2 : sx < -40 ? 0 : 1;
        const int base = sz > 40 ? 1 : sz < -40 ? 7 : 4;
        cell = base + column;
    } else {
        // A direction index outside the pad's nine counts as the centre.
        const int i = pad.rawDirIndex;
        cell = kDir[i >= 0 && i < 9 ? i : 0];
    }
    // A centre reading does not overwrite an aim already set elsewhere, unless a 0x70 button edge
    // was newly pressed this tick.
    if (cell == 5 && aim != 5)
        return (pad.pressedEdges & 0x70) != 0 ? 5 : aim;
    return cell;
}

void State203(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = words::teamOf(row);
    KeeperShared& ks = shared(w, row);
    const int hl = w.pitch.halfLength;
    // For a team with human controllers, control is taken in step 0 with the counter advanced, and
    // later only if he has lost his controller.
    if (w.teams[team].humanControllers > 0) {
        if (p.subStep == 0)
            takeControl(w, row, true);
        else if (p.controller == 0)
            takeControl(w, row, false);
    }
    switch (p.subStep) {
    case 0: {
        const Vec3 spot = w.ball.restartSpot;
        // Here a spot at z 0 counts as the negative end.
        const int side = spot.z < 1 ? -1 : 1;
        p.flags |= 0x80;
        ai::keyPlayer(w.teams[team]) = row;
        ks.aimCell = 5;
        const Vec3 target{0, 0, side * (hl - 32)};
        Player_moveToward_4BE804(w, row, target);
        // In a shoot-out, when he is farther than half the pitch from his line, he is warped to
        // the halfway point toward that goal line and re-aimed at the target.
        if (w.match.periodKind == kPeriodShootout && p.targetDist > hl / 2) {
            const Vec3 start{0, 0, side * (hl / 2)};
            Motion_warpTo(w, row, &start, nullptr);
            Player_moveToward_4BE804(w, row, target);
        }
        // While he is not yet as deep as the spot, an alternate target 160 to the side of the spot
        // is set.
        if (std::abs(p.pos.z) < std::abs(spot.z))
            Motion_setTargetAlt(w, row, Vec3{spot.x + 160, 0, spot.z});
        nextStep(p, 1);
        return;
    }
    case 1:
        // Step 1 waits until he is within 7 and fully stopped, then snaps him exactly onto the
        // motion target.
        if (p.targetDist <= 7 && p.velocity.speed == 0) {
            p.flags &= ~0x80;
            Motion_snapTo(w, row, Motion_targetVec(w, row));
            nextStep(p, 2);
        }
        return;
    default:
        break;
    }
    p.flags &= ~0x10;
    // From step 2 on, he faces the point mirrored through z = 0 from his own position.
    Motion_facePoint(w, row, Vec3{p.pos.x, 0, -p.pos.z});
    if (p.controller != 0) {
        ks.aimCell = penaltyDiveCode_4C2584(w, row);
        const int c = p.controller - 1;
        const ControllerState* pad = c < kControllerCount ? &w.controllers[c] : nullptr;
        // With no dive button held, he shuffles 16 along his line per tick, either by the stick
        // past the dead zone or by rawDirZ with its sign flipped by end. His x stays within the
        // goal's half width.
        if (pad != nullptr && (pad->buttons & 0x70) == 0) {
            int x = p.pos.x;
            if (pad->analogPresent != 0) {
                if (pad->analogX < -40)
                    x -= 16;
                else if (pad->analogX > 40)
                    x += 16;
            } else {
                x += (p.pos.z >= 1 ? -16 : 16) * pad->rawDirZ;
            }
            const int half = w.pitch.goalHalfWidth;
            x = std::clamp(x, -half, half);
            Player_moveToward_4BE804(w, row, Vec3{x, 0, (p.pos.z < 1 ? -1 : 1) * (hl - 32)});
        }
    } else {
        // A computer keeper walks to x 0 at his current depth, and his aim is drawn at random each
        // tick.
        Player_moveToward_4BE804(w, row, Vec3{0, 0, p.pos.z});
        ks.aimCell = penaltyDiveCode_4C2584(w, row);
    }
    // Once play opens, the dive plan's code becomes his state, or he resets if no dive is planned.
    if (openPlay(w)) {
        int dive = -1;
        if (Keeper_divePlan_4C0688(w, row, &dive) != 0)
            Player_setState(w, row, dive, 0, 0, false, true);
        else
            Player_dropBallAndReset(w, row);
    }
}

// ---- 0x208: picking up the ball at his feet ----

void State208(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int clip = Anim_resolveId(w, kPickUpClip);
    switch (p.subStep) {
    case 0: {
        // The pick-up starts only if he possesses the ball and it lies inside his own box.
        if (w.ball.possessor != row || !inOwnBox(w, row, w.ball.pos)) {
            Player_dropBallAndReset(w, row);
            return;
        }
        int dist = 0;
        int yaw = 0;
        // t is the tick count to the clip's contact mark. The ball is predicted t ticks ahead, and
        // S is where he must stand to meet it there.
        const int t = Anim_contactInfo(w, clip, 0, 0, kAnimAtMark2, 1, &dist, &yaw);
        Vec3 B;
        Ball_predictPos(w, t, false, &B);
        Vec3 S;
        Player_meetPoint_4BE0FC(w, row, clip, B, 0, 0, &p.pos, S);
        // While S is more than 8 away he keeps walking. A ball faster than 65536 along x or z is
        // re-kicked with its x and z speeds scaled by the constant and its height speed kept.
        if (geom::octDist(p.pos, S) > 8) {
            Player_moveToward_4BE804(w, row, S);
            const Vec3 v = w.ball.velocity;
            if (std::abs(v.x) > 65536 || std::abs(v.z) > 65536)
                Ball_kickWithVelocity(w, row, Vec3{geom::mulRound(v.x, 58982), v.y, geom::mulRound(v.z, 58982)}, 0, 0,
                                      0);
            return;
        }
        Vec3 E;
        int h = p.facing;
        // Within 8, the clip starts at the wrapped heading difference, and the step toward S is
        // spread over t ticks as drift. He then jumps straight to step 2.
        Player_stepToward_4BE890(w, row, S, B, 5 * t, E, &h);
        Anim_start(w, row, clip, 0, geom::signed10(h - yaw));
        Sim_scheduleSplit(w, t);
        Anim_setDrift(w, row, E.x - p.pos.x, E.z - p.pos.z, t);
        nextStep(p, 2);
        return;
    }
    case 2: {
        const ClipTick c = clipTick(w, row, clip);
        if (c.ended)
            return;
        // pendingKicker is set only if taking possession actually succeeded.
        if (c.contact) {
            Ball_takePossession(w, row, 1);
            if (w.ball.possessor == row)
                w.ball.pendingKicker = row;
        }
        if (c.done)
            nextStep(p, 3);
        return;
    }
    default:
        // From step 3 on, he moves to the ball-in-hands state once the clip ends.
        if (clipEnded(w, row))
            toBallInHands(w, row);
        return;
    }
}

// ---- 0x201: the ball in his hands ----

namespace {

int clockSecond(World const& w)
{
    return w.match.periodSeconds;
}

bool leading(World const& w, int team)
{
    // Only a strictly positive goal difference counts, and the other team is taken as 1 − team.
    return w.match.goals[team] - w.match.goals[1 - team] > 0;
}

// The box z range of his end, inset from the penalty line and the goal line.
void boxRangeZ(World const& w, int row, int fromLine, int fromGoal, int& lo, int& hi)
{
    const int hl = w.pitch.halfLength;
    const int line = hl - w.pitch.boxDepth;
    // Example: with halfLength 5000, boxDepth 800 and both insets 320 at the positive end, lo =
    // 4520 and hi = 4680.
    if (goalSign(w, row) > 0) {
        lo = line + fromLine;
        hi = hl - fromGoal;
    } else {
        lo = -(hl - fromGoal);
        hi = -(line + fromLine);
    }
}

void walkOutPoint(World& w, int row)
{
    PlayerState& p = w.players[row];
    int lo = 0;
    int hi = 0;
    boxRangeZ(w, row, 320, 320, lo, hi);
    const int xMax = w.pitch.boxHalfWidth - 320;
    // Q is his position clamped into the box inset 320 on every side.
    const Vec3 Q{std::clamp(p.pos.x, -xMax, xMax), 0, std::clamp(p.pos.z, lo, hi)};
    p.flags &= ~0x10;
    Motion_facePoint(w, row, Q);
    // Once the turn has settled he walks to Q and goes to step 2. Until then a turn side is
    // flagged, 0x80 if the goal-line point lies to his left and 0x100 otherwise, and the previous
    // flags' upper 16 bits are copied to moveFlagsHigh.
    if (Motion_turnSettled(w, row)) {
        Player_moveToward_4BE804(w, row, Q);
        nextStep(p, 2);
        return;
    }
    const bool left = Player_pointLeftOf_4BE080(w, row, Vec3{p.pos.x, 0, goalSign(w, row) * w.pitch.halfLength});
    const int before = p.moveFlags;
    p.moveFlags |= left ? 0x80 : 0x100;
    p.moveFlagsHigh = before >> 16;
}

void settleFacingOut(World& w, int row)
{
    PlayerState& p = w.players[row];
    Motion_facePoint(w, row, Vec3{0, 0, 0});
    // He first faces the centre spot (0, 0, 0). The release deadline is 15 seconds away for a
    // human, in practice, or when his team is not leading.
    if (!Motion_turnSettled(w, row))
        return;
    const int team = words::teamOf(row);
    if (p.controller != 0 || restart::practice(w) || !leading(w, team)) {
        w.shared.keeperReleaseSecond = clockSecond(w) + 15;
        nextStep(p, 5);
        return;
    }
    // A leading computer keeper plays for time first.
    const uint32_t v = Rng_step(w.rng);
    // The random bit picks clip 220 or 219, and step 4 waits for it to end.
    Anim_start(w, row, Anim_resolveId(w, 220 - static_cast<int>(v & 1)), 0, p.facing);
    nextStep(p, 4);
}

// The ball put down at his feet: open play goes on without a kick.
void putBallDown(World& w, int row)
{
    const int team = words::teamOf(row);
    KeeperShared& ks = shared(w, row);
    // Ball flag 0x20 and his pending kick are cleared before the ball is stopped and dropped, then
    // open play is announced and he enters state 0x308.
    ks.distributionOpen = 1;
    w.ball.ballFlags &= ~0x20u;
    if (w.ball.pendingKicker == row)
        w.ball.pendingKicker = -1;
    Ball_stopDead(w);
    Keeper_dropPossession_4BF788(w, row);
    ks.ballPutDown = 1;
    Match_dispatchEvent(w, kMatchEventOpenPlay, team);
    Player_setState(w, row, 0x308, 0, 0, false, false);
}

enum class Wait { Stay, Release, Left };

// Walking toward the edge of his box before the release; Release when he
// is ready, Left when he lost the ball.
Wait walkOut(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int sign = goalSign(w, row);
    const int hl = w.pitch.halfLength;
    int32_t& walked = w.shared.keeperWalked;
    // walked is the distance total kept by State201. A human walks 16 per pad step, held 48 inside
    // both goal lines, and his walked grows only through that total. A computer keeper walks 16
    // per tick toward halfway and is marked as done once |z| ≤ hl − boxDepth + 288, for example
    // 4488 with hl 5000 and boxDepth 800.
    if (walked < 144) {
        p.flags &= ~0x10;
        Motion_facePoint(w, row, Vec3{0, 0, 0});
        if (p.controller != 0) {
            const int c = p.controller - 1;
            const ControllerState& pad = w.controllers[c < kControllerCount ? c : 0];
            Vec3 to{p.pos.x + 16 * pad.dirX, 0, p.pos.z + 16 * pad.dirZ};
            to.z = std::clamp(to.z, -(hl - 48), hl - 48);
            Player_moveToward_4BE804(w, row, to);
        } else if (std::abs(p.pos.z) <= hl - w.pitch.boxDepth + 288) {
            walked = 144;
        } else {
            Player_moveToward_4BE804(w, row, Vec3{p.pos.x, 0, p.pos.z - sign * 16});
        }
    }
    // At 144, distribution opens: a computer keeper releases at once, and a human turns to his pad
    // direction.
    if (walked >= 144) {
        shared(w, row).distributionOpen = 1;
        if (p.controller == 0)
            return Wait::Release;
        const int c = p.controller - 1;
        const ControllerState& pad = w.controllers[c < kControllerCount ? c : 0];
        Motion_faceVector(w, row, pad.dirX, pad.dirZ);
    }
    // Losing the ball here resets him and announces open play for his team.
    if (w.ball.possessor != row) {
        Player_dropBallAndReset(w, row);
        Match_dispatchEvent(w, kMatchEventOpenPlay, words::teamOf(row));
        return Wait::Left;
    }
    // He stays inside his box while he carries the ball.
    int lo = 0;
    int hi = 0;
    boxRangeZ(w, row, 48, 48, lo, hi);
    const int xMax = w.pitch.boxHalfWidth - 144;
    // Whichever target is active is clamped 48 inside the box lines and 144 inside its sides.
    Vec3& t = p.targetKind == 1 ? p.altTarget : p.target;
    t.x = std::clamp(t.x, -xMax, xMax);
    t.z = std::clamp(t.z, lo, hi);
    return Wait::Stay;
}

// Sub-step 5; false when the tick ends without the distance bookkeeping.
bool waitToRelease(World& w, int row)
{
    PlayerState& p = w.players[row];
    auto&& code = restart::actionCode(w);
    // The release is due once the stored second has passed, never in practice.
    const bool due = w.shared.keeperReleaseSecond < clockSecond(w) && !restart::practice(w);
    bool act = false;
    if (p.controller != 0) {
        // For a human, a due release forces action code 16 and the release step.
        if (due) {
            code = 16;
            nextStep(p, 6);
            return false;
        }
        act = true;
    } else {
        // For a computer keeper, a due release only sets code 16. With run flag 0x8 the ball's
        // control passes to a receiver, and he acts only if that leaves him with a controller.
        // Without one he goes to the release step after 121 ticks in this state.
        if (due)
            code = 16;
        if ((w.match.runFlags & 0x8u) != 0) {
            Player_assignControlToReceiver(w, row, -1);
            act = p.controller != 0;
        }
        if (!act && p.stateTimer >= 121) {
            nextStep(p, 6);
            return false;
        }
    }
    if (act) {
        // Code 11 puts the ball down. Codes 4 and 12 to 16 go to the release step, and any other
        // code keeps him walking out.
        if (code == 11) {
            putBallDown(w, row);
            return false;
        }
        if (code == 4 || (code >= 12 && code <= 16)) {
            nextStep(p, 6);
            return false;
        }
    }
    switch (walkOut(w, row)) {
    case Wait::Release:
        nextStep(p, 6);
        return false;
    case Wait::Left:
        return false;
    default:
        return true;
    }
}

KickVec polar(int length, int heading)
{
    int rec[4] = {};
    // The four record values are copied in order into the KickVec.
    Math_polarRecord(length, heading, rec);
    return {rec[0], rec[1], rec[2], rec[3]};
}

struct Release {
    KickVec aim;
    // The defaults give a kick of power 240, class 1 and animation 8, facing the aim. An unmatched
    // code keeps these defaults with a zeroed aim.
    int power = 240;
    int kickClass = 1;
    int anim = 8;
    bool face = true;
};

// The human keeper's kick or throw by his action code.
Release releaseFor(World& w, int row, int code)
{
    PlayerState& p = w.players[row];
    TeamState& t = w.teams[words::teamOf(row)];
    Release r;
    if (t.playersOnPitch < 2) {
        const uint32_t v = Rng_step(w.rng);
        // A pitch without its measures has no third to draw in.
        const int T = w.pitch.lengthThird;
        // The random length runs from T to 2T − 1. For example, T = 1000 and v % T = 200 give
        // length 1200 and power 150 + 600 = 750, and he does not turn first.
        const int length = T > 0 ? T + static_cast<int>(v % static_cast<uint32_t>(T)) : 0;
        r.aim = polar(length, p.facing);
        r.power = length / 8 + length / 2;
        r.face = false;
        return r;
    }
    if (code == 4 || code == 16) {
        t.designatedReceiver = Kick_aimTo(w, row, &r.aim, 2, code == 16 ? 1 : 0, 0, -1);
        // Aims beyond 3456 are cut to 3456 with power 648, which equals 3456 / 8 + 3456 / 16, so
        // the power never rises past that cap. Below it, for example, a length of 1600 gives 200 +
        // 100 = 300.
        if (r.aim.length > 3456) {
            r.aim = polar(3456, r.aim.heading);
            r.power = 648;
        } else {
            r.power = r.aim.length / 8 + r.aim.length / 16;
        }
        return r;
    }
    if (code >= 12 && code <= 15) {
        t.designatedReceiver = Kick_aimTo(w, row, &r.aim, 0, code >= 14 ? 1 : 0, 0, -1);
        r.kickClass = 10;
        // For codes 12 to 15 the kick class is 10. Under a quarter of the pitch length, the power
        // is the ball height plus 32 with animation 10. Longer aims are capped at 2400, with power
        // length / 32 plus height and animation 9.
        if (r.aim.length < w.pitch.length / 4) {
            r.power = w.ball.pos.y + 32;
            r.anim = 10;
        } else {
            r.aim = polar(std::min(r.aim.length, 2400), r.aim.heading);
            r.power = r.aim.length / 32 + w.ball.pos.y;
            r.anim = 9;
        }
        return r;
    }
    r.aim = {};
    return r;
}

// Sub-step 6; false when he has kicked (the tick ends without the distance
// bookkeeping).
bool release(World& w, int row)
{
    PlayerState& p = w.players[row];
    Player_moveToward_4BE804(w, row, p.pos);
    // A computer keeper stands still and hands the ball over to the team AI's ball-won handling;
    // the tick then keeps its distance bookkeeping.
    if (p.controller == 0) {
        TeamAI_onBallWon_4DC614(w, row, 8);
        return true;
    }
    const Release r = releaseFor(w, row, restart::actionCode(w));
    if (r.face)
        Motion_faceVector(w, row, r.aim.x, r.aim.z);
    // The aim is passed as length, x, z, heading. After planning the kick he enters state 0x300.
    const int aim[4] = {r.aim.length, r.aim.x, r.aim.z, r.aim.heading};
    Kick_planToPoint(w, row, aim, nullptr, r.power, -1, 0, r.kickClass, r.anim, 0, 1);
    Player_setState(w, row, 0x300, 0, 0, false, false);
    return false;
}

} // namespace

void State201(World& w, int row)
{
    PlayerState& p = w.players[row];
    // Each tick he must both possess the ball and be its pending kicker; otherwise he resets.
    if (w.ball.possessor != row || w.ball.pendingKicker != row) {
        Player_dropBallAndReset(w, row);
        return;
    }
    PlayerShared& ps = w.shared;
    switch (p.subStep) {
    // Step 0 zeroes the walk total and makes him the taker with no receiver and action code 0. The
    // steps then run 1 → 2 → 3, through 4 only for a leading computer keeper, then 5 and 6.
    case 0:
        Player_moveToward_4BE804(w, row, p.pos);
        ps.keeperWalked = 0;
        ps.keeperLastPos = p.pos;
        p.flags &= ~0x80;
        shared(w, row).distributionOpen = 1;
        restart::receiver(w) = -1;
        restart::taker(w) = row;
        Player_assignControlToReceiver(w, row, -1);
        restart::actionCode(w) = 0;
        nextStep(p, 1);
        break;
    case 1:
        walkOutPoint(w, row);
        break;
    case 2:
        // Within 7 of the walk-out point, his target is fixed at his current position.
        if (p.targetDist <= 7) {
            Motion_setTarget(w, row, p.pos);
            nextStep(p, 3);
        }
        break;
    case 3:
        settleFacingOut(w, row);
        break;
    case 4:
        if (clipEnded(w, row)) {
            // After the time-wasting clip, the release falls due two seconds later.
            ps.keeperReleaseSecond = clockSecond(w) + 2;
            nextStep(p, 5);
        } else {
            Player_moveToward_4BE804(w, row, p.pos);
        }
        break;
    case 5:
        if (!waitToRelease(w, row))
            return;
        break;
    default:
        if (!release(w, row))
            return;
        break;
    }
    // The walk total grows by the octagonal distance moved since the last counted tick. Ticks that
    // return early in steps 5 and 6 skip it.
    ps.keeperWalked += geom::octDist(ps.keeperLastPos, p.pos);
    ps.keeperLastPos = p.pos;
}

} // namespace vd26::sim
