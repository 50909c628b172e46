#pragma once
// Open-play positioning, falls and stoppage reactions, the knock-down a
// tackle calls, and the tackle state.
// The handlers State002..State004, State080..State086 and State100 are
// declared with the others in the state table's header.
#include "sim/ai/player_states.hpp"
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void knockDown_53547C(World& w, int tackler, int victim, Vec3 const& contact);
bool appealAnim(World& w, int row);
int Player_knockAngle_534090(World& w, int row, int other, int height);

} // namespace vd26::sim
