#pragma once
// Team set-up and tactics.
namespace vd26::sim {

struct World;

void Team_buildSupportLinks(World& w, int team);
void Team_setFormation(World& w, int team, int formation);
void Team_resetPlayersPeriod(World& w, int team);
void Team_setPlayersFlag80(World& w, int team, int on);
// Row of the first on-pitch player holding the squad index, or -1.
int Team_playerBySquad(World const& w, int team, int squadIndex);
// Sends every on-pitch player of the team to his formation target for the
// position-routine index.
void Team_lineUp(World& w, int team, int routine);

} // namespace vd26::sim
