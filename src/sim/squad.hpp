#pragma once
// Squads and substitutions: slot re-seating, set-piece takers and the
// descriptor slot of each player.
namespace vd26::sim {

struct World;

// Re-seats the team on its formation's slots; mode 1 for a team without
// human controllers, 0 otherwise.
void Team_humanAfterSendOff(World& w, int team, int mode);
void Team_assignPositions_49EB10(World& w, int team);
void Team_allocateTakers_4A0AA0(World& w, int team);
void Team_reapplyRecords_4A08FC(World& w, int team);

// The computer's substitutions, once a frame outside practice and shoot-out-only matches.
void Team_aiSubstitutions_453E58(World& w);

} // namespace vd26::sim
