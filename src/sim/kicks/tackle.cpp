// Tackle moves: set-up of the move table from the clips, its queries, the
// computer's choice of a move with its risk assessment, the tackle entry and
// the dodge test.
#include "sim/kicks/tackle.hpp"

#include <algorithm>
#include <cstring>

#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/match/fouls.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// In this state, the state data holds the move row, which Tackle_kindOf_4D221C reads back.
constexpr int kStateTackle = 0x100;

bool validTackleRow(int row)
{
    return row >= 0 && row < kTackleRowCount;
}

// Little-endian: the byte at offset + 3 is the most significant. Bytes 10 27 00 00 in hex read as
// 10000.
int32_t read32(World const& w, int row, int offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | w.shared.tackleRows[row][offset + i];
    return static_cast<int32_t>(v);
}

// Little-endian and sign-extended from 16 bits.
int16_t read16(World const& w, int row, int offset)
{
    return static_cast<int16_t>(w.shared.tackleRows[row][offset] | (w.shared.tackleRows[row][offset + 1] << 8));
}

void write32(World& w, int row, int offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        w.shared.tackleRows[row][offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Keeps only the low 16 bits, so values outside the int16 range read back differently through
// read16.
void write16(World& w, int row, int offset, int32_t value)
{
    w.shared.tackleRows[row][offset] = static_cast<uint8_t>(value);
    w.shared.tackleRows[row][offset + 1] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8);
}

// The first row of that kind and approach class, -1 none.
int rowOf(World const& w, int kind, int cls)
{
    for (int r = 0; r < kTackleRowCount; ++r)
        if (w.shared.tackleRows[r][kTackleKind] == kind && w.shared.tackleRows[r][kTackleClass] == cls)
            return r;
    return -1;
}

int holder(World const& w)
{
    const int p = w.ball.possessor;
    return words::validPlayer(p) ? p : -1;
}

enum class Risk { Accept, Alternative };

// The computer's assessment of a tackle on target; draws once, or twice when
// it reaches the final draw.
Risk assessRisk(World& w, int T, int target)
{
    PlayerState const& p = w.players[T];
    const int team = words::teamOf(T);
    TeamState const& t = w.teams[team];
    Vec3 const& ball = w.ball.pos;
    Vec3 const& v = w.players[target].pos;
    const int aB = geom::fold(p.ballAngle, geom::vecAngle(int64_t{v.x} - p.pos.x, int64_t{v.z} - p.pos.z));
    const int skill = Player_attr(w, T, 48) + 4 * t.aiLevel;
    // The first draw is made whatever branch decides.
    const int r1 = static_cast<int>(Rng_step(w.rng) % 20);
    const int e = t.direction == 1 ? 1 : 0;
    const int off = e == 1 ? -64 : 64;
    const int behind = p.pos.z + off >= ball.z ? 1 : 0;
    const int bx = geom::sgnAbs(ball.x);
    const int bz = geom::sgnAbs(ball.z);
    const bool inBox = bx < 1056 && bz > w.pitch.boxLine;
    const bool nearGoal = inBox && bx < 228;
    const int d = t.offsideLineDefender;
    const int Z = words::thirdLine(w, e);
    const bool third = (ball.z >= Z ? 1 : 0) == e;
    const bool moving = words::validPlayer(d) && T == d && behind != e &&
                        w.players[d].ballDist > w.players[d].prevBallDist;

    // Any breakaway runner on the target's team rules the tackle out before any other test.
    if (words::breakawayRunner(w, words::teamOf(target)) >= 0)
        return Risk::Alternative;
    // Ball in the box with the tackler on half e: a close angle (70 or less) accepts; being behind
    // the ball refuses; near the goal accepts; otherwise the tackler accepts only when at least as
    // wide as the ball.
    if (inBox && (p.pos.z >= 0 ? 1 : 0) == e) {
        if (aB <= 70)
            return Risk::Accept;
        if (behind == e)
            return Risk::Alternative;
        if (nearGoal)
            return Risk::Accept;
        return geom::sgnAbs(p.pos.x) < bx ? Risk::Alternative : Risk::Accept;
    }
    if (inBox)
        return (nearGoal && aB > 70 && behind == e) || r1 < skill ? Risk::Alternative : Risk::Accept;
    // Outside the box, a close angle or a ball outside the third returns early unless the draws
    // below decide. A wide angle in the third refuses when the ball's |z| exceeds half the half
    // width or the defender is moving.
    if (aB <= 70 || !third) {
        if (moving)
            return Risk::Alternative;
        if (aB <= 70)
            return Risk::Accept;
    } else if (bz > w.pitch.halfWidth / 2 || moving) {
        return Risk::Alternative;
    }
    // The second draw is made only on this path. A low five-bit value of 19 or less refuses in the
    // third. Above 9, or with the ball on side e of the line, it accepts.
    const uint32_t r2 = Rng_step(w.rng);
    if (r1 < skill)
        return Risk::Alternative;
    if ((r2 & 31) <= 19 && third)
        return Risk::Alternative;
    if (e == (ball.z + Z >= 0 ? 1 : 0) || (r2 & 31) > 9)
        return Risk::Accept;
    return Risk::Alternative;
}

} // namespace

// Each call starts again from the kTackleRows template, so repeating it gives the same table. The
// seq words are replaced by resolved ids. Contact ticks and distance come from the left sequence
// at mark 2, with the yaw of each side. The height uses the unresolved left clip id read before
// the overwrite.
void Tackle_buildMoves(World& w)
{
    static_assert(sizeof(w.shared.tackleRows) == sizeof(kTackleRows));
    std::memcpy(w.shared.tackleRows, kTackleRows.data(), sizeof(w.shared.tackleRows));
    for (int r = 0; r < kTackleRowCount; ++r) {
        const int left = read32(w, r, kTackleSeqLeft);
        const int s1 = Anim_resolveId(w, left);
        const int s2 = Anim_resolveId(w, read32(w, r, kTackleSeqRight));
        int dist1 = 0, yaw1 = 0, dist2 = 0, yaw2 = 0;
        const int ticks = Anim_contactInfo(w, s1, 0, 0, kAnimAtMark2, 1, &dist1, &yaw1);
        Anim_contactInfo(w, s2, 0, 0, kAnimAtMark2, 1, &dist2, &yaw2);
        const int height = Anim_boneHeightAt(w, left, kAnimAtMark2);
        write32(w, r, kTackleSeqLeft, s1);
        write32(w, r, kTackleSeqRight, s2);
        write16(w, r, kTackleHeight, height);
        write16(w, r, kTackleContactTicks, ticks);
        write16(w, r, kTackleContactDist, dist1);
        write16(w, r, kTackleYawLeft, yaw1);
        write16(w, r, kTackleYawRight, yaw2);
    }
}

// Out-of-range rows or offsets read as 0.
int Tackle_u8(World const& w, int row, int offset)
{
    if (!validTackleRow(row) || offset < 0 || offset >= kTackleRowBytes)
        return 0;
    return w.shared.tackleRows[row][offset];
}

int Tackle_anim_4D227C(World const& w, int row, int left)
{
    if (!validTackleRow(row))
        return 0;
    return read32(w, row, left != 0 ? kTackleSeqLeft : kTackleSeqRight);
}

int Tackle_height_4D22C4(World const& w, int row)
{
    return validTackleRow(row) ? read16(w, row, kTackleHeight) : 0;
}

int Tackle_flag_4D22E4(World const& w, int row, int bit)
{
    if (!validTackleRow(row) || bit < 0 || bit > 31)
        return 0;
    return static_cast<int>((static_cast<uint32_t>(read32(w, row, kTackleFlags)) >> bit) & 1u);
}

// Class 2 when the direction to the target is within 128 of the target's animation facing; this is
// tested first, so it wins over class 0. Class 0 when headings agree within 27 and the players are
// at most 95 apart. Then 3 up to 384, and 1 otherwise, which is also the answer for no target.
int Tackle_approachClass_4D2128(World& w, int tackler, int target)
{
    if (target < 0 || !words::validRow(target))
        return 1;
    PlayerState const& T = w.players[tackler];
    PlayerState const& V = w.players[target];
    const int a = geom::fold(Player_cachedAngle(w, tackler, target), V.animFacing);
    if (a <= 128)
        return 2;
    if (geom::fold(T.heading, V.heading) <= 27 && Player_cachedDistance(w, tackler, target) <= 95)
        return 0;
    return a <= 384 ? 3 : 1;
}

int Tackle_target_4D21C4(World& w, int tackler, int kind)
{
    const int team = words::teamOf(tackler);
    if (kind == 2)
        return Team_nearestPlayer_4523E4(w, w.players[tackler].pos, 1 - team, 255, nullptr);
    const int h = holder(w);
    return h >= 0 && words::teamOf(h) != team ? h : -1;
}

// A player not in the tackle state reports kind 0, the same value as a kind-0 move.
int Tackle_kindOf_4D221C(World const& w, int player)
{
    PlayerState const& p = w.players[player];
    if (p.stateId != kStateTackle)
        return 0;
    return Tackle_u8(w, p.stateData, kTackleKind);
}

bool Tackle_ownTeamBall_4D2250(World const& w, int player)
{
    const int h = holder(w);
    return h >= 0 && words::teamOf(h) == words::teamOf(player);
}

// Uses the ball prediction only for a loose ball with no pending kicker and snapshots equal to the
// current state. Otherwise it moves the snapshot by 16.16 velocity times ticks. Ticks are
// truncated to 16 bits, and the height is left unchanged. Example: velocity x 0x20000 over 10
// ticks moves x by 20.
void Tackle_ballAfter_4D1C64(World& w, int ticks, Vec3& out)
{
    BallState const& b = w.ball;
    if (b.possessor < 0 && b.pendingKicker == -1 && b.velocitySnapshot == b.velocity && b.positionSnapshot == b.pos) {
        Vec3 p;
        if (Ball_predictPos(w, ticks, true, &p) != 0) {
            out = p;
            return;
        }
    }
    const auto n = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(ticks)));
    // 32-bit products that wrap, shifted arithmetically.
    const auto px = static_cast<int32_t>(static_cast<uint32_t>(b.velocitySnapshot.x) * n);
    const auto pz = static_cast<int32_t>(static_cast<uint32_t>(b.velocitySnapshot.z) * n);
    out = {b.positionSnapshot.x + (px >> 16), b.positionSnapshot.y, b.positionSnapshot.z + (pz >> 16)};
}

// Distance from the tackler to the point the move's contact distance short of the predicted ball,
// along the line from the tackler. The line is turned half a circle in a mirrored world. Without
// contact the distance counts as 0; a tackler already on the ball point returns |u|.
int Tackle_moveDist_4D1BB8(World& w, int tackler, int row)
{
    if (!validTackleRow(row))
        return 0;
    Vec3 B;
    Tackle_ballAfter_4D1C64(w, read16(w, row, kTackleContactTicks), B);
    int u = 0, yaw = 0;
    if (Anim_contactInfo(w, read32(w, row, kTackleSeqLeft), 0, 0, kAnimAtMark2, 1, &u, &yaw) < 0)
        u = 0;
    Vec3 const& T = w.players[tackler].pos;
    const int64_t dx = int64_t{B.x} - T.x;
    const int64_t dz = int64_t{B.z} - T.z;
    if (dx == 0 && dz == 0)
        return geom::sgnAbs(u);
    const int a = geom::vecAngle(dx, dz) + (words::mirrored(w) ? 512 : 0);
    const int64_t px = int64_t{B.x} - geom::mulRound(u, geom::sin10(a));
    const int64_t pz = int64_t{B.z} - geom::mulRound(u, geom::cos10(a));
    return geom::octLen(px - T.x, pz - T.z);
}

// A computer tackler more than 288 from the ball gets no move. A kind of 0..2 picks the first row
// of that kind and approach class. Otherwise kind 0 is the candidate near the ball, risk is
// assessed for a named target, and a kind-1 row replaces the candidate when its move distance is
// shorter. Returns -1 when nothing fits.
int Tackle_pickMove_4D1A68(World& w, int tackler, int target, int kind)
{
    PlayerState const& p = w.players[tackler];
    if (p.controller == 0 && p.ballDist > 288)
        return -1;
    int tgt = target;
    if (tgt < 0)
        tgt = holder(w);
    const int cls = tgt < 0 ? 1 : Tackle_approachClass_4D2128(w, tackler, tgt);
    if (kind >= 0 && kind <= 2)
        return rowOf(w, kind, cls);

    int cand = -1;
    bool risk = target >= 0;
    if (p.ballDist <= 160) {
        // Refuses a close tackle on a target in class 2 when the player has role 2, slot key 1 or
        // possession time up to 120, and more than two teammates are behind the ball. Within 64
        // that is final; otherwise the risk check is forced.
        const bool refuse = target >= 0 && cls == 2 &&
                            (p.activeRole == 2 || p.slotKey == 1 || words::possessionTime(w) <= 120) &&
                            words::behindBallCount(w, words::teamOf(tackler)) > 2;
        if (refuse) {
            if (p.ballDist < 64)
                return -1;
            risk = true;
        } else {
            cand = rowOf(w, 0, cls);
            if (p.ballDist < 64)
                return cand;
        }
    }
    if (risk && words::validPlayer(target) && assessRisk(w, tackler, target) == Risk::Accept)
        return cand;

    const int c = rowOf(w, 1, cls);
    if (c < 0)
        return cand;
    // With no kind-0 candidate, a kind-1 move must come within 288 to be taken.
    const int limit = cand == -1 ? 288 : Tackle_moveDist_4D1BB8(w, tackler, cand);
    return Tackle_moveDist_4D1BB8(w, tackler, c) < limit ? c : cand;
}

bool Player_tryTackle(World& w, int player, int kind)
{
    PlayerState const& p = w.players[player];
    // Ruled out when the player holds the ball, play is not open, a foul sequence runs, flag 0x200
    // is missing, attribute 64 has bit 0 set, or the player is held.
    if (w.ball.possessor == player || w.match.phase != kPhaseOpenPlay || Match_seqIsFoul(w) ||
        (p.flags & 0x200) == 0 || (Player_attr(w, player, 64) & 0x1) != 0 || p.holdTicks != 0)
        return false;
    if (Player_isState100Kind0(w, player) || Player_isState100Kind1(w, player) || Player_isState100Kind2(w, player))
        return false;
    int target;
    if (kind == 2) {
        target = Tackle_target_4D21C4(w, player, 2);
    } else {
        const int h = holder(w);
        target = h >= 0 && words::teamOf(h) != words::teamOf(player) ? h : -1;
    }
    const int row = Tackle_pickMove_4D1A68(w, player, target, kind);
    if (row < 0)
        return false;
    // The chosen row becomes the state data that Tackle_kindOf_4D221C reads.
    Player_setState(w, player, kStateTackle, row, 0, false, false);
    return true;
}

bool Player_dodgesTackle_4E03E4(World const& w, int player, int tackler)
{
    if ((w.match.runFlags & 0x10000) == 0)
        return false;
    // Requires run flag 0x10000. The player's animation sequence minus one is compared with the
    // sequences listed for the tackler's move kind; any other kind never dodges.
    const int s = w.players[player].animSeq - 1;
    switch (Tackle_kindOf_4D221C(w, tackler)) {
    case 0: return s == 108 || s == 115 || s == 126 || s == 127;
    case 1: return s >= 115 && s <= 117;
    default: return false;
    }
}

} // namespace vd26::sim
