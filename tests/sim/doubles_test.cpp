// The stand-ins must keep matching the declared operations (they are
// defined by qualified name, so a drifted signature fails here first) and
// log calls in order for the tests of match control.
#include "sim/ai/player_states.hpp"
#include "sim/ball/ball.hpp"
#include "sim/control/input.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/world.hpp"
#include "sim/doubles/seam_calls.hpp"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vd26::sim;

TEST(SeamDoubles, LogCallsInOrder)
{
    doubles::seamCalls().clear();
    doubles::seamCall("first");
    doubles::seamCall("second", {1, 2});
    EXPECT_THAT(doubles::seamCalls(), ::testing::ElementsAre("first", "second"));
    EXPECT_THAT(doubles::seamArgsOf("second"), ::testing::ElementsAre(::testing::ElementsAre(1, 2)));
}

TEST(SeamDoubles, AttributeReadFollowsTheRowsRecord)
{
    auto w = std::make_unique<World>();
    w->players[12].attrIndex = 23;
    w->attrs[23].attrBytes[53 - kAttrFirst] = 17;
    w->attrs[23].attrFlags = 0x1;
    doubles::seamCalls().clear();
    EXPECT_EQ(Player_attr(*w, 12, 53), 17);
    EXPECT_EQ(Player_attr(*w, 12, 64), 1);
    // Data reads stay out of the log that tests of match control assert.
    EXPECT_EQ(Player_dbByte(*w, 0, 3, 17), 0);
    EXPECT_THAT(doubles::seamCalls(), ::testing::IsEmpty());
}
