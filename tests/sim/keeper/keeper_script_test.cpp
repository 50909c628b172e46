// The scripted shots at a goalkeeper: the same lines on every run; the shots
// at his body are kept out at every speed, the slow low shots at the corners
// are caught, a slow high one parried, and the one wide of the post is left
// alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/doubles/headless_scripts.hpp"

namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Lines by shot: five per speed (10, 16, 24) in the order low left, low
// right, centre, high left, high right; then the wide shot and the summary.
size_t line(int speed, int shot) { return static_cast<size_t>(5 * speed + shot); }

TEST(KeeperScript, RepeatsAndKeepsOutWhatReachesHim)
{
    const auto lines = vd26::sim::headless::playKeeperScript();
    ASSERT_EQ(lines.size(), 17u) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(lines, vd26::sim::headless::playKeeperScript());
    for (int speed = 0; speed < 3; ++speed) {
        const std::string& centre = lines[line(speed, 2)];
        EXPECT_THAT(centre, HasSubstr("x 0 y 60"));
        EXPECT_THAT(centre, Not(HasSubstr("touched at -1"))) << centre;
        EXPECT_THAT(centre, Not(HasSubstr("goal"))) << centre;
        EXPECT_THAT(centre, AnyOf(HasSubstr("-> save"), HasSubstr("catch"))) << centre;
    }
    // A slow low shot at either corner: he dives to the side of the ball
    // and holds it.
    EXPECT_THAT(lines[line(0, 0)], HasSubstr("-> catch"));
    EXPECT_THAT(lines[line(0, 1)], HasSubstr("-> catch"));
    // The slow high ones: the move tables' parry sends the ball on at a
    // quarter of its speed, which here still rolls over the line. He reaches
    // at least one of them; whether he gets to the other depends on where
    // the players in front of him stand by then.
    int parried = 0;
    for (int shot : {3, 4}) {
        const std::string& high = lines[line(0, shot)];
        EXPECT_THAT(high, AnyOf(HasSubstr("-> save and goal"), HasSubstr("touched at -1 -> goal"))) << high;
        parried += high.find("-> save and goal") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(parried, 1);
    // Every shot ends in one of the three outcomes.
    for (size_t i = 0; i < 15; ++i)
        EXPECT_THAT(lines[i], AnyOf(HasSubstr("save"), HasSubstr("catch"), HasSubstr("goal"))) << lines[i];
    EXPECT_THAT(lines[15], HasSubstr("net at -1 touched at -1 -> no goal"));
}

} // namespace
