#pragma once
// Team AI: the per-frame tick with its key players, support runs, the
// possession decision, the attack-shape and man-marking passes, the human
// team's tactics and the base-state choice after a hold.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// Per-frame tick and support points (both teams every frame; the heavy work
// runs on the team's AI tick only).
void Team_updateTactics(World& w, int team);
void Team_updateSupportTargets(World& w, int team);

// Team searches; each returns a row or -1.
int Team_nearestToLineZ(World const& w, int z, int team, int excludedKey);
int Team_nearestToPointFree(World const& w, Vec3 const& point, int team, int excludedKey);
int Team_aheadOfBallPick(World const& w, int team, int excludedKey);
int Team_opponentInBox(World& w, int row, int xMin, int xMax, int zMin, int zMax, int maxDist, int excludedKey);
int Team_nearestPlayer_452650(World const& w, Vec3 const& point, int team, int key);

// Support-run geometry.
void Player_runAround(World& w, int row, int other, int distance, int side, Vec3& out);
void Player_chooseRunTarget(World& w, int row, int oppA, int oppB, int distance, Vec3& out);

// Possession and the attack and defence passes.
int Team_decidePossession(World& w, int team);
void Team_onPossessionChange(World& w, int team);
bool Team_beatsDefender_4DBA34(World& w, int row, int* outVec);
void Team_attackAi_4D2644(World& w, int team);
void Team_attackAi_4D2F24(World& w, int team);
void Team_attackAi_4D35AC(World& w, int team);
void Team_attackAi_4D2A44(World& w, int team);
void Team_defendAi_4D39E4(World& w, int team);

// Human tactics.
void Team_ai_4DA3C4(World& w, int team);
void Team_startPress(World& w, int team);
void Team_armOffsideTrap(World& w, int team);
void Team_clearPressFlags(World& w, int team);

// Marking pairs.
void Team_mark(World& w, int marker, int target);
void Team_unmark(World& w, int marked);

// Shell sort of v[0..n) into descending order, carrying c along.
void Sort_shellDesc(int n, int* v, int* c);

// Base state of an outfield player whose hold countdown ran out.
void Player_resetIdle_4BD308(World& w, int row);

} // namespace vd26::sim
