// Aiming: at a team-mate chosen by the receiver choice and led by his run,
// or at a cell of the goal mouth with an error that shrinks with skill.
#include <algorithm>
#include <array>

#include "sim/kicks/kick_detail.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"

namespace vd26::sim {

namespace {

// Column sign of a goal cell, indexed by cell % 3; cell / 3 picks the row from the rows table in
// Kick_aimSetPiece, top (0), half height (1), ground (2). The horizontal offset is this sign times
// half the goal width less 36.
constexpr std::array<int, 3> kCol = {-1, 0, 1};
// Pad direction index, clamped to 0..8, to goal cell, used when the team's direction is 0 outside
// a shootout. The second table keeps each cell's column and swaps the top and ground rows; index 0
// gives the middle cell 4 in both.
constexpr std::array<int, 9> kAimByDir0 = {4, 5, 8, 7, 6, 3, 0, 1, 2};
constexpr std::array<int, 9> kAimByDir1 = {4, 5, 2, 1, 0, 3, 6, 7, 8};
// The middle column, one cell per row.
constexpr std::array<int, 3> kAimCentre = {1, 4, 7};
// The six cells of the two outer columns: 0, 3 and 6 on one side, 2, 5 and 8 on the other.
constexpr std::array<int, 6> kAimLowHigh = {0, 3, 6, 2, 5, 8};
// By the kick-accuracy attribute.
constexpr std::array<int, 20> kAimError = {54, 51, 48, 46, 43, 40, 37, 34, 31, 28,
                                           26, 23, 20, 17, 14, 11, 9, 6, 3, 0};
// By the kick-power attribute.
constexpr std::array<int, 20> kKeeperKick = {20, 21, 22, 23, 23, 23, 24, 24, 24, 25,
                                             26, 27, 28, 29, 29, 30, 30, 30, 30, 30};
// Lead factors in 16.16 (65536 is 1.0), indexed by geom::fold(base, heading) >> 7 capped at 3. A
// is used for lead kind 2 and B for the general case.
constexpr std::array<int64_t, 4> kLeadA = {81920, 65536, 39321, 16384};
constexpr std::array<int64_t, 4> kLeadB = {65536, 52428, 32768, 16384};

constexpr int kAttrKickAccuracy = 55;
constexpr int kAttrKickPower = 56;

// Clamped so the result always indexes the 20-entry tables, whatever the attribute holds.
int attrIndex(World const& w, int row, int id)
{
    return std::clamp(Player_attr(w, row, id), 0, 19);
}

// Each call advances the shared generator, so the number and order of draws below decide every
// later random value. Adding, removing or reordering a draw changes outcomes.
uint32_t draw(World& w)
{
    return Rng_step(w.rng);
}

// The two state ids the set-piece aim treats specially: they widen the error on a cross-body kick
// and keep the aimed height from going below 0.
bool penaltyState(PlayerState const& p)
{
    return p.stateId == 0x185 || p.stateId == 0x189;
}

// Leaves out->heading as it was.
void setOut(KickVec* out, OctDist const& d)
{
    out->length = d.dist;
    out->x = d.dx;
    out->z = d.dz;
}

// The distance along a to the nearer of the touch line and the goal line it
// heads for; a line it runs parallel to is never reached.
int64_t boundaryDistance(World const& w, Vec3 const& p, int a)
{
    // Room to the line is divided by the heading's component across it. With a component of 32768
    // (one half in 16.16), 800 of room gives 1600. A zero component skips that line, so a heading
    // along z is limited only by the goal line.
    const int64_t s = geom::sin10(a);
    const int64_t c = geom::cos10(a);
    int64_t best = INT64_MAX;
    if (s != 0) {
        const int64_t room = s > 0 ? int64_t{w.pitch.halfWidth} - p.x : int64_t{w.pitch.halfWidth} + p.x;
        best = std::min(best, room * 65536 / (s < 0 ? -s : s));
    }
    if (c != 0) {
        const int64_t room = c > 0 ? int64_t{w.pitch.halfLength} - p.z : int64_t{w.pitch.halfLength} + p.z;
        best = std::min(best, room * 65536 / (c < 0 ? -c : c));
    }
    return best;
}

// A far boundary (1761 or more) gives 1280. From 545 to 1760 the length stops 448 short of the
// line; for example, 1000 gives 552. Below 545 it jumps to 960, which reaches past the line.
int boundaryLength(World const& w, Vec3 const& p, int a)
{
    const int64_t B = boundaryDistance(w, p, a);
    if (B >= 1761)
        return 1280;
    if (B >= 545)
        return static_cast<int>(B - 448);
    return 960;
}

// The lead of a pass to R and its direction.
struct Lead {
    int64_t lambda;
    int dir;
};

// The cases are tried in order, and the first that matches wins: throw-in, lead kinds 0 and 3, aim
// kinds 1 and 6, corner or free kick, a forward receiver in the half the pass heads for, lead kind
// 2, and then the general case. base is the heading 512 or 0, chosen by the team's direction.
Lead leadFor(World const& w, int kicker, int R, int aimKind, int leadKind)
{
    PlayerState const& K = w.players[kicker];
    PlayerState const& r = w.players[R];
    const OctDist v = Math_vecTo(K.pos, r.pos);
    const int64_t D = v.dist;
    const int p = geom::vecAngle(v.dx, v.dz);
    const int E = w.teams[words::teamOf(kicker)].direction;
    const int base = E == 1 ? 512 : 0;
    const bool beyond = (words::thirdLine(w, E) <= K.pos.z ? 1 : 0) == E;
    const int phase = w.match.phase;
    // At a throw-in the lead follows the receiver's own run. A nearly still receiver (speed up to
    // 0x20000) gets 32; otherwise the lead is the distance motion prediction gives for his speed
    // cap and heading.
    if (phase == kPhaseThrowIn) {
        const int64_t l = r.velocity.speed <= 0x20000
                              ? 32
                              : Motion_predictDistance(w, R, r.speedCap, r.heading, 65, 0, 0);
        return {l, r.heading};
    }
    if (leadKind == 0)
        return {0, base};
    // Half his distance to the end line he is nearer to. For example, with halfLength 4000 and z
    // at -3000, the lead is 500.
    if (leadKind == 3)
        return {(w.pitch.halfLength - geom::sgnAbs(r.pos.z)) / 2, base};
    // About a tenth of the pass distance plus 192. For example, D = 2000 gives 392.
    if (aimKind == 1 || aimKind == 6)
        return {((D * 0x1999 + 0x8000) >> 16) + 192, r.heading};
    if (phase == kPhaseCorner || phase == kPhaseFreeKick)
        return {0, base};
    const int dzSide = v.dz >= 0 ? 1 : 0;
    // The pass and the receiver both lie on the side the team's direction points to. The lead is
    // D/8 past the third line and 3D/8 short of it, clamped to 48..128. For example, D = 800 short
    // of the line gives 300, clamped to 128.
    if (dzSide == E && (r.pos.z >= 0 ? 1 : 0) == dzSide) {
        const int64_t f = beyond ? 0x2000 : 0x6000;
        return {std::clamp<int64_t>((D * f + 0x8000) >> 16, 48, 128), r.heading};
    }
    const int i = std::min(3, geom::fold(base, r.heading) >> 7);
    if (leadKind == 2) {
        const int64_t k = beyond ? 0x4000 : 0x6666;
        // The pass distance is scaled by 0.25 or about 0.4, then by kLeadA[i], and clamped to
        // 80..480. For example, D = 1000 short of the line with i = 0 gives 400, then 500, then
        // 480.
        const int64_t l = (kLeadA[static_cast<size_t>(i)] * ((D * k + 0x8000) >> 16) + 0x8000) >> 16;
        return {std::clamp<int64_t>(l, 80, 480), base};
    }
    const int q = geom::fold(base, p);
    int64_t M;
    // For a small q, the lead grows with D squared, shifted less for smaller q. For example, D =
    // 600 and q = 0 give 351 + 300 = 651. Otherwise the lead is 3D/8 clamped to 240..800. The
    // result is then scaled by kLeadB[i] and kept at 160 or more.
    if (q < 341)
        M = std::clamp<int64_t>(((D * D) >> ((q >> 7) + 10)) + ((D + 1) >> 1), 240, 960);
    else
        M = std::clamp<int64_t>((D * 0x6000 + 0x8000) >> 16, 240, 800);
    return {std::max<int64_t>(160, (kLeadB[static_cast<size_t>(i)] * M + 0x8000) >> 16), base};
}

} // namespace

// Returns the receiver row and writes out's length and components from ball to target. On -1, out
// holds a point ahead along the aim direction. The exceptions are a computer team whose set
// receiver differs from the one passed, and a deep kick that raises aimRequest; both return -1
// with out unwritten.
int Kick_aimTo(World& w, int kicker, KickVec* out, int aimKind, int leadKind, int, int receiver)
{
    PlayerState& K = w.players[kicker];
    const int team = words::teamOf(kicker);
    TeamState const& t = w.teams[team];
    int R = -1;
    int direction = K.facing;
    bool choose = false;
    if (!kickdetail::humanControlled(w, kicker)) {
        if (t.receiver >= 0) {
            if (t.receiver != receiver)
                return -1;
            R = receiver;
        } else if (receiver >= 0) {
            R = receiver;
        } else {
            choose = true;
        }
    } else if (receiver >= 0) {
        R = receiver;
    } else {
        choose = true;
        // During a follow-up kick run from Kick_execute (kickDeferred set), the direction saved by
        // the first aim is reused, so the pad is read once per plan. Kick_execute resets
        // deferredAim afterwards.
        if (w.shared.kickDeferred != 0 && K.kick.deferredAim != kNoDeferredAim) {
            direction = K.kick.deferredAim;
        } else {
            ControllerState const& c = kickdetail::controllerOf(w, kicker);
            out->x = c.dirX;
            out->z = c.dirZ;
            // A centred stick falls back to the kicker's facing.
            direction = (c.dirX == 0 && c.dirZ == 0) ? K.facing : geom::vecAngle(c.dirX, c.dirZ);
            K.kick.deferredAim = direction;
        }
    }
    if (choose) {
        Vec3 point = w.ball.pos;
        int extra = 0;
        if (aimKind == 6)
            extra = out->length;
        else if (aimKind != 1 && aimKind != 2 && words::oneTouchPlayer(w, team) == kicker)
            point = w.ball.landingPoint;
        R = Player_selectReceiver(w, point, kicker, team, direction, aimKind, extra);
    }
    if (!words::validPlayer(R)) {
        const int a = direction;
        const int E = t.direction;
        const bool shortOfThird = (K.pos.z + words::thirdLine(w, E) >= 0 ? 1 : 0) != E;
        const bool keeper = K.slot == 0;
        const int Kk = kKeeperKick[static_cast<size_t>(attrIndex(w, kicker, kAttrKickPower))] * 16;
        int length;
        // When the kicker is within the box width and deep enough, it sets aimRequest to 2 for aim
        // kind 0 and 1 otherwise, and returns without writing out. Callers must test for that.
        if (w.shared.aimRequest != -1 && shortOfThird && (aimKind == 0 || aimKind == 1 || aimKind == 4)) {
            const int reach = aimKind == 0 ? w.pitch.halfLength - 959 : w.pitch.halfLength - 1679;
            if (geom::sgnAbs(K.pos.x) < w.pitch.boxHalfWidth && geom::sgnAbs(K.pos.z) >= reach) {
                w.shared.aimRequest = aimKind == 0 ? 2 : 1;
                return -1;
            }
            // A keeper's length is his kick-power entry times 16 plus 560. For example, an entry
            // of 26 gives 976.
            length = keeper ? Kk + 560 : boundaryLength(w, K.pos, a);
        } else if (aimKind == 6) {
            length = out->length;
        } else if (keeper) {
            length = Kk + (aimKind == 2 ? 1440 : 560);
        } else {
            length = aimKind == 2 ? 1600 : boundaryLength(w, K.pos, a);
        }
        // The point is measured along the direction from the kicker, but the vector is written
        // from the ball.
        setOut(out, Math_vecTo(w.ball.pos, geom::along(K.pos, length, a)));
        return -1;
    }
    if ((w.players[R].flags & 0x200000) != 0 && (t.activeTactic == 2 || t.activeTactic == 3))
        leadKind = 2;
    Lead l = leadFor(w, kicker, R, aimKind, leadKind);
    PlayerState const& r = w.players[R];
    const int E = t.direction;
    // Short of the third line, the lead is cut to lim. lim is the distance along z from the
    // receiver toward the opposing keeper at which a point is as far from the keeper as from the
    // receiver, less 32, and never below 80. For example, gx = 300 and gz = 400 give 312, so lim
    // is 280. Unequal z keeps the divisor non-zero.
    if ((K.pos.z + words::thirdLine(w, E) >= 0 ? 1 : 0) != E) {
        const int G = Team_findKeeper(w, team == 0 ? 1 : 0);
        if (words::validPlayer(G) && r.pos.z != w.players[G].pos.z) {
            const int64_t gx = int64_t{r.pos.x} - w.players[G].pos.x;
            const int64_t gz = int64_t{r.pos.z} - w.players[G].pos.z;
            const int64_t lim = (gx * gx + gz * gz) / (2 * (gz < 0 ? -gz : gz)) - 32;
            l.lambda = std::min(l.lambda, std::max<int64_t>(80, lim));
        }
    }
    const int lam = static_cast<int>(l.lambda);
    Vec3 target = geom::along(r.pos, lam, l.dir);
    const int hw = w.pitch.halfWidth;
    const int hl = w.pitch.halfLength;
    target.x = std::clamp(target.x, 80 - hw, hw - 80);
    // The target keeps 80 inside the touch lines. In z, the max keeps the lower bound no higher
    // than the upper one, which std::clamp requires when the lead is large.
    target.z = std::clamp(target.z, lam / 8 + 160 - hl, std::max(lam / 8 + 160 - hl, hl - (lam / 4 + 160)));
    setOut(out, Math_vecTo(w.ball.pos, target));
    return R;
}

// Picks a point P in the goal mouth by mode, pad or draws. It then aims from origin with an
// angular and length error that shrinks with accuracy, sets height and power, and writes the final
// polar record to out.
void Kick_aimSetPiece(World& w, int kicker, KickVec* out, int* power, int* height, int mode, int scale)
{
    PlayerState const& K = w.players[kicker];
    const int team = words::teamOf(kicker);
    TeamState const& t = w.teams[team];
    Pitch const& pitch = w.pitch;
    const int gh = pitch.crossbarHeight;
    // A kicker more than 320 from the ball is aimed from his own position.
    const Vec3 origin = K.ballDist > 320 ? K.pos : w.ball.pos;
    const bool human = kickdetail::humanControlled(w, kicker);

    Vec3 P{0, 0, 0};
    int cell = -1;
    if (mode == 2) {
        P.x = K.pos.x;
        P.y = 160;
    } else if (mode == 6) {
        cell = kAimLowHigh[draw(w) % 6];
    } else if (human && ((kickdetail::controllerOf(w, kicker).flags & 0x1) != 0 || penaltyState(K))) {
        const int dir = std::clamp(kickdetail::controllerOf(w, kicker).dirIndex, 0, 8);
        cell = (t.direction == 0 && w.match.phase != kPhaseShootoutKick) ? kAimByDir0[static_cast<size_t>(dir)]
                                                                         : kAimByDir1[static_cast<size_t>(dir)];
    } else if (mode == 7) {
        const uint32_t r = draw(w);
        // One draw in 16 (bits 3..6 all zero) turns mode 7 into mode 4, which later stretches the
        // record by 7/4; otherwise it becomes 0.
        mode = (r & 0x78) == 0 ? 4 : 0;
        if ((r & 7) == 0) {
            cell = kAimCentre[draw(w) % 3];
        } else {
            // No opposing goalkeeper: aim as at one standing in the middle.
            const int G = Team_findKeeper(w, t.opponent & 1);
            const int X = words::validPlayer(G) ? w.players[G].pos.x : 0;
            const uint32_t ax = static_cast<uint32_t>(geom::sgnAbs(X));
            // A keeper within 32 of the centre gives a random outer cell. Otherwise draw % ax > 32
            // grows likelier the further off-centre he stands, and the aim goes to the side
            // opposite him, near the bar or on the ground, or at half height.
            if (ax < 32) {
                cell = kAimLowHigh[draw(w) % 6];
            } else if (draw(w) % ax > 32) {
                P.x = (pitch.goalHalfWidth - 36) * (X < 1 ? 1 : -1);
                const uint32_t r2 = draw(w);
                if ((r2 & 1) == 0)
                    P.y = (draw(w) & 3) == 0 ? gh - 32 : 0;
                else
                    P.y = gh / 2;
            } else {
                cell = kAimLowHigh[draw(w) % 6];
            }
        }
    } else {
        const uint32_t r1 = draw(w);
        // 101 draws in 128 go to an outer cell, the rest to the middle column.
        if ((r1 & 0x7F) < 101)
            cell = kAimLowHigh[draw(w) % 6];
        else
            cell = kAimCentre[draw(w) % 3];
    }
    if (cell >= 0) {
        const int rows[3] = {gh - 32, gh / 2, 0};
        P.x = (pitch.goalWidth / 2 - 36) * kCol[static_cast<size_t>(cell % 3)];
        P.y = rows[cell / 3];
    }
    const bool attackingEnd = (K.pos.z >= 0 ? 1 : 0) != t.direction;
    // Close to the goal line and within 79 beyond the goal's width, the point lies 160 past the
    // kicker in z. Otherwise it is on the opposing goal line.
    if (attackingEnd && pitch.halfLength - geom::sgnAbs(K.pos.z) <= 159 &&
        geom::sgnAbs(K.pos.x) <= pitch.goalHalfWidth + 79)
        P.z = K.pos.z > 0 ? K.pos.z + 160 : K.pos.z - 160;
    else
        P.z = pitch.goalLineZ[w.teams[t.opponent & 1].direction & 1];

    // A ground cell in mode 5 drops 80 to 319 below the ground.
    if (mode == 5 && cell >= 6)
        P.y = P.y - 80 - static_cast<int>(draw(w) % 240);

    // The error is scaled by scale in 16.16, then grown by a quarter. For example, accuracy 0 at
    // scale 65536 gives 54, then 67, and 75 on a cross-body penalty. The minimum of 1 keeps the
    // modulos below from dividing by zero.
    const int e = static_cast<int>((int64_t{kAimError[static_cast<size_t>(attrIndex(w, kicker, kAttrKickAccuracy))]} *
                                        scale + 0x8000) >> 16);
    int e2 = e + (e >> 2);
    if (penaltyState(K) && ((K.pos.x < 0 && P.x > 0) || (K.pos.x > 0 && P.x < 0)))
        e2 += e2 >> 3;
    e2 = std::max(e2, 1);
    const auto ue2 = static_cast<uint32_t>(e2);

    const uint32_t rD = draw(w);
    const uint32_t rE = draw(w);
    // The difference of two draws in [0, e2) gives an error in (-e2, e2) that peaks at 0.
    int o = static_cast<int>(rD % ue2) - static_cast<int>(rE % ue2);

    const OctDist d = Math_vecTo(origin, P);
    int length = d.dist;
    // An error of 72 lengthens the kick by 5%.
    length += static_cast<int>(int64_t{o} * length / 1440);
    // Under 1200, the angular error shrinks in proportion; for example, a length of 600 halves o.
    if (length < 1200) {
        const int64_t ratio = (int64_t{length} << 16) / 1200;
        o = static_cast<int>((int64_t{o} * ratio + 0x8000) >> 16);
    }
    out->length = length;
    out->x = d.dx;
    out->z = d.dz;

    // For example, length 2400 with height 0 gives power 150 + 128 = 278, since the height counted
    // in power is at least 128.
    if (mode == 3) {
        if (penaltyState(K) && P.y < 0) {
            *height = 0;
            P.y = 128;
        } else {
            *height = P.y;
        }
        P.y = std::max(P.y, 128);
        *power = std::clamp((length >> 4) + P.y, 160, 400);
    } else {
        const uint32_t rF = draw(w);
        const uint32_t rG = draw(w);
        const uint32_t rH = draw(w);
        const uint32_t rI = draw(w);
        const uint32_t rJ = draw(w);
        // Three draws modulo e2 plus 0..15, made negative two times in three, move the height in
        // proportion to length / 1600.
        int v = static_cast<int>((rI & 15) + rH % ue2 + rG % ue2 + rF % ue2);
        if (rJ % 3 != 0)
            v = -v;
        P.y += static_cast<int>(int64_t{v} * length / 1600);
        if (penaltyState(K) && P.y < 0) {
            P.y = 0;
            *height = 0;
        } else {
            *height = P.y;
        }
        *power = -1;
        if (mode == 2)
            *power = (length >> 5) + 192 + static_cast<int>(draw(w) & 7) * 16;
    }

    // The heading gets the angular error. Mode 2 uses a length of 1440..2880 in steps of 96, and
    // mode 4 uses 7/4 of the length. The record replaces all of out, including the length set
    // above.
    const int angle = geom::signed10(geom::vecAngle(out->x, out->z) + o);
    int rec[4];
    if (mode == 2)
        Math_polarRecord(static_cast<int>(draw(w) & 15) * 96 + 1440, angle, rec);
    else if (mode == 4)
        Math_polarRecord((length * 7) >> 2, angle, rec);
    else
        Math_polarRecord(length, angle, rec);
    *out = {rec[0], rec[1], rec[2], rec[3]};
}

} // namespace vd26::sim
