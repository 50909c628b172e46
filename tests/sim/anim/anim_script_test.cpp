// The scripted animation run that simrun prints: the same lines every time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/doubles/headless_scripts.hpp"

TEST(AnimScript, IsReproducible)
{
    const auto first = vd26::sim::headless::playAnimScript();
    ASSERT_GE(first.size(), 4u);
    EXPECT_THAT(first.front(), ::testing::StartsWith("tick "));
    EXPECT_THAT(first.back(), ::testing::StartsWith("hash "));
    EXPECT_EQ(vd26::sim::headless::playAnimScript(), first);
}
