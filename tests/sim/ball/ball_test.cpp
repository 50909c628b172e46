// The ball record: set-up, placement, the frame update, possession and the
// forecast queries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "sim/ai/team_words.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/ball_fixture.hpp"
#include "sim/ball/ball_tables.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/team/formation.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;
using ::testing::ElementsAre;

// Each case gives the surface kind, the bank read from options.surfaceBank, and the table row that
// all three surface factors must come from. In range the row is kind + 5 * bank, so kind 2 on bank
// 1 reads row 7. The cases also pin the edges: kind 9 reads row 4, kind -1 on bank 1 reads row 9,
// and bank 7 with kind 3 reads row 8, the same row as bank 1.
TEST(Ball, SurfaceRowsAndClampedKinds)
{
    struct Case {
        int kind, bank;
        int row;
    };
    const Case cases[] = {{0, 0, 0}, {4, 0, 4}, {0, 1, 5}, {2, 1, 7}, {4, 1, 9}, {9, 0, 4}, {-1, 1, 9}, {3, 7, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A fresh World for each case, so no case sees the surface set by the one before it.
        auto w = makeBallWorld();
        // The bank comes from the options at the moment Ball_setSurface runs, so it has to be set
        // first.
        w->options.surfaceBank = c.bank;
        Ball_setSurface(*w, c.kind);
        // Friction, bounce retention and restitution all come from one row; a case that mixed rows
        // would fail on at least one of the three.
        EXPECT_EQ(w->ball.rollFriction, balltab::kRollFriction[c.row]);
        EXPECT_EQ(w->ball.bounceRetain, balltab::kBounceRetain[c.row]);
        EXPECT_EQ(w->ball.restitution, balltab::kRestitution[c.row]);
    }
    // The rows as 16.16 factors: 0.98/0.73/0.62 on the default surfaces.
    EXPECT_THAT(balltab::kRestitution, ElementsAre(40632, 40632, 40632, 40632, 40632, 39321, 42598, 32768, 16384, 36044));
    // The five rows of bank 0 hold identical values in all three tables, so any default-bank kind
    // behaves the same; only bank 1's rows differ.
    EXPECT_THAT(balltab::kRollFriction, ElementsAre(64225, 64225, 64225, 64225, 64225, 64225, 64225, 62914, 62259, 63569));
    EXPECT_THAT(balltab::kBounceRetain, ElementsAre(47841, 47841, 47841, 47841, 47841, 47185, 52428, 45875, 58982, 49152));

    // The state makeBallWorld leaves behind: a radius of 5, no possessor, and frameTicks at -1,
    // which placement also sets again.
    auto w = makeBallWorld();
    EXPECT_EQ(w->ball.radius, 5);
    EXPECT_EQ(w->ball.possessor, -1);
    EXPECT_EQ(w->ball.frameTicks, -1);
}

// Each case gives the requested tick count, the launch velocity and the number of ring entries
// expected. -1 gives 60 entries. 500 is cut to the ring's 180. -7 with an upward kick fills all
// 180. A zero velocity fills none and raises the at-rest bit instead.
TEST(Ball, KickFillsTheForecast)
{
    struct Case {
        int ticks;
        Vec3 v;
        int ahead;
    };
    const Case cases[] = {{-1, {kFx, 0, 0}, 60}, {500, {kFx, 0, 0}, 180}, {-7, {0, kFx, 0}, 180},
                          {30, {0, 0, kFx}, 30},  {90, {0, 0, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        auto w = makeBallWorld();
        // Read before the kick, because every kick starts a new path and adds one, even a kick at
        // rest that forecasts nothing.
        const int paths = w->ball.pathCounter;
        Ball_kick(*w, c.v.x, c.v.y, c.v.z, 0, c.ticks);
        EXPECT_EQ(w->ball.ringAhead, c.ahead);
        // After a kick the entries ahead and the free slots always add up to the ring's 180.
        EXPECT_EQ(w->ball.ringFree, 180 - c.ahead);
        EXPECT_EQ(w->ball.pathSteps, c.ahead);
        if (c.ahead == 0) {
            EXPECT_EQ(w->ball.flightFlags & 0x1, 1) << "at rest: nothing to integrate";
        }
        EXPECT_EQ(w->ball.pathCounter, paths + 1);
        // The kick is stamped with timing.tickCount, which the fixture sets to 1000.
        EXPECT_EQ(w->ball.kickTick, 1000);
    }
}

TEST(Ball, PlacementStopsTheBallAndKeepsPossession)
{
    auto w = makeBallWorld();
    w->ball.possessor = 4;
    // Bits 0x20 and 0x40 are the possession and dribble bits the other tests check. 0x12345 adds
    // high bits that placement must keep.
    w->ball.ballFlags = 0x12345 | 0x20 | 0x40;
    w->ball.pendingKicker = 4;
    // Kicking first leaves a forecast in the ring, so the checks below can see placement empty it.
    Ball_kick(*w, kFx, kFx, 0, 100, -1);
    // The point is in whole units (false), so it is scaled by kFx into pos16. The last argument 1
    // keeps the dribble: pendingKicker and bit 0x40 survive.
    Ball_placeAt(*w, Vec3{100, 0, -200}, false, 1);
    const BallState& b = w->ball;
    EXPECT_EQ(b.pos16, (Vec3{100 * kFx, 0, -200 * kFx}));
    EXPECT_EQ(b.pos, (Vec3{100, 0, -200}));
    EXPECT_EQ(b.placePos, b.pos);
    EXPECT_EQ(b.frameTicks, -1);
    EXPECT_EQ(b.possessor, 4);
    EXPECT_EQ(b.pendingKicker, 4) << "dribble kept";
    // Placement keeps the bits above the low byte and rebuilds the low byte. 0x12345 keeps
    // 0x12300, then 0x01, 0x10 and the kept 0x20 and 0x40 give 0x12371.
    EXPECT_EQ(b.ballFlags, (0x12345u & ~0xFFu) | 0x01u | 0x20u | 0x40u | 0x10u);
    EXPECT_EQ(b.ringAhead, 0);
    EXPECT_EQ(b.stampNet, -1);
    EXPECT_EQ(b.spin, 0);
    // zoneHeld must match a fresh zone lookup on the new 16.16 position.
    int zone[2];
    Formation_ballZone(*w, b.pos16, zone, false);
    EXPECT_EQ(b.zoneHeld, zone[0]);

    // With true the point is already 16.16 and pos is its whole part: 5 * kFx + 7 gives 5, and
    // -kFx gives -1. The last argument 0 drops the dribble.
    Ball_placeAt(*w, Vec3{5 * kFx + 7, 3 * kFx, -kFx}, true, 0);
    EXPECT_EQ(b.pos, (Vec3{5, 3, -1}));
    EXPECT_EQ(b.pos16, (Vec3{5 * kFx + 7, 3 * kFx, -kFx}));
    EXPECT_EQ(b.pendingKicker, -1);
    EXPECT_EQ(b.ballFlags & 0x40u, 0u);
}

TEST(Ball, UpdateConsumesTheFramesTicks)
{
    auto w = makeBallWorld();
    // Both goalkeepers stand on the goal lines at z = -kHL and z = kHL, away from a path that runs
    // along +x from the centre spot.
    w->players[0].pos = Vec3{0, 0, -kHL}; // the goalkeepers out of its way
    w->players[11].pos = Vec3{0, 0, kHL};
    Ball_kick(*w, 2 * kFx, 0, 0, 0, 180);
    // Seven ticks this frame: frameTicks becomes 6, the entries move 7 places (head 7, 173 left),
    // and the frame trail keeps the whole-unit x of the first six consumed entries.
    w->timing.ticksThisFrame = 7;
    Ball_update(*w);
    const BallState& b = w->ball;
    EXPECT_EQ(b.frameTicks, 6);
    EXPECT_EQ(b.pathAge, 7);
    EXPECT_EQ(b.ringHead, 7);
    EXPECT_EQ(b.ringAhead, 173);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.frameTrail[i].x, b.ring[i].x >> 16) << i;
    // The ball ends on the last consumed entry, ring[6]. Its velocity is that entry minus the one
    // before, 2.0 per tick along x, which is also the ground speed.
    EXPECT_EQ(b.pos16.x, b.ring[6].x);
    EXPECT_EQ(b.velocity.x, b.ring[6].x - b.ring[5].x);
    EXPECT_EQ(b.groundSpeed, b.velocity.x);
    EXPECT_EQ(b.heading, 256) << "moving along +x";
    EXPECT_EQ(b.velocitySnapshot, b.velocity);

    // A frame without a whole tick leaves the ball alone.
    const BallState before = b;
    // Zero ticks must leave every byte of the ball state as it was, which the memcmp checks.
    w->timing.ticksThisFrame = 0;
    Ball_update(*w);
    EXPECT_EQ(std::memcmp(&before, &w->ball, sizeof before), 0);
}

// In each case the expected step matches the offset to the target halved over the frame's two
// ticks, then cut to 15.0 on each axis. (10, -6) gives 5 and -3; 40 gives 20, cut to 15. The
// second tick adds the same step again.
TEST(Ball, DribbleFollowCarriesTheBallToTheTarget)
{
    struct Case {
        Vec3 target;
        int32_t vx, vz;
    };
    // Per tick at most 15.0 across the ground; the 3D length 21.2 of two
    // clamped axes stays under the 30.0 cap.
    const Case cases[] = {{{40, 0, 0}, 15 * kFx, 0}, {{200, 0, 200}, 15 * kFx, 15 * kFx}, {{10, 0, -6}, 5 * kFx, -3 * kFx}};
    for (const Case& c : cases) {
        auto w = makeBallWorld();
        // The holder, the pending kicker and the row being updated are all player 5; only then
        // does the call raise bit 0x40.
        w->ball.possessor = w->ball.pendingKicker = w->shared.currentRow = 5;
        Ball_setDribblePosition(*w, c.target);
        EXPECT_EQ(w->ball.ballFlags & 0x40u, 0x40u);
        w->timing.ticksThisFrame = 2;
        Ball_update(*w);
        EXPECT_EQ(w->ball.ring[0].x, c.vx);
        EXPECT_EQ(w->ball.ring[0].z, c.vz);
        EXPECT_EQ(w->ball.ring[1].x, 2 * c.vx);
        EXPECT_EQ(w->ball.pos16.x, 2 * c.vx);
        EXPECT_EQ(w->ball.ballFlags & 0x40u, 0u) << "the holder sets it again every frame";
    }
    // Only the player being updated who is about to touch the ball.
    auto w = makeBallWorld();
    w->ball.possessor = w->ball.pendingKicker = 5;
    // Row 6 is being updated, not the holder 5, so the request is ignored and bit 0x40 stays
    // clear.
    w->shared.currentRow = 6;
    Ball_setDribblePosition(*w, Vec3{40, 0, 0});
    EXPECT_EQ(w->ball.ballFlags & 0x40u, 0u);
}

TEST(Ball, TakingAndReleasingPossession)
{
    auto w = makeBallWorld();
    doubles::clearSeamCalls();
    // With no one-touch player set on the taker's team.
    vd26::sim::ai::oneTouchPlayer(w->teams[0]) = -1; // no one-touch player
    // The opponents' receiver fields must be cleared when player 4 of team 0 takes the ball.
    w->teams[1].designatedReceiver = 14;
    w->teams[1].receiver = 15;
    w->timing.possessionTicks = 50;
    w->timing.slowPossessionTicks = 9;
    // A second argument of 1 sets bit 0x20; taking it again with 0 clears it and sends no new
    // event. The event carries the tick, the team, the taker, and -1 as the previous holder.
    Ball_takePossession(*w, 4, 1);
    const BallState& b = w->ball;
    EXPECT_EQ(b.possessor, 4);
    EXPECT_EQ(b.ballFlags & 0x20u, 0x20u);
    EXPECT_EQ(b.possessionTick, 1000);
    EXPECT_EQ(w->teams[0].controlledPlayer, 4);
    EXPECT_EQ(w->teams[1].designatedReceiver, -1);
    EXPECT_EQ(w->teams[1].receiver, -1);
    EXPECT_EQ(vd26::sim::ai::keeperHandling(w->teams[0]), 1) << "an outfield player handles it";
    EXPECT_EQ(w->timing.slowPossessionTicks, 0);
    EXPECT_EQ(w->timing.possessionTicks, 0);
    ASSERT_EQ(w->events.size(), 1u);
    EXPECT_EQ(w->events[0], (SimEvent{1000, kEventPossession, 0, 4, 0, 4, -1}));

    // The holder again: only the flags.
    Ball_takePossession(*w, 4, 0);
    EXPECT_EQ(b.ballFlags & 0x20u, 0u);
    EXPECT_EQ(w->events.size(), 1u);

    // An opponent's goalkeeper takes it from him.
    w->ball.pendingKicker = 4;
    // Player 11 is team 1's first row. Taking the ball moves 4 to lastPossessor, cancels his
    // pending kick, sets team 0's keeper handling to 0, and names 4 in the event's last field.
    Ball_takePossession(*w, 11, 1);
    EXPECT_EQ(b.lastPossessor, 4);
    EXPECT_EQ(b.pendingKicker, -1);
    EXPECT_EQ(vd26::sim::ai::keeperHandling(w->teams[0]), 0);
    EXPECT_EQ(w->events.back(), (SimEvent{1000, kEventPossession, 1, 11, 0, 11, 4}));

    // Releasing: nothing for anyone else; the goalkeeper plays on.
    Ball_releaseFromPossessor(*w, 5);
    Ball_releaseFromPossessor(*w, -1);
    EXPECT_EQ(b.possessor, 11);
    // A stateTimer of 61 is past the 60 ticks the message below names, so the release marks team
    // 1's keeper handling.
    w->players[11].stateTimer = 61;
    Ball_releaseFromPossessor(*w, 11);
    EXPECT_EQ(b.possessor, -1);
    EXPECT_EQ(b.lastPossessor, 11);
    // Each release shifts the holders down one place: lastPossessor takes 11 and the 4 it held
    // moves to prevLastPossessor.
    EXPECT_EQ(b.prevLastPossessor, 4);
    EXPECT_EQ(vd26::sim::ai::keeperHandling(w->teams[1]), 1) << "held over 60 ticks";
    EXPECT_EQ(w->teams[1].keeper, 11) << "he plays on as his team's keeper";

    // Rows outside the teams are nobody.
    const size_t events = w->events.size();
    // Only rows 0 to 21 belong to the two teams. 22, -1 and 99 neither take the ball nor add
    // events.
    Ball_takePossession(*w, 22, 1);
    Ball_takePossession(*w, -1, 1);
    Ball_takePossession(*w, 99, 1);
    EXPECT_EQ(b.possessor, -1);
    EXPECT_EQ(w->events.size(), events);
}

TEST(Ball, NetContactTakesTheBallFromItsHolder)
{
    auto w = makeBallWorld();
    Ball_kick(*w, kFx, 0, 0, 0, 10);
    w->ball.possessor = 5;
    w->ball.lastPossessor = 3;
    w->ball.pendingKicker = 7;
    // The first forecast entry's flags are overwritten, so the first consumed tick carries them.
    // They come out unchanged in tickFlags, and that tick takes the ball from its holder.
    w->ball.ring[0].flags = 0x1080000;
    Ball_consumeTrajectory(*w, 1);
    const BallState& b = w->ball;
    EXPECT_EQ(b.possessor, -1);
    // The holders shift as on a release: 5 becomes the last possessor and 3 the one before.
    EXPECT_EQ(b.lastPossessor, 5);
    EXPECT_EQ(b.prevLastPossessor, 3);
    EXPECT_EQ(b.pendingKicker, -1);
    EXPECT_EQ(b.netHold, 2);
    EXPECT_EQ(b.netCodeIndex, 4);
    EXPECT_EQ(b.tickFlags, 0x1080000u);
}

TEST(Ball, OutOfPlayFollowsTheConsumedTicks)
{
    auto w = makeBallWorld();
    // Placed at kHW - 10 = 1814 and kicked along +x at 6.0, so the forecast leaves the field
    // within a few ticks and stampOut is set.
    Ball_placeAt(*w, Vec3{kHW - 10, 0, 0}, false, 0);
    Ball_kick(*w, 6 * kFx, 0, 0, 0, 60);
    const int out = w->ball.stampOut;
    ASSERT_GT(out, 0);
    // Consuming exactly stampOut ticks does not yet put the ball out of play. The entry with that
    // stamp is only reached on the next tick.
    Ball_consumeTrajectory(*w, out);
    EXPECT_EQ(w->ball.ballFlags & 0x1u, 0u);
    Ball_consumeTrajectory(*w, 1);
    // Bit 0x1 set and bit 0x2 clear is what the out-of-play tick leaves.
    EXPECT_EQ(w->ball.ballFlags & 0x3u, 0x1u);
    EXPECT_EQ(w->ball.outPoint.z, -1) << "z moved one unit outward";
    EXPECT_EQ(w->teams[0].designatedReceiver, -1);
}

TEST(Ball, ForecastQueries)
{
    auto w = makeBallWorld();
    Ball_kick(*w, 2 * kFx, 0, 0, 0, 20);
    Vec3 p;
    // With n = 0 and extension allowed, the query gives the current whole-unit position and
    // returns 2. -1 and 181 lie outside the ring and return 0.
    EXPECT_EQ(Ball_predictPos(*w, 0, true, &p), 2);
    EXPECT_EQ(p, w->ball.pos);
    EXPECT_EQ(Ball_predictPos(*w, -1, true, &p), 0);
    EXPECT_EQ(Ball_predictPos(*w, 181, true, &p), 0);
    // Asking n ticks ahead reads entry n - 1, the entry consumed as the n-th tick.
    EXPECT_EQ(Ball_predictPos(*w, 3, false, &p), 2);
    EXPECT_EQ(p, (Vec3{w->ball.ring[2].x >> 16, 0, 0}));
    // The kick forecast 20 entries. Without extension 40 is out of reach; with it the ring is
    // integrated out to 40 entries and the query succeeds.
    EXPECT_EQ(Ball_predictPos(*w, 40, false, &p), 0);
    EXPECT_EQ(Ball_predictPos(*w, 40, true, &p), 2) << "extended";
    EXPECT_EQ(w->ball.ringAhead, 40);
    Vec3 v{1, 1, 1};
    // On failure the output is left untouched, so v keeps its sentinel.
    EXPECT_EQ(Ball_predictVel(*w, -1, false, &v), 0);
    EXPECT_EQ(v, (Vec3{1, 1, 1}));
    // One tick ahead the velocity is ring[0] itself, the first tick's step from the origin.
    EXPECT_EQ(Ball_predictVel(*w, 1, false, &v), 2);
    EXPECT_EQ(v, (Vec3{w->ball.ring[0].x, 0, 0}));

    // The head is still 0, so stamp 5 sits in slot 5. Stamp 41 is past the 40 entries ahead and
    // gives -1.
    EXPECT_EQ(Ball_ringIndex(*w, 5), 5);
    EXPECT_EQ(Ball_ringIndex(*w, 41), -1);

    Vec3 at;
    int ahead = 0;
    unsigned flags = 0;
    EXPECT_FALSE(Ball_forecast(*w, -1, &at, &ahead, &flags));
    // Unlike Ball_predictPos, the forecast queries index by stamp: stamp 4 reads ring[4] and
    // reports 4 ticks ahead.
    EXPECT_TRUE(Ball_forecastInt(*w, 4, &at, &ahead, &flags));
    EXPECT_EQ(ahead, 4);
    EXPECT_EQ(at.x, w->ball.ring[4].x >> 16);
    // After six ticks are consumed, stamp 4 is behind the ball and the query fails.
    Ball_consumeTrajectory(*w, 6);
    EXPECT_FALSE(Ball_forecast(*w, 4, &at, &ahead, &flags)) << "already consumed";

    // The vertical speed between two entries gives the height still to come.
    Ball_placeAt(*w, Vec3{}, false, 0);
    // Kicked straight up at 5.0, and the highest entry of the 60 is kept as top.
    Ball_kick(*w, 0, 5 * kFx, 0, 0, 60);
    int top = 0;
    for (int k = 0; k < 60; ++k)
        top = std::max(top, w->ball.ring[k].y);
    int apex = -7;
    EXPECT_EQ(Ball_predictVy(*w, 0, false, &apex), 2);
    EXPECT_EQ(Ball_predictVy(*w, -1, false, &apex), 0);
    EXPECT_EQ(apex, -7) << "nothing written";
    // The estimate starts from the height after tick 3 and uses that tick's speed, so it
    // overshoots the sampled top by less than one tick's rise.
    EXPECT_EQ(Ball_predictVyRaw(*w, 3, false, &apex), 2);
    // From the height after tick 3 with that tick's speed: the apex within
    // one tick's rise.
    EXPECT_NEAR(apex, top, 5 * kFx);
    EXPECT_GT(apex, top);

    const short stamps[] = {5, 9, 12};
    // The first stamp strictly greater than the argument: after 9 comes 12, after 12 there is none
    // (-1), and -4 gives the first stamp, 5.
    EXPECT_EQ(Ball_firstStampAfter(stamps, 3, 9), 12);
    EXPECT_EQ(Ball_firstStampAfter(stamps, 3, 12), -1);
    EXPECT_EQ(Ball_firstStampAfter(stamps, 3, -4), 5);
}

TEST(Ball, StampsOutsideTheRingAreNeverRead)
{
    auto w = makeBallWorld();
    Ball_kick(*w, 2 * kFx, 0, 0, 0, 180);
    BallState& b = w->ball;
    // The head and pathSteps are set by hand, so the stamp checks run against a ring that does not
    // start at slot 0.
    b.ringHead = 100;
    b.pathSteps = 400;
    struct Case {
        int16_t stamp;
        int pathAge;
        bool inForecast;
    };
    // Each case sets all three markers to one stamp. 300 and -1 lie outside the ring, and stamp 20
    // with pathAge 150 has already been consumed.
    const Case cases[] = {{50, 0, true}, {79, 0, true}, {300, 0, false}, {-1, 0, false}, {20, 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        b.stampNet = b.stampWoodwork = b.stampGoalArea = c.stamp;
        b.pathAge = c.pathAge;
        for (int marker = 0; marker < 3; ++marker)
            EXPECT_EQ(Ball_markerInForecast(*w, marker), c.inForecast);
    }
    // Only markers 0 to 2 exist, so 3 answers false.
    EXPECT_FALSE(Ball_markerInForecast(*w, 3));
    // A first-bounce stamp far outside the ring. No expectation follows; the tick just has to be
    // consumed with that stamp in place.
    b.stampFirstBounce = 300;
    b.pathSteps = 400;
    Ball_consumeTrajectory(*w, 1); // the zone reads pos16 instead
}

TEST(Ball, PeriodResetPlacesTheBall)
{
    auto w = makeBallWorld();
    // A placed ball with a holder, bits 0x44 and a recorded kicker. The reset clears these but
    // keeps the position, and copies it to outPoint.
    Ball_placeAt(*w, Vec3{30, 0, 40}, false, 0);
    w->ball.possessor = 3;
    w->ball.ballFlags |= 0x44;
    w->ball.teamLastKicker[0] = 5;
    Ball_resetForPeriod(*w);
    EXPECT_EQ(w->ball.possessor, -1);
    EXPECT_EQ(w->ball.pos, (Vec3{30, 0, 40}));
    EXPECT_EQ(w->ball.outPoint, w->ball.pos);
    EXPECT_EQ(w->ball.ballFlags & 0x44u, 0u);
    EXPECT_EQ(w->ball.teamLastKicker[0], -1);

    // In a shootout period the reset puts the ball back at the origin.
    w->match.periodKind = kPeriodShootout;
    Ball_resetForPeriod(*w);
    EXPECT_EQ(w->ball.pos, (Vec3{}));
}

} // namespace
