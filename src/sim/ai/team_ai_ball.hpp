#pragma once
// Team AI on the ball: pass and shot evaluation, on-ball decisions and the
// on-ball action choice.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// Re-aims a computer team's shot at ball contact.
int TeamAI_replanShot_4DCE94(World& w, int row);

// The overlap and wide-run tactics a human team switches on by its buttons
// (the team runs), and the penalty taker's skipped run-up.
void Team_startOverlap_4DA758(World& w, int team);
void Team_startWideRun_4DADE8(World& w, int team);
void Penalty_skipRunUp_536D74(World& w, int row);

} // namespace vd26::sim

namespace vd26::sim {

// The on-ball states' shared steps.
// Posts an opponent alert of the given kind to the row's opposing key player.
void Action_alertOpponent(World& w, int row, int kind);
// A short slide to the row's own target before a contact in n ticks; 1 when
// it slid.
int Action_turnToOpponentTarget(World& w, int row, int ticks);
// True when the team's receiver is a human and a kick type is queued for
// him; with kick, the row then plays that kick.
bool Action_humanPassReady(World& w, int row, bool kick);
// True when a volley at goal from the point in ticks is on (the air-ball
// states own it).
bool Action_canShootAtGoal(World& w, int row, Vec3 const& point, int ticks);
// One dribble touch of the ball by the row's current clip.
void Action_dribbleTouch_5404A8(World& w, int row);

} // namespace vd26::sim

namespace vd26::sim {

// One scored pass or shot candidate.
struct PassRec {
    int32_t kind = 0; // passes: 0 forward, 1 wide or square, 2 backward
    Vec3 target = {};
    int32_t loft = 0;
    int32_t reach = 0;
    int32_t turnFactor = 0;
    int32_t placeBonus = 0;
    int32_t kindBonus = 0;
    int32_t score = 0; // 0: not playable
};

// The vector from a passer to his pass target.
struct DistAng {
    int32_t dist = 0; // octagonal
    int32_t dx = 0;
    int32_t dz = 0;
    int32_t angle = 0; // signed 10-bit
};

// Rows by an attribute value 0..19: turn factor 256..341 off the facing,
// turn factor beyond, longest shot, shot spread base.
extern const int32_t kRateTab[4][20];

struct KickChoice {
    int kickClass = 0;
    int animKind = 0;
};
// The kick class and animation of a requested kick: by request flags (0x40,
// 0x10, else), the kicker's and the ball's height and whether the kick goes
// behind him.
KickChoice kickList_4D175C(int facing, int playerHeight, int ballHeight, bool keeper, int flags, int dx, int dz);

void evalPass_5460CC(World& w, int passer, int receiver, Vec3 const& target, int turnB, int turnC, int attackAngle,
                     PassRec& rec, DistAng& da);
// recs: one per on-pitch list position. best[kind][0] the best of a kind,
// [1] the best with a large bonus; bestAll the same over all kinds.
void evalPasses_54628C(World& w, int passer, PassRec* recs, int best[3][2], int bestAll[2], int excludedKind);
// Index 0..4 of the best of the five shot points, 0 when none is playable.
int evalShots_546B2C(World& w, int shooter, PassRec recs[5]);

// The on-ball decision's kick request.
struct ActFrame {
    int32_t inOppHalf = 0;
    int32_t reqPower = 0;
    int32_t reqClass = 2;
    int32_t reqAnim = 0; // a requested 7 survives the kick-type lookup
    KickVec reqAim = {};
    Vec3 const* reqTarget = nullptr; // class 3 only
};

// Plans the requested kick and sets state 0x300.
void frameKick_4DD070(World& w, int row, ActFrame& f);
// Which way to dribble past a challenger k at distance c and angle d; may
// pick a skill move into the row's dribbleWord. out: a KickVec of length 24.
void dribbleDir_4DC0D8(World& w, int row, int k, int c, int d, bool evade, int out[4]);
// The computer holder's choice: 1 when an action started, 0 when the
// shared dribbleSteer holds this tick's dribble vector.
int TeamAI_onBallAct_4DD324(World& w, int row);

// The smaller on-ball decisions: release the ball at once (kind: the
// animation kind of an ordinary release), play a dropping ball, and a header
// or volley at a contact height (0 when nothing was chosen).
void TeamAI_onBallWon_4DC614(World& w, int row, int animKind);
void TeamAI_planAirKick_4DCAC8(World& w, int row);
int TeamAI_tryHeaderPass_4DF2CC(World& w, int row, int contactHeight);

// The row is nearer the attacked goal than every outfield opponent (the
// team attack AI owns it).
bool Team_beatsDefender_4DBA34(World& w, int row, int* outVec);

} // namespace vd26::sim
