// Ball out, goal credit, restart spots, the referee's place, pitch tests and
// the team searches of the rules.
#include "sim/team/formation.hpp"
#include "sim/match/rules.hpp"

#include <climits>
#include <memory>
#include <vector>

#include <array>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/doubles/rules_world.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/world/world.hpp"

using namespace vd26::sim;
using doubles::seamArgsOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Size-2 pitch.
constexpr int kHW = 1824;
constexpr int kHL = 2544;
// A motion target no referee placement uses, to see whether one was set.
constexpr Vec3 kUntouched = {7777, 0, -7777};

// Rows of the fixture: team 0 (attacks +z) keeper 0, outfield 1-10; team 1
// keeper 11, outfield 12-21.
constexpr int kF = 5;        // scoring side's outfield player
constexpr int kF2 = 7;
constexpr int kC = 14;       // conceding side's outfield player
constexpr int kC2 = 15;
constexpr int kCKeeper = 11;
constexpr int kNone = -1;

class Rules : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = doubles::makeRestartWorld();
        doubles::clearSeamCalls();
    }

    // The events raised, {code, team}, read back from what the normal event
    // handler leaves: its outward event, and for a goal kick whether the
    // near-miss staging (phase 20) began.
    std::vector<std::vector<int>> events() const
    {
        std::vector<std::vector<int>> raised;
        for (const SimEvent& e : w->events) {
            const int team = e.team;
            switch (e.kind) {
            case kEventGoal:
                raised.push_back({6, team});
                break;
            case kEventGoal2: // own goal: credited to the other side
                raised.push_back({6, 1 - team});
                break;
            case kEventThrowIn:
                raised.push_back({1, team});
                break;
            case kEventCorner:
                raised.push_back({2, team});
                break;
            case kEventGoalKick:
                raised.push_back({w->match.phase == kPhaseNearMissGoalKick ? 16 : 3, team});
                break;
            case 32:
                // The restart taker who takes the ball: his, not the rules'.
                break;
            default:
                raised.push_back({-1, e.kind});
                break;
            }
        }
        return raised;
    }

    // The ball has gone out over the +z goal line, between the posts or
    // wide of them.
    void ballOverGoalLine(int x, bool inGoal)
    {
        w->ball.pos = {x, 20, kHL + 3};
        w->ball.outPoint = {x, 20, kHL + 1};
        w->ball.ballFlags = 0x1 | (inGoal ? 0x2u : 0u);
    }

    std::unique_ptr<World> w;
};

// ---- goal credit ------------------------------------------------------

TEST_F(Rules, GoalAttributionTable)
{
    // F is team 0 (it attacks the +z goal the ball went into), C team 1.
    struct Case {
        const char* what;
        int K, A;
        bool deflected;
        int LF;
        int scorer, ownGoal;
    };
    const Case cases[] = {
        {"F kicks, nobody holds", kF, kNone, false, kNone, kF, kNone},
        {"F kicks, F holds", kF, kF2, false, kNone, kF2, kNone},
        {"F kicks, C outfield holds", kF, kC, false, kNone, kC, kC},
        {"F kicks, parried in by C's keeper", kF, kCKeeper, true, kNone, kF, kNone},
        {"F kicks, C's keeper carries it in", kF, kCKeeper, false, kNone, kCKeeper, kCKeeper},
        {"C outfield kicks, nobody holds", kC, kNone, false, kF, kC, kC},
        {"C's keeper deflects, F kicked last", kCKeeper, kNone, true, kF, kF, kNone},
        {"C's keeper deflects, no F kicker", kCKeeper, kNone, true, kNone, kCKeeper, kCKeeper},
        {"C's keeper kicks it in", kCKeeper, kNone, false, kF, kCKeeper, kCKeeper},
        {"C outfield kicks, F holds", kC, kF2, false, kNone, kF2, kNone},
        {"C's keeper deflects to F holder, F kicked last", kCKeeper, kF2, true, kF, kF, kNone},
        {"C's keeper deflects to F holder, no F kicker", kCKeeper, kF2, true, kNone, kCKeeper, kCKeeper},
        {"C's keeper kicks to F holder", kCKeeper, kF2, false, kF, kF2, kNone},
        {"C outfield kicks, C outfield holds", kC, kC2, false, kNone, kC2, kC2},
        {"C's keeper kicks, C outfield holds", kCKeeper, kC2, true, kF, kC2, kC2},
        {"C outfield kicks, C's keeper holds", kC, kCKeeper, true, kF, kCKeeper, kCKeeper},
        {"C's keeper parries, holds, F kicked last", kCKeeper, kCKeeper, true, kF, kF, kNone},
        {"C's keeper holds after his own kick", kCKeeper, kCKeeper, false, kF, kCKeeper, kCKeeper},
        {"C's keeper parries, holds, no F kicker", kCKeeper, kCKeeper, true, kNone, kCKeeper, kCKeeper},
        {"nobody kicked, F holds", kNone, kF2, false, kNone, kF2, kNone},
        {"nobody kicked, C holds", kNone, kC, false, kNone, kC, kC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ballOverGoalLine(0, true);
        w->ball.lastPossessor = 3; // a toucher is known in every case
        w->ball.lastKicker = c.K;
        w->ball.possessor = c.A;
        w->ball.kickExtra = c.deflected ? 1 : 0;
        w->ball.teamLastKicker[0] = c.LF;
        w->match.scorer = w->match.ownGoalPlayer = 99;
        Rules_checkBallOut(*w);
        EXPECT_EQ(w->match.scorer, c.scorer);
        EXPECT_EQ(w->match.ownGoalPlayer, c.ownGoal);
        EXPECT_THAT(events(), ElementsAre(ElementsAre(6, 0)));
    }
}

TEST_F(Rules, UntouchedGoalBlamesTheNearestAvailableConceder)
{
    ballOverGoalLine(100, true);
    w->ball.lastPossessor = 3;
    // Nearest to the out point: the goalkeeper, who is not blamed, then row
    // 13, who is unavailable; rows 12 and 16 tie and 12 comes first.
    w->players[13].pos = {100, 0, kHL - 10};
    w->players[13].flags = 0x2;
    w->players[16].pos = {150, 0, kHL - 100};
    w->players[12].pos = {50, 0, kHL - 100};
    w->players[kCKeeper].pos = {100, 0, kHL}; // goalkeepers are not blamed
    Rules_checkBallOut(*w);
    EXPECT_EQ(w->match.scorer, 12);
    EXPECT_EQ(w->match.ownGoalPlayer, 12);

    // Nobody of C available: the goal stands with neither field set.
    SetUp();
    ballOverGoalLine(100, true);
    w->ball.lastPossessor = 3;
    for (int row = 12; row <= 21; ++row)
        w->players[row].flags = 0x1;
    Rules_checkBallOut(*w);
    EXPECT_EQ(w->match.scorer, -1);
    EXPECT_EQ(w->match.ownGoalPlayer, -1);
    EXPECT_THAT(events(), ElementsAre(ElementsAre(6, 0)));
}

TEST_F(Rules, ScoringSideFollowsTheEndAndThePeriod)
{
    struct Case {
        const char* what;
        int ballZ;
        int team0Direction;
        int periodKind;
        uint32_t shootoutState;
        int scoring;
    };
    const Case cases[] = {
        {"+z goal, team 0 attacks +z", kHL + 3, 0, 0, 0, 0},
        {"+z goal, team 0 attacks -z", kHL + 3, 1, 0, 0, 1},
        {"-z goal, team 0 attacks +z", -kHL - 3, 0, 0, 0, 1},
        {"-z goal, team 0 attacks -z", -kHL - 3, 1, 0, 0, 0},
        {"shoot-out: the kicking side", kHL + 3, 0, 3, 1, 1},
        {"shoot-out: the kicking side", -kHL - 3, 0, 3, 0x20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w->ball.pos = {0, 20, c.ballZ};
        w->ball.outPoint = {0, 20, c.ballZ};
        w->ball.ballFlags = 0x3;
        w->teams[0].direction = c.team0Direction;
        w->teams[1].direction = 1 - c.team0Direction;
        w->match.periodKind = c.periodKind;
        w->match.shootoutState = c.shootoutState;
        w->ball.possessor = c.scoring * 11 + 4;
        Rules_checkBallOut(*w);
        EXPECT_THAT(events(), ElementsAre(ElementsAre(6, c.scoring)));
        EXPECT_EQ(w->match.scorer, c.scoring * 11 + 4);
    }
}

TEST_F(Rules, AfterGoalFlagsDependOnTheScorersControllers)
{
    ballOverGoalLine(0, true);
    w->ball.possessor = kF;
    Rules_checkBallOut(*w);
    EXPECT_EQ(w->match.afterGoalFlag[0], 1);
    EXPECT_EQ(w->match.afterGoalFlag[1], 1);

    SetUp();
    ballOverGoalLine(0, true);
    w->ball.possessor = kF;
    w->teams[0].humanControllers = 1;
    Rules_checkBallOut(*w);
    EXPECT_EQ(w->match.afterGoalFlag[0], 1);
    EXPECT_EQ(w->match.afterGoalFlag[1], 0);
}

TEST_F(Rules, NoGoalStraightFromAThrowIn)
{
    ballOverGoalLine(0, true);
    w->match.previousPhase = kPhaseThrowIn;
    w->match.throwInTaker = kC;
    w->ball.lastKicker = kC;
    Rules_checkBallOut(*w);
    // Team 1 defends the +z line: a corner for team 0 instead.
    EXPECT_THAT(events(), ElementsAre(ElementsAre(2, 0)));
    EXPECT_EQ(w->match.scorer, -1);

    // Somebody else touched it after the throw: it counts.
    SetUp();
    ballOverGoalLine(0, true);
    w->match.previousPhase = kPhaseThrowIn;
    w->match.throwInTaker = kC;
    w->ball.lastKicker = kF;
    Rules_checkBallOut(*w);
    EXPECT_THAT(events(), ElementsAre(ElementsAre(6, 0)));
}

// ---- touch line and goal line -------------------------------------------

TEST_F(Rules, TouchLineNeedsTheWholeBallOver)
{
    // Each ball out starts from open play again: the handler has moved the
    // phase on to the restart.
    const auto ballOut = [&](Vec3 outPoint, Vec3 pos, int toucher) {
        SetUp();
        w->ball.lastKicker = toucher;
        w->ball.outPoint = outPoint;
        w->ball.pos = pos;
        w->ball.ballFlags = 0x1;
    };
    ballOut({kHW + 5, 0, 300}, {kHW + 5, 0, 300}, kF);
    Rules_checkBallOut(*w);
    EXPECT_THAT(events(), ElementsAre(ElementsAre(1, 1)));

    ballOut({-kHW - 5, 0, 300}, {-kHW - 5, 0, 300}, kC);
    Rules_checkBallOut(*w);
    EXPECT_THAT(events(), ElementsAre(ElementsAre(1, 0)));

    // One unit short counts as over the goal line.
    ballOut({kHW + 4, 0, kHL + 1}, {kHW + 4, 0, kHL + 2}, kF);
    Rules_checkBallOut(*w);
    EXPECT_THAT(events(), ElementsAre(ElementsAre(3, 1)));

    // Outside open play a throw-in is not given.
    ballOut({kHW + 5, 0, 300}, {kHW + 5, 0, 300}, kF);
    w->match.phase = kPhaseFreeKick;
    Rules_checkBallOut(*w);
    EXPECT_THAT(events(), IsEmpty());
}

TEST_F(Rules, WithoutAKnownToucherNothingHappens)
{
    struct Case {
        const char* what;
        int possessor, lastPossessor, lastKicker;
    };
    const Case cases[] = {
        {"nobody", -1, -1, -1},
        {"rows outside the players", 22, 40, INT_MIN},
        {"huge rows", INT_MAX, -7, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ballOverGoalLine(0, true);
        w->ball.possessor = c.possessor;
        w->ball.lastPossessor = c.lastPossessor;
        w->ball.lastKicker = c.lastKicker;
        Rules_checkBallOut(*w);
        EXPECT_THAT(events(), IsEmpty());
        EXPECT_EQ(w->match.scorer, -1);
    }
}

TEST_F(Rules, OutOfRangeRowsCountAsNobodyInTheGoalCredit)
{
    ballOverGoalLine(0, true);
    w->ball.lastPossessor = kF;
    w->ball.lastKicker = 30;   // not a player row
    w->ball.possessor = -1;
    w->ball.teamLastKicker[0] = 1000;
    w->ball.kickExtra = 1;
    w->players[12].pos = {0, 0, kHL - 50};
    Rules_checkBallOut(*w);
    // Treated as an untouched ball: the nearest conceder.
    EXPECT_EQ(w->match.ownGoalPlayer, 12);
}

TEST_F(Rules, GoalLineDecision)
{
    struct Case {
        const char* what;
        int toucher;
        Vec3 toucherPos;
        int code, team;
    };
    const Case cases[] = {
        {"defender puts it behind: corner", kC, {0, 0, 2000}, 2, 0},
        {"keeper puts it behind: corner", kCKeeper, {0, 0, 2500}, 2, 0},
        {"attacker far out: goal kick", kF, {300, 0, 1000}, 3, 1},
        {"attacker near the goal area: near miss", kF, {300, 0, 1500}, 16, 1},
        {"near-miss band, lower edge", kF, {0, 0, 1680 - 288}, 16, 1},
        {"near-miss band, below", kF, {0, 0, 1680 - 289}, 3, 1},
        {"near-miss band, upper edge", kF, {0, 0, 1680 + 240}, 16, 1},
        {"near-miss band, beyond", kF, {0, 0, 1680 + 241}, 3, 1},
        {"near-miss band, widest", kF, {-(960 + 288), 0, 1500}, 16, 1},
        {"near-miss band, too wide", kF, {960 + 289, 0, 1500}, 3, 1},
        {"shot from the other half", kF, {0, 0, -1500}, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ballOverGoalLine(600, false);
        w->ball.lastKicker = c.toucher;
        w->players[c.toucher].pos = c.toucherPos;
        Rules_checkBallOut(*w);
        EXPECT_THAT(events(), ElementsAre(ElementsAre(c.code, c.team)));
    }

    // Out of open play nothing is decided.
    SetUp();
    ballOverGoalLine(600, false);
    w->ball.lastKicker = kF;
    w->match.phase = kPhaseCorner;
    Rules_checkBallOut(*w);
    EXPECT_THAT(events(), IsEmpty());
}

TEST_F(Rules, WideShotsCountForTheShootingSide)
{
    struct Case {
        const char* what;
        int outX;
        int lastKicker, possessor, lastPossessor;
        int periodKind;
        int wide0, wide1;
    };
    const Case cases[] = {
        {"attacker's shot wide", 600, kF, -1, -1, 0, 1, 0},
        {"wide of the penalty area: not a shot", 1057, kF, -1, -1, 0, 0, 0},
        {"edge of the penalty area", 1056, kF, -1, -1, 0, 1, 0},
        {"defender's clearance", 600, kC, -1, -1, 0, 0, 0},
        {"no kicker: the last holder", 600, -1, -1, kF, 0, 1, 0},
        {"no kicker and a holder: nobody", 600, -1, kF, kF2, 0, 0, 0},
        {"shoot-out period", 600, kF, -1, -1, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ballOverGoalLine(c.outX, false);
        w->ball.lastKicker = c.lastKicker;
        w->ball.possessor = c.possessor;
        w->ball.lastPossessor = c.lastPossessor;
        w->match.periodKind = c.periodKind;
        Rules_checkBallOut(*w);
        EXPECT_EQ(w->match.teamStats[0].shotsWide, c.wide0);
        EXPECT_EQ(w->match.teamStats[1].shotsWide, c.wide1);
    }
}

// ---- restart spots ------------------------------------------------------

TEST_F(Rules, RestartSpotForEveryKind)
{
    struct Case {
        const char* what;
        int kind;
        Vec3 out;
        Vec3 foul;
        int restartEnd;
        Vec3 spot;
    };
    const Vec3 o{};
    const Case cases[] = {
        {"kick-off", 0, {500, 9, 700}, o, 0, {0, 0, 0}},
        {"throw-in, right", 1, {kHW + 6, 30, 700}, o, 0, {kHW + 38, 0, 700}},
        {"throw-in, left", 1, {-kHW - 6, 30, -700}, o, 0, {-kHW - 38, 0, -700}},
        {"throw-in, x 0 goes left", 1, {0, 0, 10}, o, 0, {-32, 0, 10}},
        {"throw-in, clamped", 1, {kHW + 60, 0, 10}, o, 0, {kHW + 64, 0, 10}},
        {"corner at x 0, +z", 2, {0, 0, kHL + 1}, o, 0, {kHW - 16, 0, kHL - 28}},
        {"corner, left, -z", 2, {-3, 0, -kHL - 1}, o, 0, {16 - kHW, 0, 28 - kHL}},
        {"goal kick, +z", 3, {300, 0, kHL + 1}, o, 0, {464, 0, kHL - 288 + 32}},
        {"goal kick, left, -z", 3, {-300, 0, -kHL - 1}, o, 0, {-464, 0, -(kHL - 288 + 32)}},
        {"near-miss goal kick", 20, {-300, 0, kHL + 1}, o, 0, {-464, 0, kHL - 288 + 32}},
        {"penalty, restart end 0", 4, {1, 2, 3}, o, 0, {0, 0, kHL - 576}},
        {"penalty, restart end 1", 4, {1, 2, 3}, o, 1, {0, 0, 576 - kHL}},
        {"shoot-out kick, end 0", 6, {1, 2, 3}, o, 0, {0, 0, 576 - kHL}},
        {"shoot-out kick, end 1", 6, {1, 2, 3}, o, 1, {0, 0, kHL - 576}},
        {"shoot-out kick, bad end", 6, {1, 2, 3}, o, 7, {0, 0, kHL - 576}},
        {"free kick near the touch line", 5, o, {kHW - 40, 7, 100}, 0, {kHW - 80, 7, 100}},
        {"free kick near the corner", 5, o, {-kHW, 0, -kHL}, 0, {80 - kHW, 0, 80 - kHL}},
        {"free kick in front of goal", 5, o, {479, 0, kHL - 100}, 0, {479, 0, kHL - 288}},
        {"free kick in front of goal, -z", 5, o, {-10, 0, -kHL + 5}, 0, {-10, 0, 288 - kHL}},
        {"free kick beside the goal area", 5, o, {480, 0, kHL - 100}, 0, {480, 0, kHL - 100}},
        {"other kinds keep the out point", 9, {5000, 9, -9000}, o, 0, {kHW + 64, 0, -kHL - 64}},
        {"other kinds keep the out point", 11, {-500, 9, 900}, o, 0, {-500, 0, 900}},
        {"extreme out point", 1, {INT_MAX, 0, INT_MIN}, o, 0, {kHW + 64, 0, -kHL - 64}},
        {"extreme foul place", 5, o, {INT_MIN, INT_MAX, INT_MAX}, 0, {80 - kHW, INT_MAX, kHL - 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w->ball.outPoint = c.out;
        w->match.foulPlace = c.foul;
        w->match.restartEnd = c.restartEnd;
        Match_lineUpRestart(*w, c.kind);
        EXPECT_EQ(w->ball.restartSpot, c.spot);
        // The zone follows the stored spot, in 16.16, without hysteresis.
        const Vec3 spot16{int32_t(uint32_t(c.spot.x) << 16), int32_t(uint32_t(c.spot.y) << 16),
                          int32_t(uint32_t(c.spot.z) << 16)};
        int32_t zone[2] = {-1, -1};
        Formation_ballZone(*w, spot16, zone, false);
        EXPECT_EQ(w->ball.restartZone[0], zone[0]);
        EXPECT_EQ(w->ball.restartZone[1], zone[1]);
    }
}

// ---- referee -----------------------------------------------------------

TEST_F(Rules, RefereePlacesByPhase)
{
    struct Case {
        const char* what;
        int phase;
        Vec3 spot;
        int speed;
        bool moves;
        Vec3 target;
    };
    const Vec3 s{300, 0, 1000};
    const Case cases[] = {
        {"kick-off", 0, s, 0x40000, true, {384, 0, 0}},
        {"goal presentation", 13, s, 0x60000, true, {384, 0, 0}},
        {"shoot-out miss", 19, s, 0x60000, true, {384, 0, 0}},
        {"throw-in: diagonal of the spot", 1, s, 0xA0000, true, {-375, 0, 750}},
        {"corner", 2, s, 0xA0000, true, {-375, 0, 750}},
        {"phase 7", 7, s, 0xA0000, true, {-375, 0, 750}},
        {"centre spot: pushed 288 away", 1, {0, 0, 0}, 0xA0000, true, {288, 0, 288}},
        {"open play: diagonal of the ball", 9, s, 0x40000, true, {513, 0, -162}},
        {"goal kick", 3, s, 0xA0000, true, {160, 0, 0}},
        {"near-miss goal kick", 20, s, 0xA0000, true, {160, 0, 0}},
        {"penalty, +z", 4, s, 0x40000, true, {-84, 0, 520}},
        {"shoot-out kick, -z", 6, {300, 5, -1000}, 0x40000, true, {684, 5, -520}},
        {"free kick, along z", 5, s, 0xA0000, true, {-276, 0, 712}},
        {"free kick, along x", 5, {-1700, 0, 2000}, 0xA0000, true, {-1412, 0, 1424}},
        {"free kick, -z", 5, {100, 0, -200}, 0xA0000, true, {-476, 0, 88}},
        {"whistle wait: where he stands", 8, s, 0x40000, true, {50, 0, 60}},
        {"kick-off presentation", 12, s, 0x30000, true, {kHW + 720, 0, -80}},
        {"period end", 14, s, 0x30000, true, {kHW + 720, 0, -80}},
        {"period end", 17, s, 0x30000, true, {kHW + 720, 0, -80}},
        {"foul stoppage keeps his target", 10, s, 0x40000, false, {}},
        {"offside stoppage", 11, s, 0x40000, false, {}},
        {"phase 18", 18, s, 0x40000, false, {}},
        {"presentation mode", 21, s, 0x40000, false, {}},
        {"unknown phase", -3, s, 0x40000, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w->ball.restartSpot = c.spot;
        w->ball.pos = {100, 0, -600};
        w->players[kRefereeRow].pos = {50, 0, 60};
        w->players[kRefereeRow].speedCap = 0x12345;
        w->players[kRefereeRow].target = kUntouched;
        Referee_onPhase_470C80(*w, c.phase);
        EXPECT_EQ(w->players[kRefereeRow].speedCap, c.speed);
        const Vec3 target = w->players[kRefereeRow].target;
        if (c.moves)
            EXPECT_THAT((std::array{target.x, target.z}), ElementsAre(c.target.x, c.target.z));
        else
            EXPECT_EQ(target, kUntouched);
    }
}

TEST_F(Rules, RefereeStaysPutInPractice)
{
    w->options.mode = 1;
    w->players[kRefereeRow].speedCap = 0x12345;
    w->players[kRefereeRow].target = kUntouched;
    Referee_onPhase_470C80(*w, 0);
    EXPECT_EQ(w->players[kRefereeRow].speedCap, 0x12345);
    EXPECT_EQ(w->players[kRefereeRow].target, kUntouched);
}

TEST_F(Rules, RefereeArithmeticFarOffThePitchIsDefined)
{
    struct Case {
        const char* what;
        int phase;
        Vec3 ball, spot, target;
    };
    const Case cases[] = {
        {"ball at the far corner of the range", 9, {INT_MAX, 0, INT_MIN}, {}, {805306368, 0, -1610612736}},
        {"ball at the other corner", 9, {INT_MIN, 0, INT_MIN}, {}, {805306368, 0, -1610612736}},
        {"ball at the top of the range", 9, {0, 0, INT_MAX}, {}, {-805306368, 0, 1610612736}},
        // The offsets wrap as 32-bit words.
        {"penalty spot at the edge of the range", 4, {}, {INT_MIN, 0, 0}, {INT_MAX - 383, 0, -480}},
        {"free kick at the edge of the range", 5, {}, {INT_MIN, 7, INT_MIN}, {INT_MIN + 288, 7, INT_MIN + 576}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w->ball.pos = c.ball;
        w->ball.restartSpot = c.spot;
        w->players[kRefereeRow].target = kUntouched;
        Referee_onPhase_470C80(*w, c.phase);
        const Vec3 target = w->players[kRefereeRow].target;
        EXPECT_THAT((std::array{target.x, target.z}), ElementsAre(c.target.x, c.target.z));
    }
}

TEST_F(Rules, RefereePositionIsHisRow)
{
    w->players[kRefereeRow].pos = {1, 2, 3};
    EXPECT_EQ(&Referee_posI(*w), &w->players[kRefereeRow].pos);
}

// ---- pitch tests ---------------------------------------------------------

TEST_F(Rules, PitchTests)
{
    enum Test { OnField, PenaltyArea, PenaltyBox, GoalArea, Goal };
    struct Case {
        const char* what;
        Test test;
        int side;
        Vec3 p;
        bool expected;
    };
    const Case cases[] = {
        {"corner of the field", OnField, 0, {kHW, 0, kHL}, true},
        {"over the touch line", OnField, 0, {kHW + 1, 0, 0}, false},
        {"over the goal line", OnField, 0, {0, 0, -kHL - 1}, false},
        {"extreme point", OnField, 0, {INT_MIN, 0, 0}, false},
        {"penalty area line is outside", PenaltyArea, 0, {0, 0, kHL - 864}, false},
        {"just inside, +z", PenaltyArea, 0, {0, 0, kHL - 863}, true},
        {"just inside, -z", PenaltyArea, 0, {-1055, 0, -2000}, true},
        {"side line of the area is outside", PenaltyArea, 0, {1056, 0, 2000}, false},
        {"behind the goal line still counts", PenaltyArea, 0, {0, 0, kHL + 500}, true},
        {"box line is inside the box", PenaltyBox, 1, {0, 0, kHL - 864}, true},
        {"box of end 1 at the other end", PenaltyBox, 1, {0, 0, -2000}, false},
        {"box of end 0", PenaltyBox, 0, {1056, 0, 864 - kHL}, true},
        {"any other side is end 0", PenaltyBox, 5, {0, 0, -2000}, true},
        {"wide of the box", PenaltyBox, 1, {1057, 0, 2000}, false},
        {"behind the goal line", PenaltyBox, 1, {0, 0, kHL + 1}, false},
        {"goal area corner", GoalArea, 1, {480, 0, kHL - 288}, true},
        {"wide of the goal area", GoalArea, 1, {481, 0, 2300}, false},
        {"goal area of end 0", GoalArea, 0, {0, 0, 288 - kHL}, true},
        {"in front of goal area 0", GoalArea, 0, {0, 0, 289 - kHL}, false},
        {"in the net at the post and bar", Goal, 0, {228, 152, -kHL}, true},
        {"either net passes", Goal, 0, {0, 0, kHL + 60}, true},
        {"back of the net", Goal, 1, {0, 0, kHL + 152}, true},
        {"behind the net", Goal, 1, {0, 0, kHL + 153}, false},
        {"over the bar", Goal, 1, {0, 153, kHL + 10}, false},
        {"outside the post", Goal, 1, {229, 0, kHL + 10}, false},
        {"in front of the line", Goal, 1, {0, 0, kHL - 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool got = false;
        switch (c.test) {
        case OnField: got = Pitch_onField(*w, c.p); break;
        case PenaltyArea: got = Pitch_inPenaltyArea(*w, c.p); break;
        case PenaltyBox: got = Pitch_inPenaltyBox(*w, c.side, c.p); break;
        case GoalArea: got = Pitch_inGoalArea(*w, c.side, c.p); break;
        case Goal: got = Pitch_inGoal(*w, c.side, c.p); break;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Rules, ClampToFieldKeepsHeight)
{
    Vec3 p{5000, 3, -6000};
    Pitch_clampToField(*w, p);
    EXPECT_EQ(p, (Vec3{kHW, 3, -kHL}));
    Vec3 q{-10, 4, 10};
    Pitch_clampToField(*w, q);
    EXPECT_EQ(q, (Vec3{-10, 4, 10}));
}

// ---- team searches ---------------------------------------------------------

TEST_F(Rules, NearestPlayerKeepsTheFirstOfEquals)
{
    const Vec3 point{0, 0, 1000};
    w->players[14].pos = {100, 0, 1000}; // distance 100
    w->players[13].pos = {0, 0, 1100};   // 100, earlier in the list
    w->players[12].pos = {0, 0, 1050};   // 50 but unavailable
    w->players[12].flags = 0x2;
    w->players[15].pos = {0, 0, 1010};   // 10 but excluded by flag 0x1
    w->players[15].flags = 0x1;
    w->players[16].pos = {30, 0, 1040};  // 40 + 30 - 15 = 55, in position slot 9
    w->players[16].slotKey = 9;
    int d = 0;
    EXPECT_EQ(Team_nearestPlayer_4523E4(*w, point, 1, 9, &d), 13);
    EXPECT_EQ(d, 100);
    EXPECT_EQ(Team_nearestPlayer_4523E4(*w, point, 1, 0, &d), 16);
    EXPECT_EQ(d, 55);
    // The y of the point plays no part.
    EXPECT_EQ(Team_nearestPlayer_4523E4(*w, Vec3{0, 900, 1000}, 1, 0, nullptr), 16);
}

TEST_F(Rules, NearestPlayerWithNobodyAvailable)
{
    w->teams[1].playersOnPitch = 0;
    int d = 0;
    EXPECT_EQ(Team_nearestPlayer_4523E4(*w, Vec3{}, 1, 255, &d), -1);
    EXPECT_EQ(d, int(kNoDistance));

    // A damaged team record: bad team index, count past the list, rows
    // outside the players.
    EXPECT_EQ(Team_nearestPlayer_4523E4(*w, Vec3{}, 2, 255, &d), -1);
    EXPECT_EQ(Team_nearestPlayer_4523E4(*w, Vec3{}, -1, 255, nullptr), -1);
    w->teams[0].playersOnPitch = 40;
    for (int j = 0; j < kTeamPlayers; ++j)
        w->teams[0].onPitch[j] = j == 4 ? 4 : 60 + j;
    EXPECT_EQ(Team_nearestPlayer_4523E4(*w, Vec3{}, 0, 255, &d), 4);
}

TEST_F(Rules, FindKeeperTakesTheFirstInSlotZero)
{
    EXPECT_EQ(Team_findKeeper_45299C(*w, 0), 0);
    EXPECT_EQ(Team_findKeeper_45299C(*w, 1), 11);
    w->players[11].slot = 3;
    w->players[19].slot = 0;
    w->players[20].slot = 0;
    EXPECT_EQ(Team_findKeeper_45299C(*w, 1), 19);
    w->teams[1].playersOnPitch = 8; // 19 is past the players on the pitch
    EXPECT_EQ(Team_findKeeper_45299C(*w, 1), -1);
    EXPECT_EQ(Team_findKeeper_45299C(*w, 2), -1);
}

} // namespace
