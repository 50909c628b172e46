// On-ball play in scenes on the real World: a match set up on the synthetic
// tree, the players placed by the test and the real time loop run with the
// computer on both sides. A pass reaches the team-mate it was meant for; an
// unopposed attack from the halfway line ends in a shot between the posts; a
// loose ball between two chasers is won by one of them; a high ball is
// headed or volleyed. None of them relies on the goalkeepers doing anything.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/ai/scene_fixture.hpp"
#include "sim/ball/flight.hpp"

using namespace vd26::sim;
using scenetest::Scene;

namespace {

// Kick events by kick class.
constexpr int kPassEvent = kEventKickFirst;           // class 2, a ground pass, among others
constexpr int kGroundShotEvent = kEventKickFirst + 1; // class 3
constexpr int kShotEvent = kEventKickFirst + 2;       // class 4: shots, volleys and the computer's headers

constexpr int kHolder = 5;
constexpr int kMate = 6;
constexpr int kOpponent = 17;

int teamOf(int row) { return row / kTeamPlayers; }

TEST(OnBallScenes, AFreeTeamMateAheadIsPassedToAndTakesTheBall)
{
    Scene s;
    World& w = s.world();
    // Team 0 behind the holder but for the one team-mate 450 ahead; team 1
    // deep in its own half.
    s.lineUp(0, -1500, {kHolder, kMate});
    s.lineUp(1, -1500);
    s.place(kHolder, s.forTeam(0, 0, -1000));
    s.place(kMate, s.forTeam(0, 100, -550));
    s.giveBall(kHolder);

    s.runUntil(400, [&] { return w.ball.possessor >= 0 && w.ball.possessor != kHolder; });
    SCOPED_TRACE(s.trace());
    const auto passes = s.events(kPassEvent);
    ASSERT_FALSE(passes.empty()) << "the holder never passed";
    EXPECT_EQ(passes[0].player, kHolder);
    EXPECT_EQ(passes[0].data0, 2) << "a ground pass";
    EXPECT_EQ(w.ball.possessor, kMate) << "the team-mate ahead has the ball";

    // The receiver's take: the ball's own possession event and the state's.
    int takes = 0;
    for (const SimEvent& e : s.events(kEventPossession))
        if (e.tick >= passes[0].tick && e.player == kMate && e.data0 == kMate)
            ++takes;
    EXPECT_EQ(takes, 2);
    EXPECT_TRUE(s.entered(kMate, 0x307) || s.entered(kMate, 0x304)) << "he received the ball";
    EXPECT_EQ(w.players[kMate].stateId, 0x308) << "and dribbles on";
}

TEST(OnBallScenes, AnUnopposedAttackFromTheHalfwayLineEndsInAShotBetweenThePosts)
{
    Scene s;
    World& w = s.world();
    // Everybody else far behind him, the opposing goalkeeper in his goal.
    s.lineUp(0, -1800, {kHolder});
    s.lineUp(1, 1900);
    s.place(kHolder, s.forTeam(0, 0, 0));
    s.giveBall(kHolder);
    const int goalZ = s.attackZ(0);
    const int posts = w.pitch.goalHalfWidth;

    Vec3 aim{};
    bool shot = false;
    bool crossed = false;
    Vec3 beyond{};
    const int frames = s.runUntil(900, [&] {
        if (!shot && (!s.events(kGroundShotEvent).empty() || !s.events(kShotEvent).empty())) {
            shot = true;
            aim = w.players[kHolder].kick.kickTarget;
        }
        if (shot && !crossed && std::abs(w.ball.pos.z) > w.pitch.halfLength) {
            crossed = true;
            beyond = w.ball.pos;
        }
        return !s.events(kEventGoal).empty() || !s.events(kEventSave).empty() ||
               !s.events(kEventCatch).empty() || w.match.phase != kPhaseOpenPlay;
    });
    SCOPED_TRACE(s.trace());
    ASSERT_TRUE(shot) << "no shot";
    ASSERT_GT(frames, 0) << "the shot never ended";
    const auto ground = s.events(kGroundShotEvent);
    if (!ground.empty()) {
        EXPECT_EQ(ground[0].data0, 3) << "a ground shot is a class-3 kick";
        EXPECT_EQ(ground[0].player, kHolder);
    }
    EXPECT_EQ(aim.z, goalZ) << "aimed at the goal line he attacks";
    EXPECT_LE(std::abs(aim.x), posts) << "between the posts";
    ASSERT_TRUE(crossed || !s.events(kEventSave).empty() || !s.events(kEventCatch).empty());
    if (!s.events(kEventGoal).empty()) {
        EXPECT_EQ(s.events(kEventGoal)[0].team, 0);
        EXPECT_LE(std::abs(beyond.x), posts) << "in the goal, between the posts";
        EXPECT_EQ(beyond.z > 0, goalZ > 0) << "at the goal he attacks";
    }
}

TEST(OnBallScenes, TwoChasersContestALooseBallAndOneOfThemWinsIt)
{
    Scene s;
    World& w = s.world();
    s.lineUp(0, -1800, {kMate});
    s.lineUp(1, -1800, {kOpponent});
    // A ball rolling along the middle of the pitch, one chaser on each side
    // of it at nearly the same distance.
    s.place(kMate, Vec3{-400, 0, 0});
    s.place(kOpponent, Vec3{420, 0, 0});
    Ball_placeAt(w, Vec3{0, 0, -300}, false, 0);
    Ball_kick(w, 0, 0, 3 << 16, 0, -1);
    s.firstEvent = w.events.size();

    s.runUntil(300, [&] { return w.ball.possessor >= 0; });
    SCOPED_TRACE(s.trace());
    EXPECT_TRUE(s.entered(kMate, 0x309));
    EXPECT_TRUE(s.entered(kOpponent, 0x309));
    const int winner = w.ball.possessor;
    ASSERT_TRUE(winner == kMate || winner == kOpponent) << "held by " << winner;
    int takes = 0;
    for (const SimEvent& e : s.events(kEventPossession))
        takes += e.player == winner && e.team == teamOf(winner);
    EXPECT_EQ(takes, 2);
}

TEST(OnBallScenes, AHighBallTowardAPlayerIsHeadedOrVolleyed)
{
    struct Case {
        const char* what;
        Vec3 him;
        Vec3 from;
        Vec3 to;
        int state; // how he meets it
        bool strikes; // on the synthetic tree's clips
    };
    // Team 0's view: it attacks +z, its opponents' box line at 1680. The
    // ball cut back from the goal line comes down in front of him with the
    // goal beyond it: a chance to volley.
    const Case cases[] = {
        {"a long ball down the middle", {0, 0, 600}, {0, 0, -580}, {0, 0, 600}, 0x303, false},
        {"a ball cut back from the goal line", {0, 0, 1650}, {900, 0, 2400}, {0, 0, 1800}, 0x301, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        World& w = s.world();
        s.lineUp(0, -1800, {kMate});
        s.lineUp(1, 1800);
        s.place(kMate, s.forTeam(0, c.him.x, c.him.z));
        // The team at its best level always weighs meeting the ball at head
        // height instead of drawing for it.
        w.teams[0].aiLevel = 2;
        Ball_placeAt(w, s.forTeam(0, c.from.x, c.from.z), false, 0);
        Ball_kickLofted(w, -1, s.forTeam(0, c.to.x, c.to.z), 0, 0, 300, 1);
        s.firstEvent = w.events.size();

        auto struck = [&] {
            for (const SimEvent& e : s.events(kShotEvent))
                if (e.player == kMate)
                    return true;
            return false;
        };
        int planned = -1; // the class of the kick he plans in the air
        s.runUntil(200, [&] {
            const PlayerState& m = w.players[kMate];
            if (planned < 0 && m.stateId == 0x300 && m.prevStateId == c.state)
                planned = m.kick.kickClass;
            return struck() || m.stateId == 0;
        });
        SCOPED_TRACE(s.trace());
        EXPECT_TRUE(s.entered(kMate, c.state));
        EXPECT_EQ(planned, 4) << "a header or volley at goal, or a header pass or clearance";
        // The synthetic tree's header clips meet the ball about 80 high, well
        // below the head-height descent the header is timed to: only the
        // volley is sure to connect on it.
        if (c.strikes) {
            EXPECT_TRUE(struck()) << "played in the air";
        }
        if (c.state == 0x301) {
            // The volley takes the ball before striking it: the ball's own
            // possession event and the state's.
            int takes = 0;
            for (const SimEvent& e : s.events(kEventPossession))
                takes += e.player == kMate;
            EXPECT_EQ(takes, 2);
        }
    }
}

} // namespace
