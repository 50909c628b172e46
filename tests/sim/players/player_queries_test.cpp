// Team searches, the pair cache and the hand-over of human control.
#include "sim/ai/team_words.hpp"
#include "sim/players/player_helpers.hpp"

#include <gtest/gtest.h>

#include "sim/match_fixture.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"

using namespace vd26::sim;
using namespace vd26::sim::testing;

namespace {

// Team 0's rows stand on a line along x, 100 apart; team 1 far away.
std::unique_ptr<World> lineWorld()
{
    auto w = makeMatchWorld();
    // No receiver is set on either side, so the "receiver is not free" case sees only the one it
    // sets itself.
    w->teams[0].receiver = -1;
    w->teams[1].receiver = -1;
    // Team 0's row r stands at x = 100 r on the z = 0 line. Team 1 is at (5000, 5000), far from
    // every search point.
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        w->players[row].pos = {row < kTeamPlayers ? 100 * row : 5000, 0, row < kTeamPlayers ? 0 : 5000};
    return w;
}

} // namespace

TEST(TeamQueries, SearchesSkipAndTieBreak)
{
    struct Case {
        const char* what;
        void (*setup)(World&);
        int (*search)(World const&);
        int found;
    };
    // At x = 450 the point is exactly 50 from row 4 (x 400) and 50 from row 5 (x 500), so every
    // case starts from a tie.
    const Vec3 P = {450, 0, 0}; // between rows 4 and 5
    // The lambdas convert to plain function pointers and so cannot capture. A static local is
    // usable without capture.
    static const Vec3 point = P;
    // Each case changes row 4 so it drops out of the search, and expects row 5 to win the tie
    // instead. Row 0, moved onto the point itself, is skipped only by the outfield-only search. An
    // onPitch entry of 99 is passed over. With playersOnPitch 0 the result is -1.
    const Case cases[] = {
        {"equal distances: earlier in the list", [](World&) {},
         [](World const& w) { return Team_nearestUncontrolled_4521EC(w, point, 0, 255); }, 4},
        {"players on the ground are out", [](World& w) { w.players[4].flags = 0x1; },
         [](World const& w) { return Team_nearestUncontrolled_4521EC(w, point, 0, 255); }, 5},
        {"the excluded slot", [](World& w) { w.players[4].slotKey = 9; },
         [](World const& w) { return Team_nearestUncontrolled_4521EC(w, point, 0, 9); }, 5},
        {"the receiver is not free", [](World& w) { w.teams[0].receiver = 4; },
         [](World const& w) { return Team_nearestFree_451F4C(w, point, 0, 255); }, 5},
        {"human players are not free", [](World& w) { w.players[4].controller = 1; },
         [](World const& w) { return Team_nearestFree_451F4C(w, point, 0, 255); }, 5},
        {"key 255: every human is out", [](World& w) { w.players[4].controller = 1; },
         [](World const& w) { return Team_nearestPlayer_4522A0(w, point, 0, 255, false); }, 5},
        {"key: the human with that slot counts", [](World& w) { w.players[4].controller = 1; },
         [](World const& w) { return Team_nearestPlayer_4522A0(w, point, 0, 4, false); }, 4},
        {"slot 255 is nobody", [](World& w) { w.players[4].slotKey = 255; },
         [](World const& w) { return Team_nearestPlayer_4522A0(w, point, 0, 4, false); }, 5},
        {"outfield only", [](World& w) { w.players[0].pos = {450, 0, 0}; },
         [](World const& w) { return Team_nearestPlayer_4522A0(w, point, 0, 255, true); }, 4},
        {"nobody", [](World& w) { w.teams[0].playersOnPitch = 0; },
         [](World const& w) { return Team_nearestUncontrolled_4521EC(w, point, 0, 255); }, -1},
        {"list rows that are not rows", [](World& w) { w.teams[0].onPitch[4] = 99; },
         [](World const& w) { return Team_nearestUncontrolled_4521EC(w, point, 0, 255); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = lineWorld();
        c.setup(*w);
        EXPECT_EQ(c.search(*w), c.found);
    }
}

TEST(TeamQueries, KeeperIsFoundEvenOnTheGround)
{
    auto w = lineWorld();
    // The keeper is found by slot 0 alone, so the flag bits that put him on the ground do not
    // matter. With no row in slot 0, the result is -1.
    w->players[0].flags = 0x1 | 0x2;
    EXPECT_EQ(Team_findKeeper(*w, 0), 0);
    w->players[0].slot = 4; // sent off, not replaced: nobody keeps goal
    EXPECT_EQ(Team_findKeeper(*w, 0), -1);
}

TEST(TeamQueries, GoalSideMeasure)
{
    auto w = lineWorld();
    w->ball.pos = {0, 0, -1000};
    // Row 2 is nearer the ball but off the line from the goal; row 3 on it.
    w->players[2].ballDist = 400;
    w->players[2].ballAngle = 256;
    w->players[3].ballDist = 500;
    w->players[3].ballAngle = 0;
    for (int row = 1; row < kTeamPlayers; ++row)
        if (row != 2 && row != 3)
            w->players[row].ballDist = 3000;
    EXPECT_EQ(Team_bestFacing_452100(*w, 0, 255), 3);
}

TEST(PairCache, OneEntryPerPairFreshForTenTicks)
{
    struct Case {
        int a, b, index;
    };
    // Each unordered pair of rows 0..21 has one entry. The expected indices fit a × 22 - a(a + 1)
    // / 2 + (b - a): (1, 2) gives 22, and (20, 21) gives 231. Same-row, negative and out-of-range
    // pairs get index 0, which means no entry.
    const Case cases[] = {{0, 1, 1},  {1, 0, 1},  {0, 21, 21}, {1, 2, 22},  {20, 21, 231},
                          {5, 5, 0},  {3, 22, 0}, {-1, 4, 0},  {22, 22, 0}, {4, 40, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Player_pairIndex(c.a, c.b), c.index) << c.a << ", " << c.b;

    auto w = lineWorld();
    w->timing.tickCount = 100;
    // Rows 2 and 5 stand at x 200 and 500, so they are 300 apart, and the angle is 256 (+x).
    EXPECT_EQ(Player_cachedDistance(*w, 2, 5), 300);
    EXPECT_EQ(Player_cachedAngle(*w, 2, 5), 256);
    EXPECT_EQ(Player_cachedAngle(*w, 5, 2), -256) << "the reverse is half a turn";
    // Row 5 moves to 900, but at tick 110, ten ticks after the measure, the old 300 still comes
    // back. At 111 the pair is measured again and gives 700.
    w->players[5].pos.x = 900;
    w->timing.tickCount = 110;
    EXPECT_EQ(Player_cachedDistance(*w, 5, 2), 300) << "still fresh";
    w->timing.tickCount = 111;
    EXPECT_EQ(Player_cachedDistance(*w, 5, 2), 700);
    EXPECT_EQ(w->shared.pairCache[0].distanceTick, 0u) << "entry 0 is never used";
    // The referee and the same row have no entry and are measured directly.
    w->players[kRefereeRow].pos = {200, 0, 300};
    EXPECT_EQ(Player_cachedDistance(*w, 2, kRefereeRow), 300);
    EXPECT_EQ(Player_cachedDistance(*w, 2, 2), 0);
}

TEST(PairCache, ReverseAngleTable)
{
    auto w = lineWorld();
    w->timing.tickCount = 50;
    struct Case {
        Vec3 from, to;
        int forward, reverse;
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, 10}, 0, 512},
                          {{0, 0, 0}, {0, 0, -10}, 512, 0},
                          {{0, 0, 0}, {-10, 0, 10}, -128, 384},
                          {{0, 0, 0}, {10, 0, -10}, 384, -128}};
    for (const Case& c : cases) {
        // The entry is wiped and the clock is moved on 20 ticks, so each case is measured fresh
        // rather than read from the last one.
        w->shared.pairCache[Player_pairIndex(1, 2)] = {};
        w->timing.tickCount += 20;
        w->players[1].pos = c.from;
        w->players[2].pos = c.to;
        // The reverse angle is always half a turn away: 0 ↔ 512 and -128 ↔ 384.
        EXPECT_EQ(Player_cachedAngle(*w, 1, 2), c.forward);
        EXPECT_EQ(Player_cachedAngle(*w, 2, 1), c.reverse);
    }
}

TEST(HandOver, ControlMovesOnlyFromAHumanToAComputerPlayer)
{
    auto w = lineWorld();
    w->players[2].controller = 2;
    w->players[2].steerOffset = {192, 0, -192};
    // Controller 2 moves from row 2 to row 6 along with its steer offset. The controller's record,
    // controllers[1] (controller minus one), stores the player as row 6 plus one, that is 7.
    Player_transferControl(*w, 2, 6);
    EXPECT_EQ(w->players[2].controller, 0);
    EXPECT_EQ(w->players[6].controller, 2);
    EXPECT_EQ(w->players[6].steerOffset, (Vec3{192, 0, -192}));
    EXPECT_EQ(w->controllers[1].controlledPlayer, 7);
    // A player who already has a controller takes no other.
    w->players[3].controller = 3;
    Player_transferControl(*w, 6, 3);
    EXPECT_EQ(w->players[6].controller, 2);
    EXPECT_EQ(w->players[3].controller, 3);
    // Nobody on either side: nothing.
    Player_transferControl(*w, 6, -1);
    Player_transferControl(*w, -1, 6);
    EXPECT_EQ(w->players[6].controller, 2);
}

TEST(HandOver, SwitchingControl)
{
    auto w = lineWorld();
    w->players[2].controller = 1;
    w->ball.possessor = 2;
    // A player holding the ball keeps control and the call returns 0. The second argument decides
    // whether the switch is applied or only reported.
    EXPECT_EQ(Player_switchControl(*w, 2, 1), 0) << "he holds the ball";
    EXPECT_EQ(w->players[2].controller, 1);

    w->ball.possessor = -1;
    w->teams[0].designatedReceiver = 7;
    w->teams[1].aiPlayerD = -1; // no opposing ball chaser
    EXPECT_EQ(Player_switchControl(*w, 2, 0), 1);
    EXPECT_EQ(w->players[2].controller, 1) << "without apply nothing changes";
    EXPECT_EQ(Player_switchControl(*w, 2, 1), 1);
    EXPECT_EQ(w->players[2].controller, 0);
    // The hand-over also clears the team's one-touch player.
    EXPECT_EQ(w->players[7].controller, 1) << "the designated receiver is nearest his own spot";
    EXPECT_EQ(vd26::sim::ai::oneTouchPlayer(w->teams[0]), -1);
}

TEST(HandOver, SetPieceHandsToTheNextComputerOutfieldPlayer)
{
    auto w = lineWorld();
    w->match.phase = kPhaseThrowIn;
    w->match.setPiece[6] = 5; // the taker
    w->players[3].controller = 1;
    w->players[4].controller = 2;
    EXPECT_EQ(Player_switchControl(*w, 3, 1), 1);
    // From row 3, the search skips row 4 (human) and row 5 (the taker), and control lands on row
    // 6.
    EXPECT_EQ(w->players[6].controller, 1) << "past the human at 4 and the taker at 5";
    // Wrapping round the list: the goalkeeper is skipped.
    w->players[10].controller = 3;
    for (int row = 1; row < 10; ++row)
        if (w->players[row].controller == 0 && row != 5 && row != 1)
            w->players[row].controller = 4;
    EXPECT_EQ(Player_switchControl(*w, 10, 1), 1);
    EXPECT_EQ(w->players[1].controller, 3);
}

TEST(HandOver, StickAngle)
{
    auto w = lineWorld();
    w->players[4].heading = 300;
    // A computer player's aim is his heading. For a human with controller 2, the stick read is
    // controllers[1].
    EXPECT_EQ(Player_inputAimAngle(*w, 4), 300) << "a computer player";
    w->players[4].controller = 2;
    ControllerState& c = w->controllers[1];
    struct Case {
        int x, z, angle;
    };
    // A centred stick falls back to the heading of 300. Otherwise the stick direction is turned
    // into an angle the same way as atan2i.
    const Case cases[] = {{0, 0, 300}, {0, -1, 512}, {0, 1, 0}, {1, 0, 256}, {-1, -1, -384}};
    for (const Case& k : cases) {
        c.dirX = k.x;
        c.dirZ = k.z;
        EXPECT_EQ(Player_inputAimAngle(*w, 4), k.angle) << k.x << ", " << k.z;
    }
}

TEST(HandOver, FarthestHumanHandsToTheReceiver)
{
    auto w = lineWorld();
    w->teams[0].humanControllers = 2;
    w->players[1].controller = 1;
    w->players[9].controller = 2;
    // The receiver, row 4 at x 400, is 300 from row 1 and 500 from row 9. So row 9's controller 2
    // moves to him.
    Player_assignControlToReceiver(*w, 4, -1);
    EXPECT_EQ(w->players[4].controller, 2) << "row 9 is farther from row 4 than row 1";
    EXPECT_EQ(w->players[9].controller, 0);
    // Row 4 is excluded, so the only other human left is row 1, and his controller 1 goes to row
    // 6.
    Player_assignControlToReceiver(*w, 6, 4);
    EXPECT_EQ(w->players[6].controller, 1) << "the excluded row keeps his";
    w->teams[1].humanControllers = 0;
    w->players[12].controller = 3;
    Player_assignControlToReceiver(*w, 15, -1);
    EXPECT_EQ(w->players[15].controller, 0) << "a team without human controllers";
}

TEST(SkillMoveBall, PushBySequence)
{
    struct Case {
        int seq, turn, base;
    };
    // Sequences 109 and 119 turn +28 from the facing, 110 turns -28, 111 and 112 turn ±28 with
    // base 8, and 124 and 125 turn ±128.
    const Case cases[] = {{109, 28, 10}, {119, 28, 10}, {110, -28, 10}, {111, 28, 8},
                          {112, -28, 8}, {124, 128, 8}, {125, -128, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seq);
        auto w = lineWorld();
        w->attrs[w->players[3].attrIndex].attrBytes[42 - kAttrFirst] = 10;
        w->attrs[w->players[3].attrIndex].attrBytes[50 - kAttrFirst] = 12;
        Player_skillMoveBall(*w, c.seq, 100, 3);
        // With attribute 42 at 10, the base speed grows by 10 × 1275 / 65536. For base 10 that is
        // (655360 × 78286) >> 16 = 782860, about 11.95 a tick.
        const int64_t s = (int64_t{c.base << 16} * (10 * 1275 + 65536)) >> 16;
        int32_t sn, cs;
        sinCos10(100 + c.turn, sn, cs);
        EXPECT_EQ(w->ball.velocitySnapshot, (Vec3{scale16(s, sn), 0, scale16(s, cs)}));
        // With attribute 50 at 12, the hold is (648000 + 2981888) >> 16 = 55 ticks.
        EXPECT_EQ(w->ball.velocityHoldTicks, (12 * 54000 + 0x2D8000) >> 16);
    }
    auto w = lineWorld();
    // Sequence 113 is not in the push list, so the ball is given no hold.
    Player_skillMoveBall(*w, 113, 100, 3);
    EXPECT_EQ(w->ball.velocityHoldTicks, 0) << "other sequences push nothing";
}
