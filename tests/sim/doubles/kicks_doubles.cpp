// Stand-ins for the animation, ball, launcher, motion, pair-cache, team-AI
// and goalkeeper operations that the kicks, tackles and spatial helpers call
// before their real code is in this build. They change nothing and answer
// "nothing there"; the kick code never depends on what they answer.
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/world.hpp"

#include "sim/doubles/doubles.hpp"

using vd26::sim::OctDist;
using vd26::sim::Vec3;
using vd26::sim::World;

VD26_TEST_DOUBLE bool vd26::sim::Anim_clipUnavailable(World const&, int) { return false; }
// Each non-null out-parameter gets 0, and the answer is -1.
VD26_TEST_DOUBLE int vd26::sim::Anim_contactInfo(World const&, int, int, int, int, int, int* dist, int* yaw)
{
    if (dist != nullptr)
        *dist = 0;
    if (yaw != nullptr)
        *yaw = 0;
    return -1;
}
VD26_TEST_DOUBLE int vd26::sim::Anim_boneHeightAt(World const&, int, int) { return 0; }
VD26_TEST_DOUBLE int vd26::sim::Anim_markFrame1(World const&, int) { return -1; }
// Answers the same yaw, 1024, for any player and argument.
VD26_TEST_DOUBLE int vd26::sim::Anim_yawAt(World const&, int, int) { return 1024; }
// The contact point is the player's current position, read from the players array, so the index
// must be a valid row.
VD26_TEST_DOUBLE Vec3 vd26::sim::Anim_contactPos(World& w, int player) { return w.players[player].pos; }

VD26_TEST_DOUBLE void vd26::sim::Player_updateSpeedCap(World&, int) {}
VD26_TEST_DOUBLE int vd26::sim::Motion_predictDistance(World const&, int, int, int, int, int, int) { return 0; }
VD26_TEST_DOUBLE void vd26::sim::Player_assignControlToReceiver(World&, int, int) {}

// Answers 0 and never writes through the out-vector.
VD26_TEST_DOUBLE int vd26::sim::Ball_predictPos(World&, int, bool, Vec3*) { return 0; }
VD26_TEST_DOUBLE void vd26::sim::Ball_kickLob(World&, int, OctDist const&) {}
VD26_TEST_DOUBLE void vd26::sim::Ball_kickWithVelocity(World&, int, Vec3 const&, int, int, int) {}
VD26_TEST_DOUBLE void vd26::sim::Ball_kickGroundPass(World&, int, Vec3 const&, int, int) {}
VD26_TEST_DOUBLE void vd26::sim::Ball_kickTimed(World&, int, Vec3 const&, int, int, int) {}
VD26_TEST_DOUBLE void vd26::sim::Ball_kickLofted(World&, int, Vec3 const&, int, int, int, int) {}
VD26_TEST_DOUBLE void vd26::sim::Ball_kickDriven(World&, int, Vec3 const&, int, int, int) {}
VD26_TEST_DOUBLE void vd26::sim::Ball_kickToTarget(World&, int, OctDist const&, int, int, int, int) {}

// The pair cache answers what it would compute, without caching.
VD26_TEST_DOUBLE int vd26::sim::Player_cachedDistance(World& w, int row, int other)
{
    // A row's distance to itself is 0 without calling octDist. Otherwise the distance is computed
    // fresh from both current positions on every call, so it always matches the latest moves.
    return row == other ? 0 : geom::octDist(w.players[row].pos, w.players[other].pos);
}
VD26_TEST_DOUBLE int vd26::sim::Player_cachedAngle(World& w, int row, int other)
{
    Vec3 const& a = w.players[row].pos;
    Vec3 const& b = w.players[other].pos;
    // The differences are widened to int64 before subtracting, so coordinates near the int limits
    // cannot overflow. The angle runs from row toward other in the x–z plane, and y is ignored.
    return geom::vecAngle(int64_t{b.x} - a.x, int64_t{b.z} - a.z);
}

// Answers 0 for any row, and the World is left untouched.
VD26_TEST_DOUBLE int vd26::sim::TeamAI_replanShot_4DCE94(World&, int) { return 0; }
// Does nothing for any row.
VD26_TEST_DOUBLE void vd26::sim::Keeper_holdOff(World&, int) {}
