#pragma once
// Team set-up, tactics and team-wide player operations.
namespace vd26::sim {

struct World;

void Team_afterGoal(World& w, int scoringTeam);
void Team_lateGameFormation(World& w, int team);
// Clears every on-pitch player's arrival callback.
void Team_resetPlayersPeriod(World& w, int team);
// Sets (on & 1) or clears the walking flag 0x80 of every on-pitch player.
void Team_setPlayersFlag80(World& w, int team, int on);
// 1 when any on-pitch player is busy (flag 0x100).
int Team_playersBusy(World const& w, int team);
// 1 when any on-pitch player is walking (flag 0x80).
int Team_playersWalking(World const& w, int team);

} // namespace vd26::sim
