// The on-ball script runs the same way twice, and its holders both act and
// dribble.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/doubles/headless_scripts.hpp"

TEST(OnBallScript, RepeatsItselfActsAndDribbles)
{
    const auto a = vd26::sim::headless::playOnBallScript();
    const auto b = vd26::sim::headless::playOnBallScript();
    EXPECT_EQ(a, b);
    ASSERT_FALSE(a.empty());
    auto has = [&](const char* s) {
        return std::any_of(a.begin(), a.end(), [&](auto const& l) { return l.find(s) != std::string::npos; });
    };
    EXPECT_TRUE(has("acted 1 state 300"));
    EXPECT_TRUE(has("acted 0"));
}
