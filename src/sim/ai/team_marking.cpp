// The press (0x280) and man-marking (0x281) with the scores behind them:
// line depth, engage threshold, tackle odds, zone style, defend line and the
// jockey point.
#include "sim/ai/team_marking.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/ai_positions.hpp"
#include "sim/ai/player_states_outfield.hpp"
#include "sim/ai/team_ai.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/formation.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ai;

namespace {

// Rows of the goalkeeper and marking table, by AI level 0, 1, 2.
constexpr std::array<int, 3> kLineDepthBase = {448, 320, 240};
// Chances out of 32, matched against the low five bits of one RNG step in Mark_rollTackle. Level 0
// can never pass (x < 0 is false), and level 2 always passes.
constexpr std::array<int, 3> kTackleRollOdds = {0, 12, 32};
// Possession ticks that must pass before Mark_tackleOdds gives anything but 0. Level 2 has no
// wait.
constexpr std::array<int, 3> kTackleWait = {45, 20, 0};
// Depth ahead of the line T, in Mark_jockeyTarget's team-relative frame, that gives H = T +
// margin. A ball between T and H pulls the jockey point back.
constexpr std::array<int, 3> kJockeyMargin = {288, 224, 128};
// Mark_engageScore returns 0 once slowPossessionTicks exceeds idleLimit. The -50 term is avoided
// only when both idleBound and possessionBound hold. lineOffset widens the behind-the-line test.
struct EngageRow {
    int idleLimit;
    int idleBound;
    int possessionBound;
    int lineOffset;
};
// Limits shrink with level, so higher levels stop returning the 0 score sooner and take the -50
// sooner.
constexpr std::array<EngageRow, 3> kEngage = {{{180, 120, 480, 480}, {120, 80, 120, 320}, {60, 0, 60, 160}}};
// Base engage score by level (rows) and pitch region 0..4 (columns). Engagement happens when odds
// >= score, so the lower rows make engaging easier.
constexpr int kZoneBase[3][5] = {{150, 200, 220, 250, 250}, {80, 130, 150, 180, 180}, {30, 80, 100, 130, 130}};
// By sector 1..8.
constexpr std::array<int, 8> kAngleFactor = {16384, 32768, 65536, 98304, 98304, 65536, 52428, 49152};
// Both counters must be below these for the push-up case in Mark_jockeyTarget.
struct PushUp {
    int idle;
    int possession;
};
// For example, at level 1 the push-up applies only while slowPossessionTicks < 180 and
// possessionTicks < 480.
constexpr std::array<PushUp, 3> kPushUp = {{{300, 1500}, {180, 480}, {60, 180}}};
// Marking style by zone (own third, own-side sixth, forward sixth,
// attacking third) and mentality.
constexpr int kZoneRows[4][5] = {{0, 1, 3, 3, 3}, {1, 2, 3, 2, 1}, {1, 2, 2, 1, 1}, {0, 0, 0, 0, 0}};
// Indexed by the clamped attribute 0..19 and subtracted in Mark_engageScore. Values rise with the
// index, so a higher rating lowers the score. Indices 16..19 share the same value.
constexpr std::array<int, 20> k590720 = {-11, -9, -8, -6, -4, -3, -1, 0, 3, 5, 7, 8, 10, 13, 15, 17, 20, 20, 20, 20};

// Every per-level table has three rows, so each lookup goes through this clamp to stay in range.
int level3(int v)
{
    return std::clamp(v, 0, 2);
}

// Player rows are grouped kTeamPlayers per team, so the quotient is the team index.
int teamOf(int row)
{
    return row / kTeamPlayers;
}

TeamState& teamRec(World& w, int row)
{
    return w.teams[teamOf(row)];
}

// Maps z into a frame where the team's own goal is at -halfLength and larger means further
// forward. It is its own inverse, so the same call converts back.
int fwd(TeamState const& t, int z)
{
    return t.direction == 1 ? -z : z;
}

int ownGoalZ(World const& w, TeamState const& t)
{
    return t.direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
}

// z == 0 counts as own half only for direction 1.
bool inOwnHalfOf(TeamState const& t, int z)
{
    return t.direction == 1 ? z >= 0 : z < 0;
}

// Beyond length/6 from the centre, on the own-goal side, is the third nearest the team's own goal.
bool inOwnThird(World const& w, TeamState const& t, int z)
{
    const int sixth = w.pitch.length / 6;
    return t.direction == 1 ? z >= sixth : z < -sixth;
}

// Angle of the vector from the team's own goal centre (x = 0) to the ball.
int goalAngle(World const& w, TeamState const& t)
{
    return vecAngle(w.ball.pos.x, w.ball.pos.z - ownGoalZ(w, t));
}

// The angle tolerance grows with distance d. For example, d = 320 gives 320/16 + 85 = 105. The cap
// of 171 starts at d = 1392, where the formula would give 172.
bool onGoalLine(int u, int d)
{
    return u < (d < 1392 ? d / 16 + 85 : 171);
}

Vec3 ballTowardGoal(World const& w, int d, int g)
{
    return pointAlong(w.ball.pos, d, g + 512);
}

// moveFlagsHigh must mirror the top 16 bits of moveFlags, so every flag set in this file goes
// through here.
void setMoveFlag(PlayerState& p, int bit)
{
    p.moveFlags |= bit;
    p.moveFlagsHigh = static_cast<int32_t>(static_cast<uint32_t>(p.moveFlags) >> 16);
}

} // namespace

// How far the defensive line sits behind the possessor. It is a per-level base, reduced by 64 for
// every full 128 ticks of possession, and never below 64.
int lineDepth(World const& w, int level, int possessor)
{
    const int a = level3(level);
    // For example, possessionTicks = 300 gives c = 2 * 64 = 128. At level 1 that makes the
    // loose-ball depth 320 - 128 = 192.
    const int c = (w.timing.possessionTicks / 128) * 64;
    if (!rules::isPlayerRow(possessor))
        return std::max(kLineDepthBase[a] - c, 64);
    const PlayerState& b = w.players[possessor];
    if (inOwnHalfOf(w.teams[teamOf(possessor)], b.pos.z))
        return std::max(kLineDepthBase[a] - c, 64);
    // A possessor inside a penalty area forces the minimum depth regardless of level.
    if (Pitch_inPenaltyArea(w, b.pos))
        return 64;
    if (a == 2)
        return std::max(kLineDepthBase[2] - c, 64);
    // Levels 0 and 1 halve the base and shrink further as the possessor nears either end. For
    // example, level 0 with the possessor at |z| = 800 and c = 0 gives 224 - 50 = 174.
    return std::max(kLineDepthBase[a] / 2 - (std::abs(b.pos.z) >> (4 - a)) - c, 64);
}

// Consumes one RNG step on every call, whatever the result, so each extra call shifts all later
// draws.
bool Mark_rollTackle(World& w, int row)
{
    const uint32_t r = Rng_step(w.rng);
    return static_cast<int>(r & 0x1F) < kTackleRollOdds[level3(teamRec(w, row).aiLevel)];
}

// Threshold that State280 compares against Mark_tackleOdds. Lower values make pressing easier. An
// idle spell past idleLimit returns 0, so any non-negative odds engage.
int Mark_engageScore(World& w, int row, Vec3 const& point, int level)
{
    const int b = level3(level);
    const EngageRow& e = kEngage[b];
    const int idle = w.timing.slowPossessionTicks;
    if (idle > e.idleLimit)
        return 0;
    const int f = idle <= e.idleBound && w.timing.possessionTicks <= e.possessionBound ? 0 : -50;
    const TeamState& t = teamRec(w, row);
    const int sixth = w.pitch.length / 6;
    const bool pastBox = std::abs(point.z) > w.pitch.boxLine;
    int region;
    // Regions 0 and 4 lie beyond the box line at the team's own and far ends respectively, 1 and 3
    // lie between the sixth line and the box, and 2 is the middle. The mapping is mirrored for
    // direction 1.
    if (t.direction == 0)
        region = point.z < -sixth ? (pastBox ? 0 : 1) : point.z < sixth ? 2 : (pastBox ? 4 : 3);
    else
        region = point.z < -sixth ? (pastBox ? 4 : 3) : point.z < sixth ? 2 : (pastBox ? 0 : 1);
    const PlayerState& p = w.players[row];
    const int rating = std::clamp(Player_attr(w, row, 48), 0, 19);
    // For example, level 1, region 2, mentality 2, rating 10 and no idle penalty give 0 + 150 + 32
    // - 10 - 32 = 140.
    int score = f + kZoneBase[b][region] + 16 * t.mentality - k590720[rating] - 32;
    // True when the point lies deeper toward the team's own goal than defendLineZ by more than
    // lineOffset. The 80 reduction then favours engaging.
    const bool behindLine =
        t.direction == 0 ? point.z < p.defendLineZ - e.lineOffset : point.z >= p.defendLineZ + e.lineOffset;
    if (behindLine)
        score -= 80;
    return score;
}

// Zones run 0 = own third, 1 = rest of own half, 2 = opposing half up to the sixth line, 3 =
// attacking third. The mentality column is clamped to 0..4. State281 uses the result to pick its
// marking distance.
int Mark_zoneValue(World& w, int row, int mentality)
{
    const int z = w.players[row].pos.z;
    const int sixth = w.pitch.length / 6;
    int zone;
    if (teamRec(w, row).direction == 0)
        zone = z < -sixth ? 0 : z < 0 ? 1 : z < sixth ? 2 : 3;
    else
        zone = z > sixth ? 0 : z >= 0 ? 1 : z > -sixth ? 2 : 3;
    return kZoneRows[zone][std::clamp(mentality, 0, 4)];
}

// Larger values favour a challenge. It is 0 with no possessor, for the two excluded possessor
// states, and before the level's wait. A marker within 32 of the ball gets a flat 200.
int Mark_tackleOdds(World& w, int row, int possessor, int c)
{
    if (!rules::isPlayerRow(possessor))
        return 0;
    if (Player_isState100Kind0(w, possessor) || Player_isState100Kind1(w, possessor))
        return 0;
    if (w.timing.possessionTicks < kTackleWait[level3(teamRec(w, row).aiLevel)])
        return 0;
    const PlayerState& p = w.players[row];
    const PlayerState& b = w.players[possessor];
    const int f = p.ballDist;
    if (f < 32)
        return 200;
    const int h = b.ballDist;
    // The marker is at least as close to the ball as the possessor. For example, f = 40 and h = 60
    // give 13 * 8 = 104, plus 100 inside claim range. The gap must exceed 7 to be positive.
    if (f <= h)
        return (h - f - 7) * 8 + (f < Player_claimRange(w, row) ? 100 : 0);
    // m is used as kAngleFactor[m - 1], so it must fall in 1..8 after the zero case returns 50.
    const int m = foldedDiff(p.ballAngle, b.ballAngle) >> 6;
    if (m == 0)
        return 50;
    int r;
    // If either player is slow, the score uses their relative velocity and rewards a nearly
    // stopped possessor. Otherwise it uses how far the possessor's heading is from the marker's
    // approach angle.
    if (p.velocity.speed < 98305 || b.velocity.speed < 229377) {
        const int dv = octLen(p.velocity.x - b.velocity.x, p.velocity.z - b.velocity.z);
        r = h / 2 + std::max(0, 50 - (dv >> 14)) + (b.velocity.speed < 19660 ? 30 : 0);
    } else {
        r = h / 2 + std::max(0, 50 - (foldedDiff(p.ballAngle + 512, b.velocity.heading) >> 3));
    }
    // c between 160 and 448 removes up to 72. The factor is 16.16 fixed point and the result is
    // rounded. For example, factor 65536, r = 100 and c = 200 give 100 - 10 + 70 = 160.
    const int64_t v = int64_t{kAngleFactor[m - 1]} * (r - (std::clamp(c - 160, 0, 288) >> 2) + 70);
    return static_cast<int>((v + 0x8000) >> 16);
}

// Sets defendLineZ by working in the fwd frame and then converting back: the possessor's (or
// ball's) forward z minus lineDepth.
void Mark_setDefendLine(World& w, int row, int possessor, int level, int c)
{
    PlayerState& p = w.players[row];
    const TeamState& t = teamRec(w, row);
    const int sixth = w.pitch.length / 6;
    const int b = level3(level);
    const int possZ = rules::isPlayerRow(possessor) ? w.players[possessor].pos.z : w.ball.pos.z;
    int m = fwd(t, possZ) - lineDepth(w, b, possessor);
    // Role 2 or slot key 1 never steps above -sixth.
    if (p.activeRole == 2 || p.slotKey == 1)
        m = std::min(m, -sixth);
    // When the possessor is deep in their own third, levels 0 and 1 hold the line no higher than
    // halfway and the player's home slot.
    if (rules::isPlayerRow(possessor) && inOwnThird(w, w.teams[teamOf(possessor)], possZ) && b != 2) {
        const int target = fwd(t, homeSlotPosition(w, row, false).z);
        m = std::min(target, std::min(m, 0));
    }
    const int own = fwd(t, p.pos.z);
    // A player near the goal-to-ball line, with tolerance from onGoalLine using c as distance,
    // does not drop behind where they already stand.
    if (m < own && onGoalLine(foldedDiff(p.ballAngle, goalAngle(w, t)), c))
        m = own;
    // Keeps the line at least 288 inside either end.
    m = std::clamp(m, 288 - w.pitch.halfLength, w.pitch.halfLength - 288);
    p.defendLineZ = fwd(t, m);
}

// Updates defendLineZ and writes a movement point to out. Jockey points return false. The
// intercept path returns true only when out is more than 64 away, which State280 treats as a
// reason to sprint.
bool Mark_jockeyTarget(World& w, int row, int possessor, Vec3& out, int g, int d, bool engage)
{
    PlayerState& p = w.players[row];
    const TeamState& t = teamRec(w, row);
    const int sixth = w.pitch.length / 6;
    const int level = level3(t.aiLevel);
    const Vec3& ball = w.ball.pos;
    const bool hasPossessor = rules::isPlayerRow(possessor);
    const PlayerState& b = w.players[hasPossessor ? possessor : row];
    const int possZ = hasPossessor ? b.pos.z : ball.z;

    int L = fwd(t, p.defendLineZ);
    const int l = fwd(t, ball.z);
    const int own = fwd(t, p.pos.z);
    // The possessor is inside this team's own third at a goal angle between 172 and 340 either
    // side.
    const bool wide = std::abs(g) >= 172 && std::abs(g) <= 340 && fwd(t, possZ) < -sixth;
    const int u = foldedDiff(p.ballAngle, g);
    int v = lineDepth(w, level, possessor);
    int T;
    if (wide) {
        v = std::min(v + 64, d);
        T = own;
    } else {
        const bool onLine = onGoalLine(u, d);
        const int diff = l - v;
        // On the goal line, a player more than 448 from the ball drops the line to ball minus
        // depth if needed. The line is never behind the player.
        if (onLine) {
            if (l < L + v && p.ballDist > 448)
                L = diff;
            L = std::max(L, own);
        }
        // The ball is further forward than line plus depth, so the depth is applied from the ball,
        // with role, level and push-up exceptions.
        if (L + v < l) {
            const bool possOutsideThird = !hasPossessor || !inOwnThird(w, w.teams[teamOf(possessor)], possZ);
            if ((p.activeRole == 2 || p.slotKey == 1) && -sixth < diff) {
                T = -sixth;
            } else if (level == 2 || possOutsideThird) {
                T = diff;
            } else if (w.timing.slowPossessionTicks < kPushUp[level].idle &&
                       w.timing.possessionTicks < kPushUp[level].possession) {
                int f = std::min(fwd(t, homeSlotPosition(w, row, false).z), 0);
                if (onLine)
                    f = std::max(f, own);
                T = std::min(f, diff);
            } else {
                T = diff;
            }
        } else {
            T = L;
        }
    }
    T = std::clamp(T, 288 - w.pitch.halfLength, w.pitch.halfLength - 288);
    p.defendLineZ = fwd(t, T);

    const bool possOwnHalf = hasPossessor && inOwnHalfOf(w.teams[teamOf(possessor)], possZ);
    const bool possInBox = hasPossessor && Pitch_inPenaltyArea(w, b.pos);
    bool intercept = true;
    // Jockeying is chosen only when not engaging, with the ball at or ahead of T, and the
    // possessor either in their own half or outside a box. Otherwise the code falls through to the
    // intercept path.
    if (!engage && l >= T && (possOwnHalf || !possInBox)) {
        intercept = false;
        const int H = T + kJockeyMargin[level];
        // Inside the margin band with the ball farther than 160, a moving possessor well off the
        // marker's ball angle switches back to intercepting.
        if (l <= H && d > 160) {
            if (hasPossessor && b.velocity.speed > 19660 && u > 85) {
                intercept = true;
            } else if (wide) {
                out = ballTowardGoal(w, v, g);
                return false;
            } else {
                // Backs off by half the remaining margin. For example, H - l = 100 moves T back
                // 50.
                T -= (H - l) / 2;
            }
        } else if (wide) {
            out = ballTowardGoal(w, v, g);
            return false;
        } else if (l < H) {
            T -= (H - l) / 2;
        }
        if (!intercept) {
            // The goal-centre-to-ball line at depth T; on the goal line itself
            // the ball's x (no division by zero).
            const int goalZ = ownGoalZ(w, t);
            const int z = fwd(t, T);
            const int span = goalZ - ball.z;
            const int x = span == 0 ? ball.x : static_cast<int>(int64_t{ball.x} * (goalZ - z) / span);
            out = {x, 0, z};
            return false;
        }
    }

    // Inside the team's own half and a penalty area, the player holds a point 96 from the ball
    // instead of chasing.
    if (inOwnHalfOf(t, p.pos.z) && Pitch_inPenaltyArea(w, p.pos)) {
        out = ballTowardGoal(w, 96, g);
    } else {
        int speed;
        // Approach speed is runSpeed minus 1.0 in 16.16 when nearly still. Otherwise it is minus
        // 0.5 plus a penalty from the heading-to-ball mismatch, with a floor of 0.
        if (p.velocity.speed <= 19660)
            speed = p.runSpeed - 0x10000;
        else
            speed = p.runSpeed - (0x8000 | ((foldedDiff(p.velocity.heading, p.ballAngle) * 512 + 0x8000) >> 16));
        const int vx = hasPossessor ? b.velocity.x : w.ball.velocity.x;
        const int vz = hasPossessor ? b.velocity.z : w.ball.velocity.z;
        // If no meeting point is found, the fallback aims at the ball plus a small lead from its
        // velocity.
        if (Player_solveIntercept(w, p.pos, std::max(speed, 0), ball, vx, vz, w.pitch.halfWidth, w.pitch.halfLength,
                                  out) < 0)
            out = {ball.x + (w.ball.velocity.x >> 11), ball.y, ball.z + (w.ball.velocity.z >> 11)};
    }
    return octDist(p.pos, out) > 64;
}

// Pressing state. Only the key player, ball chaser or goal-side player keeps it; others reset. The
// first AI tick sets the defend line and returns, and later ticks decide between tackling,
// sprinting and jockeying.
void State280(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int team = teamOf(row);
    TeamState& t = w.teams[team];
    // The & 1 keeps the opponent index within the two teams.
    TeamState& O = w.teams[t.opponent & 1];
    if (w.match.phase != kPhaseOpenPlay ||
        (row != keyPlayer(t) && row != ballChaser(t) && row != goalSidePlayer(t))) {
        Player_dropBallAndReset(w, row);
        return;
    }
    if (Motion_facingBall(w, row))
        setMoveFlag(p, 0x20000);
    if (p.controller != 0) {
        p.flags |= 0x100010;
        setMoveFlag(p, 0x20000);
        Vec3 target;
        Player_humanMoveTarget(w, row, target);
        Player_moveToward_4BE804(w, row, target);
        return;
    }
    if (p.holdTicks != 0)
        return;

    const int g = goalAngle(w, t);
    const int K = keyPlayer(t);
    const bool keySet = rules::isPlayerRow(K);
    // With no key player, 512 exceeds both the support (56) and sprint (85) angle tests.
    const int B = keySet ? foldedDiff(w.players[K].ballAngle, g) : 512;
    const int possessor = rules::isPlayerRow(w.ball.possessor) ? w.ball.possessor : -1;
    bool support = false;
    // The key player chases a loose ball at runSpeed minus 1.0, using the solved meeting point
    // when one exists.
    if (row == K) {
        if (possessor < 0) {
            p.flags |= 0x10;
            Vec3 meet;
            if (Player_solveIntercept(w, p.pos, p.runSpeed - 0x10000, w.ball.pos, w.ball.velocity.x,
                                      w.ball.velocity.z, w.pitch.halfWidth, w.pitch.halfLength, meet) >= 0)
                Pitch_clampToField(w, meet);
            else
                meet = w.ball.pos;
            Motion_setTargetAlt(w, row, meet);
            return;
        }
    } else {
        if (keySet) {
            const PlayerState& k = w.players[K];
            // Support when the key player is near the goal-to-ball line within 479 of the ball, or
            // when this player is close to a key player who is close to the ball.
            support = (B <= 56 && k.ballDist <= 479) || (octDist(p.pos, k.pos) <= 255 && k.ballDist <= 255);
        }
        // A player far from the ball may leave the press. The roll is only drawn past 192.
        if (p.ballDist > 192 && Mark_rollTackle(w, row)) {
            Player_dropBallAndReset(w, row);
            return;
        }
        if (possessor < 0) {
            p.flags |= 0x10;
            return;
        }
    }
    p.wantedHeading = p.ballAngle;
    p.flags &= ~0x10;

    if (p.subStep == 0) {
        Mark_setDefendLine(w, row, possessor, t.aiLevel, p.ballDist);
        p.subStep = 1;
        return;
    }

    const int score = Mark_engageScore(w, row, w.ball.landingPoint, t.aiLevel);
    const int odds = Mark_tackleOdds(w, row, possessor, p.ballDist);
    // When pressing the opponents' most advanced player, the nearest other team-mate is also put
    // into this state.
    if (possessor == mostAdvanced(O)) {
        const int G = Team_nearestPlayer_4522D8(w, w.players[possessor].pos, team, 0);
        if (G >= 0 && G != row)
            Player_setState(w, G, 0x280, 0, 0, false, false);
    }
    const bool engage = odds >= score || support;
    Vec3 target = p.pos;
    const bool far = Mark_jockeyTarget(w, row, possessor, target, g, p.ballDist, engage);

    // Tackles are tried only on a low ball within 288.
    if (w.ball.pos.y <= 56 && p.ballDist < 288) {
        bool tryIt = engage;
        if (!tryIt) {
            const Vec3& land = w.ball.landingPoint;
            // The roll is drawn only when the landing point qualifies.
            if (inOwnHalfOf(t, land.z) && Pitch_inPenaltyArea(w, land) && Mark_rollTackle(w, row))
                tryIt = far || (w.players[possessor].kick.kickFlags & 0x04) != 0;
        }
        if (tryIt) {
            int kind = -1;
            // An all-AI team at level 0 facing humans skips the tackle 3 times in 4 against a
            // possessor in state 0x300. A human team at level 1 defers to a human team-mate within
            // 864 of the ball.
            if (t.humanControllers == 0) {
                if (O.humanControllers > 0 && t.aiLevel == 0) {
                    const uint32_t r = Rng_step(w.rng);
                    if ((r & 3) != 0 && w.players[possessor].stateId == 0x300)
                        return;
                }
                kind = 3;
            } else if (t.aiLevel == 2) {
                kind = 3;
            } else if (t.aiLevel == 0) {
                return;
            } else {
                const int n = Team_nearestToBall_4522FC(w, team, p.slotKey);
                if (rules::isPlayerRow(n) && w.players[n].controller != 0 && w.players[n].ballDist <= 864)
                    return;
                kind = 0;
            }
            if (Player_tryTackle(w, row, kind))
                return;
        }
    }

    const int toTarget = octDist(p.pos, target);
    bool alt;
    // Sprint when the intercept target is far, or when the target is 320+ away and the key player
    // is off the goal line.
    if (far || (toTarget >= 320 && B >= 85)) {
        Player_requestSprint(w, row);
        alt = true;
    } else {
        p.speedCap = p.runSpeed;
        alt = false;
    }
    // With bit 0 of moveResult set, a target within 63 is moved to directly and one over 96 sets
    // flag 0x1. Distances 64..96 fall through unflagged.
    if ((p.moveResult & 0x1) != 0) {
        if (toTarget > 96) {
            setMoveFlag(p, 0x1);
        } else if (toTarget <= 63) {
            Pitch_clampToField(w, target);
            Player_moveToward_4BE804(w, row, target);
            return;
        }
    } else if (p.prevBallDist < p.ballDist) {
        setMoveFlag(p, 0x1);
    }
    Pitch_clampToField(w, target);
    if (alt)
        Motion_setTargetAlt(w, row, target);
    else
        Motion_setTarget(w, row, target);
}

// Man-marking. markTarget holds the marked row plus one. The marker stands l units from the marked
// player toward the team's own goal, with l chosen by Mark_zoneValue.
void State281(World& w, int row)
{
    PlayerState& p = w.players[row];
    const int o = p.markTarget - 1;
    if (!rules::isPlayerRow(o))
        return;
    const TeamState& t = teamRec(w, row);
    const PlayerState& q = w.players[o];
    const Vec3 goal{0, 0, ownGoalZ(w, t)};
    const int zone = Mark_zoneValue(w, row, t.mentality);
    int l;
    if (zone == 0) {
        const int g = octDist(p.pos, goal);
        // In the own third the gap tightens nearer goal: 16 within 288, 32 within 576, else 48.
        l = g < 288 ? 16 : g < 576 ? 32 : 48;
    } else if (zone == 1) {
        l = Player_attr(w, o, 47) + 80;
    } else if (zone == 2) {
        const int D = p.ballDist;
        // The gap is half the ball distance, capped at 480 and at half the distance to goal. It is
        // 48 when the ball is within 96.
        l = D < 96 ? 48 : std::min(D < 962 ? D / 2 : 480, octDist(p.pos, goal) / 2);
    } else {
        l = p.ballDist / 2;
    }
    // Outside open play the marker waits 10 ticks, then uses a fixed gap of 48.
    if (w.match.phase != kPhaseOpenPlay) {
        if (p.stateTimer < 10)
            return;
        l = 48;
    }
    int32_t s;
    int32_t c;
    // s and c form the 16.16 unit vector from the marked player to goal. For example, l = 48 with
    // c = 65536 and s = 0 puts the target 48 goalward in z.
    unitOf(goal.x - q.pos.x, goal.z - q.pos.z, s, c);
    Vec3 target{q.pos.x + static_cast<int32_t>((int64_t{l} * s + 0x8000) >> 16), 0,
                q.pos.z + static_cast<int32_t>((int64_t{l} * c + 0x8000) >> 16)};
    // Beaten means the marker is further from the team's own goal than the marked player.
    const bool beaten = t.direction == 1 ? p.pos.z < q.pos.z : p.pos.z >= q.pos.z;
    if (beaten) {
        // A beaten marker gives up the mark unless they hold role 2 or slot key 1, or the team has
        // two or fewer free defenders. In those cases they sprint to a point halfway between the
        // marked player and goal.
        if (p.activeRole != 2 && p.slotKey != 1 && freeDefenderCount(w.teams[teamOf(row)]) > 2) {
            Team_unmark(w, o);
            Player_dropBallAndReset(w, row);
            return;
        }
        target = {q.pos.x / 2, 0, (goal.z + q.pos.z) / 2};
        Player_requestSprint(w, row);
    }
    Player_moveToward_4BE804(w, row, target);
}

} // namespace vd26::sim
