// The closed forms of the ball's flight (exponential drag with constant
// gravity, rolling friction) and the solvers built on them. Every
// transcendental value comes from kFlightData and the trigonometric tables;
// products are rounded with 64-bit intermediates unless a comment says so.
#include "sim/ball/flight.hpp"

#include <algorithm>
#include <cstdint>

#include "sim/ball/ball_detail.hpp"
#include "sim/ball/ball_tables.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ballx;

namespace {

constexpr int64_t kExpMax = 681391; // 65536 ln(32768): the last value that fits
constexpr int64_t kInvOneMinusK = 18276456;
constexpr int64_t kTerminal = 3381099; // V
constexpr int64_t kInvLambda = 18243668;
constexpr int64_t kLambda26 = 241072;   // lambda x 2^26
// Last index of the flight-time table that the solvers read: every tick count used as an index is
// first held to 0..319 or rejected.
constexpr int kTableLast = 319;

// Entry for one 5-bit digit of a level: level 1 digit 3 reads slot 1 + 31 + 2 = 34. Digit 0, a
// factor of one, has no slot, so callers skip it.
int64_t expEntry(int level, int digit)
{
    return balltab::kFlightData.exp[1 + 31 * level + digit - 1];
}

// Maps j = 513..1024 onto slots 0..511 and removes the stored offset, giving 65536 W0 at -j /
// 1024e.
int64_t w0At(int j)
{
    return static_cast<int64_t>(balltab::kFlightData.w0[j - 513]) - 65536;
}

// Removes the per-half bias B(j) to give 65536 W-1; the split at 768 follows the header's layout.
int64_t wm1At(int j)
{
    return static_cast<int64_t>(balltab::kFlightData.wm1[j - 513]) - (j <= 768 ? 176947 : 129761);
}

// Blend of a and b by the 16.16 fraction r: r = 0 gives a, and r = 32768 gives the midpoint.
int64_t lerpW(int64_t a, int64_t b, int64_t r)
{
    return mul(65536 - r, a) + mul(r, b);
}

// Saturates instead of wrapping, so an overlarge result comes out as INT32_MAX or INT32_MIN.
int32_t clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// e^(x / 65536) for 0 <= x <= kExpMax: the 5-bit digits of x, lowest first,
// each multiplying in its level's entry.
int64_t expPositive(int64_t x)
{
    // For example, x = 33 has digit 1 at level 0 and digit 1 at level 1, giving e^(1/65536) times
    // e^(32/65536). Four levels cover 20 bits, and kExpMax's top digit is 20, the last one level 3
    // stores. When there are no digits at all the value is e^0, returned as 65536.
    int64_t p = 0;
    for (int level = 0; level < 4; ++level) {
        const int digit = static_cast<int>((x >> (5 * level)) & 31);
        if (digit == 0)
            continue;
        p = p == 0 ? expEntry(level, digit) : mul(p, expEntry(level, digit));
    }
    return p == 0 ? 65536 : p;
}

// 65536 ln(x / 65536) for x >= 65536, digit by digit from level 3 down.
int64_t logAtLeastOne(int64_t x)
{
    // Inverse of expPositive: at each level a binary search finds the largest digit whose entry
    // does not exceed x. That digit is appended to the result, and x is divided by the entry so
    // the lower levels see the remainder.
    int64_t result = 0;
    for (int level = 3; level >= 0; --level) {
        int low = 0;
        int high = level == 3 ? 20 : 31;
        while (low < high) {
            int probe = (low + high) >> 1;
            // Rounding the probe up keeps low moving, so the search ends with low as the largest
            // fitting digit, or 0 when even digit 1 is too big.
            if (probe == low)
                probe = low + 1;
            if (x < expEntry(level, probe))
                high = probe - 1;
            else
                low = probe;
        }
        result = (result << 5) | low;
        if (low > 0)
            x = x * 65536 / expEntry(level, low);
    }
    return result;
}

int64_t logOf(int64_t x)
{
    // A non-positive argument has no logarithm: it reads as the smallest
    // positive one.
    if (x <= 0)
        x = 1;
    // Below 1.0 the reciprocal 2^32 / x is at least 1.0, and ln x = -ln(1/x): x = 32768 (0.5)
    // gives -ln 2. Exactly 65536 gives 0.
    if (x <= 0xFFFF)
        return -logAtLeastOne((int64_t{1} << 32) / x);
    return logAtLeastOne(x);
}

// lambda * x with the table's 2^26 scale, rounded.
int64_t lambdaOf(int64_t x)
{
    // The shift of 26 brings lambda x back to the scale of x.
    return (x * kLambda26 + 0x8000) >> 26;
}

// ((1 - k) dy + g n) / (1 - e^(-lambda n)) - V: the vertical speed that
// covers dy in n whole ticks.
int64_t vyForTicks(int64_t dy, int n)
{
    // f = 1 - e^(-lambda n). With n = 0, lambda n is 0 and f is 0, so the fixed 15.0 is returned
    // instead of dividing by zero.
    const int64_t lambdaN = Flight_lambdaTicks(n);
    const int64_t f = 65536 - Flight_dragPow(static_cast<int>(-lambdaN));
    if (f == 0)
        return 15 * kOne;
    const int64_t num = ((dy * 0xEB000 + 0x8000) >> 28) + static_cast<int64_t>(n) * 12124;
    return num * 65536 / f - kTerminal;
}

// The 16-bit polar rule: speed r along the 16-bit angle E, interpolated
// between the quarter-sine entries.
Vec3 polar16(int32_t r, int E, int32_t vy)
{
    // Bits 14..15 of E pick the quadrant, bits 6..13 the table entry, and bits 0..5 how far to
    // step towards the next entry along the slope of the other function. Angle 0 points along +z,
    // and each quadrant turns (x, z) a quarter further; vy passes through unchanged.
    const auto& T = detail::kSinQuarter;
    const uint32_t e = static_cast<uint32_t>(E) & 0xFFFF;
    const int i = static_cast<int>((e >> 6) & 0xFF);
    const int64_t s = T[i];
    const int64_t c = T[256 - i];
    const int64_t d = ((e & 0x3F) * 411774) >> 9;
    const auto step = [d](int64_t v) { return (d * (v >> 2)) >> 21; };
    int64_t x;
    int64_t z;
    switch (e >> 14) {
    case 0:
        x = s + step(c);
        z = c + step(-s);
        break;
    case 1:
        x = c + step(-s);
        z = -s + step(-c);
        break;
    case 2:
        x = -s + step(-c);
        z = -c + step(s);
        break;
    default:
        x = step(s) - c;
        z = s + step(c);
        break;
    }
    return {mul(r, x), vy, mul(r, z)};
}

// How far a path with this spin turns by tick n (16-bit angle).
int spinTurn(World const& w, int n, int spin)
{
    // spinTable is indexed by tick; each caller has already held n to 0..kTableLast.
    return mul(spin, w.ball.spinTable[n]);
}

int groundLength(Vec3 const& from, Vec3 const& to)
{
    // Length of the ground difference in integer units; the cast keeps only its low 16 bits.
    return static_cast<uint16_t>(Math_length(wrapSub(to.x, from.x) >> 16, wrapSub(to.z, from.z) >> 16));
}

int headingTo(Vec3 const& from, Vec3 const& to)
{
    // The 16-bit angle of the 16.16 ground difference, which is the form polar16 takes.
    return Math_atan2_16(wrapSub(to.x, from.x), wrapSub(to.z, from.z));
}

} // namespace

// Bits 8..9 pick the quadrant and the low 8 bits the entry; higher bits are ignored, so -256 and
// 768 are the same heading. Heading 0 gives (S[0], 0, S[256]), along +z, and heading 256 gives
// (S[256], 0, -S[0]), along +x.
Vec3 ballx::headingUnit(int heading10)
{
    const auto& S = detail::kSinQuarter;
    const int i = heading10 & 0xFF;
    const int32_t s = S[i];
    const int32_t c = S[256 - i];
    switch ((heading10 >> 8) & 3) {
    case 0: return {s, 0, c};
    case 1: return {c, 0, -s};
    case 2: return {-s, 0, -c};
    default: return {-c, 0, s};
    }
}

// lambda n in 16.16, rounded up for positive n.
int Flight_lambdaTicks(int n)
{
    return static_cast<int>((static_cast<int64_t>(n) * kLambda26 + 1023) / 1024);
}

// e^(x / 65536) in 16.16. A negative x takes the reciprocal of the positive power, so x = -65536
// gives about 0.37; below -kExpMax the result underflows to 0.
int Flight_dragPow(int x)
{
    if (x == 0)
        return 65536;
    if (x < -kExpMax)
        return 0;
    if (x < 0)
        return static_cast<int>((int64_t{1} << 32) / expPositive(-static_cast<int64_t>(x)));
    // Digits above level 3's twentieth are not in the table.
    return clamp32(expPositive(std::min<int64_t>(x, kExpMax)));
}

// Natural logarithm in 16.16 through logOf, so a non-positive x is read as 1, that is 1/65536.
int Flight_dragLog(int x)
{
    return clamp32(logOf(x));
}

// The unsigned compare sends negative sets as well as those above 4 to set 4. The four column
// values land in flightWords 0..3, which the ground solvers below read.
void Flight_selectSet(World& w, int set)
{
    if (static_cast<unsigned>(set) > 4u)
        set = 4;
    for (int c = 0; c < 4; ++c)
        w.ball.flightWords[c] = balltab::kFlightSets[c][set];
}

// q is 1 less a multiple of vy, and the apex time comes from the logarithm of q times kInvLambda;
// vy = 0 gives q = 1.0 and time 0.
int Flight_timeFromVy(int vy)
{
    int64_t q = 65536 - (((0x8000 - static_cast<int64_t>(vy) * 41624765) >> 16) >> 15);
    // At or below the terminal speed there is no apex: q stays positive.
    q = std::max<int64_t>(q, 1);
    const int64_t inverse = (int64_t{1} << 32) / q;
    return clamp32((0x8000 - logOf(inverse) * kInvLambda) >> 16);
}

// Height after time t: y less kTerminal times (t plus (1 - e^(lambda t)) kInvOneMinusK). t = 0
// returns y, and a lambda t below -kExpMax treats the exponential as 0.
int Flight_heightAt(int y, int t)
{
    const int64_t c = lambdaOf(t);
    int64_t d;
    if (c == 0)
        d = t;
    else if (c < -kExpMax)
        d = t + kInvOneMinusK;
    else
        d = t + mul(65536 - static_cast<int64_t>(Flight_dragPow(clamp32(c))), kInvOneMinusK);
    return clamp32(y - static_cast<int64_t>(mul(d, kTerminal)));
}

// Returns 0 when t rounds to no exponent, -kTerminal once the exponential underflows, and
// otherwise -(1 - e^(lambda t)) kTerminal.
int Flight_vyForApexTime(int t)
{
    const int64_t c = lambdaOf(t);
    if (c == 0)
        return 0;
    if (c < -kExpMax)
        return static_cast<int>(-kTerminal);
    return clamp32((0x8000 - (65536 - static_cast<int64_t>(Flight_dragPow(clamp32(c)))) * kTerminal) >> 16);
}

// t is in 16.16 ticks. Less than half a tick returns the fixed 15.0, as does an exponent that
// rounds to 0. The numerator has the form of vyForTicks but with fractional time, and an
// underflowed exponential makes f exactly 1.0.
int Flight_vyForTime(int y0, int y1, int t)
{
    if (t < 0x8000)
        return 15 * kOne;
    const int64_t e = ((0x8000 - static_cast<int64_t>(t) * kLambda26) >> 16) >> 10;
    const int64_t f = e < -kExpMax ? 65536 : e == 0 ? 0 : 65536 - Flight_dragPow(static_cast<int>(e));
    if (f == 0)
        return 15 * kOne;
    const int64_t num = (((static_cast<int64_t>(y1) - y0) * 0xEB000 + 0x8000) >> 28) -
                        (((0x8000 - static_cast<int64_t>(t) * 3103744) >> 16) >> 8);
    return clamp32(num * 65536 / f - kTerminal);
}

// -1 means no answer: a rise that rounds to no exponent, a positive l, or an index j outside
// 513..1023. Inside that range, W-1 is interpolated between j and j + 1 by the fraction r, so slot
// j + 1 stays within the table.
int Flight_timeForApex(int y0, int yApex)
{
    const int64_t dy = static_cast<int64_t>(yApex) - y0;
    const int64_t c = ((0x8000 - dy * 149526) >> 16) >> 15;
    if (c == 0)
        return -1;
    const int64_t d = Flight_dragPow(clamp32(c));
    const int64_t l = ((0x8000 - d * 395006905) >> 16) >> 14;
    if (l > 0)
        return -1;
    const int64_t m = (-l * 182420805 + 0x8000) >> 16;
    const int64_t j = m >> 16;
    const int64_t r = m & 0xFFFF;
    if (j < 513 || j > 1023)
        return -1;
    const int64_t W = lerpW(wm1At(static_cast<int>(j)), wm1At(static_cast<int>(j) + 1), r);
    return clamp32(((0x8000 - W * kInvLambda) >> 16) + ((0x8000 - dy * 1270) >> 16) - kInvOneMinusK);
}

// x is the Lambert argument. A positive x has no real branch, so 0 is returned and both outputs
// are left as they were.
int Flight_rootsForHeight(int y0, int y1, int vy, int* tDown, int* tUp)
{
    const int64_t tau = (((0x8000 - (static_cast<int64_t>(y1) - y0) * 81298) >> 16) -
                         ((0x8000 - static_cast<int64_t>(vy) * 22672212) >> 16)) >>
                        6;
    const int64_t ex = ((0x8000 - tau * kLambda26) >> 16) >> 10;
    const int64_t eps = ex == 0 ? 65536 : Flight_dragPow(clamp32(ex));
    const int64_t x = (((((0x8000 - static_cast<int64_t>(vy) * 7656435) >> 16) - 395006905) * eps + 0x8000) >> 16) >> 14;
    if (x > 0)
        return 0;
    const int64_t m = (-x * 182420805 + 0x8000) >> 16;
    // j is capped at 2^20 to fit an int. Below 513 the first table pair is used, with W-1 fixed at
    // j = 513; from 1024 both branches meet at -1, so tDown and tUp come out equal.
    int j = static_cast<int>(std::min<int64_t>(m >> 16, 1 << 20));
    const int64_t r = m & 0xFFFF;
    int64_t w0;
    int64_t wm1;
    if (j <= 512) {
        w0 = lerpW(w0At(513), w0At(514), r);
        wm1 = wm1At(513);
    } else if (j >= 1024) {
        w0 = wm1 = -65536;
    } else {
        w0 = lerpW(w0At(j), w0At(j + 1), r);
        wm1 = lerpW(wm1At(j), wm1At(j + 1), r);
    }
    *tDown = clamp32(tau - ((0x8000 - w0 * kInvLambda) >> 16) + kInvOneMinusK);
    *tUp = clamp32(tau - ((0x8000 - wm1 * kInvLambda) >> 16) + kInvOneMinusK);
    // tDown comes from the principal branch W0 and tUp from W-1; the result 1 says both were
    // written.
    return 1;
}

// The distance is covered by a speed decaying by f each tick: c is ticks times ln f (512 ln f
// shifted by 25), d = 1 - f^ticks, and the speed is dist (1 - f) / d, Q being 4 (1 - f). Under
// half a tick, or when d rounds to 0, the fixed 15.0 is returned.
int Flight_groundSpeedForDistance(World const& w, int dist, int ticks)
{
    if (ticks < 0x8000)
        return 15 * kOne;
    const int64_t A = w.ball.flightWords[0];
    const int64_t Q = w.ball.flightWords[2];
    const int64_t c = (A * ticks + 0x8000) >> 25;
    const int64_t d = c < -kExpMax ? 65536 : c == 0 ? 0 : 65536 - Flight_dragPow(clamp32(c));
    if (d == 0)
        return 15 * kOne;
    return clamp32(((static_cast<int64_t>(mul(dist, Q)) << 16) / d) >> 2);
}

// With q = (1 - f) dist / speed, the result is -ln(1 + q) / ln f, R being 1/ln f.
int Flight_rollTime(World const& w, int dist, int speed)
{
    const int64_t Q = w.ball.flightWords[2];
    const int64_t R = w.ball.flightWords[3];
    const int64_t d = ((Q * dist + 0x8000) >> 18) << 16;
    // A ball that does not roll never gets there: the quotient saturates.
    const uint32_t q = speed > 0 ? static_cast<uint32_t>(d / speed) : 0xFFFFFFFFu;
    int64_t lnE;
    // Quotients from 0x7FFF0000 up, including the saturated one, take the logarithm of the
    // reciprocal and negate it.
    if (q >= 0x7FFF0000u)
        lnE = -logOf((int64_t{1} << 32) / (static_cast<int64_t>(q) + 65536));
    else
        lnE = logOf(static_cast<int64_t>(q) + 65536);
    return clamp32(-static_cast<int64_t>(mul(R, lnE)));
}

// Only the low 16 bits of ticks count, read as signed, so zero or a negative value keeps the
// default 15.0. Otherwise the speed is the one that covers L in that many ticks, as in
// Flight_groundSpeedForDistance, with h >> 9 being ticks times ln f.
int Ball_solveGroundPass(World const& w, Vec3 const& from, Vec3 const& to, int ticks, int maxSpeed, Vec3& out)
{
    const int64_t L = groundLength(from, to);
    int64_t S = 15 * kOne;
    if (static_cast<int16_t>(ticks) > 0) {
        const int64_t h = static_cast<int64_t>(ticks) * w.ball.flightWords[0];
        const int64_t d = 65536 - Flight_dragPow(clamp32(h >> 9));
        if (d != 0)
            S = (w.ball.flightWords[2] * L * 65536 / d) >> 2;
    }
    int result = 0;
    // A needed speed above maxSpeed is replaced by 35.0, not by maxSpeed, and reported as 1.
    if (maxSpeed < S) {
        S = 0x230000;
        result = 1;
    }
    out = polar16(clamp32(S), headingTo(from, to), 0);
    return result;
}

int Ball_solveTimedFlight(World const& w, Vec3 const& from, Vec3 const& to, int spin, int ticks, Vec3& out)
{
    // The unsigned compare rejects negative ticks as well as those past the table, giving a zero
    // vector and result 1.
    if (static_cast<unsigned>(ticks) > static_cast<unsigned>(kTableLast)) {
        out = {};
        return 1;
    }
    const int n = ticks;
    int result = 0;
    // The horizontal speed is the ground length times the table's entry for n ticks, capped at
    // 35.0.
    int64_t H = static_cast<int64_t>(groundLength(from, to)) * w.ball.flightTimeTable[n];
    if (H > 35 * kOne) {
        H = 35 * kOne;
        result = 1;
    }
    // vy is capped only from above; the result is 1 when either cap applies.
    int64_t vy = n == 0 ? 15 * kOne : vyForTicks(static_cast<int64_t>(to.y) - from.y, n);
    if (vy > 25 * kOne) {
        vy = 25 * kOne;
        result = 1;
    }
    // The heading is offset by minus the spin's turn at tick n.
    out = polar16(clamp32(H), headingTo(from, to) - spinTurn(w, n, spin), clamp32(vy));
    return result;
}

// b is speed per unit of distance in 16.16. The table is searched as falling with n, and ratios
// past its ends answer 1 or kTableLast.
int Ball_findFlightTime(World const& w, int dist, int speed)
{
    // A zero distance takes the answer the search tends to as speed / dist
    // grows: one tick.
    if (dist == 0)
        return 1;
    const auto& T = w.ball.flightTimeTable;
    const int64_t b = static_cast<int64_t>(speed) * 65536 / dist;
    if (T[1] < b)
        return 1;
    if (b < T[kTableLast])
        return kTableLast;
    // Binary search that also keeps the probe closest to b, which is returned when the span
    // shrinks to nothing without an exact match.
    int low = 1;
    int high = kTableLast;
    int best = -1;
    int64_t bestDiff = 0;
    for (;;) {
        const int span = high - low;
        const int probe = std::clamp(low + (span >> 1), 0, kTableLast);
        const int64_t diff = T[probe] > b ? T[probe] - b : b - T[probe];
        if (best < 0 || diff < bestDiff) {
            best = probe;
            bestDiff = diff;
        }
        if (T[probe] == b)
            return probe;
        if (T[probe] > b)
            low = probe + 1;
        else
            high = probe - 1;
        if (span <= 0)
            return best;
    }
}

int Ball_solveFlightLowArc(World const& w, Vec3 const& from, Vec3 const& to, int spin, int speed, int vyCap,
                           Vec3& out)
{
    // t is the ground length in 16.16; n is the tick count whose table entry best matches the
    // speed over that length, and H is the speed that entry really gives.
    const int64_t L = groundLength(from, to);
    const int64_t t = L << 16;
    const int n = Ball_findFlightTime(w, clamp32(t), speed);
    const int64_t H = (w.ball.flightTimeTable[n] * t) >> 16;
    int result = 0;
    // Bit 2 means H misses the requested speed by more than half a unit; bit 1 means vy was
    // clipped to plus or minus vyCap. Both can be set.
    if (std::abs(static_cast<int64_t>(speed) - H) > 32768)
        result |= 2;
    int64_t vy = vyForTicks(static_cast<int64_t>(to.y) - from.y, n);
    if (vy > vyCap || vy < -static_cast<int64_t>(vyCap)) {
        vy = vy > 0 ? vyCap : -static_cast<int64_t>(vyCap);
        result |= 1;
    }
    out = polar16(clamp32(H), headingTo(from, to) - spinTurn(w, n, spin), clamp32(vy));
    return result;
}

int Ball_solveFlightToTarget(World const& w, Vec3 const& from, Vec3 const& to, int spin, int apexY, int early,
                             int speedCap, int vyCap, Vec3& out)
{
    // An apex below the start is raised to 4.0 above it. T = -1, meaning no usable apex, flips the
    // sign of e and drops the early choice.
    const int T = Flight_timeForApex(from.y, apexY < from.y ? from.y + 4 * kOne : apexY);
    int64_t e = lambdaOf(T);
    if (T == -1) {
        e = -e; // practically no rise
        early = 0;
    }
    // vy0 is the launch speed that peaks at the apex, in the same form as Flight_vyForApexTime.
    int64_t vy0 = e == 0 ? 0 : (0x8000 - (65536 - static_cast<int64_t>(Flight_dragPow(clamp32(e)))) * kTerminal) >> 16;

    // No crossing of the target height at all is an impossible flight.
    int tDown = -1;
    int tUp = -1;
    const bool roots = Flight_rootsForHeight(from.y, to.y, clamp32(vy0), &tDown, &tUp) != 0;
    // early picks tUp and otherwise tDown; a negative pick falls back to the other root when that
    // one is positive.
    int64_t tau = early != 0 ? tUp : tDown;
    if (roots && tau < 0) {
        const int other = early != 0 ? tDown : tUp;
        if (other > 0)
            tau = other;
    }
    // Rounded to whole ticks; the unsigned compare rejects negative times and any n above 319.
    tau += 0x8000;
    if (static_cast<uint64_t>(tau) > 0x13FFFFF) {
        out = {};
        return 1;
    }
    const int n = static_cast<int>(tau >> 16);
    const int64_t L = groundLength(from, to);
    // The shift pair keeps the low 48 bits of the product, sign-extended.
    int64_t H = static_cast<int64_t>(static_cast<uint64_t>(w.ball.flightTimeTable[n] * L) << 16) >> 16;
    int result = 0;
    const int64_t cap2 = sq(speedCap) + sq(vyCap);
    const int64_t need2 = sq(clamp32(vy0)) + sq(clamp32(H));
    bool stopped = false;
    // When the two speeds together exceed the caps' combined magnitude, both are scaled by
    // Math_sqrtFx of the 16.16 ratio D = cap2 / need2. A ratio that rounds to 0 stops the ball
    // horizontally instead.
    if (cap2 < need2) {
        const int64_t D = cap2 * 65536 / need2;
        result = 1;
        if (D == 0) {
            H = 0;
            vy0 = vyCap <= 0 ? vyCap : 0;
            stopped = true;
        } else {
            const int64_t s = Math_sqrtFx(static_cast<uint32_t>(std::min<int64_t>(D, UINT32_MAX)));
            H = mul(H, s);
            vy0 = mul(vy0, s);
        }
    }
    // A stopped ball skips the vertical clip; otherwise vy0 is clipped to plus or minus vyCap. Any
    // clip returns 1.
    if (!stopped && (vy0 > vyCap || vy0 < -static_cast<int64_t>(vyCap))) {
        vy0 = vy0 > 0 ? vyCap : -static_cast<int64_t>(vyCap);
        result = 1;
    }
    out = polar16(clamp32(H), headingTo(from, to) - spinTurn(w, n, spin), clamp32(vy0));
    return result;
}

int Ball_solveKick(World const& w, int heading10, int hSpeed, int vy, int, int* kickVec, int* apex)
{
    // T is the apex time of vy, and apex is the height there in whole units. tDown, where the ball
    // is back at launch height, falls back to T when there is no root.
    const int T = Flight_timeFromVy(vy);
    *apex = Flight_heightAt(0, T) >> 16;
    int tDown = T;
    int tUp = 0;
    if (Flight_rootsForHeight(0, 0, vy, &tDown, &tUp) == 0)
        tDown = T;
    // The set pieces' speeds keep the landing inside the table; anything
    // else is held to its ends.
    const int n = std::clamp(static_cast<int>((static_cast<int64_t>(tDown) + 0x8000) >> 16), 1, kTableLast);
    // L is the horizontal speed divided by the table entry at n, or zero when that entry is 0.
    const int64_t entry = w.ball.flightTimeTable[n];
    const int64_t L = entry == 0 ? 0 : (static_cast<int64_t>(hSpeed) * 65536 / entry) >> 16;
    const Vec3 u = headingUnit(heading10);
    // kickVec holds the length, its x and z parts along the heading, and the heading itself; the
    // fifth argument is not read, and the result is always 0.
    kickVec[0] = clamp32(L);
    kickVec[1] = mul(L, u.x);
    kickVec[2] = mul(L, u.z);
    kickVec[3] = heading10;
    return 0;
}

} // namespace vd26::sim
