#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

#include "sim/world/fixmath.hpp"

using namespace vd26::sim;
using balltab::kAtan16;
using balltab::kIsqrt;
using balltab::kSqrtBase;
using balltab::kSqrtSlope;
using detail::kAtanOctant;
using detail::kSinQuarter;

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr int32_t kOne = 65536;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

long double fx(int32_t v) { return v / 65536.0L; }
int32_t toFx(long double units) { return static_cast<int32_t>(std::lround(units * 65536.0L)); }
Vec3 units(long double x, long double y, long double z) { return {toFx(x), toFx(y), toFx(z)}; }

long double exactLength(const Vec3& v)
{
    return std::sqrt(fx(v.x) * fx(v.x) + fx(v.y) * fx(v.y) + fx(v.z) * fx(v.z));
}

} // namespace

// ---- the tables against the formulas they were generated from ----

// One signed range for every facing and turn: straight along -z is +512,
// never -512, whichever way the angle was reached.
TEST(FixMathAngles, SignedAngleRunsFromMinus511To512)
{
    struct Case {
        int in, out;
    };
    for (const Case& c : {Case{0, 0}, Case{511, 511}, Case{512, 512}, Case{-512, 512}, Case{513, -511},
                          Case{-511, -511}, Case{1023, -1}, Case{1024, 0}, Case{1536, 512}, Case{-1025, -1}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Math_signedAngle(c.in), c.out);
    }
}

TEST(FixMathTables, SinQuarterIsFlooredSineExceptFourEntries)
{
    const int lowByOne[] = {105, 142, 144, 222};
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const long double exact = 65536.0L * std::sin(i * kPi / 512.0L);
        const bool low = std::find(std::begin(lowByOne), std::end(lowByOne), i) != std::end(lowByOne);
        EXPECT_EQ(kSinQuarter[i], static_cast<int32_t>(std::floor(exact)) - (low ? 1 : 0));
    }
    EXPECT_EQ(kSinQuarter[256], 65536);
    EXPECT_EQ(kSinQuarter[105], 39361);
    EXPECT_EQ(kSinQuarter[142], 50145);
    EXPECT_EQ(kSinQuarter[144], 50659);
    EXPECT_EQ(kSinQuarter[222], 64114);
}

TEST(FixMathTables, ArctangentTablesAreRoundedArctangents)
{
    for (int k = 0; k <= 256; ++k) {
        SCOPED_TRACE(k);
        const long double turns = std::atan(k / 256.0L) / (2 * kPi);
        EXPECT_EQ(kAtanOctant[k], std::lround(turns * 1024));
        EXPECT_EQ(kAtan16[k], std::lround(turns * 65536));
    }
    EXPECT_EQ(kAtanOctant[256], 128);
    EXPECT_EQ(kAtan16[256], 8192);
}

TEST(FixMathTables, ArcsineTableIsRoundedArcsine)
{
    for (int i = 0; i < 512; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kAsin[i], std::lround(std::asin(i / 512.0L) * 1024 / (2 * kPi)));
    }
    EXPECT_EQ(kAsin[511], 246);
    EXPECT_EQ(kAsin[512], 0);
}

TEST(FixMathTables, IntegerRootTableIsSixteenTimesTheRoot)
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t root = 0;
        while ((root + 1) * (root + 1) <= 256 * (i + 1))
            ++root;
        EXPECT_EQ(kIsqrt[i], std::min<uint32_t>(255, root)) << i;
    }
}

TEST(FixMathTables, SquareRootLines)
{
    for (int k = 0; k < 33; ++k) {
        SCOPED_TRACE(k);
        const long double slope = 16777216.0L * (std::sqrt(2.0L) - 1) / std::pow(2.0L, k / 2.0L);
        EXPECT_EQ(kSqrtSlope[k], std::lround(slope));
    }
    // The bases are a tuned list rather than a formula: guard the copy by a
    // checksum, and check that each segment is the root scaled by sqrt(2).
    int64_t sum = 0;
    int64_t weighted = 0;
    for (int k = 0; k < 33; ++k) {
        sum += kSqrtBase[k];
        weighted += static_cast<int64_t>(k + 1) * kSqrtBase[k];
    }
    EXPECT_EQ(sum, 34029496);
    EXPECT_EQ(weighted, 1040831032);
    for (int k = 1; k < 33; ++k)
        EXPECT_NEAR(static_cast<double>(kSqrtBase[k]) / kSqrtBase[k - 1], std::sqrt(2.0), 0.01) << k;
}

// ---- the values the routines are known to give ----

TEST(FixMath, KnownValues)
{
    EXPECT_EQ(Math_length(3000, 0), 3000);
    EXPECT_EQ(Math_length(100, 100), 141);
    EXPECT_EQ(Math_length(0, 0), 0);
    EXPECT_NEAR(Math_length(-300, 400), 500, 1);

    EXPECT_EQ(Math_atan2_16(1, 0), 0x4000);
    EXPECT_EQ(Math_atan2_16(0, 1), 0);
    EXPECT_EQ(Math_atan2_16(0, -1), 0x8000);
    EXPECT_EQ(Math_atan2_16(0, 0), 0x2000);

    EXPECT_EQ(Math_sin16(0x4000), 65536);
    EXPECT_EQ(Math_cos16(0x4000), 0);
    EXPECT_EQ(Math_sin16(0x2000), 46340);
    EXPECT_EQ(Math_sin16(-0x4000), -65536);

    EXPECT_EQ(Math_isqrt(65535), 255);
    EXPECT_EQ(Math_isqrt(65536), 256);
    EXPECT_EQ(Math_isqrt(0xFFFFFFFF), 65535);

    EXPECT_EQ(Math_sqrtFx(0), 0);
    EXPECT_EQ(Math_sqrtFx(65536), 66080);
    EXPECT_EQ(Math_sqrtFx(0x2AAA5555), kLengthLimit);
    EXPECT_EQ(kLengthLimit, 6800607);
    EXPECT_EQ(Math_sqrtFx(0x7FFF0000), 11930162);

    EXPECT_EQ(Math_asin1024(65536), 256);
    EXPECT_EQ(Math_asin1024(-65536), -256);
    EXPECT_EQ(Math_acos1024(0), 256);
    EXPECT_EQ(Math_asinRatio(5, 5), 256);
    EXPECT_EQ(Math_asinRatio(-5, 5), -256);

    int out[4];
    Math_polarRecord(100, 256, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{100, 100, 0, 256}));
}

TEST(FixMath, LengthDiagonalsAndOctants)
{
    struct Case { int dx, dz; };
    const Case cases[] = {{0, 7}, {7, 0}, {-7, 0}, {0, -7}, {50, 50}, {-50, 50}, {1, 2}, {2, 1},
                          {5999, 1}, {1, 5999}, {4000, -3000}, {-3000, -4000}, {65535, 65534}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dz);
        const double exact = std::hypot(c.dx, c.dz);
        EXPECT_NEAR(Math_length(c.dx, c.dz), exact, 1 + exact * 0.004);
    }
    // The larger component divided by the octant cosine, over a grid.
    for (int dx = -6000; dx <= 6000; dx += 97)
        for (int dz = -6000; dz <= 6000; dz += 89) {
            const double exact = std::hypot(dx, dz);
            ASSERT_NEAR(Math_length(dx, dz), exact, 1 + exact * 0.004) << dx << "," << dz;
        }

    const OctDist d = Math_vecTo({10, 99, -20}, {-290, -5, 380});
    EXPECT_EQ(d.dx, -300);
    EXPECT_EQ(d.dz, 400);
    EXPECT_EQ(d.dist, Math_length(-300, 400));
}

// ---- square roots ----

TEST(FixMath, IntegerRootIsExactOverEveryInput)
{
    // Every square and its neighbours, where an off-by-one would show.
    for (uint32_t r = 1; r < 65536; ++r) {
        const uint32_t sq = r * r;
        ASSERT_EQ(Math_isqrt(sq), static_cast<int>(r)) << sq;
        ASSERT_EQ(Math_isqrt(sq - 1), static_cast<int>(r - 1)) << sq - 1;
    }

    // Then the whole 32-bit range (strided under the sanitizers, where a full
    // sweep takes minutes), split over the machine's cores.
    const uint64_t stride = kSanitized ? 251 : 1;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const uint64_t chunk = ((1ull << 32) / threads + stride) / stride * stride;
    std::atomic<uint64_t> firstBad{UINT64_MAX};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            const uint64_t begin = t * chunk;
            const uint64_t end = std::min<uint64_t>(begin + chunk, 1ull << 32);
            uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<long double>(begin)));
            for (uint64_t v = begin; v < end; v += stride) {
                while ((root + 1) * (root + 1) <= v)
                    ++root;
                while (root * root > v)
                    --root;
                if (Math_isqrt(static_cast<uint32_t>(v)) != static_cast<int>(root)) {
                    uint64_t seen = firstBad.load();
                    while (v < seen && !firstBad.compare_exchange_weak(seen, v)) {
                    }
                    return;
                }
            }
        });
    }
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(firstBad.load(), UINT64_MAX) << "first wrong root at " << firstBad.load();
}

TEST(FixMath, FixedPointRootFollowsTheRootWithinItsFit)
{
    // The piecewise-linear fit stays within about one percent of the root on
    // every segment, including across the segment ends.
    for (uint64_t v = 1; v < (1ull << 32); v = v * 1.01 + 1) {
        const long double exact = std::sqrt(static_cast<long double>(v) * 65536.0L);
        ASSERT_NEAR(Math_sqrtFx(static_cast<uint32_t>(v)), exact, 3 + exact * 0.012) << v;
    }
    for (int k = 8; k < 32; ++k) {
        const uint32_t edge = 1u << k;
        EXPECT_LE(std::abs(Math_sqrtFx(edge) - Math_sqrtFx(edge - 1)), 3 + Math_sqrtFx(edge) / 64) << k;
    }
}

// ---- angles ----

TEST(FixMath, Atan2FollowsTheQuadrants)
{
    struct Case { int a, b, angle; };
    const Case cases[] = {
        {5, 5, 0x2000},    {-5, -5, -0x6000}, {5, -5, 0x6000},  {-5, 5, -0x2000},
        {1, 0, 0x4000},    {-1, 0, -0x4000},  {0, -7, 0x8000},  {0, 7, 0},
        {1000, 1, 0x4000 - 10}, {-1000, -1, -0x4000 - 10}, {1, -1000, 0x8000 - 10}, {-1, -1000, 10 - 0x8000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Math_atan2_16(c.a, c.b), c.angle) << c.a << "," << c.b;

    for (int a = -3000; a <= 3000; a += 37)
        for (int b = -3000; b <= 3000; b += 41) {
            if (a == 0 && b == 0)
                continue;
            const long double exact = std::atan2(static_cast<long double>(a), b) * 32768 / kPi;
            long double diff = Math_atan2_16(a, b) - exact;
            if (diff > 32768)
                diff -= 65536;
            if (diff < -32768)
                diff += 65536;
            ASSERT_LE(std::fabs(diff), 1.5L) << a << "," << b;
        }
}

TEST(FixMath, SineAndCosineOverTheWholeTurn)
{
    bool cosinesDiffer = false;
    for (int a = -0x8000; a < 0x8000; ++a) {
        const long double rad = a * kPi / 32768;
        const int sin = Math_sin16(a);
        const int cos = Math_cos16(a);
        ASSERT_NEAR(sin, 65536 * std::sin(rad), 3) << a;
        ASSERT_NEAR(cos, 65536 * std::cos(rad), 3) << a;
        int s2 = 0;
        int c2 = 0;
        Math_sinCos16(a, &s2, &c2);
        ASSERT_EQ(s2, sin) << a;
        ASSERT_LE(std::abs(c2 - cos), 2) << a;
        cosinesDiffer |= c2 != cos;
        // Only the low 16 bits of the angle count.
        ASSERT_EQ(Math_sin16(a + 0x10000), sin) << a;
        ASSERT_EQ(Math_cos16(a - 0x30000), cos) << a;
    }
    // The combined routine rounds its cosine its own way; callers of each
    // depend on their own variant.
    EXPECT_TRUE(cosinesDiffer);
}

TEST(FixMath, ArcsineNearestEntryThenInterpolated)
{
    for (int s = -65536; s <= 65536; ++s) {
        const long double exact = std::asin(s / 65536.0L) * 512 / kPi;
        const int q = Math_asin1024(s);
        // Nearest entry of a 1/512 table: half a step of arcsine, which is
        // widest at the top of the direct range.
        ASSERT_NEAR(q, exact, std::fabs(s) <= 64000 ? 1.5 : 3.0) << s;
        ASSERT_EQ(Math_asin1024(-s), -q) << s;
        ASSERT_EQ(Math_acos1024(s), 256 - q) << s;
    }
    // Beyond the table's last entry it runs to a quarter turn.
    EXPECT_EQ(Math_asin1024(65535), 255);
    EXPECT_EQ(Math_asin1024(200000), 256);
    EXPECT_EQ(Math_asin1024(INT32_MIN), -256);

    struct Case { int a, b, angle; };
    const Case cases[] = {{0, 9, 0}, {3, 5, 105}, {-3, 5, -105}, {7, 5, 256}, {-9, 5, -256}, {1, 2, 85}};
    for (const auto& c : cases)
        EXPECT_EQ(Math_asinRatio(c.a, c.b), c.angle) << c.a << "/" << c.b;
}

TEST(FixMath, PolarRecordQuadrants)
{
    struct Case { int length, angle, x, z; };
    const Case cases[] = {
        {100, 0, 0, 100}, {100, 256, 100, 0}, {100, 512, 0, -100}, {100, 768, -100, 0},
        {100, 1024, 0, 100}, {100, -256, -100, 0}, {1000, 128, 707, 707}, {1000, 640, -707, -707},
        {-40, 256, -40, 0},
    };
    for (const auto& c : cases) {
        int out[4];
        Math_polarRecord(c.length, c.angle, out);
        EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{c.length, c.x, c.z, c.angle}))
            << c.length << "@" << c.angle;
    }
}

// ---- 3D vectors ----

TEST(FixMath, VectorLengthAndNormalisation)
{
    const Vec3 cases[] = {
        units(3, 4, 0), units(-3, 0, -4), units(0, 0.01L, 0), units(100, 0, 0), units(103, 103, 103),
        units(-5000, 20, 3000), units(0.5L, -0.25L, 0.125L), {1, 0, 0}, {INT32_MAX / 2, 0, INT32_MAX / 2},
    };
    for (const auto& v : cases) {
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y << "," << v.z);
        const long double exact = exactLength(v);
        EXPECT_NEAR(fx(Math_vecLength3(v)), exact, 0.01L * exact + 0.01L);

        Vec3 n;
        Math_normalize3(v, n);
        EXPECT_NEAR(exactLength(n), 1.0L, 0.015L);
        EXPECT_NEAR(fx(n.x), fx(v.x) / exact, 0.015L);
        EXPECT_NEAR(fx(n.y), fx(v.y) / exact, 0.015L);
        EXPECT_NEAR(fx(n.z), fx(v.z) / exact, 0.015L);
    }

    // A zero vector has no direction: it comes back as zero instead of
    // doubling for ever.
    Vec3 n{1, 2, 3};
    Math_normalize3(Vec3{}, n);
    EXPECT_EQ(n, Vec3{});
}

TEST(FixMath, ClosestApproachOfParallelLines)
{
    const Vec3 up{0, kOne, 0};
    const Vec3 P = units(50, 10, 0);
    const Vec3 Q = units(0, -30, 0);
    struct Case { int radius, hit; };
    for (const Case c : {Case{64, 1}, Case{40, 0}, Case{50, 1}}) {
        int t1 = 0;
        int t2 = 0;
        Vec3 point;
        EXPECT_EQ(Math_closestApproach(P, up, Q, up, c.radius << 16, &t1, &t2, &point), c.hit) << c.radius;
        EXPECT_EQ(t1, static_cast<int32_t>(0x80010000u));
        EXPECT_EQ(t2, 0x7FFF0000);
        EXPECT_EQ(point, (Vec3{0, -kOne, 0}));
    }
}

TEST(FixMath, ClosestApproachThroughACylinder)
{
    // Line 1 runs along +x at z = 3; line 2 is the vertical axis through Q,
    // below the crossing as a capsule's first joint is. With radius 5 the line
    // enters 4 units before the axis and leaves 4 after, and the contact
    // normal points back along the entry side, (-0.8, 0, 0.6). A unit vector
    // measures 1.008 through the root fit, so the parameters come out about
    // 2 percent short and the normal leans accordingly.
    const Vec3 U{kOne, 0, 0};
    const Vec3 V{0, kOne, 0};
    const Vec3 P = units(-100, 0, 3);
    // Up to 182 units from Q the axial offset takes the 16.16 root, beyond it
    // the integer one; just below 182 the squared distance passes 2^31.
    for (const long double depth : {40.0L, 120.0L, 180.5L, 180.8L, 181.2L, 250.0L}) {
        SCOPED_TRACE(static_cast<double>(depth));
        int t1 = 0;
        int t2 = 0;
        Vec3 point;
        ASSERT_EQ(Math_closestApproach(P, U, units(0, -depth, 0), V, 5 << 16, &t1, &t2, &point), 1);
        EXPECT_NEAR(fx(t1), 96, 2.2);
        EXPECT_NEAR(fx(t2), 104, 2.2);
        EXPECT_LT(fx(t1), fx(t2));
        EXPECT_NEAR(fx(point.x), -0.8, 0.12);
        EXPECT_NEAR(fx(point.z), 0.6, 0.2);
        EXPECT_LT(std::fabs(fx(point.y)), 0.4) << "normal must be across the axis";
    }
}

TEST(FixMath, ClosestApproachMissLeavesOutputsAlone)
{
    int t1 = 11;
    int t2 = 22;
    Vec3 point{1, 2, 3};
    EXPECT_EQ(Math_closestApproach(units(-100, 0, 9), {kOne, 0, 0}, Vec3{}, {0, kOne, 0}, 5 << 16, &t1, &t2, &point),
              0);
    EXPECT_EQ(t1, 11);
    EXPECT_EQ(t2, 22);
    EXPECT_EQ(point, (Vec3{1, 2, 3}));
}
