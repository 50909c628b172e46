// The kick script runs the same way twice and strikes its kicks.
#include <gtest/gtest.h>

#include "sim/doubles/headless_scripts.hpp"

TEST(KickScript, RepeatsItselfAndKicks)
{
    const auto a = vd26::sim::headless::playKickScript();
    const auto b = vd26::sim::headless::playKickScript();
    EXPECT_EQ(a, b);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.back().rfind("events ", 0), 0u);
    EXPECT_NE(a.back(), "events 0 hash");
}
