// Pass and shot scoring: the tables, the kick class a request takes, the
// pass kinds, lanes and ties, the five shot points and the draws each
// evaluation makes.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/ai/team_ai_ball.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/world/rng.hpp"

using namespace vd26::sim;

namespace {

// KickWorld with every non-referee row given run speed and speed cap 4 << 16 and named as his own
// kicker. All attribute bytes are 10, both teams have mentality 2, and the passer, row 6, starts
// at (0, -800).
struct EvalWorld : kicktest::KickWorld {
    static constexpr int kPasser = 6;

    EvalWorld()
    {
        for (int row = 0; row < kRefereeRow; ++row) {
            PlayerState& p = w.players[row];
            p.runSpeed = 4 << 16;
            p.speedCap = 4 << 16;
            p.kick.kicker = row;
        }
        for (auto& a : w.attrs)
            std::fill(std::begin(a.attrBytes), std::end(a.attrBytes), 10);
        w.teams[0].mentality = w.teams[1].mentality = 2;
        at(kPasser, 0, -800);
    }

    // Team 1 off the pitch but for the rows given.
    void onlyOpponents(std::initializer_list<int> rows)
    {
        TeamState& t = w.teams[1];
        // Team 1's on-pitch list is filled in the given order and its count set to the list's
        // size. An empty list leaves team 1 with nobody on the pitch.
        int n = 0;
        for (int r : rows)
            t.onPitch[n++] = r;
        t.playersOnPitch = n;
    }
};

// Row 2 ends at 3888, the longest shot that a rating of 19 gives (see TooLongScoresNothing). Row 3
// falls from 54 to 0.
TEST(PassEval, RateTableRows)
{
    EXPECT_EQ(kRateTab[0][0], 20);
    EXPECT_EQ(kRateTab[0][19], 120);
    EXPECT_EQ(kRateTab[1][10], 50);
    EXPECT_EQ(kRateTab[2][0], 672);
    EXPECT_EQ(kRateTab[2][19], 3888);
    EXPECT_EQ(kRateTab[3][0], 54);
    EXPECT_EQ(kRateTab[3][19], 0);
}

TEST(PassEval, KickListOutcomes)
{
    struct Case {
        bool keeper;
        int playerHeight;
        int flags;
        int ballHeight;
        bool behind;
        int kickClass;
        int anim;
    };
    // Example with flags 0x10 and no keeper: a ball at 56 gives class 1 anim 1, in front or
    // behind, 57 gives class 6 anim 4, and 114 gives class 4 anim 6. With flags 0x20, a ball on
    // the ground or at 56 behind gives a class-2 ground pass.
    const Case cases[] = {
        {false, 0, 0x10, 56, false, 1, 1},  {false, 0, 0x10, 56, true, 1, 1},   {false, 0, 0x10, 57, false, 6, 4},
        {false, 0, 0x20, 113, true, 6, 4},  {false, 0, 0x40, 100, false, 6, 4}, {false, 0, 0x10, 114, false, 4, 6},
        {false, 0, 0x20, 200, true, 5, 5},  {false, 0, 0x20, 0, false, 2, 0},   {false, 0, 0x20, 56, true, 2, 0},
        {false, 0, 0x40, 10, false, 3, 2},  {false, 0, 0x50, 10, true, 3, 2},   {true, 0, 0x10, 300, false, 1, 1},
        {true, 0, 0x20, 300, true, 2, 0},   {true, 0, 0x40, 0, false, 3, 1},    {true, 0, 0x40, 0, true, 2, 0},
        {false, 5, 0x10, 0, false, 4, 6},   {true, 5, 0x40, 0, true, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keeper << " " << c.flags << " " << c.ballHeight << " " << c.behind);
        // Behind or in front reaches kickList only through the sign of the last argument.
        const int dz = c.behind ? -100 : 100;
        const KickChoice k = kickList_4D175C(0, c.playerHeight, c.ballHeight, c.keeper, c.flags, 0, dz);
        EXPECT_EQ(k.kickClass, c.kickClass);
        EXPECT_EQ(k.animKind, c.anim);
    }
    // A zero kick vector counts as toward the front.
    EXPECT_EQ(kickList_4D175C(512, 0, 200, false, 0x20, 0, 0).kickClass, 4);
}

TEST(PassEval, AGoalkeeperOnTheGroundNeverShootsOrVolleys)
{
    // Every flag set, heights 0 to 300, both directions. With player height 0 a keeper never gets
    // classes 4 to 6; in the table, class 5 appears for him only at player height 5.
    for (int flags : {0, 0x10, 0x20, 0x40, 0x50})
        for (int height = 0; height <= 300; ++height)
            for (int dz : {100, -100}) {
                const KickChoice k = kickList_4D175C(0, 0, height, true, flags, 0, dz);
                EXPECT_TRUE(k.kickClass < 4 || k.kickClass > 6) << flags << " " << height << " " << dz;
            }
}

TEST(PassEval, TargetToggleAlternatesAndEachScoredReceiverDraws)
{
    EvalWorld e;
    World& w = e.w;
    e.onlyOpponents({});
    PlayerState& mate = e.at(8, 300, 0);
    mate.supportPoint = {500, 0, 200};
    mate.ballDist = 800;
    PassRec recs[kTeamPlayers];
    int best[3][2];
    int bestAll[2];
    const Rng before = w.rng;
    evalPasses_54628C(w, EvalWorld::kPasser, recs, best, bestAll, -1);
    // Starting from 0, the first call leaves the toggle at 1 and targets the receiver's support
    // point.
    EXPECT_EQ(w.match.passEvalToggle, 1);
    EXPECT_EQ(recs[8].target.x, 500) << "toggle 1: the support point";
    EXPECT_EQ(recs[8].target.z, 200);
    int scored = 0;
    for (int i = 0; i < kTeamPlayers; ++i)
        scored += recs[i].score != 0;
    ASSERT_GT(scored, 0);
    // Each team-mate with a nonzero score costs exactly one RNG step; stepsSince looks back up to
    // 20 steps.
    EXPECT_EQ(e.stepsSince(before, 20), scored);

    evalPasses_54628C(w, EvalWorld::kPasser, recs, best, bestAll, -1);
    EXPECT_EQ(w.match.passEvalToggle, 0);
    // Feet at x 300, but z is 200 rather than his 0: the target is led 200 up the pitch.
    EXPECT_EQ(recs[8].target.x, 300) << "toggle 0: his feet, led forward";
    EXPECT_EQ(recs[8].target.z, 200);
    EXPECT_EQ(recs[0].score, 0) << "never the goalkeeper";
    EXPECT_EQ(recs[EvalWorld::kPasser].score, 0) << "never himself";
}

TEST(PassEval, LongBackPassScoresNothing)
{
    EvalWorld e;
    World& w = e.w;
    e.at(EvalWorld::kPasser, 0, 600);
    // From z 600 to -1400 is 2000 behind him, which must exceed length / 4 for the pass to be
    // scored 0 as kind 2.
    e.at(3, 0, -1400); // well behind him, farther than a quarter of the length
    PassRec rec;
    DistAng da;
    evalPass_5460CC(w, EvalWorld::kPasser, 3, w.players[3].pos, 50, 20, 0, rec, da);
    EXPECT_EQ(rec.kind, 2);
    EXPECT_GT(da.dist, w.pitch.length / 4);
    EXPECT_EQ(rec.score, 0);
}

TEST(PassEval, OpponentInTheLane)
{
    struct Case {
        const char* name;
        int passerZ, targetZ, oppZ; // all on one line up the pitch
        bool blocked;
        bool chip;
    };
    // Passer, target and opponent are all on x 0. For a distance of 1400: 1400/64 + 1400/8 = 21 +
    // 175 = 196, raised to the 228 floor for a chip. Without a chip the loft stays 0, because 1400
    // is under 1920.
    const Case cases[] = {
        {"close to the passer blocks", -1400, 0, -1250, true, false},
        {"farther out turns it into a chip", -1400, 0, -700, false, true},
        // The target (0, 0) is outside both boxes, a safe place.
        {"just short of a safe target blocks", -1400, 0, -130, true, false},
        {"short of a target in the box: a chip", 600, 1900, 1800, false, true},
        {"beyond the target: no matter", -1400, 0, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvalWorld e;
        World& w = e.w;
        e.at(EvalWorld::kPasser, 0, c.passerZ);
        e.at(9, 0, c.targetZ);
        e.onlyOpponents({15});
        e.at(15, 0, c.oppZ);
        PassRec rec;
        DistAng da;
        evalPass_5460CC(w, EvalWorld::kPasser, 9, Vec3{0, 0, c.targetZ}, 50, 20, 0, rec, da);
        ASSERT_GE(da.dist, 1200);
        if (c.blocked) {
            EXPECT_EQ(rec.reach, 0);
        }
        if (c.chip) {
            EXPECT_EQ(rec.loft, std::max(da.dist / 64 + da.dist / 8, 228));
        } else {
            EXPECT_EQ(rec.loft, da.dist >= 1920 ? da.dist / 64 + da.dist / 8 : 0);
        }
    }
}

TEST(PassEval, EqualScoresGoToTheLaterTeamMate)
{
    EvalWorld e;
    World& w = e.w;
    e.onlyOpponents({});
    e.at(EvalWorld::kPasser, 0, -800);
    // Rows 4 and 8 are mirror images across x = 0, so their scores must tie.
    e.at(4, -400, -200);
    e.at(8, 400, -200);
    // Setting 1 makes this call flip the toggle to 0 and aim at their feet.
    w.match.passEvalToggle = 1; // next: toggle 0, their feet
    PassRec recs[kTeamPlayers];
    int best[3][2];
    int bestAll[2];
    evalPasses_54628C(w, EvalWorld::kPasser, recs, best, bestAll, -1);
    ASSERT_EQ(recs[4].score, recs[8].score);
    ASSERT_GT(recs[8].score, 0);
    int top = 0;
    for (int i = 0; i < kTeamPlayers; ++i)
        top = std::max(top, recs[i].score);
    if (recs[8].score == top) {
        EXPECT_EQ(bestAll[0], 8);
    }
    // On a tie the later row, 8, keeps his kind's best slot. He also keeps the overall slot if the
    // tie is for the top score.
    EXPECT_EQ(best[recs[8].kind][0], 8);
}

TEST(PassEval, ReceiverWithoutMovementWordsNeverArrives)
{
    EvalWorld e;
    World& w = e.w;
    e.at(9, 0, 200);
    // With run speed and velocity both 0 the receiver gets nowhere, so opponent 15, 900 to the
    // side, reaches the point first.
    w.players[9].runSpeed = 0;
    w.players[9].velocity.speed = 0;
    e.onlyOpponents({15});
    e.at(15, 900, 200);
    PassRec rec;
    DistAng da;
    evalPass_5460CC(w, EvalWorld::kPasser, 9, Vec3{0, 0, 200}, 50, 20, 0, rec, da);
    EXPECT_EQ(rec.reach, 5) << "the opponent gets there first";
}

TEST(ShotEval, FivePointsInCoinOrderWithTheCentreLast)
{
    for (int coin = 0; coin < 2; ++coin) {
        SCOPED_TRACE(coin);
        EvalWorld e;
        World& w = e.w;
        e.onlyOpponents({});
        e.at(EvalWorld::kPasser, 100, 1500);
        e.seekDraw2([&](uint32_t, uint32_t) { return true; });
        // The third draw of the evaluation is the coin.
        for (int i = 0; i < 10000; ++i) {
            Rng probe = w.rng;
            Rng_step(probe);
            Rng_step(probe);
            if (static_cast<int>(Rng_step(probe) & 1) == coin)
                break;
            Rng_step(w.rng);
        }
        PassRec recs[5];
        const Rng before = w.rng;
        evalShots_546B2C(w, EvalWorld::kPasser, recs);
        // The first point's offset from 204 is the jitter; removing it from every point leaves the
        // fixed pattern.
        const int jitter = recs[0].target.x - 204;
        // The coin only swaps the ±114 points at positions 1 and 3; 204 comes first, -212 third
        // and the centre 0 last.
        const int want[2][5] = {{204, -114, -212, 114, 0}, {204, 114, -212, -114, 0}};
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(recs[k].target.x - jitter, want[coin][k]) << k;
            EXPECT_EQ(recs[k].target.z, w.pitch.halfLength);
        }
        EXPECT_EQ(e.stepsSince(before, 20), 3 + 5) << "jitter, height, coin and one chip draw per point";
    }
}

TEST(ShotEval, TooLongScoresNothing)
{
    EvalWorld e;
    World& w = e.w;
    for (auto& a : w.attrs)
        a.attrBytes[56 - kAttrFirst] = 19; // longest shot 3888
    e.onlyOpponents({});
    e.at(EvalWorld::kPasser, 0, -200);
    PassRec recs[5];
    // From z -200 every point is beyond that 3888 reach, so the best index is 0 and every score is
    // 0.
    EXPECT_EQ(evalShots_546B2C(w, EvalWorld::kPasser, recs), 0);
    for (const PassRec& r : recs)
        EXPECT_EQ(r.score, 0);
}

TEST(ShotEval, OnTheGoalLineCentreTheHeightDrawIsMadeAndTheShotStaysLow)
{
    EvalWorld e;
    World& w = e.w;
    e.onlyOpponents({});
    e.at(EvalWorld::kPasser, 0, w.pitch.halfLength);
    PassRec recs[5];
    const Rng before = w.rng;
    evalShots_546B2C(w, EvalWorld::kPasser, recs);
    // Even on the goal line the first three draws are made, and every target stays at height 0.
    EXPECT_GE(e.stepsSince(before, 20), 3);
    for (const PassRec& r : recs)
        EXPECT_EQ(r.target.y, 0);
}

TEST(ShotEval, BlockerOfATurnedShotAtAnySpeed)
{
    // At sprint speeds the blocker's lead term leaves 32 bits; it wraps
    // instead of overflowing (the sanitizer build would stop here).
    for (int speed : {4 << 16, 12 << 16, 30 << 16}) {
        SCOPED_TRACE(speed);
        EvalWorld e;
        World& w = e.w;
        e.onlyOpponents({15});
        // Facing 512 puts his back to the goal.
        PlayerState& s = e.at(EvalWorld::kPasser, 0, 1500);
        s.facing = 512; // his back to the goal: every shot is turned
        // The opponent stands 20 across and 60 up from him and runs along that line. Only the 4 <<
        // 16 speed has its scores checked; the faster speeds need only finish the evaluation.
        PlayerState& n = e.at(15, 20, 1560);
        n.speedCap = speed;
        n.heading = geom::vecAngle(20, 60); // running the way the shooter sees him
        PassRec recs[5];
        evalShots_546B2C(w, EvalWorld::kPasser, recs);
        if (speed == (4 << 16)) {
            for (const PassRec& r : recs)
                EXPECT_EQ(r.score, 0) << "blocked turning";
        }
    }
}

TEST(ShotEval, UnopposedShotFromTheEdgeOfTheBoxScores)
{
    EvalWorld e;
    World& w = e.w;
    e.onlyOpponents({});
    e.at(EvalWorld::kPasser, 0, w.pitch.halfLength - 900);
    PassRec recs[5];
    const int best = evalShots_546B2C(w, EvalWorld::kPasser, recs);
    EXPECT_GT(recs[best].score, 0);
    // A reach of 75 is expected, since the shot is longer than 864 and nobody is on the pitch. No
    // other point may outscore the returned best.
    EXPECT_EQ(recs[best].reach, 75) << "beyond 864 with nobody on the pitch";
    for (const PassRec& r : recs)
        EXPECT_LE(r.score, recs[best].score);
}

} // namespace
