#pragma once
// Kick planning and execution.
namespace vd26::sim {

struct World;

// Cancels an armed kick of the row.
void Kick_clearPending(World& w, int row);

} // namespace vd26::sim
