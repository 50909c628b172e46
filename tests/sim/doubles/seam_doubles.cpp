// Stand-ins for the player-motion, ball and player-state operations that
// match control and the animation engine call. Each records its name in seamCalls()
// and changes nothing else. They are weak, so real code replaces them as it
// lands.
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/control/input.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_plan.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/world/world.hpp"

#include <algorithm>
#include <cstdlib>

#include "sim/doubles/doubles.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/doubles/fouls_doubles.hpp"

namespace vd26::sim::doubles {

std::vector<std::string>& seamCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void seamCall(const char* name)
{
    seamCalls().emplace_back(name);
}

std::vector<SeamCallArgs>& seamArgs()
{
    static std::vector<SeamCallArgs> calls;
    return calls;
}

void seamCall(const char* name, std::initializer_list<int> args)
{
    seamCalls().emplace_back(name);
    seamArgs().push_back({name, std::vector<int>(args)});
}

std::vector<std::vector<int>> seamArgsOf(const std::string& name)
{
    std::vector<std::vector<int>> out;
    for (const auto& call : seamArgs())
        if (call.name == name)
            out.push_back(call.args);
    return out;
}

void clearSeamCalls()
{
    seamCalls().clear();
    seamArgs().clear();
}

} // namespace vd26::sim::doubles

// Qualified names: a definition whose signature drifts from its declaration
// fails to compile instead of quietly adding an overload.

VD26_TEST_DOUBLE void vd26::sim::SkillMoves_build(World&) { doubles::seamCall("SkillMoves_build"); }

// The animation engine calls this one; it records its calls, and real code
// must not rely on what it does.
VD26_TEST_DOUBLE void vd26::sim::Ball_setDribblePosition(World&, Vec3 const& p)
{
    doubles::seamCall("Ball_setDribblePosition", {p.x, p.y, p.z});
}

// What the player driver and motion call in areas built later: the state
// handlers of the behaviour work, the animation steps and queries, the
// dribbled ball, the body block, the interception steering and the
// controller edges. They do nothing and log nothing (they run for every
// player every frame), so the player code must not rely on what they leave.
VD26_TEST_DOUBLE void vd26::sim::State301(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State303(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State304(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State306(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State307(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State308(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State309(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30A(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30B(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30D(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30E(World&, int) {}

// Save planners that never find a save: the goalkeeper only positions.
VD26_TEST_DOUBLE bool vd26::sim::Keeper_catchPlan_4BFD60(World&, int, Vec3*, int*) { return false; }
VD26_TEST_DOUBLE bool vd26::sim::Keeper_crossPlan_4BF830(World&, int, int*, Vec3*, int*, Vec3*, int*)
{
    return false;
}
VD26_TEST_DOUBLE int vd26::sim::Keeper_divePlan_4C0688(World&, int, int* state)
{
    *state = -1;
    return 0;
}
VD26_TEST_DOUBLE bool vd26::sim::Keeper_divePlan20C_4C16D0(World&, int, int, Vec3*, int*, Vec3*) { return false; }
VD26_TEST_DOUBLE int vd26::sim::Keeper_planShot_4C182C(World&, int, int, Vec3*, int*, Vec3*) { return 0; }
VD26_TEST_DOUBLE bool vd26::sim::Keeper_lowShot_4C2688(World&, int, Vec3*, int*) { return false; }
VD26_TEST_DOUBLE bool vd26::sim::Keeper_rushOut_4C03F4(World&, int) { return false; }
VD26_TEST_DOUBLE bool vd26::sim::Keeper_edgeIntersect_4C2970(World&, int, int*, Vec3*) { return false; }

// No steering round other players: the point stays the active target.
VD26_TEST_DOUBLE bool vd26::sim::Player_interceptTarget_542EA0(World&, int, Vec3&, int& blocker)
{
    blocker = -1;
    return false;
}

// Stand-ins for what the human actions call in areas built elsewhere: the
// team runs, the penalty run-up skip and the human set-piece steps. They
// change nothing, so the control code must not rely on what they leave.
VD26_TEST_DOUBLE void vd26::sim::Team_startOverlap_4DA758(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::Team_startWideRun_4DADE8(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::Penalty_skipRunUp_536D74(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::SetPiece_cycleMode(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::SetPiece_computeKick(World&, KickVec* out, int* apex, int* curve)
{
    *out = KickVec{};
    *apex = 0;
    *curve = 0;
}
VD26_TEST_DOUBLE void vd26::sim::Input_action56(World&, int) {}
