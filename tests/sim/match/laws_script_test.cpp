// A scripted match through the laws, squads and the shoot-out (fouls with
// their cards and injuries, offside calls, sending-offs, substitutions and a
// 1-1 draw decided on penalties), the script shared with simscript. The other
// areas' operations not built yet are test doubles. Two runs must print the
// same lines; simscript laws prints them for comparing builds.
#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/doubles/headless_scripts.hpp"

using namespace vd26::sim;

TEST(LawsScript, SameEventsAndHashEveryRun)
{
    const auto first = headless::playLawsScript();
    const auto second = headless::playLawsScript();
    for (const auto& line : first)
        std::printf("%s\n", line.c_str());
    EXPECT_EQ(first, second);
    EXPECT_THAT(first.back(), ::testing::StartsWith("score "));
}
