#pragma once
// The goalkeeper's states outside the save planning: where he stands, the
// free-kick and penalty stances, the ball in his hands and its release,
// the save states that carry out a plan, and the small pieces they share.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// His standing point for the ball where it is now, clamped to the field
// (except in the corner case, where he covers the near post).
void Keeper_position_539FCC(World& w, int row, Vec3& out);
// The goal cell (1..9) he dives to at a penalty: drawn for a computer
// keeper (one step of the generator), read from the pad for a human.
int penaltyDiveCode_4C2584(World& w, int row);
// A free kick against his side from beyond the danger line.
bool Keeper_freeKickAgainst_4BF7D4(World const& w, int row);
// In open play with nobody of his team on the ball: his team's human asks
// him to come for it. The second requires an opponent on the ball.
bool Keeper_restartGuard_4C2DD8(World const& w, int row);
bool Keeper_attackLost_4C2D80(World const& w, int row);

// Hooks the touch bookkeeping calls; they keep nothing.
void Team_keeperTouch_4D7218(World& w, int a, int b, int c);
void Team_noteTouch_4D61BC(World& w, int row);

// One tick of a save clip: *ended once his clip is over, *done once the
// clip is past its contact (or another clip plays), *contact on the tick
// the clip's contact point meets the ball.
void Keeper_animPhase(World& w, int row, int seq, int* done, int* contact, int* ended);
// After a save clip, once it is over: *lost when he has not got the ball,
// *held when it is in his hands, *low when it lies at his feet.
void Keeper_holdPhase(World& w, int row, int* held, int* low, int* lost);
// A keeper holding the ball just behind his line steps back onto it.
void Keeper_keepOutOfGoal(World& w, int row);
// A plan more than two ticks late with no net or woodwork contact ahead.
bool Keeper_ballMarkersGone(World const& w, int lead);

namespace keeper {

// Gives a human controller to the keeper for a penalty against him;
// advance moves the team's controller rotation on.
void takeControl(World& w, int row, bool advance);

// Ticks a dive of state s waits before it starts: the delay his team drew
// for it, but none for a dive to the middle column, a standing move or a
// dive to an aimed cell.
int diveWait(World const& w, int row, int s);

// How a dive starts: clip A or B; for a dive aimed against the side the
// ball comes from, a fixed heading straight across the goal and no drift.
struct DiveStart {
    bool clipA = false;
    bool fixedHeading = false;
    int heading = 0; // with fixedHeading
};
DiveStart diveStart(World const& w, int row);

// The pad direction (or draw modulo 9) to goal cell.
inline constexpr int kDir[9] = {5, 2, 3, 6, 9, 8, 7, 4, 1};

// The opponent alert his key team-mate gets while a save is under way.
inline constexpr uint32_t kSaveAlert = 0x60000001u;

} // namespace keeper
} // namespace vd26::sim
