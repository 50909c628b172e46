#pragma once
// The defending scene: the walk scene's match in open play, with a team-0
// player holding the ball still 1,200 from team 1's goal line while both
// teams' AI runs. Shared by the defending test and simrun's defend script.
#include <string>
#include <vector>

#include "sim/doubles/headless_walk.hpp"

namespace vd26::sim::headless {

struct DefendScene {
    WalkScene walk;
    int holder = -1;
    Vec3 spot = {};
    // Seen over the frames: tackles started by team 1, frames ending with
    // the ball on a team-1 player, fouls of team 1 put on record.
    int tackles = 0;
    int wins = 0;
    int fouls = 0;

    World& world() { return walk.world(); }
};

// Team 1 plays at the given AI level; false with the reason in `why` when
// the tree cannot give the match data.
bool makeDefendScene(DefendScene& scene, int aiLevel, std::string& why);

// One frame of two ticks with the holder kept on his spot with the ball.
void defendFrame(DefendScene& scene);

// What the scene shows at a moment: marking pairs, markers goal-side of
// their men, team-0 support points inside the support bands, pressers.
struct DefendCheck {
    int pairs = 0;
    int goalSide = 0;
    int supports = 0;
    int supportsInBands = 0;
    int pressers = 0; // team-1 players in the press state
};
DefendCheck checkDefendScene(World const& w, int holder);

} // namespace vd26::sim::headless
