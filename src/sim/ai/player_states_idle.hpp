#pragma once
// Open-play positioning, falls and stoppage reactions, the knock-down a
// tackle calls, and the tackle state.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void State002(World& w, int row);
void State003(World& w, int row);
void State004(World& w, int row);
void State080(World& w, int row);
void State081(World& w, int row);
void State082(World& w, int row);
void State083(World& w, int row);
void State084(World& w, int row);
void State085(World& w, int row);
void State086(World& w, int row);
void State100(World& w, int row);

void knockDown_53547C(World& w, int tackler, int victim, Vec3 const& contact);
bool appealAnim(World& w, int row);
int Player_knockAngle_534090(World& w, int row, int other, int height);

} // namespace vd26::sim
