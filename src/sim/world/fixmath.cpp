#include "sim/world/fixmath.hpp"

#include <algorithm>
#include <bit>

namespace vd26::sim {

using balltab::kAtan16;
using balltab::kIsqrt;
using balltab::kSqrtBase;
using balltab::kSqrtSlope;
using detail::kAtanOctant;
using detail::kSinQuarter;

namespace {

// round(p * q) of two 16.16 values: the 64-bit product, rounded at bit 16,
// taken back to 32 bits.
int32_t mulRound(int32_t p, int32_t q)
{
    return static_cast<int32_t>((static_cast<int64_t>(p) * q + 0x8000) >> 16);
}

// 32-bit sums and differences wrap as the machine words they model.
int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

Vec3 wrapSub(const Vec3& a, const Vec3& b)
{
    return {wrapSub(a.x, b.x), wrapSub(a.y, b.y), wrapSub(a.z, b.z)};
}

// |v| without the overflow of -INT32_MIN.
uint32_t magnitude(int32_t v)
{
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

int32_t dotRound(const Vec3& a, const Vec3& b)
{
    return wrapAdd(wrapAdd(mulRound(a.x, b.x), mulRound(a.y, b.y)), mulRound(a.z, b.z));
}

Vec3 scaleRound(const Vec3& v, int32_t s)
{
    return {mulRound(v.x, s), mulRound(v.y, s), mulRound(v.z, s)};
}

// The larger component shifted into 17.15 as a 32-bit word: the length
// routines are only defined below 65536 units, where this cannot wrap.
int32_t shiftedBy15(uint32_t v)
{
    return static_cast<int32_t>(v << 15);
}

// floor(small * 2^32 / large) for small < large: the ratio both arctangent
// lookups start from.
uint32_t ratio32(uint32_t small, uint32_t large)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(small) << 32) / large);
}

// The segment guesses below are floor(sqrt) of v rounded down to a multiple
// of 4, 16, 64 or 256 and of the next multiple; the true root is one of them.
int isqrtBelow65536(uint32_t v)
{
    uint32_t j;
    int shift;
    if (v > 0x3FFF) {
        j = v >> 8;
        shift = 0;
    } else if (v > 0xFFF) {
        j = v / 64;
        shift = 1;
    } else if (v > 0x3FF) {
        j = v / 16;
        shift = 2;
    } else {
        j = v / 4;
        shift = 3;
    }
    const int a = kIsqrt[j - 1] >> shift;
    const int b = kIsqrt[j] >> shift;
    if (b > a) {
        const int c = (a + b + 1) >> 1;
        return v < static_cast<uint32_t>(c * c) ? a : c;
    }
    return a;
}

} // namespace

int Math_length(int dx, int dz)
{
    const uint32_t x = magnitude(dx);
    const uint32_t z = magnitude(dz);
    if (x == z)
        return shiftedBy15(x) / 23170;

    const uint32_t r = ratio32(std::min(x, z), std::max(x, z));
    const int theta = kAtanOctant[(r >> 24) + ((r >> 23) & 1)];
    if (x > z)
        return shiftedBy15(x) / (kSinQuarter[256 - theta] >> 1);
    if (theta == 0)
        return static_cast<int>(z);
    if (theta == 128)
        return shiftedBy15(x) / (kSinQuarter[128] >> 1);
    return shiftedBy15(z) / (kSinQuarter[256 - theta] >> 1);
}

OctDist Math_vecTo(const Vec3& from, const Vec3& to)
{
    OctDist d;
    d.dx = wrapSub(to.x, from.x);
    d.dz = wrapSub(to.z, from.z);
    d.dist = Math_length(d.dx, d.dz);
    return d;
}

int Math_sqrtFx(uint32_t v)
{
    if (v == 0)
        return 0;
    const int k = std::bit_width(v) - 1;
    const uint64_t slope = static_cast<uint64_t>(v) * static_cast<uint32_t>(kSqrtSlope[k]);
    return kSqrtBase[k] + static_cast<int>(slope >> 16);
}

int Math_isqrt(uint32_t v)
{
    if (v == 0)
        return 0;
    if (v < 256)
        return kIsqrt[v - 1] >> 4;
    if (v < 65536)
        return isqrtBelow65536(v);

    uint32_t lo;
    uint32_t hi;
    if (v < (1u << 24)) {
        lo = static_cast<uint32_t>(kIsqrt[(v >> 16) - 1]) << 4;
        hi = kIsqrt[v >> 16] * 16u + 16u;
    } else {
        lo = static_cast<uint32_t>(kIsqrt[(v >> 24) - 1]) << 8;
        hi = kIsqrt[v >> 24] * 256u + 256u;
    }
    // lo * lo <= v < hi * hi throughout.
    while (hi - lo > 1) {
        const uint32_t mid = (lo + hi) >> 1;
        if (static_cast<uint64_t>(mid) * mid <= v)
            lo = mid;
        else
            hi = mid;
    }
    return static_cast<int>(lo);
}

int Math_atan2_16(int a, int b)
{
    if (a == b)
        return a >= 0 ? 0x2000 : -0x6000;
    if (static_cast<int64_t>(a) == -static_cast<int64_t>(b))
        return b < 0 ? 0x6000 : -0x2000;

    const uint32_t ma = magnitude(a);
    const uint32_t mb = magnitude(b);
    const uint32_t r = ratio32(std::min(ma, mb), std::max(ma, mb));
    const uint32_t j = r >> 24;
    const int w = static_cast<int>((r >> 8) & 0xFFFF);
    const int t = kAtan16[j] + (((kAtan16[j + 1] - kAtan16[j]) * w) >> 16);

    const bool bLarger = mb > ma;
    if (a >= 0 && b >= 0)
        return bLarger ? t : 0x4000 - t;
    if (a >= 0)
        return bLarger ? 0x8000 - t : 0x4000 + t;
    if (b >= 0)
        return bLarger ? -t : t - 0x4000;
    return bLarger ? t - 0x8000 : -t - 0x4000;
}

namespace {

// The pieces shared by the three sine and cosine routines: the quarter-turn
// table entries round the angle and the 6-bit interpolation weight, scaled so
// that (e * (entry >> 2)) >> 21 is the entry times the fraction of one step
// in radians.
struct SinStep {
    int s;
    int c;
    int d;
    int e;
};

SinStep sinStep(int angle16)
{
    const int s = static_cast<int16_t>(static_cast<uint16_t>(angle16));
    const int i = (s >> 6) & 0xFF;
    return {s, kSinQuarter[i], kSinQuarter[256 - i], ((s & 63) * 411774) >> 9};
}

} // namespace

int Math_sin16(int angle16)
{
    const auto [s, c, d, e] = sinStep(angle16);
    if (s >= 0x4000)
        return d + ((((-c) >> 2) * e) >> 21);
    if (s >= 0)
        return c + ((e * (d >> 2)) >> 21);
    if (s >= -0x4000)
        return -d + ((e * (c >> 2)) >> 21);
    return ((((-d) >> 2) * e) >> 21) - c;
}

int Math_cos16(int angle16)
{
    const auto [s, c, d, e] = sinStep(angle16);
    if (s >= 0x4000)
        return ((((-d) >> 2) * e) >> 21) - c;
    if (s >= 0)
        return d + ((e * ((-c) >> 2)) >> 21);
    if (s >= -0x4000)
        return c + ((e * (d >> 2)) >> 21);
    return ((e * (c >> 2)) >> 21) - d;
}

void Math_sinCos16(int angle16, int* sin, int* cos)
{
    const auto [s, c, d, e] = sinStep(angle16);
    int S;
    int C;
    if (s >= 0x4000) {
        S = d;
        C = -c;
    } else if (s >= 0) {
        S = c;
        C = d;
    } else if (s >= -0x4000) {
        S = -d;
        C = c;
    } else {
        S = -c;
        C = -d;
    }
    *sin = S + (((C >> 2) * e) >> 21);
    *cos = C - ((e * (S >> 2)) >> 21);
}

int Math_asin1024(int s)
{
    const uint32_t m = magnitude(s);
    int q;
    if (m >= 65536) {
        q = 256;
    } else if (m <= 64000) {
        q = kAsin[(m >> 7) + ((m >> 6) & 1)];
    } else {
        const uint32_t j = m >> 7;
        const int frac = static_cast<int>(m & 127);
        const int next = j == 511 ? 256 : kAsin[j + 1];
        q = kAsin[j] + (((next - kAsin[j]) * frac) >> 7);
    }
    return s < 0 ? -q : q;
}

int Math_acos1024(int s)
{
    return 256 - Math_asin1024(s);
}

int Math_asinRatio(int a, int b)
{
    if (a <= -static_cast<int64_t>(b))
        return -256;
    if (a >= b)
        return 256;
    // |a| < b here, so the quotient stays below 16384; the product is kept in
    // 64 bits so that no distance can wrap it.
    const int r = static_cast<int>(static_cast<int64_t>(a) * 16384 / b);
    return Math_asin1024(4 * r);
}

void Math_polarRecord(int length, int angle10, int out[4])
{
    const int i = angle10 & 0xFF;
    const int s = kSinQuarter[i];
    const int c = kSinQuarter[256 - i];
    int sx;
    int cz;
    switch ((angle10 >> 8) & 3) {
    case 0: sx = s; cz = c; break;
    case 1: sx = c; cz = -s; break;
    case 2: sx = -s; cz = -c; break;
    default: sx = -c; cz = s; break;
    }
    out[0] = length;
    out[1] = mulRound(length, sx);
    out[2] = mulRound(length, cz);
    out[3] = angle10;
}

int Math_vecLength3(const Vec3& v)
{
    int32_t x = v.x;
    int32_t y = v.y;
    int32_t z = v.z;
    int n = 0;
    while (std::max({magnitude(x), magnitude(y), magnitude(z)}) > static_cast<uint32_t>(kLengthLimit)) {
        x >>= 1;
        y >>= 1;
        z >>= 1;
        ++n;
    }
    const uint32_t sum = static_cast<uint32_t>(mulRound(x, x)) + static_cast<uint32_t>(mulRound(y, y)) +
                         static_cast<uint32_t>(mulRound(z, z));
    return static_cast<int32_t>(static_cast<uint32_t>(Math_sqrtFx(sum)) << n);
}

void Math_normalize3(const Vec3& in, Vec3& out)
{
    // A zero vector has no direction; doubling it would never end.
    if (in == Vec3{}) {
        out = {};
        return;
    }
    Vec3 v = in;
    while (magnitude(v.x) <= 0xFFFF && magnitude(v.y) <= 0xFFFF && magnitude(v.z) <= 0xFFFF) {
        v.x *= 2;
        v.y *= 2;
        v.z *= 2;
    }
    const int64_t length = Math_vecLength3(v);
    out.x = static_cast<int32_t>(static_cast<int64_t>(v.x) * 65536 / length);
    out.y = static_cast<int32_t>(static_cast<int64_t>(v.y) * 65536 / length);
    out.z = static_cast<int32_t>(static_cast<int64_t>(v.z) * 65536 / length);
}

namespace {

// a x b with every product rounded, in the component order the callers use.
Vec3 crossRound(const Vec3& a, const Vec3& b)
{
    return {wrapSub(mulRound(a.y, b.z), mulRound(a.z, b.y)), wrapSub(mulRound(a.z, b.x), mulRound(a.x, b.z)),
            wrapSub(mulRound(a.x, b.y), mulRound(a.y, b.x))};
}

Vec3 normalized(const Vec3& v)
{
    Vec3 out;
    Math_normalize3(v, out);
    return out;
}

// Lines that never cross: line 1 is inside the cylinder everywhere or nowhere.
int parallelApproach(const Vec3& D, const Vec3& U, const Vec3& V, int r, int* t1, int* t2, Vec3* point)
{
    const Vec3 off = wrapSub(D, scaleRound(V, dotRound(D, V)));
    *point = wrapSub(Vec3{}, U);
    *t1 = static_cast<int32_t>(0x80010000u);
    *t2 = 0x7FFF0000;
    return (r >> 16) >= (Math_vecLength3(off) >> 16) ? 1 : 0;
}

// Distance from the axis of line 2 along it to the point at distance r, for a
// point at distance m from Q.
int32_t axialOffset(int32_t m, int32_t r)
{
    if (m > 11930162) {
        const int32_t a = m >> 16;
        const int32_t b = r >> 16;
        return static_cast<int32_t>(static_cast<uint32_t>(Math_isqrt(static_cast<uint32_t>(std::max(0, a * a - b * b))))
                                    << 16);
    }
    // m * m can pass 2^31 just below the threshold (the root fit runs high),
    // so the difference is taken in 64 bits rather than from wrapped words.
    const int64_t mm = (static_cast<int64_t>(m) * m + 0x8000) >> 16;
    const int64_t rr = (static_cast<int64_t>(r) * r + 0x8000) >> 16;
    return Math_sqrtFx(static_cast<uint32_t>(std::clamp<int64_t>(mm - rr, 0, UINT32_MAX)));
}

} // namespace

int Math_closestApproach(const Vec3& P, const Vec3& U, const Vec3& Q, const Vec3& V, int r, int* t1, int* t2,
                         Vec3* point)
{
    const Vec3 N = crossRound(U, V);
    const int32_t lengthN = Math_vecLength3(N);
    const Vec3 D = wrapSub(P, Q);
    if (lengthN == 0)
        return parallelApproach(D, U, V, r, t1, t2, point);

    const Vec3 n = normalized(N);
    const int32_t dist = dotRound(D, n);
    if (r < static_cast<int64_t>(magnitude(dist)))
        return 0;

    const int32_t along = dotRound(n, crossRound(D, V));
    const int32_t t0 = static_cast<int32_t>(-static_cast<int64_t>(along) * 65536 / lengthN);

    const Vec3 w = normalized(crossRound(n, V));
    // w lies in the plane of the two lines, across V, so this is the sine
    // between them: a cross product with a length keeps it away from 0.
    const int32_t cosine = dotRound(w, U);
    const uint32_t across = static_cast<uint32_t>(wrapSub(mulRound(r, r), mulRound(dist, dist)));
    int64_t h = static_cast<int64_t>(Math_sqrtFx(across)) * 65536 / cosine;
    if (h < 0)
        h = -h;
    const int32_t first = wrapSub(t0, static_cast<int32_t>(h));
    const int32_t last = wrapAdd(t0, static_cast<int32_t>(h));

    const Vec3 entry{wrapAdd(P.x, mulRound(U.x, first)), wrapAdd(P.y, mulRound(U.y, first)),
                     wrapAdd(P.z, mulRound(U.z, first))};
    const int32_t s = axialOffset(Math_vecLength3(wrapSub(entry, Q)), r);
    *point = normalized(wrapSub(wrapSub(entry, scaleRound(V, s)), Q));
    *t1 = first;
    *t2 = last;
    return 1;
}

} // namespace vd26::sim
