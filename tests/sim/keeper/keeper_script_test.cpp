// The scripted shots at a goalkeeper: the same lines on every run, the
// shots at his body touched, and the one wide of the post left alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/doubles/headless_scripts.hpp"

namespace {

using ::testing::HasSubstr;

TEST(KeeperScript, RepeatsAndSavesWhatReachesHim)
{
    const auto lines = vd26::sim::headless::playKeeperScript();
    ASSERT_EQ(lines.size(), 17u) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(lines, vd26::sim::headless::playKeeperScript());
    for (int speed = 0; speed < 3; ++speed) {
        const std::string& centre = lines[static_cast<size_t>(5 * speed + 2)];
        EXPECT_THAT(centre, HasSubstr("x 0 y 60"));
        EXPECT_THAT(centre, ::testing::Not(HasSubstr("touched at -1"))) << centre;
        EXPECT_THAT(centre, ::testing::Not(HasSubstr("-> goal"))) << centre;
    }
    EXPECT_THAT(lines[2], HasSubstr("-> save")) << "the slow shot at him is a counted save";
    EXPECT_THAT(lines[15], HasSubstr("net at -1 touched at -1 -> no goal"));
    // Each shot at his middle, at every speed, is a counted save.
    EXPECT_THAT(lines.back(), HasSubstr("saves 3"));
}

} // namespace
