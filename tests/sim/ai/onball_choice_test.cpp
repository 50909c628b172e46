// The computer holder's choice on the synthetic tree: the request-to-kick
// step, the dribble direction with its skill-move pick, and the decision
// itself for the one-touch player and the unchallenged dribbler.
#include <gtest/gtest.h>

#include <string>

#include "sim/ai/onball_fixture.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/data/data.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"

using namespace vd26::sim;

namespace {

struct OnBallWorld : onballtest::AiWorld {
    static constexpr int kHolder = 7;

    void holderAt(int x, int z)
    {
        at(kHolder, x, z);
        Ball_placeAt(w, Vec3{x, 0, z + 20}, false, 0);
        w.ball.possessor = kHolder;
    }
};

TEST(FrameKick, LoftedRequestPowerRules)
{
    struct Case {
        int power;
        int height;
        int wantClass;
        int wantPower;
    };
    const Case cases[] = {
        {0, 50, 2, 0},      // no power: played along the ground as a pass
        {40, 50, 3, 66},    // not above the target height + 15: raised to + 16
        {65, 50, 3, 66},
        {66, 50, 3, 66},
        {400, 50, 3, 400},
        {-1, 50, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        OnBallWorld o;
        World& w = o.w;
        o.holderAt(0, 1500);
        const Vec3 target{0, c.height, w.pitch.halfLength};
        ActFrame f;
        f.reqClass = 3;
        f.reqAnim = 2;
        f.reqPower = c.power;
        f.reqTarget = &target;
        f.reqAim = {1332, 0, -1332, 0};
        frameKick_4DD070(w, OnBallWorld::kHolder, f);
        EXPECT_EQ(f.reqClass, c.wantClass);
        EXPECT_EQ(f.reqPower, c.wantPower);
        EXPECT_EQ(f.reqAim.z, 1332) << "the aim is left as absolute values";
        EXPECT_EQ(w.players[OnBallWorld::kHolder].stateId, 0x300);
    }
}

TEST(FrameKick, PassPowerIsClampedAndAShortRunnerPassMakesHimTheReceiver)
{
    OnBallWorld o;
    World& w = o.w;
    o.holderAt(0, 600); // the opponents' half for team 0
    w.players[OnBallWorld::kHolder].runKind = 6;
    ActFrame f;
    f.inOppHalf = 1;
    f.reqClass = 2;
    f.reqPower = 5000;
    f.reqAim = {200, 0, 200, 0};
    frameKick_4DD070(w, OnBallWorld::kHolder, f);
    EXPECT_EQ(f.reqPower, 1600);
    EXPECT_EQ(f.reqClass, 2);
    EXPECT_EQ(w.teams[0].receiver, OnBallWorld::kHolder);
}

// The skill-move pick: each qualifying row draws once; distance windows
// just inside and outside.
TEST(DribbleDir, SkillPickRowsAndDraws)
{
    struct Case {
        int c;
        int level;
        int draws;
    };
    // Challenger straight ahead facing him: rows 107 and 106 (64..176), 116
    // (80..288, facing him from the attacking side), 118 (96..240, central)
    // and 125, 124 (128..240) qualify.
    const Case cases[] = {
        {63, 1, 0},  {64, 1, 2},  {79, 1, 2},  {80, 1, 3},  {95, 1, 3},  {96, 1, 4},   {127, 1, 4},  {128, 1, 6},
        {176, 1, 6}, {177, 1, 4}, {240, 1, 4}, {241, 1, 1}, {288, 1, 1}, {289, 1, 0}, {100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << " level " << c.level);
        OnBallWorld o;
        World& w = o.w;
        w.teams[0].aiLevel = c.level;
        o.holderAt(0, -1000);
        PlayerState& k = o.at(15, 0, -1000 + c.c);
        k.facing = 512;
        const Rng before = w.rng;
        int out[4];
        dribbleDir_4DC0D8(w, OnBallWorld::kHolder, 15, c.c, 0, false, out);
        EXPECT_EQ(o.stepsSince(before, 8), c.draws);
        const int id = w.players[OnBallWorld::kHolder].dribbleWord & 0xFFFF;
        if (c.draws == 0)
            EXPECT_EQ(id, 0xFFFF);
        else
            EXPECT_NE(id, 0xFFFF) << "the first qualifying row is always taken";
        EXPECT_EQ(out[0], 24);
    }
}

TEST(DribbleDir, LaterRowsReplaceByTheirDraw)
{
    OnBallWorld o;
    World& w = o.w;
    o.holderAt(0, -1000);
    PlayerState& k = o.at(15, 0, -900);
    k.facing = 512;
    // Four rows qualify (107, 106, 116, 118): the third keeps the pick when
    // r2 is odd, r3 % 3 == 0 and r4 % 4 != 0.
    for (int i = 0; i < 10000; ++i) {
        Rng probe = w.rng;
        Rng_step(probe);
        const uint32_t r2 = Rng_step(probe);
        const uint32_t r3 = Rng_step(probe);
        const uint32_t r4 = Rng_step(probe);
        if ((r2 & 1) && r3 % 3 == 0 && r4 % 4 != 0)
            break;
        Rng_step(w.rng);
    }
    int out[4];
    dribbleDir_4DC0D8(w, OnBallWorld::kHolder, 15, 100, 0, false, out);
    EXPECT_EQ(w.players[OnBallWorld::kHolder].dribbleWord & 0xFFFF, 116);
    EXPECT_EQ(static_cast<uint32_t>(w.players[OnBallWorld::kHolder].dribbleWord) >> 16, 0u) << "d in the high half";
}

TEST(OnBallAct, WithoutAChaserHeDribblesStraightAtGoal)
{
    for (int end = 0; end < 2; ++end) {
        SCOPED_TRACE(end);
        OnBallWorld o;
        World& w = o.w;
        if (end == 1) {
            w.teams[0].direction = 1;
            w.teams[1].direction = 0;
        }
        o.holderAt(0, end == 0 ? -200 : 200);
        EXPECT_EQ(TeamAI_onBallAct_4DD324(w, OnBallWorld::kHolder), 0);
        const DribbleSteer& s = w.shared.dribbleSteer;
        EXPECT_EQ(s.x, 0);
        EXPECT_EQ(s.z, end == 0 ? 24 : -24);
        EXPECT_EQ(s.heading, end == 0 ? 0 : 512);
        EXPECT_EQ(w.shared.dribbleWords[0], 1);
        EXPECT_EQ(w.teams[0].designatedReceiver, -1);
    }
}

TEST(OnBallAct, OneTouchPlayerShootsAtGoal)
{
    OnBallWorld o;
    World& w = o.w;
    o.holderAt(100, 1700); // attacking third
    ai::oneTouchPlayer(w.teams[0]) = OnBallWorld::kHolder;
    w.players[11].pos = {0, 0, w.pitch.halfLength};
    EXPECT_EQ(TeamAI_onBallAct_4DD324(w, OnBallWorld::kHolder), 1);
    const PlayerState& p = w.players[OnBallWorld::kHolder];
    EXPECT_EQ(p.stateId, 0x300);
    EXPECT_EQ(p.kick.kickTarget.z, w.pitch.halfLength) << "aimed at the goal line";
    EXPECT_LE(geom::sgnAbs(p.kick.kickTarget.x), w.pitch.goalHalfWidth + 40);
}

TEST(OnBallAct, OneTouchPlayerOutsideTheAttackingThirdStillKicksAtGoal)
{
    OnBallWorld o;
    World& w = o.w;
    o.holderAt(100, -200);
    ai::oneTouchPlayer(w.teams[0]) = OnBallWorld::kHolder;
    const Rng before = w.rng;
    EXPECT_EQ(TeamAI_onBallAct_4DD324(w, OnBallWorld::kHolder), 1);
    const PlayerState& p = w.players[OnBallWorld::kHolder];
    EXPECT_EQ(p.stateId, 0x300);
    EXPECT_EQ(p.kick.kickTarget.x, 0) << "the centre of the opponents' goal line";
    EXPECT_EQ(p.kick.kickTarget.z, w.pitch.halfLength);
    EXPECT_EQ(o.stepsSince(before, 4), 0) << "no shot was weighed, nothing drawn";
}

} // namespace

namespace {

// A holder alone in his own box (no team-mate to pass to), an opponent
// pressing him from in front: the pass scores nothing and he hoofs it, or
// dribbles when few opponents are behind the ball.
struct Alone : OnBallWorld {
    static constexpr int kChaser = 15;

    Alone(int behindBall, int ballHeight)
    {
        TeamState& t = w.teams[0];
        t.onPitch[0] = kHolder;
        t.playersOnPitch = 1;
        holderAt(0, -2200);
        w.ball.pos.y = ballHeight;
        at(kChaser, 0, -2140);
        w.players[kChaser].ballDist = 40;
        ai::ballChaser(w.teams[1]) = kChaser;
        ai::behindBallCount(w.teams[1]) = behindBall;
    }
};

TEST(OnBallAct, NothingToPassToInHisOwnBoxHeHoofsItOrDribbles)
{
    {
        SCOPED_TRACE("few opponents behind the ball: dribble");
        Alone a(1, 0);
        EXPECT_EQ(TeamAI_onBallAct_4DD324(a.w, OnBallWorld::kHolder), 0);
        EXPECT_NE(a.w.players[OnBallWorld::kHolder].stateId, 0x300);
    }
    {
        SCOPED_TRACE("a high ball: 2880 straight at the opponents' goal");
        Alone a(3, 114);
        EXPECT_EQ(TeamAI_onBallAct_4DD324(a.w, OnBallWorld::kHolder), 1);
        const PlayerState& p = a.w.players[OnBallWorld::kHolder];
        EXPECT_EQ(p.stateId, 0x300);
        EXPECT_EQ(p.kick.kickAim.x, 0);
        EXPECT_EQ(p.kick.kickAim.z, 2880);
        EXPECT_EQ(p.kick.kickPower, 342);
    }
    {
        SCOPED_TRACE("a low ball: the width of the pitch");
        Alone a(3, 0);
        EXPECT_EQ(TeamAI_onBallAct_4DD324(a.w, OnBallWorld::kHolder), 1);
        const PlayerState& p = a.w.players[OnBallWorld::kHolder];
        EXPECT_EQ(p.stateId, 0x300);
        EXPECT_NEAR(p.kick.kickAim.length, a.w.pitch.halfWidth, 1) << "rounded through x and z";
        EXPECT_EQ(p.kick.kickPower, 342);
    }
}

} // namespace

namespace {

// Every outfield opponent behind the holder: he has beaten them all.
struct Breakaway : OnBallWorld {
    explicit Breakaway(int z)
    {
        for (int j = 1; j < kTeamPlayers; ++j)
            at(kTeamPlayers + j, -1500 + 300 * j, -1000);
        holderAt(0, z);
    }
};

TEST(OnBallAct, ABreakawayFarFromTheGoalkeeperRunsAtGoal)
{
    // Outside the attacking third a team above level 0 sprints, and a
    // sprinter's vector is twice as long.
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        Breakaway b(600);
        World& w = b.w;
        w.teams[0].aiLevel = level;
        EXPECT_EQ(TeamAI_onBallAct_4DD324(w, OnBallWorld::kHolder), 0);
        EXPECT_EQ(w.teams[0].breakthroughRunner, OnBallWorld::kHolder);
        EXPECT_EQ(w.shared.dribbleSteer.present, level == 0 ? 24 : 48);
        EXPECT_GT(w.shared.dribbleSteer.z, 0) << "toward the goal he attacks";
    }
}

TEST(OnBallAct, ABreakawayInTheBoxRunsAtGoalInShortStepsOrShoots)
{
    int runs = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Breakaway b(2000);
        World& w = b.w;
        Rng_seed(w.rng, seed);
        const int acted = TeamAI_onBallAct_4DD324(w, OnBallWorld::kHolder);
        if (acted == 0) {
            ++runs;
            EXPECT_EQ(w.shared.dribbleSteer.present, 6);
        } else {
            EXPECT_EQ(w.players[OnBallWorld::kHolder].stateId, 0x300) << "a shot";
        }
    }
    EXPECT_GT(runs, 0);
}

TEST(OnBallAct, NearTheGoalLineTheDribbleTurnsAlongIt)
{
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        OnBallWorld o;
        World& w = o.w;
        // Team 0 attacks +z; team 1 attacks -z and dribbles toward -z.
        const int row = side == 1 ? OnBallWorld::kHolder : 18;
        const int z = side * (w.pitch.halfLength - 300);
        o.at(row, 1400, z);
        Ball_placeAt(w, Vec3{1400, 0, z}, false, 0);
        w.ball.possessor = row;
        EXPECT_EQ(TeamAI_onBallAct_4DD324(w, row), 0);
        const DribbleSteer& s = w.shared.dribbleSteer;
        EXPECT_EQ(s.z, 0) << "no nearer the goal line";
        EXPECT_EQ(s.x, z < 1 ? 24 : -24);
        EXPECT_EQ(s.heading, z < 1 ? 256 : -256);
    }
}

} // namespace

namespace {

// A challenger 400 behind him: the dribble bends 100 off the straight line
// to goal, away from the challenger's line, and a player already turned
// that way is asked to sprint, unless his team plays at level 0.
TEST(DribbleDir, LevelZeroNeverSprints)
{
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        OnBallWorld o;
        World& w = o.w;
        w.teams[0].aiLevel = level;
        PlayerState& p = w.players[OnBallWorld::kHolder];
        o.holderAt(0, -1000);
        p.heading = p.facing = 60;
        o.at(15, 0, -1400);
        const Rng before = w.rng;
        int out[4];
        dribbleDir_4DC0D8(w, OnBallWorld::kHolder, 15, 400, 512, false, out);
        EXPECT_EQ(o.stepsSince(before, 8), 0) << "no skill move this far away";
        EXPECT_EQ(out[3], 100);
        EXPECT_EQ(w.attrs[p.attrIndex].sprintTicks != 0, level != 0);
        EXPECT_EQ(p.dribbleWord & 0xFFFF, 0xFFFF);
    }
}

} // namespace

namespace {

// Skill moves picked by the dribble choice: against a challenger sliding in
// from behind, 270 away, only the flick (115) qualifies, and it is kicked;
// against one in front, 100 away and facing him, the moves that go past him
// qualify and are played by the skill-move state.
TEST(OnBallAct, TheFlickIsKickedAndOtherSkillMovesArePlayed)
{
    struct Case {
        const char* what;
        int chaserDz; // from the holder
        int ballDist;
        bool tackling;
        int holderFacing, chaserFacing;
        bool flick;
    };
    const Case cases[] = {
        {"sliding in from behind", -270, 290, true, 180, 0, true},
        {"facing him in front", 100, 80, false, 0, 512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int picked = 0;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(seed);
            OnBallWorld o;
            World& w = o.w;
            Rng_seed(w.rng, seed);
            o.holderAt(0, -200);
            PlayerState& p = w.players[OnBallWorld::kHolder];
            p.facing = p.heading = c.holderFacing;
            PlayerState& k = o.at(15, 0, -200 + c.chaserDz);
            k.facing = k.heading = c.chaserFacing;
            k.ballDist = c.ballDist;
            if (c.tackling) {
                k.stateId = 0x100;
                k.stateData = 0;
                w.shared.tackleRows[0][26] = 1;
            }
            ai::ballChaser(w.teams[1]) = 15;
            const int acted = TeamAI_onBallAct_4DD324(w, OnBallWorld::kHolder);
            const int id = p.dribbleWord & 0xFFFF;
            EXPECT_EQ(acted == 1, id != 0xFFFF) << "a skill move is an action";
            if (id == 0xFFFF)
                continue;
            ++picked;
            EXPECT_EQ(id == 115, c.flick) << id;
            if (id == 115) {
                EXPECT_EQ(p.stateId, 0x300);
                EXPECT_EQ(p.kick.kickClass, 12);
                int aim[4];
                Math_polarRecord(384, c.holderFacing, aim); // along his heading
                EXPECT_EQ(p.kick.kickAim.x, aim[1]);
                EXPECT_EQ(p.kick.kickAim.z, aim[2]);
            } else {
                EXPECT_EQ(p.stateId, 0x30D);
            }
        }
        EXPECT_GT(picked, 0);
    }
}

} // namespace

namespace {

// An opponent at his left shoulder sends the dribble to the right; near the
// touch line on that side a vector that would take him within 288 of the
// line is turned straight up the pitch instead.
TEST(OnBallAct, NearATouchLineTheDribbleTurnsUpThePitch)
{
    for (bool nearLine : {false, true}) {
        SCOPED_TRACE(nearLine);
        int vectors = 0;
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            SCOPED_TRACE(seed);
            OnBallWorld o;
            World& w = o.w;
            Rng_seed(w.rng, seed);
            const int x = nearLine ? w.pitch.halfWidth - 250 : 0;
            o.holderAt(x, -200);
            PlayerState& k = o.at(15, x - 100, -100);
            k.ballDist = 141;
            ai::ballChaser(w.teams[1]) = 15;
            if (TeamAI_onBallAct_4DD324(w, OnBallWorld::kHolder) != 0)
                continue; // a pass or a skill move instead
            ++vectors;
            const DribbleSteer& s = w.shared.dribbleSteer;
            if (nearLine) {
                EXPECT_EQ(s.x, 0);
                EXPECT_EQ(s.z, s.present);
                EXPECT_EQ(s.heading, 0);
            } else {
                EXPECT_GT(s.x, 0) << "away from the opponent";
            }
        }
        EXPECT_GT(vectors, 0);
    }
}

} // namespace
