#pragma once
// The goalkeeper scene: a match on the synthetic tree in open play, where
// the script kicks shots and crosses at the goal team 1 defends while the
// real keeper, players and match control answer. Shared by the keeper tests
// and simscript's keeper script.
#include <memory>
#include <string>
#include <vector>

#include "sim/data/data.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::headless {

struct KeeperScene {
    std::unique_ptr<MatchData> data;
    RunnerPtr runner;

    World& world() { return runner->world; }
    int keeper() { return world().teams[1].keeper; }
    // +1 when team 1 defends the goal at +z, else -1.
    int goalSign() { return world().teams[1].direction == 1 ? 1 : -1; }
};

// False with the reason in `why` when the tree cannot give the match data.
bool makeKeeperScene(KeeperScene& scene, unsigned seed, std::string& why);

// What a ball kicked at him came to, from the kick until the ball is out or
// `ticks` runner ticks have passed.
struct KeeperShotResult {
    int net = -1;      // the forecast's net contact at the kick, -1 none
    int touchAge = -1; // the ball's path age when he first touched it, -1 never
    bool saved = false;
    bool caught = false;
    bool goal = false;
    std::vector<int> states; // his states, each change once, from the kick on
};

// Puts the keeper standing on his line and kicks the ball as team 0's
// player 9 would (his touch goes first) from `from`, whose z is the distance
// in front of the goal line, with the 16.16 velocity whose z is positive
// toward the goal. False when open play cannot be reached.
bool kickAtKeeper(KeeperScene& scene, Vec3 const& from, Vec3 const& velocity);
// Runs until a goal or `ticks` runner ticks, watching the keeper.
KeeperShotResult followShot(KeeperScene& scene, int ticks);
// A straight shot 260 in front of his line at (x, y), at `speed` units per
// tick.
KeeperShotResult shootAtKeeper(KeeperScene& scene, int x, int y, int speed);

// "save", "catch", "goal" joined by "and", or "no goal".
std::string describeShot(KeeperShotResult const& r);

} // namespace vd26::sim::headless
