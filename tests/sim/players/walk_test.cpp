// Whole teams walking to their formation points on the time loop.
#include <gtest/gtest.h>

#include "sim/doubles/headless_scripts.hpp"
#include "sim/doubles/headless_walk.hpp"
#include "sim/keeper/keeper_states.hpp"
#include "sim/players/motion.hpp"
#include "sim/world/hash.hpp"

using namespace vd26::sim;

TEST(Walk, EveryPlayerStopsAtHisFormationPoint)
{
    headless::WalkScene scene;
    std::string why;
    ASSERT_TRUE(headless::makeWalkScene(scene, why)) << why;
    World& w = scene.world();
    ASSERT_EQ(w.match.phase, kPhaseOpenPlay);
    int far = 0;
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        const PlayerState& p = w.players[row];
        EXPECT_EQ(p.target.x, scene.targets[row].x) << row;
        EXPECT_EQ(p.target.z, scene.targets[row].z) << row;
        far += octDistance(p.pos.x - p.target.x, p.pos.z - p.target.z) > 100;
    }
    EXPECT_GE(far, 11) << "most of them have a walk ahead";

    for (int frame = 0; frame < 600; ++frame)
        headless::walkFrame(scene);
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        SCOPED_TRACE(row);
        const PlayerState& p = w.players[row];
        Vec3 t = scene.targets[row];
        // A goalkeeper's standing point follows his own distance to the ball.
        if (p.slot == 0)
            Keeper_position_539FCC(w, row, t);
        EXPECT_EQ(p.velocity.speed, 0);
        EXPECT_EQ(p.target.x, t.x);
        EXPECT_EQ(p.target.z, t.z);
        // A walker who passes his point is placed on it (the motion test
        // shows it); one who brakes inside the stopping radius of 7 stands
        // where he stopped.
        EXPECT_LE(octDistance(p.pos.x - t.x, p.pos.z - t.z), 7);
        EXPECT_EQ(p.pos.x, p.posX16 >> 16);
        EXPECT_EQ(p.pos.z, p.posZ16 >> 16);
    }
}

TEST(Walk, ScriptIsReproducible)
{
    const auto first = headless::playWalkScript();
    const auto second = headless::playWalkScript();
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.back().rfind("22 of 22 stopped", 0), 0u) << first.back();
}
