// Pass receiver choice, the shooting-zone test and the kick request.
#include <algorithm>
#include <array>

#include "sim/ball/ball.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/player.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Distance range and ideal for a pass kind, the widest allowed angle from the pass direction, and
// the right shift applied to the distance error in the score.
struct ReceiverRow {
    int32_t ideal, minimum, maximum, maxAngle, shift;
};

// By pass kind; kind 6 borrows kind 1's limits with an ideal distance of
// four times the caller's extra value.
constexpr std::array<ReceiverRow, 7> kReceiverRow = {{
    {512, 96, 2400, 199, 4},
    {2560, 480, 4800, 171, 4},
    {3200, 1920, 5600, 114, 4},
    {512, 480, 2400, 171, 3},
    {2080, 480, 3840, 256, 4},
    {0, 193, 320, 16000, 16},
    {1, 1, 0, 0, 0},
}};

constexpr int kStateChaseKick = 0x30A;
constexpr int kStateKick = 0x300;

} // namespace

// Returns the teammate with the lowest score (angle off the pass direction plus scaled distance
// error), or -1 when the arguments are invalid or no one qualifies. Ties keep the earlier entry in
// onPitch because the comparison is strict.
int Player_selectReceiver(World& w, Vec3 const& from, int passer, int team, int direction, int kind, int extra)
{
    if (kind < 0 || kind > 6 || (team != 0 && team != 1) || !words::validPlayer(passer))
        return -1;
    PlayerState const& P = w.players[passer];
    ReceiverRow row = kReceiverRow[static_cast<size_t>(kind)];
    // For kind 4 with a controller, the direction and ideal distance point at A: 640 times the
    // stick's x, and 720 in from the end line on the passer's half, moved 400 times the stick's z.
    if (kind == 4 && P.controller != 0) {
        ControllerState const& c = w.controllers[static_cast<size_t>((P.controller - 1) & 3)];
        const int hl = w.pitch.halfLength;
        const int Z = P.pos.z >= 0 ? hl - 720 : 720 - hl;
        const Vec3 A{640 * c.dirX, 0, Z + 400 * c.dirZ};
        const OctDist d = Math_vecTo(P.pos, A);
        direction = geom::vecAngle(d.dx, d.dz);
        row.ideal = d.dist;
    } else if (kind == 6) {
        row = kReceiverRow[1];
        row.ideal = 4 * extra;
    }
    TeamState const& t = w.teams[team];
    const int count = std::clamp(t.playersOnPitch, 0, kTeamPlayers);
    // Any accepted score must be below 0x200000.
    uint32_t best = 0x200000;
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        const int r = t.onPitch[i];
        if (!words::validPlayer(r))
            continue;
        PlayerState const& c = w.players[r];
        // Skips players with flag bits 0 or 1 set, anyone sharing the passer's slot key, and slot
        // 0 for every kind but 0.
        if ((c.flags & 0x3) != 0 || c.slotKey == P.slotKey || (kind != 0 && c.slot == 0))
            continue;
        const int32_t K = geom::octDist(from, c.pos);
        if (K < row.minimum || K > row.maximum)
            continue;
        const int a = geom::vecAngle(int64_t{c.pos.x} - from.x, int64_t{c.pos.z} - from.z);
        const int delta = geom::fold(a, direction);
        uint32_t score;
        // Under tactic 2 or 3, a player flagged 0x200000 gets twice the angle limit and a score of
        // 0. The first such player then wins, since later entries need a score below 0.
        if ((c.flags & 0x200000) != 0 && (t.activeTactic == 2 || t.activeTactic == 3)) {
            if (delta / 2 > row.maxAngle)
                continue;
            score = 0;
        } else {
            if (delta > row.maxAngle)
                continue;
            // Example for kind 1: delta 40 and distance 3000 give 40 + (440 >> 4) = 67. For kind
            // 0, slot 0 is allowed but pays half again.
            score = static_cast<uint32_t>(delta) + (static_cast<uint32_t>(geom::sgnAbs(row.ideal - K)) >> row.shift);
            if (kind == 0 && c.slot == 0)
                score += score / 2;
        }
        if (score < best) {
            best = score;
            chosen = r;
        }
    }
    return chosen;
}

// True only in open play, for a valid player beyond a line that moves toward the goal by half of
// |x|. The player must be in the half opposite the team's direction flag, with no team receiver
// set. A controlled player also needs its controller's 0x8 flag.
bool Player_inShootingZone(World const& w, int player)
{
    if (w.match.phase != kPhaseOpenPlay || !words::validPlayer(player))
        return false;
    PlayerState const& p = w.players[player];
    TeamState const& t = w.teams[words::teamOf(player)];
    const int ax = geom::sgnAbs(p.pos.x);
    if (geom::sgnAbs(p.pos.z) <= w.pitch.boxLine - ax / 2)
        return false;
    if ((p.pos.z >= 0 ? 1 : 0) == t.direction || t.receiver >= 0)
        return false;
    return p.controller == 0 || (w.controllers[static_cast<size_t>((p.controller - 1) & 3)].flags & 0x8) != 0;
}

// Only in open play, for a player with flag 0x200. A loose ball more than 160 away stores the kick
// type in the low 16 bits of dribbleWord and starts the chase-kick state. A ball held by this
// player is kicked at once with the ball's height as arg. A ball held by anyone else does nothing.
void Player_requestKick(World& w, int player, int kickType)
{
    PlayerState& p = w.players[player];
    if (w.match.phase != kPhaseOpenPlay || (p.flags & 0x200) == 0)
        return;
    const int h = w.ball.possessor;
    if (h < 0) {
        if (p.ballDist <= 160)
            return;
        p.dribbleWord = static_cast<int32_t>((static_cast<uint32_t>(p.dribbleWord) & 0xFFFF0000u) |
                                             (static_cast<uint32_t>(kickType) & 0xFFFFu));
        Player_setState(w, player, kStateChaseKick, 0, 0, false, false);
        return;
    }
    if (h != player)
        return;
    Ball_takePossession(w, player, 0);
    Player_executeKick(w, player, kickType, w.ball.pos.y);
    Player_setState(w, player, kStateKick, 0, 0, false, false);
}

} // namespace vd26::sim
