// Scripted shots on a real match World built from the synthetic tree: what
// the forecast promised at the kick is what match control sees while the
// frames consume it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fixtures/temp_dir.hpp"
#include "sim/data/data.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/world/records_match.hpp"

namespace {

using namespace vd26::sim;
using ::testing::Contains;
using ::testing::Not;

// Frames are two ticks long: the entry of stamp k is consumed as the ball's
// (k + 1)-th tick, in the frame that ends with pathAge k + 1 or k + 2.
void expectSeenWith(int age, int stamp)
{
    EXPECT_GE(age, stamp + 1);
    EXPECT_LE(age, stamp + 2);
}

TEST(BallInMatch, ForecastAgreesWithWhatTheMatchSees)
{
    auto data = std::make_unique<MatchData>();
    std::string why;
    ASSERT_TRUE(headless::loadTreeData(*data, vd26::fixtures::sharedTree(), 0, 1, why)) << why;
    const auto shots = headless::playBallShots(*data, nullptr);
    ASSERT_EQ(shots.size(), 7u);
    for (const auto& s : shots) {
        SCOPED_TRACE(s.name);
        // Out of play exactly when the forecast said it would leave the field.
        EXPECT_EQ(s.outAge >= 0, s.stampOut >= 0 || s.stampNet >= 0);
        if (s.stampOut >= 0 && s.stampNet < 0)
            expectSeenWith(s.outAge, s.stampOut);
        if (s.outAge >= 0) {
            EXPECT_EQ(s.restartAge, s.outAge) << "match control decides in the same frame";
        }
    }
    const auto& post = shots[0];
    EXPECT_GE(post.stampWoodwork, 0);
    // Told when the ball gets there, once, not when the path is forecast.
    EXPECT_THAT(post.kickEvents, Not(Contains(13)));
    EXPECT_EQ(std::count(post.flightEvents.begin(), post.flightEvents.end(), 13), 1);
    EXPECT_EQ(post.stampNet, -1);

    const auto& bar = shots[1];
    EXPECT_GE(bar.stampWoodwork, 0);
    EXPECT_THAT(bar.kickEvents, Not(Contains(14)));
    EXPECT_EQ(std::count(bar.flightEvents.begin(), bar.flightEvents.end(), 14), 1);

    const auto& over = shots[2];
    EXPECT_EQ(over.stampWoodwork, -1);
    EXPECT_EQ(over.stampNet, -1);
    EXPECT_THAT(over.kickEvents, Not(Contains(14)));
    EXPECT_EQ(over.restartKind, kEventGoalKick);

    for (int i : {3, 4}) {
        const auto& net = shots[i];
        SCOPED_TRACE(net.name);
        ASSERT_GE(net.stampNet, 0);
        expectSeenWith(net.netFlagAge, net.stampNet);
        EXPECT_EQ(net.outAge, net.netFlagAge);
        EXPECT_EQ(net.restartKind, kEventGoal);
    }

    const auto& touch = shots[5];
    ASSERT_GE(touch.stampOut, 0);
    EXPECT_EQ(touch.restartKind, kEventThrowIn);
}

TEST(BallInMatch, ScriptIsReproducible)
{
    const auto first = headless::playBallScript();
    EXPECT_EQ(first, headless::playBallScript());
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first.back().rfind("hash ", 0), 0u);
    for (const auto& line : first)
        std::printf("%s\n", line.c_str());
}

TEST(BallInMatch, LaunchesLandWhereAimedWhileFramesConsumeThem)
{
    const auto lines = headless::playFlightScript();
    EXPECT_EQ(lines, headless::playFlightScript());
    ASSERT_EQ(lines.size(), 9u);
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto at = lines[i].rfind("miss ");
        ASSERT_NE(at, std::string::npos);
        // Within the last tick's travel of the aim (at most 30 units).
        EXPECT_LE(std::stoi(lines[i].substr(at + 5)), 40);
    }
    for (const auto& line : lines)
        std::printf("%s\n", line.c_str());
}

} // namespace
