#pragma once
// Fouls, cards and offside.
namespace vd26::sim {

struct World;

// 1 when the recorded foul is given (a free kick or penalty follows), 0 when
// play goes on; sets the card.
int Rules_resolveFoul(World& w);

} // namespace vd26::sim
