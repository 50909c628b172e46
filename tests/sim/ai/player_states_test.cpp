// The state registry: which ids have handlers, which share one, and the
// flag bytes that make a player free to act.
#include "sim/ai/player_states.hpp"

#include <climits>

#include <gtest/gtest.h>

using namespace vd26::sim;

// The ids just past each group, and ints far outside 0..1023, all return a null handler and zero
// flags.
TEST(StateRegistry, IdsOutsideTheGroupsHaveNoHandlerAndNoFlags)
{
    for (int id : {0x005, 0x087, 0x101, 0x190, 0x230, 0x282, 0x30F, 0x384, 0x400, 1024, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Player_stateHandler(id), nullptr);
        EXPECT_EQ(Player_stateFlags(id), 0);
    }
}

// Every id from 0 to 1023 is scanned, and exactly 98 of them map to a handler.
TEST(StateRegistry, NinetyEightIdsHaveHandlers)
{
    int ids = 0;
    for (int id = 0; id < 1024; ++id)
        ids += Player_stateHandler(id) != nullptr;
    EXPECT_EQ(ids, 98);
}

// Several ids map to the same function, so the handlers are compared by pointer.
TEST(StateRegistry, SharedHandlers)
{
    struct Case {
        int id;
        StateHandler handler;
    };
    const Case cases[] = {
        {0x183, State183}, {0x184, State183}, {0x18B, State183}, {0x185, State185}, {0x189, State185},
        {0x18A, State18A}, {0x18E, State18A}, {0x18F, State18A}, {0x209, State209}, {0x20B, State209},
        {0x20C, State20C}, {0x22F, State20C}, {0x000, State000}, {0x309, State309}, {0x383, State383},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Player_stateHandler(c.id), c.handler);
    }
    // Every id from 0x20C through 0x22F uses State20C, which is all 36 ids in that range.
    int dives = 0;
    for (int id = 0x20C; id <= 0x22F; ++id)
        dives += Player_stateHandler(id) == State20C;
    EXPECT_EQ(dives, 36);
}

// The flag values run from 0 to 3. Base and positioning states have 3, while knock-down and tackle
// states have 0.
TEST(StateRegistry, FlagBytes)
{
    struct Case {
        int id;
        int flags;
    };
    const Case cases[] = {
        {0x000, 3}, {0x004, 3}, {0x080, 0}, {0x100, 0}, {0x181, 0}, {0x182, 2}, {0x185, 2}, {0x186, 0},
        {0x200, 3}, {0x201, 0}, {0x206, 1}, {0x280, 3}, {0x281, 3}, {0x300, 2}, {0x307, 0}, {0x308, 3},
        {0x309, 3}, {0x30A, 0}, {0x30B, 3}, {0x380, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Player_stateFlags(c.id), c.flags);
    }
}
