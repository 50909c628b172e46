// The flight model: its tables, closed forms and solvers, and round trips
// through every launcher: launch, let the forecast run, compare with the aim.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/ai/team_words.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/ball_fixture.hpp"
#include "sim/ball/ball_tables.hpp"
#include "sim/ball/flight.hpp"
#include "sim/world/fixmath.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;
using ::testing::ElementsAre;

// The 64-bit FNV-1a hash over raw bytes: the standard offset basis and prime, one xor and one
// multiply per byte.
uint64_t fnv1a(const void* data, size_t size)
{
    uint64_t h = 0xcbf29ce484222325ull;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// An octagonal distance on the ground plane that ignores y. dx 30 and dz 40 give 40 + 15 = 55,
// where the true length is 50.
int octDist(Vec3 const& a, Vec3 const& b)
{
    const int dx = std::abs(a.x - b.x);
    const int dz = std::abs(a.z - b.z);
    return std::max(dx, dz) + std::min(dx, dz) / 2;
}

// The launchers integrate 60 ticks; the frames would top the rest up.
void forecastAll(World& w)
{
    // The launchers fill only 60 entries, so this integrates the rest of the 180-entry ring before
    // the tests read far stamps.
    Ball_integrateTrajectory(w, kBallRingSize);
}

Vec3 entryAt(World const& w, int stamp)
{
    // Stamps wrap around the ring, and each axis drops its 16-bit fraction to give whole units.
    const BallEntry& e = w.ball.ring[stamp % kBallRingSize];
    return {e.x >> 16, e.y >> 16, e.z >> 16};
}

// How far from t the path first meets the ground: the nearer of the ends of
// the tick in which it comes down (a fast ball covers up to 30 units in it).
int landingMiss(World const& w, Vec3 const& t)
{
    // The first entry with flag 0x40, the same flag the closed-form test treats as touching down.
    // Entry k has no earlier end when k is 0. A path that never lands returns 1 << 20, far past
    // every bound.
    for (int k = 0; k < w.ball.ringAhead; ++k)
        if (w.ball.ring[k].flags & 0x40)
            return k == 0 ? octDist(entryAt(w, k), t) : std::min(octDist(entryAt(w, k), t), octDist(entryAt(w, k - 1), t));
    return 1 << 20;
}

TEST(FlightTables, FlightDataSpotValuesAndChecksum)
{
    const auto& d = balltab::kFlightData;
    EXPECT_EQ(d.exp[1], 65537);          // level 0, digit 1
    EXPECT_EQ(d.exp[1 + 31], 65568);     // level 1, digit 1
    EXPECT_EQ(d.exp[1 + 62], 66568);     // level 2, digit 1
    EXPECT_EQ(d.exp[1 + 93], 108050);    // level 3, digit 1
    EXPECT_EQ(d.exp[1 + 94], 178145);    // level 3, digit 2: e
    EXPECT_EQ(d.w0[1024 - 513], 0);      // W0(-1/e) = -1
    EXPECT_EQ(d.wm1[0], 1623);
    EXPECT_EQ(d.wm1[1024 - 513], 64225);
    // The checksum covers the whole table struct, so any change to any entry fails here, not just
    // at the spot values above.
    EXPECT_EQ(fnv1a(&d, sizeof d), 1154777575585944190ull) << "regenerate with tools/gen_flight_tables.py";

    // Each set is a column across the four rows; columns 0 and 1 are equal in every row.
    EXPECT_THAT(balltab::kFlightSets[0], ElementsAre(-677890, -677890, -1369758, -1721117, -1022041));
    EXPECT_THAT(balltab::kFlightSets[1], ElementsAre(3276800, 3276800, 1638400, 1310720, 2184533));
    EXPECT_THAT(balltab::kFlightSets[2], ElementsAre(5242, 5242, 10485, 13107, 7864));
    EXPECT_THAT(balltab::kFlightSets[3], ElementsAre(-3243921, -3243921, -1605409, -1277671, -2151598));
    auto w = makeBallWorld();
    // Selecting set 3 copies column 3 of each row into the ball's four flight words. Set 9 is past
    // the five columns and takes the last one.
    Flight_selectSet(*w, 3);
    EXPECT_THAT(w->ball.flightWords, ElementsAre(-1721117, 1310720, 13107, -1277671));
    Flight_selectSet(*w, 9);
    EXPECT_THAT(w->ball.flightWords, ElementsAre(-1022041, 2184533, 7864, -2151598)) << "held to the last set";
    // Indexed by the kick power attribute: 3 allows 23 units a tick and 19 allows 30, the caps the
    // kicker test measures.
    EXPECT_EQ(balltab::kMaxKickSpeed[3], 23);
    EXPECT_EQ(balltab::kMaxKickSpeed[19], 30);
}

TEST(FlightClosedForms, EdgeCases)
{
    // One (65536) maps to one, 1.0 to e (178145), and -1.0 to 24109. Far below the table the
    // result is 0, and above 681391 the input is held there.
    EXPECT_EQ(Flight_dragPow(0), 65536);
    EXPECT_EQ(Flight_dragPow(65536), 178145);
    EXPECT_EQ(Flight_dragPow(-65536), 24109);
    EXPECT_EQ(Flight_dragPow(-700000), 0);
    EXPECT_EQ(Flight_dragPow(700000), Flight_dragPow(681391)) << "no table digits above 681391";
    EXPECT_GT(Flight_dragPow(681391), 2100000000);
    EXPECT_NEAR(Flight_dragLog(178145), 65536, 1);
    EXPECT_EQ(Flight_dragLog(65536), 0);
    EXPECT_NEAR(Flight_dragLog(24109), -65536, 2);
    // Zero and negative arguments are read as the smallest argument, 1.
    EXPECT_EQ(Flight_dragLog(0), Flight_dragLog(1)) << "no logarithm of zero: the smallest argument";
    EXPECT_EQ(Flight_dragLog(-5), Flight_dragLog(1));
    EXPECT_EQ(Flight_timeFromVy(0), 0);
    EXPECT_EQ(Flight_heightAt(12345, 0), 12345);
    EXPECT_GT(Flight_timeFromVy(-3381099 * 2), INT32_MIN) << "below terminal speed: clamped, not undefined";
    // The table's first and last tick counts, 1 and 319.
    EXPECT_EQ(Flight_lambdaTicks(1), 236);
    EXPECT_EQ(Flight_lambdaTicks(319), 75100);

    // The closed forms against the integration itself: a ball kicked up at
    // 4.0 from the ground.
    auto w = makeBallWorld();
    // A ball kicked straight up at 4.0. The loop stops at the first landing entry. Entry k is the
    // (k + 1)-th tick, which is why both tick numbers are k + 1.
    Ball_kick(*w, 0, 4 * kFx, 0, 0, 180);
    int apexTick = -1, landTick = -1, top = 0;
    for (int k = 0; k < 180 && landTick < 0; ++k) {
        // Flag 0x2000000 is read here as the apex entry, and only its first sighting counts.
        if ((w->ball.ring[k].flags & 0x2000000) && apexTick < 0)
            apexTick = k + 1;
        if (w->ball.ring[k].flags & 0x40)
            landTick = k + 1;
        top = std::max(top, w->ball.ring[k].y);
    }
    // The closed-form apex time, height and inverse speed must agree with the integrated path to
    // within a tick, a unit and 1/50 of a unit a tick.
    const int T = Flight_timeFromVy(4 * kFx);
    EXPECT_NEAR(T / double(kFx), apexTick, 1.0);
    EXPECT_NEAR(Flight_heightAt(0, T), top, kFx);
    EXPECT_NEAR(Flight_vyForApexTime(T), 4 * kFx, kFx / 50);
    int down = 0, up = 0;
    // From the ground and back to the ground there is one root: down is the landing time and up
    // the start, near 0.
    ASSERT_EQ(Flight_rootsForHeight(0, 0, 4 * kFx, &down, &up), 1);
    EXPECT_NEAR(down / double(kFx), landTick, 1.0);
    EXPECT_NEAR(up, 0, kFx / 4);
    // Out of reach: both crossings at the apex.
    ASSERT_EQ(Flight_rootsForHeight(0, 100 * kFx, 2 * kFx, &down, &up), 1);
    EXPECT_EQ(down, up);
    EXPECT_EQ(Flight_rootsForHeight(0, 0, -60 * kFx, &down, &up), 0) << "below the terminal speed";
    EXPECT_EQ(Flight_timeForApex(100 * kFx, 0), -1) << "an apex below the start";
}

TEST(FlightClosedForms, WholeRangesStayDefined)
{
    // Wide constants multiply in 64 bits: sweeping every speed and time a
    // launch can hand over (and well past them) must stay well defined under
    // the sanitizers and keep the times ordered.
    int lastT = INT32_MIN;
    // The sweep starts one step above -3381099, the terminal speed the clamped case uses twice
    // over. The odd step of 4099 avoids round values.
    for (int vy = -3381099 + 1; vy <= 60 * kFx; vy += 4099) {
        const int T = Flight_timeFromVy(vy);
        EXPECT_GE(T, lastT) << vy;
        lastT = T;
        int down = 0, up = 0;
        Flight_rootsForHeight(0, 30 * kFx, vy, &down, &up);
        (void)Flight_heightAt(vy, T);
        (void)Flight_vyForApexTime(T);
    }
    // Times from -400 to +400 ticks in an odd step, each handed to the three time-based forms.
    for (int t = -400 * kFx; t <= 400 * kFx; t += 3 * kFx + 7) {
        (void)Flight_vyForTime(0, 100 * kFx, t);
        (void)Flight_heightAt(0, t);
        (void)Flight_timeForApex(0, t);
    }
    // The inputs next to each edge: the type's extremes, one past the drag table's lowest input,
    // and both sides of 1.0.
    for (int x : {INT32_MIN, -681392, -1, 1, 0xFFFF, 0x10000, INT32_MAX}) {
        (void)Flight_dragPow(x);
        (void)Flight_dragLog(x);
    }
}

TEST(FlightClosedForms, RollingOnTheDefaultSurface)
{
    auto w = makeBallWorld();
    // At rest the quotient saturates: a long but finite time.
    const int never = Flight_rollTime(*w, 100 * kFx, 0);
    EXPECT_GT(never, 300 * kFx);
    EXPECT_EQ(Flight_rollTime(*w, 100 * kFx, -kFx), never);
    // Rolling 30 units to arrive at 1.0 a tick: -ln(1 + 0.6) / ln 0.98.
    EXPECT_NEAR(Flight_rollTime(*w, 30 * kFx, kFx) / double(kFx), 23.26, 0.1);
    EXPECT_NEAR(Flight_groundSpeedForDistance(*w, 30 * kFx, 45 * kFx) / double(kFx), 1.0, 0.02);
}

TEST(FlightSolvers, EdgeCasesAndLimits)
{
    auto w = makeBallWorld();
    Vec3 out{1, 2, 3};
    const Vec3 from{};
    const Vec3 to{300 * kFx, 0, 400 * kFx};
    // Tick counts of 320, -1 and 100000 are all outside the flight-time table's 1 to 319. Each
    // returns 1 and writes a zero velocity over the {1, 2, 3} preset.
    for (int n : {320, -1, 100000}) {
        out = {1, 2, 3};
        EXPECT_EQ(Ball_solveTimedFlight(*w, from, to, 0, n, out), 1) << n;
        EXPECT_EQ(out, (Vec3{})) << n;
    }
    // 500 units (300 by 400) in 10 ticks needs 35.0 a tick. The cap argument 20.0 does not limit
    // it. The length is taken on values shifted by 8, hence 35 * 256.
    EXPECT_EQ(Ball_solveGroundPass(*w, from, to, 10, 20 * kFx, out), 1);
    EXPECT_EQ(Flight_dragLog(0), Flight_dragLog(1));
    EXPECT_EQ(std::max(std::abs(out.x), std::abs(out.z)) > 20 * kFx, true) << "launched at 35.0, not at the cap";
    EXPECT_NEAR(Math_length(out.x >> 8, out.z >> 8), 35 * 256, 8);
    // A zero distance still takes one tick.
    EXPECT_EQ(Ball_findFlightTime(*w, 0, 10 * kFx), 1) << "no distance: one tick";

    int vec[4];
    int apex = 0;
    // Heading 256 points along +x, as in the push test. The landing offset lies on x with z 0,
    // vec[0] equals vec[1], and vec[3] echoes the heading.
    Ball_solveKick(*w, 256, 10 * kFx, 5 * kFx, 0, vec, &apex);
    EXPECT_GT(vec[1], 0);
    EXPECT_EQ(vec[2], 0);
    EXPECT_EQ(vec[0], vec[1]);
    EXPECT_EQ(vec[3], 256);
    EXPECT_NEAR(apex, 67, 3);

    // The set pieces' vertical speeds (6553 and up) land inside the table.
    for (int vy = 6553; vy <= 25 * kFx; vy += 997) {
        int down = 0, up = 0;
        ASSERT_EQ(Flight_rootsForHeight(0, 0, vy, &down, &up), 1) << vy;
        // The landing time is rounded to the nearest whole tick, then must fall in the table's 1
        // to 319.
        const int n = (down + 0x8000) >> 16;
        EXPECT_GE(n, 1) << vy;
        EXPECT_LE(n, 319) << vy;
    }
}

TEST(FlightTables, EverySurfaceBuildsUsableTables)
{
    for (int bank = 0; bank < 2; ++bank)
        for (int kind = 0; kind < 5; ++kind) {
            // The trace number kind + 5 * bank is the surface row from the surface test.
            SCOPED_TRACE(kind + 5 * bank);
            auto w = makeBallWorld();
            w->options.surfaceIndex = kind;
            w->options.surfaceBank = bank;
            Ball_init(*w);
            const BallState& b = w->ball;
            // Every tick count the solvers index, 1 to 319, must have a non-zero entry.
            for (int n = 1; n < 320; ++n)
                ASSERT_NE(b.flightTimeTable[n], 0) << n;
            for (const LobRecord& r : b.lobTable) {
                EXPECT_NE(r.distance, 0);
                EXPECT_GT(r.reach, 0);
                // Each lob record carries a distance, a positive reach and a stamp above 7.
                EXPECT_GT(r.stamp, 7);
            }
            EXPECT_EQ(b.pos, (Vec3{})) << "left at the origin";
        }
}

// ---- launchers -----------------------------------------------------------

struct Miss {
    int worst = 0;
    // Only the largest miss of each launch kind is kept and checked against its bound.
    void add(int m) { worst = std::max(worst, m); }
};

TEST(FlightLaunchers, RoundTripsLandWhereAimed)
{
    // Kinds 0 to 6: lob, given velocity, ground pass, timed flight, lofted, driven, and
    // Ball_kickToTarget.
    Miss miss[7];
    const Vec3 starts[] = {{0, 0, 0}, {-300, 0, 500}, {800, 0, -1200}};
    const Vec3 offsets[] = {{0, 0, 600}, {450, 0, 0}, {-300, 0, -900}, {700, 0, 1100}, {-1400, 0, 300}, {200, 0, 150}};
    for (const Vec3& s : starts)
        for (const Vec3& o : offsets) {
            const Vec3 t{s.x + o.x, 0, s.z + o.z};
            const OctDist d = Math_vecTo(s, t);
            SCOPED_TRACE(::testing::Message() << "from " << s.x << "," << s.z << " to " << t.x << "," << t.z);

            auto w = makeBallWorld();
            Ball_placeAt(*w, s, false, 0);
            Ball_kickLob(*w, -1, d);
            forecastAll(*w);
            const int stamp = w->ball.firstBounceStamp;
            // At 480 units or less the lob is a ground pass, as the lob-choice test shows. Its aim
            // is checked one entry before the first-bounce stamp; longer lobs are checked at that
            // stamp.
            miss[0].add(octDist(entryAt(*w, d.dist <= 480 ? stamp - 1 : stamp), t));

            for (int ticks : {30, 60}) {
                Ball_placeAt(*w, s, false, 0);
                Ball_kickGroundPass(*w, -1, t, ticks, 1);
            forecastAll(*w);
                // Ground passes are only scored under 400 units.
                if (d.dist < 400)
                    miss[2].add(octDist(entryAt(*w, ticks - 1), t));
                Ball_placeAt(*w, s, false, 0);
                Ball_kickTimed(*w, -1, t, ticks * 2, 0, 1);
            forecastAll(*w);
                // The timed flight runs 60 or 120 ticks. The entry of stamp ticks * 2 - 1 is the
                // last tick of the flight.
                miss[3].add(octDist(entryAt(*w, ticks * 2 - 1), t));
            }
            for (int apex : {60, 200}) {
                Ball_placeAt(*w, s, false, 0);
                Ball_kickLofted(*w, -1, t, 0, 0, apex, 1);
            forecastAll(*w);
                // The low lofted kick with apex 60 is only scored under 900 units; the apex of 200
                // is scored at every distance.
                if (d.dist < 900 || apex > 60)
                    miss[4].add(landingMiss(*w, t));
            }
            Ball_placeAt(*w, s, false, 0);
            Ball_kickDriven(*w, -1, t, 25 * kFx, 0, 1);
            forecastAll(*w);
            miss[5].add(landingMiss(*w, t));
            Ball_placeAt(*w, s, false, 0);
            Ball_kickToTarget(*w, -1, d, 0, 150, 0, 1);
            forecastAll(*w);
            miss[6].add(landingMiss(*w, t));
        }
    // Kind 1 launches a given velocity: it comes down where the set-piece
    // solver says it will.
    for (int heading : {0, 100, 256, 300, 600, 900})
        for (int vy : {3 * kFx, 6 * kFx, 10 * kFx}) {
            auto w = makeBallWorld();
            int vec[4];
            int apex = 0;
            // The solver's landing offset for this heading, speed and vertical speed is the aim.
            // Math_polarRecord splits the same 12.0 along the heading into out[1] and out[2] for
            // the launch.
            Ball_solveKick(*w, heading, 12 * kFx, vy, 0, vec, &apex);
            int out[4];
            Math_polarRecord(12 * kFx, heading, out);
            Ball_kickWithVelocity(*w, -1, Vec3{out[1], vy, out[2]}, 0, 1, 0);
            forecastAll(*w);
            miss[1].add(landingMiss(*w, Vec3{vec[1], 0, vec[2]}));
        }
    // The ground pass must land within 4 units. The lob, the given-velocity kick and the last two
    // kinds allow 24.
    const int bound[7] = {12, 24, 4, 12, 12, 24, 24};
    for (int k = 0; k < 7; ++k) {
        std::printf("launch kind %d: worst miss %d units\n", k, miss[k].worst);
        EXPECT_LE(miss[k].worst, bound[k]) << "kind " << k;
    }
}

TEST(FlightLaunchers, CurlIsAimedOff)
{
    auto w = makeBallWorld();
    const Vec3 t{300, 0, 900};
    int worst = 0;
    for (int spin : {-3000, -1000, 1000, 3000}) {
        Ball_placeAt(*w, Vec3{}, false, 0);
        // A 70-tick flight is checked at entry 69, its last tick, for spins of both signs and two
        // sizes.
        Ball_kickTimed(*w, -1, t, 70, spin, 1);
            forecastAll(*w);
        worst = std::max(worst, octDist(entryAt(*w, 69), t));
    }
    std::printf("curling timed flight: worst miss %d units\n", worst);
    EXPECT_LE(worst, 24);
}

TEST(FlightLaunchers, LobChoosesGroundPassOrRecord)
{
    auto w = makeBallWorld();
    const auto lob = [&](int dist) {
        Ball_placeAt(*w, Vec3{}, false, 0);
        // An OctDist with the whole distance on the first axis, kicked by player 9.
        Ball_kickLob(*w, 9, OctDist{dist, dist, 0});
        return w->ball;
    };
    // 480 units is a ground pass: no flag 0x80, no vertical speed, kick class 2. One unit more,
    // 481, goes into the air, flagged 0x80 and aimed to land at 481 along x.
    const BallState ground = lob(480);
    EXPECT_EQ(ground.ballFlags & 0x80u, 0u);
    EXPECT_EQ(ground.velocity.y, 0);
    EXPECT_EQ(ground.lastKickClass, 2);
    EXPECT_EQ(ground.lastKicker, 9);
    const BallState air = lob(481);
    EXPECT_EQ(air.ballFlags & 0x80u, 0x80u);
    EXPECT_GT(air.velocity.y, 0);
    EXPECT_EQ(air.landingPoint, (Vec3{481, 0, 0}));
    const BallState far = lob(100000);
    // A distance beyond every record uses the last one, lobTable[11].
    EXPECT_EQ(far.velocity.y, w->ball.lobTable[11].vy);
    const int shortest = w->ball.lobTable[0].reach;
    // When even the shortest record reaches past 481, 481 uses record 0.
    if (shortest > 481) {
        EXPECT_EQ(lob(481).velocity.y, w->ball.lobTable[0].vy);
    }
}

TEST(FlightLaunchers, KickerBookkeepingAndCaps)
{
    auto w = makeBallWorld();
    w->teams[1].receiver = 14;
    vd26::sim::ai::oneTouchPlayer(w->teams[1]) = 15;
    vd26::sim::ai::oneTouchPlayer(w->teams[0]) = 3;
    w->teams[0].designatedReceiver = 4;
    w->ball.expectedKicker = 7;
    // Only 10 units away, so the ball is launched at rest. The bookkeeping still records player 9
    // for team 0 and kick class 5, and clears the expected kicker, team 1's receiver and both
    // one-touch players.
    Ball_kickToTarget(*w, 9, OctDist{10, 10, 0}, 0, 0, 0, 5);
    const BallState& b = w->ball;
    EXPECT_EQ(b.velocity, (Vec3{})) << "too close: launched at rest";
    EXPECT_EQ(b.lastKicker, 9);
    EXPECT_EQ(b.teamLastKicker[0], 9);
    EXPECT_EQ(b.expectedKicker, -1);
    EXPECT_EQ(b.lastKickClass, 5);
    EXPECT_EQ(w->teams[1].receiver, -1);
    EXPECT_EQ(vd26::sim::ai::oneTouchPlayer(w->teams[1]), -1);
    EXPECT_EQ(vd26::sim::ai::oneTouchPlayer(w->teams[0]), -1);

    // 600 units across makes this a lob, and the class becomes 2 rather than the 14 passed in.
    Ball_kickToTarget(*w, 9, OctDist{600, 0, 600}, 0, 0, 0, 14);
    EXPECT_EQ(b.lastKickClass, 2) << "a lob";

    // Kick power 3 and an out-of-range byte: 23 and 30 units a tick at most.
    for (auto [power, limit] : {std::pair{3, 23}, std::pair{19, 30}, std::pair{200, 30}}) {
        // Attribute byte 56, kick power. Power 200 is past the table and gets the same 30 as power
        // 19.
        w->attrs[w->players[9].attrIndex].attrBytes[56 - kAttrFirst] = static_cast<uint8_t>(power);
        Ball_placeAt(*w, Vec3{}, false, 0);
        Ball_kickToTarget(*w, 9, OctDist{3000, 0, 3000}, 0, 0, 0, 1);
        // The flight time is whole ticks: within half a unit of the cap.
        const int speed = Math_length(b.velocity.x >> 8, b.velocity.z >> 8);
        // Speeds are measured on values shifted by 8, so 256 is one unit and 128 half a unit.
        EXPECT_LE(speed, limit * 256 + 128) << power;
        EXPECT_GT(speed, limit * 256 - 128) << power;
    }

    // Volley limits for a ball moving at 20.0: 10.0 up, attribute / 4 + 13.0
    // + 5.5 across, 5 more in the volley clips, never above 23.5.
    w->ball.groundSpeed = 20 * kFx;
    w->ball.velocity.y = 0;
    int vyCap = 0, speedCap = 0;
    // Attribute byte 52 of 8 adds 8 / 4 = 2.0 to the cap. At 20.0 this gives 2 + 13 + 5.5 = 20.5.
    w->attrs[w->players[9].attrIndex].attrBytes[52 - kAttrFirst] = 8;
    Kick_volleyLimits(*w, 9, &vyCap, &speedCap);
    EXPECT_EQ(vyCap, 10 * kFx);
    EXPECT_NEAR(speedCap, 20 * kFx + kFx / 2, kFx / 10);
    // With animSeq 244 the cap is 0x178000, which is 23.5.
    w->players[9].animSeq = 244; // clip 243
    Kick_volleyLimits(*w, 9, &vyCap, &speedCap);
    EXPECT_EQ(speedCap, 0x178000);
    w->players[9].animSeq = 0;
    w->ball.groundSpeed = 0;
    // At rest the vertical cap drops to 3.0, and the speed cap is 2.0 from the attribute plus
    // 0x58000 (5.5), 7.5 in all.
    Kick_volleyLimits(*w, 9, &vyCap, &speedCap);
    EXPECT_EQ(vyCap, 3 * kFx);
    EXPECT_EQ(speedCap, (2 << 16) + 0x58000);
}

TEST(FlightLaunchers, TouchesStopsAndReflections)
{
    auto w = makeBallWorld();
    // Heading 256 at 3.0 gives a velocity of exactly (3.0, 0, 0). The push writes five ring
    // entries at once and records kick class 2.
    Ball_pushInDirection(*w, 9, 256, 3 * kFx);
    EXPECT_EQ(w->ball.velocity, (Vec3{3 * kFx, 0, 0}));
    EXPECT_EQ(w->ball.ringAhead, 5) << "five entries at once";
    EXPECT_EQ(w->ball.lastKickClass, 2);

    // A ball 8 units up and rising at 9.0. The push leaves 6.0 upward and does not move it.
    Ball_placeAt(*w, Vec3{0, 8, 0}, false, 0);
    w->ball.velocity.y = 9 * kFx;
    Ball_pushInDirection(*w, -1, 0, kFx);
    EXPECT_EQ(w->ball.velocity.y, 6 * kFx);
    EXPECT_EQ(w->ball.pos.y, 8);

    Ball_kick(*w, 5 * kFx, kFx, 0, 0, -1);
    w->ball.velocity = {5 * kFx, 0, 0};
    // Reflected off a normal along -x with factor 0x8000, one half: 5.0 comes back as about -2.5.
    // The last argument is kept in kickExtra.
    Ball_reflectOffPlayer(*w, 4, Vec3{-kFx, 0, 0}, 0x8000, 1);
    EXPECT_NEAR(w->ball.velocity.x, -5 * kFx / 2, 8);
    EXPECT_EQ(w->ball.kickExtra, 1);
    EXPECT_EQ(w->ball.lastKickClass, 0);
    w->ball.velocity = {5 * kFx, 0, 0};
    Ball_reflectOffPlayer(*w, 4, Vec3{-kFx, 0, 0}, 0, 0);
    EXPECT_EQ(w->ball.velocity, (Vec3{})) << "factor 0 stops it";

    Ball_kick(*w, 5 * kFx, kFx, 0, 0, -1);
    // Stopping dead zeroes the velocity and sets flight bit 1, the at-rest bit.
    Ball_stopDead(*w);
    EXPECT_EQ(w->ball.velocity, (Vec3{}));
    EXPECT_EQ(w->ball.flightFlags & 1, 1);
}

} // namespace
