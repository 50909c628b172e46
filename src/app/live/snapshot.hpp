#pragma once
// The simulation's integer state as the picture the presentation draws: one
// snapshot per rendered frame, after the frame's steps, with no interpolation.
#include "presentation/match/snapshot.hpp"
#include "sim/data/data.hpp"
#include "sim/world/world.hpp"

namespace vd26::app {

// `data` is the match data the world was built from: its team sheets give the
// shirt numbers and looks. The caller fills the names and the marked players.
presentation::MatchSnapshot snapshotFromWorld(const sim::World& world, const sim::MatchData& data);

// The clip of a player's animation: the first instance along the chain from
// `instance` (pool slot 1..N, 0 none) that is not fading out. Null when the
// chain ends, leaves the pool or runs round in a circle.
const sim::AnimInstance* shownInstance(const sim::World& world, int32_t instance);

} // namespace vd26::app
