#pragma once
// The helpers the goalkeeper's save planners share: the intercept search
// over candidate moves, the ball's path against his goal, the crossing of
// his plane and of a height, and the small geometry of his end.
#include <cstdint>

#include "sim/world/records_common.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::keeper {

// One candidate move of the intercept search.
struct Cand {
    int32_t seq;
    int32_t nearMargin;
    int32_t farMargin;
    int32_t riseLimit;
    int32_t checkRise;   // the ball must be near its apex
    int32_t ownApproach; // meet the ball from his own position, not along his facing
};

inline constexpr Cand kCross[2] = {{193, 320, 16000, 16, 1, 1}, {216, 160, 640, 32, 1, 0}};
inline constexpr Cand kCatch[4] = {
    {193, 320, 16000, 16, 1, 1}, {216, 0, 480, 32, 1, 0}, {6, 32, 16000, 32, 0, 1}, {5, 32, 16000, 32, 0, 1}};

// What an intercept search found.
struct Intercept {
    int t = 0;    // ticks to the contact
    Vec3 ball{};  // the ball there
    int lead = 0; // ticks until the clip must start
    Vec3 stand{}; // where he starts it
    int seq = 0;
};

// A scan of the forecast for the ticks where the ball's height crosses a
// target height; `ahead` is the ticks-ahead of the entry it stands on (0: the
// ball's own position).
struct HeightScan {
    int32_t target = 0; // 16.16
    int ahead = 0;
    int32_t y = 0; // 16.16 height of the entry it stands on
};

// {octagonal distance, 10-bit angle} from a to b on the ground.
struct DistAng {
    int dist = 0;
    int angle = 0;
};

// The keeper's end: his goal-line z, which end (1: +z) and his team.
struct End {
    int team = 0;
    int end = 0;
    int goalZ = 0;
};
End endOf(World const& w, int keeper);
inline Vec3 goalCentre(End const& e) { return {0, 0, e.goalZ}; }
inline int32_t now(World const& w) { return static_cast<int32_t>(w.timing.tickCount); }
inline KeeperShared& sharedOf(World& w, int keeper) { return w.shared.keeperShared[keeper / kTeamPlayers & 1]; }

// True when the stamp is set and its entry is still ahead; then its point
// (integer) and ticks-ahead.
bool stampAhead(World const& w, int stamp, Vec3* point = nullptr, int* ticks = nullptr);
// The ball moves or is off the ground while no rest is forecast: the path
// may still change, so a "no" is not worth caching.
bool pathUnsettled(World const& w);
// The stamp is ahead sooner than `ticks`.
bool woodworkBefore(World const& w, int ticks);

// The opponent who matters for a ball the keeper wants: the opposing key
// player, or the team-mate close to the ball he has just passed to.
int relevantOpponent(World const& w, int keeper);

bool inHisBox(World const& w, End const& e, Vec3 const& p);
bool inHisGoal(World const& w, End const& e, Vec3 const& p);
// Within the goal frame seen from the field: at his end, at most 48 over the
// bar and 80 wide of the posts.
bool inGoalFrame(World const& w, End const& e, Vec3 const& p);
bool onField(World const& w, Vec3 const& p);
// The keeper-handling word or the ball put down forbids his hands.
bool handsBarred(World const& w, int keeper);
int keeperHandling(World const& w, int team);

DistAng vecAng(Vec3 const& a, Vec3 const& b);

bool solveIntercept_4BE33C(World& w, int keeper, int other, Cand const* cands, int n, Intercept& out);
bool solveBoth_4C02AC(World& w, int keeper, Cand const* cands, int n, Intercept& out);
bool threat_4C09A4(World const& w, int keeper);
bool goingOut_4C0834(World const& w, int keeper);
bool oppTooFar_4BFC7C(World& w, int keeper, Vec3 const& point, int ticks);
bool noPostBefore_4C22C8(World const& w, int ticks);
// Starts a scan at the ball's own position.
HeightScan heightScan(World const& w, int32_t target);
// The next crossing of the scan's height: false once the scan reaches the
// last integrated entry. Every call moves the scan on by at least one entry.
bool heightNext_544404(World const& w, HeightScan& scan, Vec3* point, int* ticks, uint32_t* flags);
// The first forecast entry (ticks ahead) on the other side of the plane
// through q (integer, y = 0) with normal n than the ball is now; -1 none.
int planeCrossing(World const& w, Vec3 n, Vec3 const& q);
bool shotCross_4C1490(World& w, int keeper, Vec3* point, int* ticks);

} // namespace vd26::sim::keeper
