// Spatial and rule tests the player states share, a few small records and
// values, the computer player's speed cap, the offside-line depth and the
// team search loop.
#include <algorithm>
#include <array>

#include "sim/anim/anim.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Claim ranges indexed by the team's staminaLevel clamped to 0..2, so level 0 (or below) gives 85
// and level 2 (or above) gives 47.
constexpr std::array<int32_t, 3> kRange = {85, 66, 47};
// The one state id for which Player_ballAtContact allows the 48-unit reach even when the ball is
// loose and no kick is pending.
constexpr int kStateKeeperRush = 0x206;

// An attrIndex below 0 or at or past kAttrCount falls back to attribute record 0, so w.attrs is
// never read outside its bounds.
PlayerAttr const& attrOf(World const& w, int row)
{
    const int i = w.players[row].attrIndex;
    return w.attrs[i >= 0 && i < kAttrCount ? i : 0];
}

// True when the attribute record still has sprint ticks left and bit 0x40 of attrFlags is clear;
// the dribble length and the computer player's speed cap both depend on it.
bool sprinting(World const& w, int row)
{
    PlayerAttr const& a = attrOf(w, row);
    return a.sprintTicks != 0 && (a.attrFlags & 0x40) == 0;
}

} // namespace

// Angles run 1024 to a turn. The dx == 0 case is set directly: 0 for +z, 512 for -z. The bearing
// minus facing, wrapped to 0..1023, must exceed 512. With facing 0, a bearing of 768 passes and
// 256 fails. A point on the player's own position counts as true.
bool Player_pointLeftOf_4BE080(World const& w, int row, Vec3 const& point)
{
    PlayerState const& p = w.players[row];
    const int64_t dx = int64_t{point.x} - p.pos.x;
    const int64_t dz = int64_t{point.z} - p.pos.z;
    if (dx == 0 && dz == 0)
        return true;
    const int a = dx == 0 ? (dz > 0 ? 0 : 512) : geom::vecAngle(dx, dz);
    return ((a - p.facing) & 0x3FF) > 512;
}

// The required gap depends on the phase: the centre circle radius at kick-off, 192 at a throw-in
// and 480 in every other phase. The distance is octagonal, and a point exactly at the radius
// counts as clear.
bool Player_clearOfRestart_4BD05C(World const& w, Vec3 const& point)
{
    const int phase = w.match.phase;
    const int R = phase == kPhaseKickOff ? w.pitch.centreCircleRadius : phase == kPhaseThrowIn ? 192 : 480;
    return geom::octDist(w.ball.restartSpot, point) >= R;
}

// The height gap is checked first: 24 units, or 48 for the slot-0 player while his team's
// keeperHandling word is set. Then a loose ball with no pending kicker must lie within 8 units,
// unless the player is in the keeper-rush state. In every other case 48 units is enough.
bool Player_ballAtContact_4BEA94(World& w, int row)
{
    const Vec3 c = Anim_contactPos(w, row);
    PlayerState const& p = w.players[row];
    const bool keeperWide =
        p.slot == 0 && words::validPlayer(row) && words::keeperHandling(w, words::teamOf(row)) != 0;
    const int64_t dy = int64_t{c.y} - w.ball.pos.y;
    if ((dy < 0 ? -dy : dy) > (keeperWide ? 48 : 24))
        return false;
    const int32_t d = geom::octDist(c, w.ball.pos);
    if (p.stateId != kStateKeeperRush && w.ball.possessor < 0 && w.ball.pendingKicker < 0)
        return d < 9;
    return d <= 48;
}

bool Player_canReachCross85(World& w, int row)
{
    // k is the number of ticks until the ball reaches its descent stamp. With 5 or fewer ticks
    // left the answer is always no. With k = 10 the player must be closer than 184 units.
    const int k = w.ball.descent85Stamp - w.ball.pathAge;
    if (k <= 5)
        return false;
    return Math_vecTo(w.ball.descent85Pos, w.players[row].pos).dist < 12 * k + 64;
}

// The checks run in order: b holding the ball wins even if he is farther away, and a holding it
// loses. After that the answer is true when b is strictly nearer the ball, otherwise it is a's
// holdTicks being nonzero.
bool Player_hasPriorityOver(World const& w, int a, int b)
{
    if (w.ball.possessor == b)
        return true;
    if (w.ball.possessor == a)
        return false;
    if (w.players[b].ballDist < w.players[a].ballDist)
        return true;
    return w.players[a].holdTicks != 0;
}

// out holds {length, x part, z part, heading}. The length is capped at 32 and then doubled while
// sprinting, so a request of 50 gives 64. Sine feeds x and cosine feeds z.
void Player_dribbleVector(World& w, int row, int length, int heading, int out[4])
{
    int c = std::min(length, 32);
    if (sprinting(w, row))
        c *= 2;
    out[0] = c;
    out[1] = geom::mulRound(c, geom::sin10(heading));
    out[2] = geom::mulRound(c, geom::cos10(heading));
    out[3] = heading;
}

int Player_claimRange(World const& w, int row)
{
    const int level = w.teams[words::teamOf(row) & 1].staminaLevel;
    return kRange[static_cast<size_t>(std::clamp(level, 0, 2))];
}

// Rows with a nonzero controller go through Player_updateSpeedCap. The other rows get a 16.16 cap:
// the sprint speed while sprinting; in open play the sprint speed, or 7.0 for slot 0; 7.0 at
// kick-off; and 6.75 in every other phase.
void Player_refreshSpeedCap(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (p.controller != 0) {
        Player_updateSpeedCap(w, row);
        return;
    }
    if (sprinting(w, row))
        p.speedCap = p.sprintSpeed;
    else if (w.match.phase == kPhaseOpenPlay)
        p.speedCap = p.slot != 0 ? p.sprintSpeed : 0x70000;
    else
        p.speedCap = w.match.phase == kPhaseKickOff ? 0x70000 : 0x6C000;
}

void Player_holdOffsideLine_4BCA4C(World& w, int row)
{
    PlayerState const& p = w.players[row];
    // Only acts when rules bit 0x2 is set and the player has activeRole 2 or slotKey 1.
    if ((w.options.rules & 0x2) == 0 || (p.activeRole != 2 && p.slotKey != 1))
        return;
    const int team = words::teamOf(row) & 1;
    TeamState const& t = w.teams[team];
    BallState const& b = w.ball;
    // When the ball, or its next apex, is at height 86 or more, its landing point's z replaces its
    // current z.
    const int bz = std::max(b.pos.y, b.nextApexHeight) >= 86 ? b.landingPoint.z : b.pos.z;
    // Continues only when the ball is in the half that matches the team's direction: z >= 0 for
    // direction 1, z < 0 for direction 0.
    if (t.direction != (bz >= 0 ? 1 : 0))
        return;
    // markTarget holds a row plus one, so 0 means none and the nearest opponent is used instead.
    int O = p.markTarget - 1;
    if (O < 0)
        O = Team_nearestPlayer_4523E4(w, p.pos, t.opponent, 0, nullptr);
    if (!words::validPlayer(O))
        return;
    // An opponent who is his team's designated receiver is left alone while nobody holds the ball.
    if (O == w.teams[words::teamOf(O)].designatedReceiver && b.possessor < 0)
        return;
    Vec3 T = Motion_targetVec(w, row);
    // Multiplying by e turns every z into depth along the team's direction, so a single comparison
    // serves both ends.
    const int e = t.direction == 1 ? 1 : -1;
    const int bb = e * bz;
    const int tt = e * T.z;
    if (bb > tt) {
        T.z = bz;
    } else {
        // lim is the deepest line the player will hold: half the box depth plus boxLine. If the
        // ball is within 32 of lim, the target depth is kept as it is; otherwise the target is
        // first capped at lim. Then 48 is added, plus 32 for each aiLevel below 2, so level 0 adds
        // 112. The result is capped at lim again.
        const int lim = w.pitch.boxDepth / 2 + w.pitch.boxLine;
        const int v = bb + 32 >= lim ? tt : std::min(tt, lim);
        const int z = v + 48 + (2 - t.aiLevel) * 32;
        T.z = e * std::min(z, lim);
    }
    Player_moveToward_4BE804(w, row, T);
}

// Invalid rows are ignored. The row is taken out of the team's designated receiver, one-touch and
// receiver words, and out of the match-wide pending receiver, which both teams share.
void Player_clearTeamRefs_4BE6D0(World& w, int row)
{
    if (!words::validPlayer(row))
        return;
    const int team = words::teamOf(row);
    TeamState& t = w.teams[team];
    if (t.designatedReceiver == row)
        t.designatedReceiver = -1;
    if (words::oneTouchPlayer(w, team) == row)
        words::oneTouchPlayer(w, team) = -1;
    if (t.receiver == row)
        t.receiver = -1;
    if (words::pendingReceiver(w) == row)
        words::pendingReceiver(w) = -1;
}

// Only teams 0 and 1 are searched; any other value returns -1. Rows are skipped when they are
// invalid, when flags bits 0x3 are set, when slotKey equals key, when the controller is nonzero,
// or when the optional filter rejects them. Because the comparison is strict, the earlier row in
// onPitch wins a tie. Returns -1 when no row qualifies.
int nearestTo(World const& w, Vec3 const& point, int team, int key, NearestFilter filter)
{
    if (team != 0 && team != 1)
        return -1;
    TeamState const& t = w.teams[team];
    const int count = std::clamp(t.playersOnPitch, 0, kTeamPlayers);
    int32_t best = 0x7FFF8000;
    int found = -1;
    for (int i = 0; i < count; ++i) {
        const int row = t.onPitch[i];
        if (!words::validPlayer(row))
            continue;
        PlayerState const& p = w.players[row];
        if ((p.flags & 0x3) != 0 || p.slotKey == key || p.controller != 0)
            continue;
        if (filter != nullptr && !filter(w, row))
            continue;
        const int32_t d = geom::octDist(point, p.pos);
        if (d < best) {
            best = d;
            found = row;
        }
    }
    return found;
}

} // namespace vd26::sim
