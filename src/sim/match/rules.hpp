#pragma once
// The laws around a dead ball: who touched it last when it left the field
// (throw-in, goal and who scored it, corner, goal kick), where each restart
// is taken, where the referee stands, the geometric tests on the pitch, and
// the team searches the rules and the restart line-ups share.
#include <cstdint>

#include "sim/world/records_common.hpp"
#include "sim/world/records_team.hpp"

namespace vd26::sim {

struct World;
struct PlayerAttr;

// Decides a ball that has left the field and raises the matching event.
void Rules_checkBallOut(World& w);
// Stores the restart spot for a restart kind (MatchPhase numbering) and its
// formation zone.
void Match_lineUpRestart(World& w, int kind);
// Points the referee at his place for a phase of play.
void Referee_onPhase_470C80(World& w, int phase);
Vec3 const& Referee_posI(World const& w);

bool Pitch_onField(World const& w, Vec3 const& p);
void Pitch_clampToField(World const& w, Vec3& p);
// Either penalty area, open towards the goal line.
bool Pitch_inPenaltyArea(World const& w, Vec3 const& p);
// The penalty box of end 1 (+z) or, for any other side, of end 0.
bool Pitch_inPenaltyBox(World const& w, int side, Vec3 const& p);
bool Pitch_inGoalArea(World const& w, int side, Vec3 const& p);
// Inside the goal volume behind either goal line.
bool Pitch_inGoal(World const& w, int side, Vec3 const& p);

// Nearest available player of the team to the point by position; skips
// flags 0x1 and 0x2 and the player whose position slot is excludedSlot.
// distance (may be null) gets the best distance, kNoDistance when none.
int Team_nearestPlayer_4523E4(World const& w, Vec3 const& point, int team, int excludedSlot, int* distance);
// First of the team's on-pitch players in the goalkeeper's slot, -1 none.
int Team_findKeeper_45299C(World& w, int team);

// What every nearest-player search starts from; a candidate must be
// strictly nearer, so the first in list order wins a tie.
inline constexpr uint32_t kNoDistance = 0x7FFF8000u;

namespace rules {

// A player row (0..21); anything else counts as nobody.
inline bool isPlayerRow(int row)
{
    return row >= 0 && row < 2 * kTeamPlayers;
}

inline int rowTeam(int row)
{
    return isPlayerRow(row) ? row / kTeamPlayers : -1;
}

// The attribute record of a player row; null for nobody and for an attribute
// index outside the records, so a damaged word reads nothing.
PlayerAttr* rowAttr(World& w, int row);
PlayerAttr const* rowAttr(World const& w, int row);

// The team's on-pitch count as a bound on its list. In the header: loop
// conditions all over the simulation call it hundreds of times a frame.
inline int onPitchCount(TeamState const& t)
{
    return t.playersOnPitch < 0 ? 0 : t.playersOnPitch > kTeamPlayers ? kTeamPlayers : t.playersOnPitch;
}

// |dx| + |dz| - min(|dx|, |dz|) / 2 on x and z, in the 32-bit unsigned words
// the searches compare (differences wrap as machine words).
uint32_t octagonalDistance(Vec3 const& a, Vec3 const& b);

// The shared search loop: the team's on-pitch players, skipping any flag in
// skipFlags and the player whose position slot is excludedSlot, measured
// from their position or from their current motion target.
enum class MeasureFrom { Position, MotionTarget };
int nearestOnPitch(World const& w, Vec3 const& point, int team, int excludedSlot, int skipFlags,
                   MeasureFrom from, int* distance);

} // namespace rules

} // namespace vd26::sim
