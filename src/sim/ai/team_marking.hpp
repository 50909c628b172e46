#pragma once
// Marking and defending: the press (state 0x280), man-marking (0x281) and
// the scores behind them.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

void State280(World& w, int row);
void State281(World& w, int row);

// Stand-off depth of the defensive line from the ball holder, at least 64.
int lineDepth(World const& w, int level, int possessor);
bool Mark_rollTackle(World& w, int row);
int Mark_engageScore(World& w, int row, Vec3 const& point, int level);
int Mark_zoneValue(World& w, int row, int mentality);
int Mark_tackleOdds(World& w, int row, int possessor, int ballDistance);
void Mark_setDefendLine(World& w, int row, int possessor, int level, int ballDistance);
bool Mark_jockeyTarget(World& w, int row, int possessor, Vec3& out, int goalAngle, int ballDistance, bool engage);

} // namespace vd26::sim
