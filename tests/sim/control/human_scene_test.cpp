// Controller 0 bound to team 1 on the synthetic tree and fed scripted action
// words through the real match: the buttons reach the players, and the
// recorded words replay to the same state.
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/temp_dir.hpp"
#include "sim/data/data.hpp"
#include "sim/doubles/headless_human.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/control/input.hpp"
#include "sim/kicks/kick.hpp"

using namespace vd26::sim;

TEST(HumanScene, ButtonsReachThePlayersAndReplay)
{
    auto data = std::make_unique<MatchData>();
    std::string why;
    ASSERT_TRUE(headless::loadTreeData(*data, vd26::fixtures::sharedTree(), 0, 1, why)) << why;
    const headless::HumanRun run = headless::runHumanScene(*data, nullptr);
    ASSERT_TRUE(run.ok) << run.lines.back();
    // The pass tap planned a kick: the kick state with the kick pending.
    EXPECT_EQ(run.passState, 0x300);
    EXPECT_NE(run.passKickFlags & kKickPending, 0);
    EXPECT_TRUE(run.sprinted);
    // With an opponent on the ball the tap handed control to a team-mate.
    EXPECT_GE(run.switchedFrom, 11);
    EXPECT_GE(run.switchedTo, 11);
    EXPECT_NE(run.switchedTo, run.switchedFrom);
    // The human side's taker arms his set piece: its buttons aim it (11),
    // or, when he armed it while the line-up still waited for the goalkeepers
    // to take up their points, choose its kick (8).
    EXPECT_THAT(run.throwInContext, ::testing::AnyOf(8, 11));
    EXPECT_EQ(run.cornerContext, 11);

    const headless::HumanRun again = headless::runHumanScene(*data, &run.words);
    EXPECT_EQ(again.lines, run.lines);
    EXPECT_EQ(again.hash, run.hash);

    // Other words give another match.
    std::vector<uint32_t> quiet(run.words.size(), 0u);
    EXPECT_NE(headless::runHumanScene(*data, &quiet).hash, run.hash);
}

TEST(HumanScene, WholeMatchWithTheStreamEnds)
{
    auto data = std::make_unique<MatchData>();
    std::string why;
    ASSERT_TRUE(headless::loadTreeData(*data, vd26::fixtures::sharedTree(), 0, 1, why)) << why;
    auto feed = [](World& w, long tick) {
        if (tick == 0)
            Input_assignController(w, 0, 1, 0);
        w.controllers[0].scheme = 0;
        w.controllers[0].actionWord = headless::humanMatchWord(tick);
    };
    const headless::Result a = headless::runMatch(*data, headless::defaultOptions(), 11898, 400000, feed);
    EXPECT_TRUE(a.finished) << a.lines.back();
    const headless::Result b = headless::runMatch(*data, headless::defaultOptions(), 11898, 400000, feed);
    EXPECT_EQ(a.hash, b.hash);
}
