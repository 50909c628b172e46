#pragma once
// Squads, substitutions and sending-offs.
namespace vd26::sim {

struct World;

// The computer's substitutions, once a frame outside practice and shoot-out-only matches.
void Team_aiSubstitutions_453E58(World& w);
// 1 when a pending substitution exists, with its team and list position.
int Squad_nextSub_49F630(World const& w, int* team, int* listPos);
// Pending substitutions of a team not yet applied.
int Squad_pendingCount_66E586(World const& w, int team);
void Team_sendOff(World& w, int team, int listPos);
// Re-seats the team on its formation's slots; mode 1 for a team without
// human controllers.
void Team_humanAfterSendOff(World& w, int team, int mode);

} // namespace vd26::sim
