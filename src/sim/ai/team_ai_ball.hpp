#pragma once
// Team AI on the ball: pass and shot evaluation, on-ball decisions and the
// on-ball action choice.
namespace vd26::sim {

struct World;

// Re-aims a computer team's shot at ball contact.
int TeamAI_replanShot_4DCE94(World& w, int row);

} // namespace vd26::sim
