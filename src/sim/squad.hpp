#pragma once
// Squads and substitutions.
namespace vd26::sim {

struct World;

// The computer's substitutions, once a frame outside practice and shoot-out-only matches.
void Team_aiSubstitutions_453E58(World& w);

} // namespace vd26::sim
