// Off-ball movement: the base states, the human move target, the support
// position, the onside rule for run targets, avoiding a team-mate's path
// and the attacking run.
#include "sim/ai/player_states_outfield.hpp"

#include <algorithm>
#include <cstdlib>

#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/ai_positions.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/formation.hpp"
#include "sim/team/team_phase.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ai;

namespace {

// Rows are grouped by team, kTeamPlayers to a team, so integer division gives the team index, and
// every caller indexes w.teams with it directly.
int teamOf(int row)
{
    return row / kTeamPlayers;
}

// Direction 1 owns the z >= 0 half and direction 0 the z < 0 half, so z = 0 counts as the own half
// only for direction 1.
bool inOwnHalf(int ownEnd, int z)
{
    return ownEnd == (z >= 0 ? 1 : 0);
}

// Controller 0 marks an AI player; a nonzero value is one more than the index into w.controllers.
bool isHuman(World const& w, int row)
{
    return w.players[row].controller != 0;
}

// During a penalty, a shootout kick or a foul stoppage the stick is ignored even for human
// players, so they fall through to the AI reactions.
bool humanSteers(World const& w, int row)
{
    const int phase = w.match.phase;
    return isHuman(w, row) && phase != kPhasePenalty && phase != kPhaseShootoutKick && phase != kPhaseFoulStoppage;
}

// Used below as the band plus or minus L6 around halfway; for example a length of 6000 puts the
// sixth line at 1000 from the centre.
int sixthLine(World const& w)
{
    return w.pitch.length / 6;
}

// Starts from the current position so that whatever Formation_attackParticipation leaves untouched
// comes back as the player's own spot.
Vec3 attackPosition(World& w, int row)
{
    Vec3 out = w.players[row].pos;
    Formation_attackParticipation(w, w.players[row].positionRoutine, row, out, -1, true);
    return out;
}

// The breakaway-runner test of the attacking run compares the word with 0,
// as the state driver and the formation positions do: -1 counts as a runner
// and row 0 as none. Deliberate: it keeps the three places in step.
bool runnerTest(TeamState const& t)
{
    // Any nonzero word passes, so a runner set to -1 also starts the attacking run.
    return t.breakthroughRunner != 0;
}

void steerHuman(World& w, int row)
{
    Vec3 target;
    Player_humanMoveTarget(w, row, target);
    Player_moveToward_4BE804(w, row, target);
    // Sets bit 0x100000 after the move is issued; Dribble::turn sets the same bit when a human
    // dribbler turns.
    w.players[row].flags |= 0x100000;
}

} // namespace

void Player_walkBackOnside(World& w, int row, Vec3 const& target)
{
    PlayerState& p = w.players[row];
    const int ownEnd = w.teams[teamOf(row)].direction;
    Vec3 q;
    // q is his own position after the onside rule; if that leaves x and z unchanged he is already
    // onside and simply runs to the onside-adjusted target.
    Player_adjustRunTarget(w, row, p.pos, q);
    if (q.x == p.pos.x && q.z == p.pos.z) {
        Vec3 t;
        Player_adjustRunTarget(w, row, target, t);
        Player_moveToward_4BE804(w, row, t);
        return;
    }
    // If the target lies toward his own end from the line, he can go there directly. Otherwise he
    // runs to the line at z = q.z, keeping the target's x only when it is wider than half of
    // |q.z|. For example, with q.z = -400 the half is 200: a target x of 300 is kept, while 100
    // gives way to his current x.
    if (ownEnd == (target.z >= q.z ? 1 : 0)) {
        Motion_setTargetAlt(w, row, target);
    } else {
        const int half = std::abs(q.z >> 1);
        Player_moveToward_4BE804(w, row, Vec3{std::abs(target.x) > half ? target.x : p.pos.x, 0, q.z});
    }
    // He sprints while more than 128 from his target, so a long walk back is covered quickly.
    if (p.targetDist > 128)
        Player_requestSprint(w, row);
}

void Player_humanMoveTarget(World& w, int row, Vec3& out)
{
    PlayerState& p = w.players[row];
    // An AI player gets c = -1 and skips the input, so his steerOffset stays as it was.
    const int c = p.controller - 1;
    if (c >= 0 && c < kControllerCount) {
        const ControllerState& k = w.controllers[c];
        if (k.analogPresent == 1) {
            if (k.analogMagnitude != 0) {
                const Vec3 d = pointAlong({}, 192, k.analogAngle);
                p.steerOffset.x = d.x;
                p.steerOffset.z = d.z;
            } else {
                p.steerOffset.x = p.steerOffset.z = 0;
            }
        } else if (k.dirX == 0 && k.dirZ == 0) {
            // With no stick input the offset decays by 32 per elapsed tick, without crossing zero.
            // For example, x = 100 over two ticks becomes 36, then 0 on the next frame.
            const int step = 32 * w.timing.ticksThisFrame;
            auto toward0 = [step](int32_t& v) { v = v > 0 ? std::max(0, v - step) : std::min(0, v + step); };
            toward0(p.steerOffset.x);
            toward0(p.steerOffset.z);
        } else {
            // Digital input gives plus or minus 192 per axis, so a diagonal reaches (192, 192),
            // farther than the 192 radius of the analog stick.
            p.steerOffset.x = 192 * ((k.dirX > 0) - (k.dirX < 0));
            p.steerOffset.z = 192 * ((k.dirZ > 0) - (k.dirZ < 0));
        }
    }
    out = {p.pos.x + p.steerOffset.x, 0, p.pos.z + p.steerOffset.z};
    Pitch_clampToField(w, out);
}

void Player_supportTarget(World& w, int row, Vec3& out)
{
    PlayerState& p = w.players[row];
    TeamState& t = w.teams[teamOf(row)];
    out = p.pos;
    Formation_attackParticipation(w, p.positionRoutine, row, out, -1, true);
    const int K = keyPlayer(t);
    // A key player within 815 sets the depth of the support spot, so the supporter lines up level
    // with him.
    if (rules::isPlayerRow(K) && Player_cachedDistance(w, row, K) <= 815)
        out.z = w.players[K].pos.z;
    // The sign is the exclusive-or of the role test and direction 1. For example, with direction 1
    // and activeRole >= slotRole the test is false != true, so 432 is added.
    out.z += (p.activeRole < p.slotRole) != (t.direction == 1) ? 432 : -432;
    // The spot is kept at least 144 inside either goal line; for example, halfLength 3000 clamps z
    // to plus or minus 2856.
    const int limit = w.pitch.halfLength - 144;
    out.z = std::clamp(out.z, -limit, limit);
}

void Player_adjustRunTarget(World& w, int row, Vec3 const& in, Vec3& out)
{
    out = in;
    const TeamState& t = w.teams[teamOf(row)];
    const TeamState& o = w.teams[t.opponent & 1];
    const int D = o.offsideLineDefender;
    // The target is returned unchanged when offside rule bit 0x2 is off, at a throw-in, when the
    // opponents have no line defender, or when the target lies in the runner's own half.
    if ((w.options.rules & 0x2) == 0 || w.match.phase == kPhaseThrowIn || !rules::isPlayerRow(D) ||
        inOwnHalf(t.direction, in.z))
        return;
    const int e = w.players[D].pos.z;
    const int f = t.direction == 1 ? 48 : -48;
    // If the last defender stands in the runner's own half, the line is halfway, and the target
    // goes 48 inside the runner's half.
    if (t.direction == 1 ? e >= 0 : e < 0) {
        out.z = f;
        return;
    }
    // G is the goal line at the opposing team's own end; m and b are the distances from it to the
    // defender and to the target.
    const int G = o.direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
    const int m = std::abs(G - e);
    const int b = std::abs(G - in.z);
    const int holder = w.ball.possessor;
    // When the opposing keeper holds the ball, only the defender sets the line.
    const bool keeperHolds = rules::isPlayerRow(holder) && teamOf(holder) != teamOf(row) && w.players[holder].slot == 0;
    if (!keeperHolds) {
        const int c = std::abs(G - w.ball.pos.z);
        if (c < m) {
            // The ball sets the line when it is nearer G than the defender. A target no more than
            // 47 beyond the ball's line is pulled back to the ball's z + f, and one farther back
            // is left as it is.
            if (c - b >= -47)
                out.z = w.ball.pos.z + f;
            return;
        }
    }
    // For example, with G = -3000, a defender at -2000 (m = 1000) and f = 48, a target at -2500 (b
    // = 500) gives m - b = 500 >= -47, so it moves to -1952. A target at -1960 gives -40 and is
    // moved too, while one at -1900 gives -100 and stays.
    if (m - b >= -47)
        out.z = e + f;
}

bool Player_avoidPlayer(World& w, int row, int other, Vec3 const& in, Vec3& out)
{
    out = in;
    if (other == row || !rules::isPlayerRow(other))
        return false;
    const int d = Player_cachedDistance(w, row, other);
    // Team-mates 721 or more away are not avoided, and the target is returned unchanged.
    if (d >= 721)
        return false;
    const PlayerState& p = w.players[row];
    const PlayerState& o = w.players[other];
    // P is the other player's position pushed ahead by his velocity shifted down 13 bits, so the
    // avoidance aims at where he is heading.
    const Vec3 P{o.pos.x + static_cast<int16_t>(o.velocity.x >> 13), 0, o.pos.z + static_cast<int16_t>(o.velocity.z >> 13)};
    const int A = Player_cachedAngle(w, row, other);
    // A target within 655 of P is moved 624 out from P on the far side of the bearing A. This case
    // returns false even though the target changed.
    if (octDist(in, P) <= 655) {
        out = pointAlong(P, 624, A + 512);
        Pitch_clampToField(w, out);
        return false;
    }
    const int L = vecAngle(in.x - p.pos.x, in.z - p.pos.z);
    int N = vecAngle(in.x - P.x, in.z - P.z);
    bool keep = false;
    // Angles run 0..1023 for a full turn. The other player is ignorable when he is more than 655
    // away, slower than 19661, or heading more than 113 off the line of this run; the target is
    // then bent by 114 or 228 around P, or kept where it is.
    const bool ignorable = d > 655 || o.velocity.speed < 19661 || foldedDiff(L, o.velocity.heading) > 113;
    if (ignorable) {
        const int O = (N - L) & 1023;
        const int Q = foldedDiff(A - 512, N);
        if (O > 512) {
            if (O <= 910)
                keep = true;
            else if (Q > 256)
                N -= 228;
            else if (Q <= 113)
                N -= 114;
            else
                keep = true;
        } else if (O > 113) {
            keep = true;
        } else if (Q < 257) {
            if (Q > 113)
                keep = true;
            else
                N += O == 0 ? -114 : 114;
        } else {
            N += O == 0 ? -228 : 228;
        }
    } else {
        // When the other player runs along this path, the run is bent 114 to one side of him, or
        // taken straight away from him at A + 512 when he lies between 399 and 625 of N.
        const int k = (A - N) & 1023;
        if (k >= 1 && k <= 398)
            N -= 114;
        else if (k >= 399 && k <= 625)
            N = A + 512;
        else
            N += 114;
    }
    if (!keep)
        out = pointAlong(P, 624, N);
    const Vec3 unchecked = out;
    // Every avoided target still passes the onside rule and the field clamp.
    Player_adjustRunTarget(w, row, unchecked, out);
    Pitch_clampToField(w, out);
    // True asks the caller to sprint. It is returned when the other player is fast and heading
    // within 114 of the bearing to him, or when the new target is more than 128 away.
    if (o.velocity.speed > 19660 && foldedDiff(A, o.velocity.heading) < 114)
        return true;
    return octDist(p.pos, out) > 128;
}

void Player_offBallRun(World& w, int row)
{
    PlayerState& p = w.players[row];
    TeamState& t = w.teams[teamOf(row)];
    const int ownEnd = t.direction;
    const int L6 = sixthLine(w);
    const bool open = w.match.phase == kPhaseOpenPlay;
    const bool boxRuns = (t.teamFlags & kAttackingSituation) != 0;

    // Sub-steps 1 and 2 continue a planned run, with 2 the sprinted one. When a run ends, both
    // counters are cleared so the next tick plans again from the top.
    if (p.subStep == 1 || p.subStep == 2) {
        const bool calm = !boxRuns && !runnerTest(t) && p.ballDist > 383;
        // A run kind above 3 other than 6 keeps walking back onside, even in busy play, until its
        // timer of 60 runs out.
        if (p.subStep == 2 || calm || (p.runKind > 3 && p.runKind != 6)) {
            Player_walkBackOnside(w, row, Motion_targetVec(w, row));
            bool keep;
            if (p.subStep == 2) {
                const int dir = vecAngle(Motion_targetVec(w, row).x - p.pos.x, Motion_targetVec(w, row).z - p.pos.z);
                if (foldedDiff(dir, p.heading) <= 84)
                    Player_requestSprint(w, row);
                keep = p.ballDist > 384 && p.stateTimer < 36 && !boxRuns && !runnerTest(t);
            } else {
                keep = p.stateTimer < (p.runKind > 3 ? 60 : 36);
            }
            if (keep)
                return;
        }
        p.subStep = 0;
        p.stateTimer = 0;
        return;
    }

    // The base spot B is the support target while bit 0x2000 is set, and otherwise the home slot.
    Vec3 B;
    if ((p.flags & 0x2000) != 0)
        Player_supportTarget(w, row, B);
    else
        B = homeSlotPosition(w, row, true);
    Vec3 T = B;
    const int K = keyPlayer(t);
    const bool keySet = rules::isPlayerRow(K);
    // mode becomes the sub-step at the end: 1 for a jogged run, 2 for a sprinted one.
    int mode = 1;
    bool toDeep = false; // step 5
    bool toEnd = false;  // straight to step 6

    if (open) {
        const int area = w.pitch.boxDepth;
        if (p.runKind == 3 && p.activeRole != 4) {
            mode = 1;
        } else if (boxRuns) {
            // runPoint is a 1-based index into kickPositions. Without one, a random spot on a
            // 16-unit grid is picked inside the box on the player's side, at least 144 from the
            // goal line.
            if (p.runPoint > 0 && p.runPoint <= kTeamPlayers) {
                T = t.kickPositions[p.runPoint - 1];
            } else {
                const uint32_t r1 = Rng_step(w.rng);
                const uint32_t r2 = Rng_step(w.rng);
                // The std::max(1, ...) keeps the modulus nonzero for a narrow box; for example,
                // boxHalfWidth 640 gives x from 0 to 624 in steps of 16.
                int x = static_cast<int>(r1 % static_cast<uint32_t>(std::max(1, w.pitch.boxHalfWidth / 16))) * 16;
                if (p.pos.x < 0)
                    x = -x;
                int z = w.pitch.halfLength - 144 -
                        static_cast<int>(r2 % static_cast<uint32_t>(std::max(1, (area - 144) / 16))) * 16;
                // Direction 1 attacks the negative end, so the depth is negated.
                T = {x, 0, ownEnd == 1 ? -z : z};
            }
            p.flags |= 0x4000;
            Player_requestSprint(w, row);
            mode = 2;
            toDeep = p.runKind > 3;
        } else if (runnerTest(t)) {
            const uint32_t r = Rng_step(w.rng);
            const int z = w.pitch.halfLength - 144 -
                          static_cast<int>(r % static_cast<uint32_t>(std::max(1, (area - 144) / 16))) * 16;
            T = {B.x, 0, ownEnd == 1 ? -z : z};
            p.flags |= 0x4000;
            mode = 2;
            toDeep = p.runKind > 3;
        } else if (p.activeRole != 4 || (p.flags & 0x2000) != 0) {
            const int lz = w.ball.landingPoint.z;
            // When the ball is landing in the opponents' half, the target is pushed 144 beyond the
            // key player toward the goal. Past the sixth line, a player with a run point also
            // takes its x.
            if (keySet && ownEnd != (lz >= 0 ? 1 : 0)) {
                const int Kz = w.players[K].pos.z;
                const bool runPoint = p.runPoint > 0 && p.runPoint <= kTeamPlayers;
                if (ownEnd == 0 && B.z < Kz + 144) {
                    T.z = Kz + 144;
                    if (Kz + 144 >= L6 && runPoint)
                        T.x = t.kickPositions[p.runPoint - 1].x;
                } else if (ownEnd == 1 && B.z >= Kz - 144) {
                    T.z = Kz - 144;
                    if (Kz - 144 < -L6 && runPoint)
                        T.x = t.kickPositions[p.runPoint - 1].x;
                }
                Pitch_clampToField(w, T);
                p.flags |= 0x4000;
            }
            mode = 1;
            toDeep = p.runKind > 3;
        } else if (p.runKind > 3) {
            mode = 1;
            toDeep = p.slotKey == 1;
            toEnd = !toDeep;
        }

        if (!toDeep && !toEnd) {
            const int holder = w.ball.possessor;
            const bool ownKeeperHolds = (w.ball.ballFlags & 0x20) != 0 && rules::isPlayerRow(holder) &&
                                        teamOf(holder) == teamOf(row) && w.players[holder].slot == 0;
            if (!ownKeeperHolds) {
                if (p.runKind >= 0 && p.runKind < 4) {
                    const Vec3 R = supportSpot(t, p.runKind);
                    int dist = 0;
                    // Bit 0x2 is set on the key player only for the length of the search and is
                    // cleared right after it.
                    if (keySet)
                        w.players[K].flags |= 0x2;
                    Team_nearestTargetToPoint(w, R, teamOf(row), p.slotKey, &dist);
                    if (keySet)
                        w.players[K].flags &= ~0x2;
                    // The support spot replaces the target only if no team-mate is within 576 of
                    // it and it lies more than 576 from the current target.
                    if (dist > 576 && octDist(R, T) > 576) {
                        T = R;
                        p.flags |= 0x4000;
                    }
                }
            } else {
                const int bx = w.ball.pos.x;
                const bool side = (p.runKind == 2 && (ownEnd == 1 ? bx < 0 : bx > 0)) ||
                                  (p.runKind == 1 && (ownEnd == 1 ? bx > 0 : bx < 0));
                // While his own keeper holds the ball, a winger on the ball's side drops to 240
                // short of the box line.
                if (side) {
                    if (ownEnd == 1)
                        T = {B.x, 0, w.pitch.boxLine - 240};
                    else
                        T.z = 240 - w.pitch.boxLine;
                }
            }
            toDeep = true;
        }
        // Early in a possession (59 ticks or fewer), a role-2 or slotKey-1 player stays at B until
        // either the target or the ball's landing point passes the sixth line.
        if (toDeep && (p.activeRole == 2 || p.slotKey == 1) && (p.flags & 0x2000) == 0 &&
            w.timing.possessionTicks <= 59) {
            const int lz = w.ball.landingPoint.z;
            if (ownEnd == 0 ? (T.z >= -L6 && lz < L6) : (T.z < L6 && lz >= -L6))
                T = B;
        }
    }

    Vec3 onside;
    Player_adjustRunTarget(w, row, T, onside);
    T = onside;
    Vec3 avoided;
    // A true result from the avoidance sprints him to the alternate target and makes the run a
    // sprinted one.
    if (Player_avoidPlayer(w, row, K, T, avoided)) {
        Player_requestSprint(w, row);
        Motion_setTargetAlt(w, row, avoided);
        mode = 2;
    } else {
        Player_moveToward_4BE804(w, row, T);
        if (keySet) {
            const PlayerState& k = w.players[K];
            const bool keyOwnHalf = inOwnHalf(ownEnd, k.pos.z);
            const PlayerAttr* a = rules::rowAttr(w, K);
            const bool keySprinting = a != nullptr && a->sprintTicks != 0 && (a->attrFlags & 0x40) == 0;
            const bool beyondSixth = ownEnd == 0 ? T.z >= L6 : T.z < -L6;
            // He sprints unless the key player is in his own half, not sprinting, and the target
            // is short of the sixth line. The sprint threshold falls with aiLevel: level 1 gives
            // 384, level 3 gives 0.
            if (!(keyOwnHalf && !keySprinting && !beyondSixth) && p.targetDist > 576 - 192 * t.aiLevel) {
                Player_requestSprint(w, row);
                mode = 2;
            }
        }
    }
    p.subStep = mode;
    // The timer starts at 2 * teamIndex, so team-mates reach the 36 or 60 limits on different
    // ticks.
    p.stateTimer = 2 * p.teamIndex;
}

void State000(World& w, int row)
{
    PlayerState& p = w.players[row];
    const bool open = w.match.phase == kPhaseOpenPlay;
    const bool imminent = (w.match.runFlags & 0x20) != 0;
    // A human who steers in open play moves to 0x004 once holdTicks reaches 0. Outside open play
    // he switches only when run flag 0x20 is set.
    if (isHuman(w, row)) {
        if (humanSteers(w, row)) {
            steerHuman(w, row);
            if (open) {
                if (p.holdTicks == 0)
                    Player_setState(w, row, 0x004, 0, 0, false, false);
                return;
            }
        }
        if (!open && imminent)
            Player_setState(w, row, 0x004, 0, 0, false, true);
        return;
    }
    // An AI player waits out holdTicks. After that he moves to 0x004 in open play or when flag
    // 0x20 is set, and otherwise walks to his attack position.
    if (p.holdTicks != 0)
        return;
    if (open) {
        Player_setState(w, row, 0x004, 0, 0, false, false);
    } else if (imminent) {
        Player_setState(w, row, 0x004, 0, 0, false, true);
    } else {
        Vec3 t = attackPosition(w, row);
        Pitch_clampToField(w, t);
        Player_moveToward_4BE804(w, row, t);
    }
}

void State001(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (humanSteers(w, row))
        steerHuman(w, row);
    // He returns to 0x000 after 40 - 2 * attribute 53 ticks; for example, a rating of 10 gives 20.
    if (p.stateTimer >= 40 - 2 * Player_attr(w, row, 53))
        Player_setState(w, row, 0x000, 0, 0, false, true);
}

} // namespace vd26::sim
