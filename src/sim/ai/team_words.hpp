#pragma once
// The team-AI words of TeamState under the names the player, ball, kick and
// AI code use. The record keeps match control's names (see
// sim/team/team.hpp); these accessors are the one place that maps them, so
// every reader and writer of a word meets on the same field.
#include "sim/world/records_team.hpp"

namespace vd26::sim::ai {

// Player words: a row, -1 nobody.
inline int32_t& keyPlayer(TeamState& t) { return t.controlledPlayer; }
inline int32_t& lastDefender(TeamState& t) { return t.offsideLineDefender; }
inline int32_t& breakawayRunner(TeamState& t) { return t.breakthroughRunner; }
inline int32_t& mostAdvanced(TeamState& t) { return t.aiPlayerA; }
inline int32_t& ballNearest(TeamState& t) { return t.aiPlayerB; }
inline int32_t& ballNearestFree(TeamState& t) { return t.aiPlayerC; }
inline int32_t& ballChaser(TeamState& t) { return t.aiPlayerD; }
inline int32_t& oneTouchPlayer(TeamState& t) { return t.aiPlayerE; }
inline int32_t& goalSidePlayer(TeamState& t) { return t.aiPlayerF; }
inline int32_t& slotSwapPartner(TeamState& t) { return t.aiPlayerG; }
inline int32_t& pressTarget(TeamState& t) { return t.aiPlayerH; }
inline int32_t& keeperBall(TeamState& t) { return t.keeper; }
// 1 after the team's goalkeeper held the ball over 60 ticks; the possession
// code sets it, the kick contact test widens by it.
inline int32_t& keeperHandling(TeamState& t) { return t.aiWordF; }

// Countdowns and toggles.
inline int32_t& actionTicks(TeamState& t) { return t.teamWordA; }
inline int32_t& oneTouchTicks(TeamState& t) { return t.teamWordB; }
inline int32_t& supportToggle(TeamState& t) { return t.aiWordA; }
inline int32_t& tacticTimer(TeamState& t) { return t.aiWordB; }
inline int32_t& pressFollower(TeamState& t) { return t.aiWordD; }
// Kick types (0 none): the one a human queued for his team-mate, and the
// one the team's one-touch player plays first time.
inline int32_t& queuedKickType(TeamState& t) { return t.teamWordC; }
inline int32_t& oneTouchKickType(TeamState& t) { return t.teamWordD; }
// The index of the controller the team's next restart taker gets; it
// rotates with every hand-over.
inline int32_t& nextController(TeamState& t) { return t.aiWordsE[7]; }

// Shape: support spots 0..3 (forward, two lateral, back) and the two lines.
inline Vec3 supportSpot(TeamState const& t, int k)
{
    return {t.attackWords[3 * k], t.attackWords[3 * k + 1], t.attackWords[3 * k + 2]};
}
inline void setSupportSpot(TeamState& t, int k, Vec3 const& v)
{
    t.attackWords[3 * k] = v.x;
    t.attackWords[3 * k + 1] = v.y;
    t.attackWords[3 * k + 2] = v.z;
}
inline int32_t& rearLineZ(TeamState& t) { return t.attackWords[12]; }
inline int32_t& frontLineZ(TeamState& t) { return t.attackWords[13]; }

// Counts around the ball and the push-up quotas.
inline int32_t& behindBallCount(TeamState& t) { return t.aiWordsC[0]; }
inline int32_t& aheadOfBallCount(TeamState& t) { return t.aiWordsC[1]; }
inline int32_t& freeDefenderCount(TeamState& t) { return t.aiWordsC[2]; }
inline int32_t& backQuota(TeamState& t) { return t.backLineCount; }
inline int32_t& middleQuota(TeamState& t) { return t.midfieldCount; }

// Human tactics.
inline int32_t& trapLineZ(TeamState& t) { return t.aiWordsE[0]; }
inline int32_t& trapPlayersSent(TeamState& t) { return t.aiWordsE[1]; }
inline int32_t& pressersSent(TeamState& t) { return t.aiWordsE[2]; }
inline int32_t& tacticFlags(TeamState& t) { return t.aiWordsE[3]; }
// The controller number that switched the last tactic on.
inline int32_t& tacticController(TeamState& t) { return t.aiWordsE[6]; }
inline int32_t& overlapRunner(TeamState& t) { return t.aiWordsE[4]; }
inline int32_t& wideRunner(TeamState& t) { return t.aiWordsE[5]; }
// 1 when the ball was at x > 0 as the wide run began.
inline int32_t& wideRunSide(TeamState& t) { return t.aiWordsE[8]; }

constexpr uint32_t kInPossession = 0x2;
constexpr uint32_t kBallGoesBack = 0x100;
constexpr uint32_t kAttackingSituation = 0x200;

} // namespace vd26::sim::ai
