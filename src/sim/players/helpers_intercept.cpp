// Intercepts and meeting points: where a runner meets a moving target, where
// a player stands so that a clip's contact point meets the ball, one run-up
// step and a player's position a few ticks ahead.
#include <algorithm>

#include "sim/anim/anim.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using geom::mulRound;
using geom::octLen;

namespace {

// Intercept searches look at most this many ticks ahead.
constexpr int kLastTick = 179;

Vec3 ahead(Vec3 const& p, int ticks, int ux, int uz)
{
    // Unsigned arithmetic makes the products wrap instead of overflowing, and a negative tick
    // count steps backward.
    return {static_cast<int32_t>(static_cast<uint32_t>(p.x) + static_cast<uint32_t>(ticks) * static_cast<uint32_t>(ux)),
            0,
            static_cast<int32_t>(static_cast<uint32_t>(p.z) + static_cast<uint32_t>(ticks) * static_cast<uint32_t>(uz))};
}

int searchFrom(int first, Vec3 const& target, int s, int ux, int uz, int64_t dx, int64_t dz, int xLimit, int zLimit,
               Vec3& out)
{
    Vec3 q = ahead(target, first, ux, uz);
    int32_t prev = 10000;
    for (int i = first; i <= kLastTick; ++i) {
        if (geom::sgnAbs(q.x) > xLimit || geom::sgnAbs(q.z) > zLimit) {
            out = q;
            return -1;
        }
        // g is 1/i in 16.16. So the need is the target's velocity plus the share of the gap that
        // must be closed each tick to meet at tick i. For example, with dx 600, i 100 and ux 2,
        // the need is octLen(2 + 6, 0) = 8.
        const int64_t g = 65536 / i;
        const int32_t need = octLen(ux + ((dx * g + 0x8000) >> 16), uz + ((dz * g + 0x8000) >> 16));
        // A match needs the runner's speed to cover the need, and the need must have stopped
        // falling. Because prev starts at 10000, tick `first` can only match with a need of 10000
        // or more.
        if (s >= need && need >= prev) {
            out = q;
            return i;
        }
        prev = need;
        q = ahead(q, 1, ux, uz);
    }
    // q has already been moved one tick past the last tick checked, so it is stepped back.
    out = ahead(q, -1, ux, uz);
    return -1;
}

} // namespace

int Player_solveIntercept(World&, Vec3 const& from, int speed, Vec3 const& target, int vx, int vz, int xLimit,
                          int zLimit, Vec3& out)
{
    out = {target.x, 0, target.z};
    const int64_t dx = int64_t{target.x} - from.x;
    const int64_t dz = int64_t{target.z} - from.z;
    const int32_t D = octLen(dx, dz);
    // Speeds and velocities are 16.16 values; only their whole units per tick are used.
    const int s = speed >> 16;
    const int ux = vx >> 16;
    const int uz = vz >> 16;
    const Vec3 t0{target.x, 0, target.z};

    const int64_t adx = dx < 0 ? -dx : dx;
    // theta, the angle of the gap from +z toward +x, is computed only when the target lies ahead
    // on z.
    int theta = -1;
    if (dz >= 0) {
        if (adx == dz) {
            theta = 128;
        } else if (adx < dz) {
            const uint32_t r = static_cast<uint32_t>((static_cast<uint64_t>(adx) << 32) / static_cast<uint64_t>(dz));
            theta = detail::kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
        } else {
            const uint32_t r = static_cast<uint32_t>((static_cast<uint64_t>(dz) << 32) / static_cast<uint64_t>(adx));
            theta = 256 - detail::kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
        }
    }
    // The closed-form estimate is used only for angles 15..255 or an exact diagonal. Every other
    // case is searched tick by tick from tick 1.
    const bool closed = dz >= 0 && (adx == dz || (theta >= 15 && theta <= 255));
    if (!closed)
        return searchFrom(1, t0, s, ux, uz, dx, dz, xLimit, zLimit, out);

    // A runner with no speed never arrives, so out is where the target is after the last tick.
    if (s == 0) {
        out = ahead(t0, kLastTick, ux, uz);
        return -1;
    }
    // Sd and Cd split the octagonal distance D by theta.
    const int32_t Sd = mulRound(D, geom::sin10(theta));
    const int32_t Cd = mulRound(D, geom::cos10(theta));
    const int32_t V = octLen(ux, uz);
    // The two products are 32-bit and may wrap, as the comparison always did.
    const auto lhs = static_cast<int32_t>(static_cast<uint32_t>(s) * static_cast<uint32_t>(Cd));
    const auto rhs = static_cast<int32_t>(static_cast<uint32_t>(V) * static_cast<uint32_t>(Sd));
    if (lhs == rhs) {
        const int t = Sd / s;
        out = ahead(t0, t, ux, uz);
        return t + 1;
    }
    if (lhs > rhs)
        return searchFrom(1, t0, s, ux, uz, dx, dz, xLimit, zLimit, out);
    // t is an estimate of the meeting tick from the sideways distance and the runner's speed.
    const int t = Sd / s;
    if (t <= 1)
        return searchFrom(1, t0, s, ux, uz, dx, dz, xLimit, zLimit, out);
    // out is preset to tick t - 1. With t above kLastTick (4t > 716), the function gives up with
    // that point.
    out = ahead(t0, t - 1, ux, uz);
    if (4 * t > 716)
        return -1;
    return searchFrom(t, t0, s, ux, uz, dx, dz, xLimit, zLimit, out);
}

void Player_meetPointCore_4BE168(World& w, int row, int dist, int contactYaw, int startYaw, Vec3 const& ball, int vx,
                                 int vz, Vec3 const* faceTo, Vec3& out)
{
    // On a mirrored pitch, 512 is taken off every angle.
    const int m = words::mirrored(w) ? 512 : 0;
    int phi;
    if (faceTo != nullptr) {
        const int64_t fx = int64_t{faceTo->x} - ball.x;
        const int64_t fz = int64_t{faceTo->z} - ball.z;
        // When facing a given point, phi points from that point back through the ball.
        phi = (fx == 0 && fz == 0 ? 0 : geom::vecAngle(fx, fz)) + 512 - m;
    } else {
        const int delta = contactYaw - startYaw;
        if (vx != 0 || vz != 0) {
            // A moving ball turns the clip's contact yaw onto the ball's direction of travel.
            phi = delta + 512 + (Math_atan2_16(vx, vz) >> 6) - m;
        } else {
            const int team = words::validRow(row) ? words::teamOf(row) : 0;
            // A still ball aims at the centre of the goal line that the row's team attacks, and
            // row numbers outside the valid range count as team 0.
            const int gz = w.pitch.goalLineZ[w.teams[team & 1].direction & 1];
            const int64_t gx = -int64_t{ball.x};
            const int64_t gdz = int64_t{gz} - ball.z;
            phi = delta + 512 + geom::vecAngle(gx, gdz) - m; // the zero vector gives 128 there too
        }
    }
    phi &= 0x3FF;
    // The player stands dist units from the ball on the side opposite phi. With phi 0 (+z), out
    // lies dist units behind the ball on z.
    out = {ball.x - mulRound(dist, geom::sin10(phi)), 0, ball.z - mulRound(dist, geom::cos10(phi))};
}

void Player_meetPoint_4BE0FC(World& w, int row, int seq, Vec3 const& ball, int vx, int vz, Vec3 const* faceTo,
                             Vec3& out)
{
    int a = 0;
    int yaw = 0;
    // If the clip has no contact mark, dist 0 puts the meeting point on the ball itself.
    if (Anim_contactInfo(w, seq, 0, 0, kAnimAtMark2, 1, &a, &yaw) < 0) {
        a = 0;
        yaw = 0;
    }
    const int startYaw = Anim_yawAt(w, seq, 0);
    Player_meetPointCore_4BE168(w, row, a, yaw, startYaw, ball, vx, vz, faceTo, out);
}

bool Player_animContactPoint_4BE26C(World const& w, int seq, Vec3 const& from, Vec3 const& to, int offX, int offZ,
                                    Vec3& out)
{
    int dM = 0, yM = 0, dE = 0, yE = 0;
    if (Anim_contactInfo(w, seq, 0, 0, kAnimAtMark2, 1, &dM, &yM) == -1 ||
        Anim_contactInfo(w, seq, 0, 0, kAnimAtEnd, 1, &dE, &yE) == -1)
        return false;
    const int r = geom::vecAngle(int64_t{to.x} - offX - from.x, int64_t{to.z} - offZ - from.z);
    // The end contact is rotated by the yaw the clip turns between mark 2 and its end, relative to
    // the aim from the offset start toward `to`.
    const int t = r + yE - yM;
    out = {from.x + offX + mulRound(dE, geom::sin10(t)), 0, from.z + offZ + mulRound(dE, geom::cos10(t))};
    return true;
}

bool Player_stepToward_4BE890(World const& w, int row, Vec3 const& dest, Vec3 const& lookAt, int step, Vec3& out,
                              int* heading)
{
    PlayerState const& p = w.players[row];
    // On the spot first: the step below divides by the remaining distance.
    if (dest.x == p.pos.x && dest.z == p.pos.z) {
        out = {dest.x, 0, dest.z};
        const int64_t lx = int64_t{lookAt.x} - dest.x;
        const int64_t lz = int64_t{lookAt.z} - dest.z;
        if (heading != nullptr && (lx != 0 || lz != 0))
            *heading = geom::vecAngle(lx, lz);
        return true;
    }
    const OctDist v = Math_vecTo(p.pos, dest);
    const int64_t L = v.dist;
    const int c = geom::cos10(p.heading - geom::vecAngle(v.dx, v.dz));
    // The player's speed is divided by 12 (786432 is 12 * 65536). It is then scaled by the cosine
    // between the current heading and the direction to dest, so the step grows when already facing
    // the destination.
    const int64_t k = (int64_t{p.velocity.speed} * 65536) / 786432;
    const int64_t q = (k * c + 0x8000) >> 16;
    const auto step16 = static_cast<int16_t>(step);
    const auto prod = static_cast<int32_t>(static_cast<uint32_t>(q) * static_cast<uint32_t>(int32_t{step16}));
    const int64_t stepped = int64_t{step} + (prod >> 16);
    // C is the share of the remaining distance that this step covers, capped at 1.0 (65536).
    const int64_t C = L > 0 ? (std::min(L, stepped) * 65536) / L : 65536;
    out = {p.pos.x + static_cast<int32_t>((v.dx * C + 0x8000) >> 16), 0,
           p.pos.z + static_cast<int32_t>((v.dz * C + 0x8000) >> 16)};
    if (heading != nullptr) {
        const int64_t lx = int64_t{lookAt.x} - out.x;
        const int64_t lz = int64_t{lookAt.z} - out.z;
        *heading = (lx == 0 && lz == 0) ? 0 : geom::vecAngle(lx, lz);
    }
    // The step counts as arrived when it covers more than about 98% of the distance left (64224 /
    // 65536).
    return C > 64224;
}

void Player_predictPos_4BEB5C(World const& w, int row, int ticks, Vec3& out)
{
    PlayerState const& p = w.players[row];
    // ticks is truncated to a signed 16-bit count before it scales the velocity.
    const auto m = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(ticks)));
    // 32-bit products that wrap, shifted arithmetically.
    const auto px = static_cast<int32_t>(static_cast<uint32_t>(p.velocity.x) * m);
    const auto pz = static_cast<int32_t>(static_cast<uint32_t>(p.velocity.z) * m);
    // Only x and z move; y is kept from the current position.
    out = {p.pos.x + (px >> 16), p.pos.y, p.pos.z + (pz >> 16)};
}

} // namespace vd26::sim
