// Setting a move target with hysteresis and keeping clear of a restart.
// In a file of their own so that a test of match control alone can stand in
// for them with recording doubles.
#include <cstdlib>

#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_detail.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace players;

namespace {


// Tests one bit of match.runFlags; keepAwayRadius reads bit 0x2 through it.
bool runFlag(World const& w, uint32_t bit)
{
    return (w.match.runFlags & bit) != 0;
}

} // namespace

void Player_moveToward_4BE804(World& w, int row, Vec3 const& point)
{
    PlayerState& p = w.players[row];
    // When flag 0x80000 is clear in open play, a new point close to the player is ignored. The new
    // point is dropped when it is within an eighth of the ball distance and no nearer than
    // targetDist. Flag 0x400000 is then set instead. Example: ballDist 800 gives a limit of 100;
    // with targetDist 60, a point 90 away is dropped.
    if ((p.flags & 0x80000) == 0 && openPlay(w)) {
        const int c = octDistance(point.x - p.pos.x, point.z - p.pos.z);
        if (c <= p.ballDist / 8 && c >= p.targetDist) {
            p.flags |= 0x400000;
            return;
        }
    }
    Motion_setTarget(w, row, point);
}

namespace {

// Keeps an outfield player out of the penalty box at a goal kick or
// another player's penalty.
void boxRule(World& w, int row, Vec3 P)
{
    const PlayerState& p = w.players[row];
    // Slot 0 is exempt from the box rule.
    if (p.slot == 0)
        return;
    const int line = w.pitch.boxLine;
    const int z = p.pos.z;
    const int ballZ = w.ball.pos.z;
    // Is the ball in the player's half? A player at z 0 counts as the negative half, like a ball
    // at z below 1.
    const bool ballHere = z >= 1 ? ballZ >= 0 : ballZ < 1;
    // Applies only within 144 of the box line, and only with the ball in the player's half.
    if (std::abs(int64_t{z}) >= line - 144 && ballHere) {
        int32_t s, c;
        // Probes a point 32 ahead along the direction to P. Only if that step would cross into the
        // box is P moved.
        sinCos10(atan2i(P.x - p.pos.x, P.z - p.pos.z), s, c);
        const int64_t qx = p.pos.x + scale16(32, s);
        const int64_t qz = p.pos.z + scale16(32, c);
        const int half = w.pitch.boxHalfWidth;
        if (std::abs(qz) > line - 32 && std::abs(qx) < half + 32) {
            // A player already wide of the box is sent to just outside its side. Otherwise P's z
            // is clamped 32 short of the line at the ball's end.
            if (std::abs(int64_t{p.pos.x}) >= half)
                P.x = P.x < 1 ? -(half + 32) : half + 32;
            else if (ballZ < 1) {
                if (P.z < 0)
                    P.z = 32 - line;
            } else if (P.z > 0) {
                P.z = line - 32;
            }
        }
    }
    // Always sent on, adjusted or not, so the hysteresis above still applies.
    Player_moveToward_4BE804(w, row, P);
}

// The keep-away radius of a player at this restart, -1 when he need not
// keep away.
int keepAwayRadius(World const& w, int row)
{
    const PlayerState& p = w.players[row];
    const MatchState& m = w.match;
    const bool keepDistance = runFlag(w, 0x2);
    const bool restarting = teamOfRow(row) == m.restartTeam;
    // This tests the player's own state, not the restart team's.
    const bool taking = p.stateId == kStatePenaltyTaker || p.stateId == kStateKick;
    if (m.phase == kPhasePenalty && taking && !restarting && keepDistance)
        return 480;
    if (m.phase == kPhaseKickOff && restarting && p.stateId == kStatePosition && keepDistance)
        return w.pitch.centreCircleRadius;
    // Non-restart players, except those in a wall, keep the centre-circle radius at kick-off, 192
    // at a throw-in and 480 otherwise.
    if (!restarting && keepDistance && p.stateId != kStateWall)
        return m.phase == kPhaseKickOff ? w.pitch.centreCircleRadius : m.phase == kPhaseThrowIn ? 192 : 480;
    return -1;
}

} // namespace

void Player_lineUp_4BCDE0(World& w, int row)
{
    PlayerState& p = w.players[row];
    const Vec3 P = Motion_targetVec(w, row);
    const int phase = w.match.phase;
    const bool taking = p.stateId == kStatePenaltyTaker || p.stateId == kStateKick;
    if (phase == kPhaseGoalKick || (phase == kPhasePenalty && !taking)) {
        boxRule(w, row, P);
        return;
    }
    int e = keepAwayRadius(w, row);
    if (e < 0)
        return;
    // Adds either 0 or 32 to the radius, depending on bit 0x20.
    e += static_cast<int>(w.match.runFlags & 0x20u);
    if (p.ballDist > e + 143)
        return;
    const Vec3 spot = w.ball.restartSpot;
    const int vx = P.x - spot.x;
    const int vz = P.z - spot.z;
    const int v = Math_length(vx, vz);
    int K = atan2i(vx, vz);
    const int E = Motion_dirToTarget(w, row);
    // S is the half-angle of the keep-away circle seen from the player. If the target lies outside
    // the circle and off that cone, the path clears it.
    const int S = Math_asinRatio(e, p.ballDist);
    const int F = p.ballAngle;
    if (v > e && std::abs(signed10(E - F)) >= S)
        return;
    if (std::abs(int64_t{P.x}) > w.pitch.halfWidth || std::abs(int64_t{P.z}) > w.pitch.halfLength)
        K += 512;
    const int d = (K - F) & 1023;
    // Clamps K into F+484..F+540, since F-540 and F+484 are the same angle mod 1024. Example: F 0,
    // K 100 gives d 100, so K becomes 484.
    if (d >= 1 && d <= 483)
        K = F - 540;
    else if (d >= 541 || d == 0)
        K = F - 484;
    int32_t s, c;
    sinCos10(K, s, c);
    const Vec3 to = {spot.x + scale16(e + 16, s), 0, spot.z + scale16(e + 16, c)};
    Player_moveToward_4BE804(w, row, to);
    if (p.controller != 0)
        p.steerOffset.x = p.steerOffset.z = 0;
}

} // namespace vd26::sim
