// Open-play positioning (0x002 attacking, 0x003 defending, 0x004 choosing
// and clearing restart zones), falls and stoppage reactions (0x080..0x086)
// and the knock-down a tackle calls on its victim.
#include "sim/ai/player_states_idle.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/ai_positions.hpp"
#include "sim/ai/player_states_outfield.hpp"
#include "sim/ai/team_marking.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/match/fouls.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/formation.hpp"
#include "sim/team/squad.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ai;

namespace {

// Indexed by the injury grade in State080, so grades 3 and 4 both lead to 0x085.
constexpr std::array<int, 5> kNext = {0x081, 0x083, 0x084, 0x085, 0x085};
// State082 picks one of these by a random roll modulo 3 when the dive rule is on.
constexpr std::array<int, 3> kDive = {49, 10, 243};
constexpr std::array<int, 2> kAppeal = {62, 63};

// Rows come in blocks of kTeamPlayers, so a row of exactly kTeamPlayers is the first of team 1.
int teamOf(int row)
{
    return row / kTeamPlayers;
}

TeamState& teamRec(World& w, int row)
{
    return w.teams[teamOf(row)];
}

// Gives the positive goal line when direction is 1 and the negative one otherwise. State003 aims
// halfway between this and the ball.
int ownGoalZ(World const& w, TeamState const& t)
{
    return t.direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
}

bool isHuman(World const& w, int row)
{
    return w.players[row].controller != 0;
}

// Starts from his current position and lets the formation routine fill in the spot.
Vec3 attackPosition(World& w, int row)
{
    Vec3 out = w.players[row].pos;
    Formation_attackParticipation(w, w.players[row].positionRoutine, row, out, -1, true);
    return out;
}

void moveOnside(World& w, int row, Vec3 const& target)
{
    Vec3 t;
    // The target passes through Player_adjustRunTarget before he moves.
    Player_adjustRunTarget(w, row, target, t);
    Player_moveToward_4BE804(w, row, t);
}

// Not more than 432 behind the ball's landing point.
bool nearLanding(World const& w, int row)
{
    const int lz = w.ball.landingPoint.z;
    const int z = w.players[row].pos.z;
    // For direction 1 he qualifies up to and including landing z + 432. For example, landing z 100
    // allows z up to 532. For the other direction he must be strictly above landing z - 432.
    return teamRec(const_cast<World&>(w), row).direction == 1 ? lz + 432 >= z : lz - 432 < z;
}

// Sprinting and not exhausted, as every other sprint test reads it.
bool sprinting(World const& w, int row)
{
    const PlayerAttr* a = rules::rowAttr(w, row);
    // A row with no attribute record never counts as sprinting.
    return a != nullptr && a->sprintTicks != 0 && (a->attrFlags & 0x40) == 0;
}

void stopAt(World& w, int row)
{
    const Vec3 pos = w.players[row].pos;
    // Warps him onto his own position, with no second point.
    Motion_warpTo(w, row, &pos, nullptr);
}

void dropEverything(World& w, int row)
{
    // The pending kick is cleared before the ball is released.
    Kick_clearPending(w, row);
    Ball_releaseFromPossessor(w, row);
}

bool locomotionAgain(World const& w, int row)
{
    // The fall and reaction states use animation flag 0x2 as their signal to return to state
    // 0x000.
    return (w.players[row].animFlags & 0x2) != 0;
}

bool appealsOn(World const& w)
{
    return (w.options.rules & 0x10) != 0;
}

bool isFoulVictim(World const& w, int row)
{
    return w.match.foulVictim == row;
}

void faceReferee(World& w, int row)
{
    // Flag 0x10 is cleared before he turns to face the referee.
    w.players[row].flags &= ~0x10;
    Motion_facePoint(w, row, Referee_posI(w));
}

void clearDesignatedReceivers(World& w)
{
    w.teams[0].designatedReceiver = w.teams[1].designatedReceiver = -1;
}

int injuryGrade(World const& w)
{
    return w.match.foulWord[1];
}

// A player walking into place before a restart holds the restart up until
// he is there: on arrival he stands and no longer counts as walking.
// Within this of his place he counts as there, as restart takers do.
constexpr int kPlaceReached = 16;

void walkIntoPlace(World& w, int row)
{
    PlayerState& p = w.players[row];
    const Vec3 place = attackPosition(w, row);
    // Arrival is measured on x and z only. On the tick he arrives he stands and does not move.
    if (octDistance(place.x - p.pos.x, place.z - p.pos.z) <= kPlaceReached) {
        p.flags &= ~0x80;
        return;
    }
    Player_moveToward_4BE804(w, row, place);
}

} // namespace

void State002(World& w, int row)
{
    PlayerState& p = w.players[row];
    TeamState& t = teamRec(w, row);
    const int phase = w.match.phase;
    // Run flag 0x20 marks a restart about to be taken. Until it is set, kick-off phases only walk
    // him onside to his attacking spot.
    const bool imminent = (w.match.runFlags & 0x20) != 0;
    if (!imminent && (phase == kPhaseKickOff || phase == kPhaseKickOffShow)) {
        moveOnside(w, row, attackPosition(w, row));
        return;
    }
    if (!imminent && phase != kPhaseCorner && phase != kPhaseGoalKick) {
        // Run kinds 0 to 3 and 6 make the off-ball run. Other kinds head for a support point, or
        // for the home slot when flag 0x2000 is clear.
        if (p.runKind < 4 || p.runKind == 6) {
            Player_offBallRun(w, row);
            return;
        }
        Vec3 T;
        if ((p.flags & 0x2000) != 0)
            Player_supportTarget(w, row, T);
        else
            T = homeSlotPosition(w, row, true);
        const int K = keyPlayer(t);
        const bool keySet = rules::isPlayerRow(K);
        if ((w.options.rules & 0x2) != 0) {
            int e = w.pitch.boxLine;
            if (keySet && w.ball.possessor == K) {
                // Under rule bit 0x2 the target's z is held within the box line. The limit widens
                // when the key player has the ball and stands past it toward his attacking end.
                // For example, boxLine 500, direction 1 and key z 600 give f = 744, which matches
                // the direction, so z may reach ±744.
                const int f = w.players[K].pos.z + 288 * (t.direction == 1 ? 1 : 0) - 144;
                if (t.direction == (f >= 0 ? 1 : 0) && std::abs(f) > e)
                    e = std::abs(f);
            }
            T.z = std::clamp(T.z, -e, e);
        }
        Vec3 avoided;
        // Within 383 of the ball, a successful avoid of the key player replaces the target and
        // adds a sprint.
        if (p.ballDist <= 383 && Player_avoidPlayer(w, row, K, T, avoided)) {
            Motion_setTargetAlt(w, row, avoided);
            Player_requestSprint(w, row);
            return;
        }
        // The sprint distance shrinks with AI level: 576 at level 0, 384 at level 1 and 192 at
        // level 2. It applies only while no player holds the ball.
        if (nearLanding(w, row) && p.targetDist > 576 - 192 * t.aiLevel && !rules::isPlayerRow(w.ball.possessor))
            Player_requestSprint(w, row);
        Player_moveToward_4BE804(w, row, T);
        return;
    }
    Vec3 T = attackPosition(w, row);
    // On a goal kick, run kinds 1 and 2 on the side the ball lies move their target z to 240
    // inside the box line, its sign set by direction.
    if (phase == kPhaseGoalKick && p.runKind <= 3) {
        const int bx = w.ball.pos.x;
        const bool side = (p.runKind == 2 && (t.direction == 1 ? bx < 0 : bx > 0)) ||
                          (p.runKind == 1 && (t.direction == 1 ? bx > 0 : bx < 0));
        if (side)
            T.z = t.direction == 1 ? w.pitch.boxLine - 240 : 240 - w.pitch.boxLine;
    }
    moveOnside(w, row, T);
}

void State003(World& w, int row)
{
    PlayerState& p = w.players[row];
    TeamState& t = teamRec(w, row);
    const int phase = w.match.phase;
    // Marking is skipped at kick-offs and goal kicks. It is also skipped while his team's keeper
    // holds the ball in state 0x201, and then this block gives him no target at all.
    if (p.markTarget != 0 && phase != kPhaseKickOff && phase != kPhaseGoalKick && phase != kPhaseKickOffShow) {
        const int keeper = keeperBall(t);
        if (!(rules::isPlayerRow(keeper) && w.players[keeper].stateId == 0x201)) {
            State281(w, row);
            if ((t.teamFlags & kBallGoesBack) != 0)
                Player_requestSprint(w, row);
        }
    } else {
        Player_walkBackOnside(w, row, homeSlotPosition(w, row, true));
    }

    TeamState& o = w.teams[t.opponent & 1];
    const int B = breakawayRunner(o);
    if (B >= 0 && rules::isPlayerRow(B)) {
        p.speedCap = p.runSpeed;
        if (B == mostAdvanced(o) && (p.activeRole == 2 || p.slotKey == 1)) {
            // Mark and cover targets are stored one above the row, so 0 means none.
            const int m = p.markTarget - 1;
            bool markedInBox = false;
            if (rules::isPlayerRow(m)) {
                const Vec3& mp = w.players[m].pos;
                // The marked man counts as covered only when he stands in the penalty area on the
                // half given by his own team's direction.
                const bool attackedHalf = teamRec(w, m).direction == 1 ? mp.z < 0 : mp.z >= 0;
                markedInBox = attackedHalf && Pitch_inPenaltyArea(w, mp);
            }
            if (!markedInBox) {
                if (t.aiLevel != 0)
                    Player_requestSprint(w, row);
                Vec3 meet;
                const PlayerState& b = w.players[B];
                // The intercept uses the average of his run speed and current speed. If there is
                // no solution, he heads for the midpoint between the ball and the point x 0 on his
                // goal line.
                if (Player_solveIntercept(w, p.pos, (p.runSpeed + p.velocity.speed) / 2, w.ball.pos, b.velocity.x,
                                          b.velocity.z, w.pitch.halfWidth, w.pitch.halfLength, meet) < 0)
                    Player_moveToward_4BE804(
                        w, row, Vec3{w.ball.pos.x >> 1, 0, (w.ball.pos.z + ownGoalZ(w, t)) >> 1});
                else
                    Motion_setTargetAlt(w, row, meet);
            }
        }
    } else if (phase == kPhaseOpenPlay) {
        Player_holdOffsideLine_4BCA4C(w, row);
        const int c = p.coverTarget - 1;
        if (rules::isPlayerRow(c)) {
            Vec3 T;
            // In open play without a breakaway, he holds the line and, if he has a cover target,
            // moves to a blend of both targets weighted by mentality.
            Formation_lerpByMentality(w, T, teamOf(row), Motion_targetVec(w, row), Motion_targetVec(w, c));
            Player_moveToward_4BE804(w, row, T);
        }
    }

    // While the ball is not going back, he sprints by the same distance rule as State002. While it
    // is, every player sprints except role 4 players who are not the last defender.
    if ((t.teamFlags & kBallGoesBack) == 0) {
        if (p.targetDist > 576 - 192 * t.aiLevel && nearLanding(w, row))
            Player_requestSprint(w, row);
    } else if (p.activeRole != 4 || row == lastDefender(t)) {
        Player_requestSprint(w, row);
    }
}

void State004(World& w, int row)
{
    PlayerState& p = w.players[row];
    TeamState& t = teamRec(w, row);
    const int phase = w.match.phase;
    // Animation numbers are stored one above the clip. While clip 38 plays, clip 39 is started and
    // nothing else happens this tick.
    if (p.animSeq - 1 == 38) {
        Anim_start(w, row, 39, 0, p.facing);
        return;
    }
    p.speedCap = p.runSpeed;

    if ((w.match.runFlags & 0x20) != 0) {
        // Flag 0x80 marks a player still walking into place. Clearing it lets the restart go ahead
        // without him.
        p.flags |= 0x80;
        const bool keepAway = (w.match.runFlags & 0x2) != 0;
        const Vec3& spot = w.ball.restartSpot;
        bool wait = false;
        switch (phase) {
        case kPhaseKickOff:
            // At kick-off, a player already in the half his direction selects waits only if he is
            // clear of the restart and keep-away is on. Others have 900 ticks to walk back, after
            // which the flag is dropped.
            if (t.direction == (p.pos.z >= 0 ? 1 : 0)) {
                wait = Player_clearOfRestart_4BD05C(w, p.pos) && keepAway;
            } else if (p.stateTimer <= 900) {
                Player_refreshSpeedCap(w, row);
                walkIntoPlace(w, row);
                return;
            } else {
                p.flags &= ~0x80;
            }
            break;
        case kPhaseGoalKick:
        case kPhasePenalty:
        case kPhaseShootoutKick:
            // The 64-bit product tests whether he is on the same z side as the restart spot
            // without overflow.
            wait = int64_t{spot.z} * p.pos.z > 0 && Pitch_inPenaltyArea(w, p.pos);
            break;
        case kPhaseThrowIn:
        case kPhaseCorner:
        case kPhaseFreeKick:
            wait = w.match.restartTeam != teamOf(row) && !Player_clearOfRestart_4BD05C(w, p.pos) && keepAway;
            break;
        default:
            break;
        }
        if (wait) {
            if (p.stateTimer <= 900 && (p.flags & 0x80) != 0) {
                walkIntoPlace(w, row);
                return;
            }
            p.flags &= ~0x80;
        } else {
            // A player with no reason to wait has his timer reset to 0. The 900-tick allowance
            // therefore counts only from when waiting begins.
            p.stateTimer = 0;
            p.flags &= ~0x80;
        }
    }

    Vec3 T = Motion_targetVec(w, row);
    Player_refreshSpeedCap(w, row);
    const bool open = phase == kPhaseOpenPlay;
    if (isHuman(w, row)) {
        // A human player is steered freely except for penalties, shootout kicks and foul
        // stoppages. In those phases this branch gives him no target.
        if (phase != kPhasePenalty && phase != kPhaseShootoutKick && phase != kPhaseFoulStoppage) {
            p.flags |= 0x10 | 0x100000;
            Player_humanMoveTarget(w, row, T);
            if (!open && p.steerOffset.x == 0 && p.steerOffset.z == 0) {
                if ((phase == kPhaseGoalKick || phase == kPhaseFreeKick) && w.match.setPiece[7] != row) {
                    const Vec3 in = T;
                    Player_adjustRunTarget(w, row, in, T);
                }
                if (phase == kPhaseKickOff) {
                    if ((w.match.runFlags & 0x20) != 0)
                        T = attackPosition(w, row);
                    // At kick-off his z is held at least 32 into the half his direction selects: z
                    // ≥ 32 for direction 1, otherwise z ≤ -32.
                    T.z = t.direction == 1 ? std::max(T.z, 32) : std::min(T.z, -32);
                }
            }
            Pitch_clampToField(w, T);
            Player_moveToward_4BE804(w, row, T);
        }
    } else if (phase == kPhaseThrowIn || phase == kPhaseCorner || phase == kPhaseGoalKick ||
               phase == kPhaseFreeKick || phase == 7 || open) {
        const bool inPossession = (t.teamFlags & kInPossession) != 0;
        if (inPossession)
            State002(w, row);
        else
            State003(w, row);
        if (open) {
            p.flags &= ~0x10;
            p.wantedHeading = p.ballAngle;
            // Possessing players with run kinds up to 3 use tighter thresholds, 288 and 144,
            // instead of 480 and 240.
            const bool near = inPossession && p.runKind <= 3;
            const int d = near ? 288 : 480;
            const int c = near ? 144 : 240;
            if ((p.moveResult & 0x1) != 0) {
                if (p.ballDist > 384 && (p.targetDist > c || sprinting(w, row)))
                    p.moveFlags |= 0x4000001;
            } else if (p.targetDist > d && (p.moveResult & 0x2) != 0) {
                p.moveFlags |= 0x4000001;
            }
            // The top 16 bits of the move flags are copied with an unsigned shift, so the sign bit
            // does not spread.
            p.moveFlagsHigh = static_cast<int32_t>(static_cast<uint32_t>(p.moveFlags) >> 16);
        }
    } else {
        Player_moveToward_4BE804(w, row, attackPosition(w, row));
    }
    // In period kind 3 a further move toward the clamped attacking spot is issued after all the
    // others.
    if (w.match.periodKind == 3) {
        Vec3 shootout = attackPosition(w, row);
        Pitch_clampToField(w, shootout);
        Player_moveToward_4BE804(w, row, shootout);
    }
}

void State080(World& w, int row)
{
    PlayerState& p = w.players[row];
    // An airborne player is first warped onto his own position.
    if (p.pos.y != 0)
        stopAt(w, row);
    dropEverything(w, row);
    Player_clearTeamRefs_4BE6D0(w, row);
    p.flags |= 0x1;
    Anim_start(w, row, p.stateArg1, 0, p.stateArg2);
    const int g = injuryGrade(w);
    // A grade beyond the table keeps him down; his clip restarts each tick.
    if (g >= 0 && g <= 4)
        Player_setState(w, row, kNext[g], p.stateArg1, p.stateArg2, false, false);
}

void State081(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (p.subStep == 0) {
        dropEverything(w, row);
        Player_clearTeamRefs_4BE6D0(w, row);
        Anim_start(w, row, p.stateArg1, 0, p.stateArg2);
        p.subStep = 1;
        return;
    }
    // He stays down while skill direction 11 is set.
    if (p.skillDir == 11)
        return;
    stopAt(w, row);
    Player_setState(w, row, 0x000, 0, 0, false, false);
}

void State082(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (p.subStep != 0) {
        if (!locomotionAgain(w, row))
            return;
        stopAt(w, row);
        Player_setState(w, row, 0x000, 0, 0, false, false);
        return;
    }
    dropEverything(w, row);
    TeamState& t = teamRec(w, row);
    const int T = ballChaser(w.teams[t.opponent & 1]);
    const bool tacklerSet = rules::isPlayerRow(T);
    // Under the dive rule he plays a random fall clip and no foul is judged.
    const bool dive = (w.options.rules & 0x200) != 0;
    if (dive) {
        const uint32_t r = Rng_step(w.rng);
        Anim_start(w, row, kDive[r % 3], 0, p.heading);
    } else {
        bool foul = false;
        // A tackler of "nobody" gives no foul and no draws.
        if (w.match.phase == kPhaseOpenPlay && tacklerSet) {
            const OctDist d = Math_vecTo(w.players[T].pos, p.pos);
            const int P = d.dist;
            // Near either goal, within 863 of the goal line and 1056 of the centre, the mask is 7,
            // so a foul needs three zero bits: 1 in 8. Elsewhere it needs one zero bit: 1 in 2.
            // Rule bit 0x800 makes every open-play fall a foul.
            const int m = std::abs(p.pos.z) >= w.pitch.halfLength - 863 && std::abs(p.pos.x) < 1056 ? 7 : 1;
            if ((w.options.rules & 0x800) != 0) {
                foul = true;
            } else if (P < 144) {
                bool passed = true;
                const bool clean = Player_isState100Kind0(w, T) || Player_isState100Kind1(w, T) ||
                                   Player_isState100Kind2(w, T);
                if (!clean) {
                    const uint32_t r = Rng_step(w.rng);
                    // At distance 0 the modulo has no divisor: the roll passes,
                    // as it does for every distance up to 48.
                    passed = P == 0 || static_cast<int>(r % static_cast<uint32_t>(P)) < 48;
                }
                if (passed) {
                    const uint32_t r = Rng_step(w.rng);
                    foul = (static_cast<uint32_t>(m) & r) == 0;
                }
            }
        }
        if (foul) {
            const uint32_t r = Rng_step(w.rng);
            // Fifteen rolls in sixteen give a plain foul and one gives a serious one. The event
            // goes to the victim's team.
            Rules_registerFoul(w, (r & 15) != 0 ? kFoulPlain : kFoulSerious, T, row, &p.pos, 0);
            Match_dispatchEvent(w, kMatchEventFoul, teamOf(row));
        }
        Anim_start(w, row, 10, 0, p.heading);
    }
    clearDesignatedReceivers(w);
    p.stateTimer = 0;
    p.subStep = 1;
}

void State083(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (p.subStep == 0)
        p.subStep = 1;
    if (!locomotionAgain(w, row))
        return;
    if (w.match.phase == kPhaseFoulStoppage) {
        // In a foul stoppage he also clears flag 0x10, stands still and faces the referee before
        // returning to state 0x000.
        p.flags &= ~(0x1 | 0x10);
        Player_moveToward_4BE804(w, row, p.pos);
        Motion_facePoint(w, row, Referee_posI(w));
    } else {
        p.flags &= ~0x1;
    }
    Player_setState(w, row, 0x000, 0, 0, false, false);
}

void State084(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (p.subStep == 0)
        p.subStep = 1;
    if (p.subStep == 1) {
        stopAt(w, row);
        // Step 1 keeps him still for 120 ticks.
        if (p.stateTimer <= 119)
            return;
        p.subStep = 2;
    }
    const bool victim = isFoulVictim(w, row) && appealsOn(w);
    if (p.subStep == 2) {
        if (victim)
            faceReferee(w, row);
        p.subStep = 3;
    }
    if (p.subStep == 3) {
        // An appealing victim waits, while the ball is beyond 320 and mode is not 1, until
        // appealAnim reports his turn has settled.
        if (victim && p.ballDist > 320 && w.options.mode != 1 && !appealAnim(w, row))
            return;
        p.subStep = 4;
    }
    if (!locomotionAgain(w, row))
        return;
    p.flags &= ~0x1;
    Player_setState(w, row, 0x000, 0, 0, false, false);
}

void State085(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = teamOf(row);
    TeamState& t = w.teams[team];
    if (p.subStep == 0) {
        // A substitute is looked for only when the team has no human controllers or is under
        // computer control. 255 means none was found.
        if (t.humanControllers == 0 || t.cpuControl != 0) {
            const int in = Squad_pickInjurySub_49FA00(w, team, p.teamIndex, 0);
            if (in != 255) {
                Squad_substitute_49F03C(w, team, p.squadIndex, in);
                Squad_applyLineup_49F140(w, team);
            }
        }
        p.subStep = 1;
        p.stateTimer = 0;
    }
    const bool victim = isFoulVictim(w, row) && appealsOn(w);
    if (p.subStep == 1) {
        // Waits while sequence trigger 27 is busy. Clip 451 is chosen for falls that used clips
        // 16, 17, 18, 30, 47 or 55, and 37 otherwise, unless his fall clip is still playing.
        if (SeqTrigger_busy(w, 27))
            return;
        if (p.animSeq - 1 != p.stateArg1) {
            const int a = p.stateArg1;
            const bool special = a == 16 || a == 17 || a == 18 || a == 30 || a == 47 || a == 55;
            Anim_start(w, row, special ? 451 : 37, 0, p.facing);
        }
        p.subStep = 2;
        p.stateTimer = 0;
        return;
    }
    if (p.subStep == 2) {
        // After 300 ticks down, clip 39 starts.
        if (p.stateTimer < 300)
            return;
        Anim_start(w, row, 39, 0, p.facing);
        p.subStep = 3;
        return;
    }
    if (p.subStep == 3) {
        if (victim)
            faceReferee(w, row);
        if (p.skillDir == 11)
            return;
        p.subStep = 4;
    }
    if (p.subStep == 4) {
        // Unlike State084, the appeal here does not depend on the options mode.
        if (victim && p.ballDist > 320 && !appealAnim(w, row))
            return;
        p.subStep = 5;
    }
    if (!locomotionAgain(w, row))
        return;
    p.flags &= ~0x1;
    if (w.match.phase == kPhaseFoulStoppage) {
        Player_moveToward_4BE804(w, row, p.pos);
        Motion_facePoint(w, row, Referee_posI(w));
    }
    Player_setState(w, row, 0x000, 0, 0, false, false);
}

void State086(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (p.subStep == 0) {
        dropEverything(w, row);
        // Above speed 19660 the clip follows his heading; otherwise it follows his facing.
        Anim_start(w, row, 115, 0, p.velocity.speed > 19660 ? p.heading : p.facing);
        clearDesignatedReceivers(w);
        p.subStep = 1;
        return;
    }
    if (locomotionAgain(w, row))
        Player_setState(w, row, 0x000, 0, 0, false, false);
}

bool appealAnim(World& w, int row)
{
    // Returns false until his turn has settled. After that it returns true whether or not a clip
    // was started.
    if (!Motion_turnSettled(w, row))
        return false;
    const uint32_t r = Rng_step(w.rng);
    const int clip = kAppeal[r & 1];
    if (Anim_clipUnavailable(w, clip))
        Anim_start(w, row, clip, 0, w.players[row].facing);
    return true;
}

int Player_knockAngle_534090(World& w, int row, int other, int height)
{
    const PlayerState& a = w.players[row];
    const PlayerState& b = w.players[other];
    // Above height 57 and at distinct positions, the cached pair angle is used. Otherwise the
    // other player's heading is used, the same rule as the victim's facing in knockDown_53547C.
    if (height > 57 && (a.pos.x != b.pos.x || a.pos.z != b.pos.z))
        return Player_cachedAngle(w, row, other);
    return b.heading;
}

void knockDown_53547C(World& w, int t, int v, Vec3 const& C)
{
    if (w.match.phase != kPhaseOpenPlay || !rules::isPlayerRow(t) || !rules::isPlayerRow(v))
        return;
    PlayerState& victim = w.players[v];
    // The hold is set before any range check. For example, attribute 53 at 10 gives 70 - 30 = 40
    // ticks.
    victim.holdTicks = 70 - 3 * Player_attr(w, v, 53);

    TeamState& vt = teamRec(w, v);
    const bool holds = w.ball.possessor == v;
    // G marks his team's keeper holding the ball with flag 0x20 set, or in 0x300 straight after
    // 0x201. G skips the distance check and the clean-tackle roll.
    const bool G = keeperBall(vt) == v && holds &&
                   ((w.ball.ballFlags & 0x20) != 0 || (victim.stateId == 0x300 && victim.prevStateId == 0x201));
    if (!G && octDist(victim.pos, C) > 80)
        return;

    // The tackler's state data selects the tackle record. Each word is read as four little-endian
    // bytes.
    const int row = w.players[t].stateData;
    auto byte = [&](int offset) { return Tackle_u8(w, row, offset); };
    auto word = [&](int offset) {
        return static_cast<int32_t>(static_cast<uint32_t>(byte(offset)) | static_cast<uint32_t>(byte(offset + 1)) << 8 |
                                    static_cast<uint32_t>(byte(offset + 2)) << 16 |
                                    static_cast<uint32_t>(byte(offset + 3)) << 24);
    };

    const int r1 = static_cast<int>(Rng_step(w.rng) % 100);
    if (!G && r1 < byte(30))
        return; // a clean tackle
    // Rolls below the clean share plus the next share, summed in 8 bits, use the second word and
    // can never be hard.
    const bool U = r1 < static_cast<uint8_t>(byte(30) + byte(29));
    const int W = U ? word(4) : word(0);
    // A word of -1 means no knock-down.
    if (W == -1)
        return;

    const PlayerState& tackler = w.players[t];
    int next = 0x081;
    bool hard = false;
    // Only a victim whose slot is nonzero can get a hard foul, which sends him to 0x080 instead of
    // 0x081.
    if (victim.slot != 0) {
        const int r2 = static_cast<int>(Rng_step(w.rng) % 100);
        hard = r2 < (U ? 0 : byte(31));
        if (hard)
            next = 0x080;
    }

    // Both pair angles are refreshed whichever facing is taken.
    const int pairAngle = Player_cachedAngle(w, t, v);
    Player_cachedAngle(w, v, t);
    const bool sameSpot = tackler.pos.x == victim.pos.x && tackler.pos.z == victim.pos.z;
    const int facing = Tackle_height_4D22C4(w, row) <= 57 || sameSpot ? victim.heading : pairAngle;

    const int r3 = static_cast<int>(Rng_step(w.rng) % 100);
    const uint8_t e = static_cast<uint8_t>(byte(32));
    const uint8_t f = static_cast<uint8_t>(e + byte(33));
    const uint8_t R = static_cast<uint8_t>(f + byte(34));
    const uint8_t S = static_cast<uint8_t>(R + byte(35));
    const uint8_t Up = static_cast<uint8_t>(S + byte(36));
    const bool keeperTackler = tackler.slot == 0;
    int kind;
    // The kind comes from running 8-bit totals of bytes 32 to 36. For example, shares 10, 20, 30,
    // 20, 10 give thresholds 10, 30, 60, 80, 90. Rolls 5, 20, 45, 70, 85 and 95 then give kinds 0,
    // 1, 2, 5, 4 and 6. With a keeperTackler, kinds 2, 4 and 5 become 6.
    if (r3 < f)
        kind = r3 < e ? 0 : 1;
    else if (r3 < R)
        kind = keeperTackler ? 6 : 2;
    else if (r3 < S)
        kind = keeperTackler ? 6 : 5;
    else if (r3 >= Up)
        kind = 6;
    else
        kind = keeperTackler ? 6 : 4;
    // When G holds, the kind is forced to 4 (6 for a keeperTackler) and the foul is never hard.
    if (G) {
        kind = keeperTackler ? 6 : 4;
        hard = false;
    }

    Rules_registerFoul(w, kind, t, v, &victim.pos, hard ? 1 : 0);
    Player_setState(w, v, next, W, facing, false, false);
    const int offender = w.match.foulOffender;
    // The foul event goes to the offender's opponents, and only when the recorded victim is this
    // player.
    if (rules::isPlayerRow(offender) && w.match.foulVictim == v)
        Match_dispatchEvent(w, kMatchEventFoul, w.teams[teamOf(offender)].opponent & 1);
}

} // namespace vd26::sim
