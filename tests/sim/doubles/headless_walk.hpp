#pragma once
// The walk scene: a match set up on the synthetic tree, put into open play,
// with every player sent to his attacking formation point; then frames of
// the time loop move them there. Shared by the walk test, simrun's walk
// script and the player benchmark.
#include <memory>
#include <vector>

#include "sim/data/data.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::headless {

struct WalkScene {
    std::unique_ptr<MatchData> data;
    RunnerPtr runner;
    std::vector<Vec3> targets; // per field row

    World& world() { return runner->world; }
};

// False with the reason in `why` when the tree cannot give the match data.
bool makeWalkScene(WalkScene& scene, std::string& why);

// One frame of two ticks. Until the animation engine chooses each player's
// mode, every player moves in locomotion mode.
void walkFrame(WalkScene& scene);

} // namespace vd26::sim::headless
