#pragma once
// Team AI on the ball: pass and shot evaluation, on-ball decisions and the
// on-ball action choice.
namespace vd26::sim {

struct World;

} // namespace vd26::sim
