// Both teams' AI through the real World: a team-0 holder kept still 1,200
// from team 1's goal line for 2,000 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "sim/doubles/headless_defend.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/match/fouls.hpp"

namespace vd26::sim {
namespace {

// Long enough to come back to his place from the far end of a press.
constexpr int kReturnFrames = 100;

TEST(Defend, MarkersGoalSideAtLevelsOneAndTwoNoPairsAtZeroSupportsInBands)
{
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        headless::DefendScene scene;
        std::string why;
        ASSERT_TRUE(headless::makeDefendScene(scene, level, why)) << why;
        int pairFrames = 0;
        int pressFrames = 0;
        int markerFrames = 0;   // a marker and his man, frame by frame
        int goalSideFrames = 0; // of those, the marker nearer his own goal
        // Frames each team-1 player has kept a formation target in a row:
        // the team AI hands out cover jobs afresh now and then, a player back
        // from a tackle needs a moment to get going, and one winding down a
        // press (state 0x001) still runs on to the press target, then has to
        // brake and turn before he can run back.
        std::array<int, kTeamPlayers> kept{};
        int settledChecks = 0;
        for (int frame = 0; frame < 2000; ++frame) {
            headless::defendFrame(scene);
            const auto c = headless::checkDefendScene(scene.world(), scene.holder);
            pairFrames += c.pairs > 0;
            pressFrames += c.pressers > 0;
            markerFrames += c.pairs;
            goalSideFrames += c.goalSide;
            if (level == 0) {
                ASSERT_EQ(c.pairs, 0) << "frame " << frame;
            }
            ASSERT_EQ(c.supportsInBands, c.supports) << "frame " << frame;
            const auto f = headless::checkFormation(scene.world());
            for (int i = 0; i < kTeamPlayers; ++i) {
                const bool windingDown = scene.world().players[kTeamPlayers + i].stateId == 0x001;
                kept[i] = f.distance[i] < 0 || windingDown ? 0 : kept[i] + 1;
                if (frame < 500 || kept[i] < kReturnFrames)
                    continue;
                ++settledChecks;
                ASSERT_LE(f.distance[i], 96) << "row " << kTeamPlayers + i << " frame " << frame;
            }
        }
        EXPECT_GT(settledChecks, 1000);
        const auto c = headless::checkDefendScene(scene.world(), scene.holder);
        EXPECT_GT(pressFrames, 0) << "the goal-side pick presses the holder";
        // The press ends in tackles that win the ball or are fouls.
        EXPECT_GT(scene.tackles, 0);
        EXPECT_GT(scene.wins + scene.fouls, 0);
        // A tackle that comes out with the ball hands over to the dribble.
        EXPECT_EQ(scene.tackleWins, 1);
        // Every foul of team 1 goes to match control as event 7 for team 0.
        EXPECT_GT(scene.fouls, 0);
        EXPECT_EQ(scene.foulEvents, scene.fouls);
        if (level > 0) {
            EXPECT_GT(c.pairs, 0);
            EXPECT_GT(pairFrames, 1000);
            // Markers take the goal side. Forwards with the ball stand on the
            // defensive line, so a run can take a man level with or a stride
            // past his marker for a while; most of the time, taken over every
            // marker and frame, the marker is goal-side.
            EXPECT_GE(goalSideFrames * 10, markerFrames * 9) << goalSideFrames << " of " << markerFrames;
        }
    }
}

TEST(Defend, AFoulThatStandsIsReportedAndStopsPlay)
{
    headless::DefendScene scene;
    std::string why;
    ASSERT_TRUE(headless::makeDefendScene(scene, 2, why)) << why;
    World& w = scene.world();
    headless::makeTacklesFoul(w);
    // The strictest referee: whether a foul is seen is a draw, and the real
    // on-ball play ahead of the tackle changes how many draws come first.
    w.options.strictness = 100;
    const size_t before = w.events.size();
    int frame = 0;
    // The referee may let the first fouls go (his draw); the first that
    // stands is the one looked at.
    while (scene.foulsStood == 0 && frame < 200) {
        headless::defendFrame(scene);
        ++frame;
    }
    ASSERT_EQ(scene.foulsStood, 1) << "no foul stood in " << frame << " frames";
    EXPECT_GE(scene.fouls, 1);
    EXPECT_GE(scene.foulEvents, 1);
    EXPECT_EQ(w.match.foulKind, kFoulPlain);
    EXPECT_EQ(w.match.foulVictim, scene.holder);
    EXPECT_NE(w.match.phase, kPhaseOpenPlay);
    // The outward record names the offender of team 1 and the foul.
    auto foul = std::find_if(w.events.begin() + static_cast<std::ptrdiff_t>(before), w.events.end(),
                             [](SimEvent const& e) { return e.kind == kEventFoul; });
    ASSERT_NE(foul, w.events.end());
    EXPECT_EQ(foul->team, 1);
    EXPECT_EQ(foul->player, w.match.foulOffender);
    EXPECT_EQ(foul->data0, kFoulPlain);
    EXPECT_EQ(foul->data1, scene.holder);
    EXPECT_EQ(w.match.restartTeam, 0);
}

TEST(Defend, ScriptIsReproducible)
{
    const auto first = headless::playDefendScript();
    EXPECT_EQ(first, headless::playDefendScript());
    ASSERT_EQ(first.size(), 19u);
}

} // namespace
} // namespace vd26::sim
