#pragma once
// The defending scene: the walk scene's match in open play, with a team-0
// player holding the ball still 1,200 from team 1's goal line while both
// teams' AI runs. Shared by the defending test and simrun's defend script.
#include <array>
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
    // Tackles of team 1 that came out with the ball (0x100 -> 0x308).
    int tackleWins = 0;
    // Fouls of team 1 reported to match control (match event 7, given to
    // team 0), and those that stood: outward foul events of team 1.
    int foulEvents = 0;
    int foulsStood = 0;

    World& world() { return walk.world(); }
};

// Team 1 plays at the given AI level; false with the reason in `why` when
// the tree cannot give the match data.
bool makeDefendScene(DefendScene& scene, int aiLevel, std::string& why);

// Makes every tackle that reaches its man a plain foul: no clean tackles
// (bytes 29 and 30 of each tackle row) and no other foul kinds (32 to 36),
// so the scene shows a foul that stands.
void makeTacklesFoul(World& w);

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

// For each team-1 player: how far he stands from his formation target (the
// formation position of his home slot, as the defending state takes it), or
// -1 when he has no such target to keep: the goalkeeper, players outside the
// base states (pressing, tackling, falling), markers, who run with their
// men, and coverers, drawn toward the man they cover. With the offside law
// on, the back line takes its depth from the line and only its width is
// compared. Works on a copy: the formation cache is not touched.
struct FormationCheck {
    std::array<int, kTeamPlayers> distance{};
    int players = 0;
    int near = 0; // within 96
};
FormationCheck checkFormation(World const& w);

} // namespace vd26::sim::headless
