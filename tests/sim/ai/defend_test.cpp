// Both teams' AI through the real World: a team-0 holder kept still 1,200
// from team 1's goal line for 2,000 frames.
#include <gtest/gtest.h>

#include "sim/doubles/headless_defend.hpp"
#include "sim/doubles/headless_scripts.hpp"

namespace vd26::sim {
namespace {

TEST(Defend, MarkersGoalSideAtLevelsOneAndTwoNoPairsAtZeroSupportsInBands)
{
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        headless::DefendScene scene;
        std::string why;
        ASSERT_TRUE(headless::makeDefendScene(scene, level, why)) << why;
        int pairFrames = 0;
        int pressFrames = 0;
        for (int frame = 0; frame < 2000; ++frame) {
            headless::defendFrame(scene);
            const auto c = headless::checkDefendScene(scene.world(), scene.holder);
            pairFrames += c.pairs > 0;
            pressFrames += c.pressers > 0;
            if (level == 0) {
                ASSERT_EQ(c.pairs, 0) << "frame " << frame;
            }
            ASSERT_EQ(c.supportsInBands, c.supports) << "frame " << frame;
        }
        const auto c = headless::checkDefendScene(scene.world(), scene.holder);
        EXPECT_GT(pressFrames, 0) << "the goal-side pick presses the holder";
        // The press ends in tackles that win the ball or are fouls.
        EXPECT_GT(scene.tackles, 0);
        EXPECT_GT(scene.wins + scene.fouls, 0);
        if (level > 0) {
            EXPECT_GT(c.pairs, 0);
            EXPECT_EQ(c.goalSide, c.pairs);
            EXPECT_GT(pairFrames, 1000);
        }
    }
}

TEST(Defend, ScriptIsReproducible)
{
    const auto first = headless::playDefendScript();
    EXPECT_EQ(first, headless::playDefendScript());
    ASSERT_EQ(first.size(), 15u);
}

} // namespace
} // namespace vd26::sim
