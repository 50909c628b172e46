// The scripted shots at a goalkeeper: the same lines on every run; the shots
// at his body are kept out at every speed, the slow low shots at the corners
// are caught, and the one wide of the post is left alone.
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
    // A slow high one he reaches and parries; the move tables' parry sends
    // it on at a quarter of its speed, which here still rolls over the line.
    EXPECT_THAT(lines[line(0, 3)], HasSubstr("-> save and goal"));
    EXPECT_THAT(lines[line(0, 4)], HasSubstr("-> save and goal"));
    // Every shot ends in one of the three outcomes.
    for (size_t i = 0; i < 15; ++i)
        EXPECT_THAT(lines[i], AnyOf(HasSubstr("save"), HasSubstr("catch"), HasSubstr("goal"))) << lines[i];
    EXPECT_THAT(lines[15], HasSubstr("net at -1 touched at -1 -> no goal"));
}

} // namespace
