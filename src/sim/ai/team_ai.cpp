// The team AI tick: key players, possession hand-off to the attack and
// defence passes, countdowns, and the support points of the attacking team.
#include "sim/ai/team_ai.hpp"

#include <algorithm>
#include <cstdlib>

#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ai;

namespace {


// A player counts only when flag bits 0 and 1 are both clear and his slotKey differs from the
// excluded key. Passing 0 therefore also skips players whose key is 0.
bool searchable(PlayerState const& p, int excludedKey)
{
    return (p.flags & 0x3) == 0 && p.slotKey != excludedKey;
}

// A team's heavy AI work runs only on frames where timing.teamOrder names it.
bool isAiTick(World const& w, int team)
{
    return w.timing.teamOrder == team;
}

// Where the ball will be played from: the point it comes down through
// height 142 while that is still ahead, else its landing point.
Vec3 ballReferencePoint(World const& w)
{
    const BallState& b = w.ball;
    // The descent point is used only while it lies in the first half of its stamped path. Example:
    // stamp 40 and age 15 gives 15 < 20, so the descent point is used; at age 20 the landing point
    // is used. A stamp of 0 always gives the landing point.
    if (std::max(b.pos.y, b.nextApexHeight) > 142 && b.descent142Stamp > 0 && b.pathAge < b.descent142Stamp / 2)
        return b.descent142Pos;
    return b.landingPoint;
}

int holderRow(World const& w)
{
    const int h = w.ball.possessor;
    return rules::isPlayerRow(h) ? h : -1;
}

int attackedGoalZ(World const& w, TeamState const& t)
{
    // A direction of 1 attacks the negative-z end.
    return t.direction == 1 ? -w.pitch.halfLength : w.pitch.halfLength;
}

int ownGoalZ(World const& w, TeamState const& t)
{
    return t.direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
}

void nearPostRun(World const& w, PlayerState const& p, TeamState const& t, int c, Vec3& out)
{
    // The post is on the player's side of the pitch; x = 0 counts as the negative side. The run
    // covers c along the unit vector in 16.16 with rounding, and out.y is left as it was.
    const Vec3 post{p.pos.x < 1 ? -228 : 228, 0, attackedGoalZ(w, t)};
    int32_t s;
    int32_t co;
    unitOf(post.x - p.pos.x, post.z - p.pos.z, s, co);
    out.x = p.pos.x + static_cast<int32_t>((int64_t{c} * s + 0x8000) >> 16);
    out.z = p.pos.z + static_cast<int32_t>((int64_t{c} * co + 0x8000) >> 16);
}

// An opponent (goalkeeper and flagged players excluded) within c of the
// player, strictly inside the width, in the strip between the penalty-area
// depth less 96 and the goal line.
bool opponentDeepNear(World& w, int row, int c, int ownEnd)
{
    const PlayerState& p = w.players[row];
    const TeamState& o = w.teams[w.teams[p.team].opponent & 1];
    const int L = w.pitch.halfLength;
    const int W = w.pitch.halfWidth;
    for (int i = 0; i < rules::onPitchCount(o); ++i) {
        const int r = o.onPitch[i];
        if (!rules::isPlayerRow(r) || !searchable(w.players[r], 0))
            continue;
        const Vec3& q = w.players[r].pos;
        if (Player_cachedDistance(w, row, r) > c || q.x <= -W || q.x >= W)
            continue;
        const bool inStrip = ownEnd == 0 ? (q.z > L - 768 && q.z < L) : (q.z < 768 - L && q.z > -L);
        if (inStrip)
            return true;
    }
    return false;
}

} // namespace

// Finds the smallest |z - pos.z|. Ties keep the earlier onPitch entry because the test is strict,
// and the result is -1 when no one qualifies.
int Team_nearestToLineZ(World const& w, int z, int team, int excludedKey)
{
    const TeamState& t = w.teams[team];
    uint32_t best = kNoDistance;
    int found = -1;
    for (int i = 0; i < rules::onPitchCount(t); ++i) {
        const int row = t.onPitch[i];
        if (!rules::isPlayerRow(row) || !searchable(w.players[row], excludedKey))
            continue;
        const uint32_t d = static_cast<uint32_t>(std::abs(z - w.players[row].pos.z));
        if (d < best) {
            best = d;
            found = row;
        }
    }
    return found;
}

int Team_nearestToPointFree(World const& w, Vec3 const& point, int team, int excludedKey)
{
    const TeamState& t = w.teams[team];
    uint32_t best = kNoDistance;
    int found = -1;
    for (int i = 0; i < rules::onPitchCount(t); ++i) {
        const int row = t.onPitch[i];
        if (!rules::isPlayerRow(row))
            continue;
        const PlayerState& p = w.players[row];
        // This search also skips the ball's expected kicker and any player whose state id lies in
        // 0x80..0xFF.
        if (!searchable(p, excludedKey) || row == w.ball.expectedKicker || (p.stateId >> 7) == 1)
            continue;
        const uint32_t d = rules::octagonalDistance(p.pos, point);
        if (d < best) {
            best = d;
            found = row;
        }
    }
    return found;
}

int Team_aheadOfBallPick(World const& w, int team, int excludedKey)
{
    const TeamState& t = w.teams[team];
    // The angle of the ball as seen from the centre of the team's own goal line.
    const int a = vecAngle(w.ball.pos.x, w.ball.pos.z - ownGoalZ(w, t));
    int best = 0x7FFF8000;
    int found = -1;
    for (int i = 0; i < rules::onPitchCount(t); ++i) {
        const int row = t.onPitch[i];
        if (!rules::isPlayerRow(row) || !searchable(w.players[row], excludedKey))
            continue;
        const PlayerState& p = w.players[row];
        // Players within 97 of the ball always stay in. Farther ones must have their ball angle
        // within 171 of that goal-to-ball angle. The nearest by ballDist wins.
        if (p.ballDist >= 97 && foldedDiff(p.ballAngle, a) > 171)
            continue;
        if (p.ballDist < best) {
            best = p.ballDist;
            found = row;
        }
    }
    return found;
}

int Team_opponentInBox(World& w, int row, int xMin, int xMax, int zMin, int zMax, int maxDist, int excludedKey)
{
    const TeamState& o = w.teams[w.teams[w.players[row].team & 1].opponent & 1];
    int best = 0xFFFF;
    int found = -1;
    for (int i = 0; i < rules::onPitchCount(o); ++i) {
        const int r = o.onPitch[i];
        if (!rules::isPlayerRow(r) || !searchable(w.players[r], excludedKey))
            continue;
        const Vec3& q = w.players[r].pos;
        // The box bounds are exclusive and maxDist is inclusive. Because best starts at 0xFFFF, a
        // distance of 0xFFFF or more is never picked.
        if (q.x <= xMin || q.x >= xMax || q.z <= zMin || q.z >= zMax)
            continue;
        const int d = Player_cachedDistance(w, row, r);
        if (d <= maxDist && d < best) {
            best = d;
            found = r;
        }
    }
    return found;
}

void Player_runAround(World& w, int row, int other, int d, int side, Vec3& out)
{
    const PlayerState& p = w.players[row];
    // s measures how far the detour must bend, using the ratio of the gap to 2d.
    const int s = Math_asinRatio(Player_cachedDistance(w, row, other), 2 * d);
    const int a = Player_cachedAngle(w, row, other);
    // The heading to the other player is turned by a quarter turn less s: added for side 0 and
    // subtracted for side 1. The target is d along that heading.
    const int u = side == 0 ? (a + (256 - s)) & 1023 : (a - (256 - s)) & 1023;
    out.x = p.pos.x + static_cast<int32_t>((int64_t{d} * sin10(u) + 0x8000) >> 16);
    out.z = p.pos.z + static_cast<int32_t>((int64_t{d} * cos10(u) + 0x8000) >> 16);
    // Folds u into -511..512 before the side-adjusted sign test below.
    int h = u <= 512 ? u : u - 1024;
    if (side == 1)
        h = -h;
    // A detour on the wrong side becomes a straight run at the goal line.
    const int ownEnd = w.teams[p.team & 1].direction;
    if (ownEnd == 1 && h > 0)
        out = {p.pos.x, out.y, p.pos.z - d};
    else if (ownEnd == 0 && h < 0)
        out = {p.pos.x, out.y, p.pos.z + d};
}

// A and B are opponent rows or -1. v is the length used by the later fallbacks; it is halved only
// when the deep branch is taken.
void Player_chooseRunTarget(World& w, int row, int A, int B, int c, Vec3& out)
{
    PlayerState& p = w.players[row];
    const int team = p.team & 1;
    const TeamState& t = w.teams[team];
    const int ownEnd = t.direction;
    const int L = w.pitch.halfLength;
    const int W = w.pitch.halfWidth;
    const int sixth = w.pitch.length / 6;
    int v = c;

    // With no opponent, or a zero length, he runs at the near post. With one opponent, he goes
    // around it: A on side 0, B on side 1.
    if ((A < 0 && B < 0) || c == 0) {
        nearPostRun(w, p, t, c, out);
    } else if (B < 0) {
        Player_runAround(w, row, A, c, 0, out);
    } else if (A < 0) {
        Player_runAround(w, row, B, c, 1, out);
    } else {
        bool done = false;
        // Deep means within 768 of the attacked goal line. If no deep opponent is within c, the
        // target drops half of c back from that line along z.
        const bool deep = ownEnd == 0 ? p.pos.z > L - 768 : p.pos.z < 768 - L;
        if (deep && !opponentDeepNear(w, row, c, ownEnd)) {
            out.x = p.pos.x;
            out.z = ownEnd == 0 ? p.pos.z - c / 2 : p.pos.z + c / 2;
            v = c / 2;
            done = true;
        }
        if (!done) {
            const int a = Player_cachedAngle(w, row, A);
            const int b = Player_cachedAngle(w, row, B);
            // A plain difference: for ownEnd 1, A and B lie on opposite sides
            // of the half-turn so the gap never reaches 44 and the bisector is
            // never taken. Kept as the rule is.
            if (b - a < 44) {
                // Outside that zone he goes around A or B on a random side. Inside it he runs at
                // the near post.
                const bool outsideThird = ownEnd == 0 ? p.pos.z < sixth : p.pos.z >= -sixth;
                if (outsideThird) {
                    const uint32_t r = Rng_step(w.rng);
                    if (r & 1)
                        Player_runAround(w, row, B, c, 0, out);
                    else
                        Player_runAround(w, row, A, c, 1, out);
                } else {
                    nearPostRun(w, p, t, c, out);
                }
            } else {
                // A wide enough gap sends him along the bisector of the two opponents' angles.
                out = pointAlong(p.pos, c, a + ((b - a) >> 1));
            }
        }
    }

    // Crowding: a team-mate near the target and close to the runner sends
    // him round that team-mate instead. The runner is marked while the search
    // runs; afterwards his free-to-act bit is put back as it was, since a
    // runner left without it would never be sent after a loose ball again.
    out.y = 0;
    const int32_t freeToAct = p.flags & 0x200;
    p.flags |= 0x200;
    const int mate = Team_nearestPlayer_4523E4(w, out, team, 0, nullptr);
    p.flags = (p.flags & ~0x200) | freeToAct;
    // A team-mate within 288 of the runner triggers a detour around that team-mate, v long and on
    // a random side.
    if (mate >= 0 && Player_cachedDistance(w, row, mate) < 288) {
        const uint32_t r = Rng_step(w.rng);
        Player_runAround(w, row, mate, v, static_cast<int>(r & 1), out);
    }

    // Heading check, the same in pitch coordinates for both ends.
    const int dx = out.x - p.pos.x;
    const int dz = out.z - p.pos.z;
    // The target is kept only if it lies toward +z and within 198 of the +z heading. Otherwise he
    // moves half of v along his current facing.
    if (!(dz >= 0 && foldedDiff(vecAngle(dx, dz), 0) <= 198))
        out = pointAlong(p.pos, v / 2, p.facing);
    out.y = 0;

    // The allowed area stops 576 short of each touchline and 288 short of each goal line.
    const int bx = W - 576;
    const int bz = L - 288;
    auto clampX = [&](Vec3& q) { q.x = std::clamp(q.x, -bx, bx); };
    auto clampZ = [&](Vec3& q) { q.z = std::clamp(q.z, -bz, bz); };
    const bool xIn = out.x >= -bx && out.x <= bx;
    const bool zIn = out.z >= -bz && out.z <= bz;
    if (zIn) {
        if (xIn)
            return;
        // If z is inside the area but x is not, he runs straight v from his own spot toward the
        // attacked goal, clamped into the area.
        out = {p.pos.x, 0, ownEnd == 0 ? p.pos.z + v : p.pos.z - v};
        clampX(out);
        clampZ(out);
        return;
    }
    // If z is outside the area, he starts from his own spot. If his x is inside the area, only z
    // is clamped.
    out = {p.pos.x, 0, p.pos.z};
    if (p.pos.x >= -bx && p.pos.x <= bx) {
        clampZ(out);
        return;
    }
    // Otherwise he steps v toward the attacked goal while in his own half, or toward x = 0 beyond
    // it, and is then clamped.
    const bool ownHalf = ownEnd == 0 ? p.pos.z < 0 : p.pos.z >= 0;
    if (ownHalf)
        out.z += ownEnd == 0 ? v : -v;
    else
        out.x += out.x > 0 ? -v : v;
    clampX(out);
    clampZ(out);
}

// Timers count down every frame by ticksThisFrame. Key players and the possession passes are
// recomputed only on the team's AI tick. The human tactic pass and the per-player timers run every
// frame.
void Team_updateTactics(World& w, int team)
{
    TeamState& t = w.teams[team];
    if (rules::onPitchCount(t) == 0)
        return;
    const int ticks = w.timing.ticksThisFrame;

    if (oneTouchPlayer(t) >= 0) {
        // The one-touch player is dropped once the frame's ticks reach his remaining count.
        // Example: 2 left and 3 ticks clears both words.
        if (ticks < oneTouchTicks(t)) {
            oneTouchTicks(t) -= ticks;
        } else {
            oneTouchTicks(t) = 0;
            oneTouchPlayer(t) = -1;
        }
    }
    if (actionTicks(t) != 0)
        actionTicks(t) = std::max(0, actionTicks(t) - ticks);

    if (isAiTick(w, team)) {
        // The last defender is the player nearest the own goal line by z, and the most advanced
        // the one nearest the attacked line.
        lastDefender(t) = Team_nearestToLineZ(w, ownGoalZ(w, t), team, 0);
        mostAdvanced(t) = Team_nearestToLineZ(w, attackedGoalZ(w, t), team, 0);

        const Vec3 ref = ballReferencePoint(w);
        ballNearest(t) = Team_nearestPlayer_4523E4(w, ref, team, 0, nullptr);
        ballNearestFree(t) = Team_nearestToPointFree(w, ref, team, 255);
        if (ballNearestFree(t) < 0)
            ballNearestFree(t) = Team_nearestPlayer_4523E4(w, ref, team, 255, nullptr);

        // The chaser changes only for a candidate well away from him, so two
        // nearly equal players do not swap every tick.
        const int c = Team_nearestToPointFree(w, ref, team, 0);
        int& chaser = ballChaser(t);
        const bool chaserSet = rules::isPlayerRow(chaser);
        if (c >= 0) {
            // The 128 margin is measured between the candidate and the current chaser. If no one
            // qualifies, ballNearestFree is used, and an unset chaser takes it even when it is -1.
            if (!chaserSet || (c != chaser && Player_cachedDistance(w, c, chaser) > 128))
                chaser = c;
        } else {
            const int f = ballNearestFree(t);
            if (!chaserSet)
                chaser = f;
            else if (rules::isPlayerRow(f) && f != chaser && Player_cachedDistance(w, f, chaser) > 128)
                chaser = f;
        }

        // If both searches fail, goalSidePlayer keeps its previous value.
        const int g = Team_aheadOfBallPick(w, team, 0);
        if (g >= 0)
            goalSidePlayer(t) = g;
        else if (ballNearest(t) >= 0)
            goalSidePlayer(t) = ballNearest(t);

        const int holder = holderRow(w);
        // With a loose ball the key player is the chaser. When his own team holds it (row /
        // kTeamPlayers gives the team), the holder is key; when the opponents hold it, the
        // goal-side player is.
        if (holder < 0)
            keyPlayer(t) = chaser;
        else if (holder / kTeamPlayers == team)
            keyPlayer(t) = holder;
        else
            keyPlayer(t) = goalSidePlayer(t);

        const int d = Team_decidePossession(w, team);
        const int had = (t.teamFlags & kInPossession) != 0 ? 1 : 0;
        // Outside open play the else branch runs every AI tick, so Team_onPossessionChange is
        // called even without a change. There the defence pass is skipped, but the attack pass
        // still runs.
        if (d == had && w.match.phase == kPhaseOpenPlay) {
            if (d != 0)
                Team_attackAi_4D2644(w, team);
            else
                Team_defendAi_4D39E4(w, team);
        } else {
            Team_onPossessionChange(w, team);
            if (d != 0)
                t.teamFlags |= kInPossession;
            else
                t.teamFlags &= ~kInPossession;
            if (d != 0)
                Team_attackAi_4D2644(w, team);
            else if (w.match.phase == kPhaseOpenPlay)
                Team_defendAi_4D39E4(w, team);
        }
        // These three passes run on every AI tick whatever the possession.
        Team_attackAi_4D2F24(w, team);
        Team_attackAi_4D35AC(w, team);
        Team_attackAi_4D2A44(w, team);
    }

    if (t.activeTactic != 0)
        Team_ai_4DA3C4(w, team);

    for (int i = 0; i < rules::onPitchCount(t); ++i) {
        const int row = t.onPitch[i];
        if (!rules::isPlayerRow(row))
            continue;
        PlayerState& p = w.players[row];
        p.stateTimer += ticks;
        const uint32_t seq = static_cast<uint32_t>(p.seqCount);
        // Only the low 16 bits count and they wrap, keeping the high half. Example: 0x0003FFFF
        // plus 2 gives 0x00030001.
        p.seqCount = static_cast<int32_t>((seq & 0xFFFF0000u) | ((seq + static_cast<uint32_t>(ticks)) & 0xFFFFu));
        // ranOut is tested before the decrement, so a countdown already at 0 counts as run out on
        // every frame. A player with bit 0x200 set is then reset each frame, or made key player if
        // he is in slot 0 and holds the ball.
        const bool ranOut = p.holdTicks <= ticks;
        p.holdTicks = std::max(0, p.holdTicks - ticks);
        if (ranOut && (p.flags & 0x200) != 0) {
            if (p.slot != 0)
                Player_resetIdle_4BD308(w, row);
            else if (w.ball.possessor == row)
                keyPlayer(t) = row;
        }
    }
}

void Team_updateSupportTargets(World& w, int team)
{
    TeamState& t = w.teams[team];
    // Only the team in possession sets support points, and only on its AI tick. The reference is
    // its own holder, else its designated receiver.
    if ((t.teamFlags & kInPossession) == 0 || !isAiTick(w, team))
        return;
    const int holder = holderRow(w);
    const int ref = holder >= 0 && holder / kTeamPlayers == team ? holder : t.designatedReceiver;
    if (!rules::isPlayerRow(ref))
        return;
    const int toggle = supportToggle(t);
    // The toggle flips on each call, so the opponent boxes are searched every other AI tick, and
    // then only for odd onPitch indices. Everyone else gets A = B = -1 and thus a near-post run.
    supportToggle(t) = toggle ^ 1;

    const int ownEnd = t.direction;
    // The line lies a sixth of the pitch length into the team's own half. Outside open play, or
    // with the ball past it, every player gets a target. Otherwise players short of the line keep
    // their own position.
    const int line = ownEnd == 1 ? w.pitch.length / 6 : -(w.pitch.length / 6);
    auto beyond = [&](int z) { return ownEnd == 1 ? z <= line : z >= line; };
    const bool whole = w.match.phase != kPhaseOpenPlay || (ownEnd == 1 ? w.ball.pos.z < line : w.ball.pos.z > line);
    const int L = w.pitch.halfLength;
    const int W = w.pitch.halfWidth;

    for (int i = 0; i < rules::onPitchCount(t); ++i) {
        const int row = t.onPitch[i];
        if (!rules::isPlayerRow(row))
            continue;
        PlayerState& p = w.players[row];
        if (!whole && !beyond(p.pos.z)) {
            p.supportPoint = p.pos;
            continue;
        }
        // Three eighths of the distance to the reference player, capped at 960. Example: 800 gives
        // 300, and the run length passed below is 150.
        const int m = std::min((3 * Player_cachedDistance(w, ref, row)) >> 3, 960);
        int A = -1;
        int B = -1;
        if (toggle == 0 && (i & 1) != 0) {
            // The boxes span from the player's z to the attacked goal line. They split at his x,
            // with the sides of A and B swapped by direction.
            const int zMin = ownEnd == 0 ? p.pos.z : -L;
            const int zMax = ownEnd == 0 ? L : p.pos.z;
            const bool aLow = ownEnd == 0;
            A = aLow ? Team_opponentInBox(w, row, -W, p.pos.x, zMin, zMax, m, 0)
                     : Team_opponentInBox(w, row, p.pos.x, W, zMin, zMax, m, 0);
            B = aLow ? Team_opponentInBox(w, row, p.pos.x, W, zMin, zMax, m, 0)
                     : Team_opponentInBox(w, row, -W, p.pos.x, zMin, zMax, m, 0);
        }
        Player_chooseRunTarget(w, row, A, B, m >> 1, p.supportPoint);
    }
}

} // namespace vd26::sim
