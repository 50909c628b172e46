#pragma once
// Flight model: the tables the ball builds at set-up.
namespace vd26::sim {

struct World;

void Flight_selectSet(World& w, int set);
void Ball_buildLobTable(World& w);

} // namespace vd26::sim
