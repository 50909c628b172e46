// Stand-ins for the player-motion, ball and player-state operations that
// match control and the animation engine call. Each records its name in seamCalls()
// and changes nothing else. They are weak, so real code replaces them as it
// lands.
#include "sim/ball/ball.hpp"
#include "sim/ball/flight.hpp"
#include "sim/control/input.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/ai/player_states.hpp"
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

VD26_TEST_DOUBLE void vd26::sim::Input_initControllers(World&) { doubles::seamCall("Input_initControllers"); }
VD26_TEST_DOUBLE void vd26::sim::Input_updateControllers(World&) { doubles::seamCall("Input_updateControllers"); }
VD26_TEST_DOUBLE void vd26::sim::Input_assignController(World&, int, int, int) { doubles::seamCall("Input_assignController"); }

VD26_TEST_DOUBLE void vd26::sim::SkillMoves_build(World&) { doubles::seamCall("SkillMoves_build"); }

VD26_TEST_DOUBLE void vd26::sim::PlayerAI_reset_4BEC34(World&) { doubles::seamCall("PlayerAI_reset_4BEC34"); }
VD26_TEST_DOUBLE void vd26::sim::Keeper_reactToBall(World&, int) {}
VD26_TEST_DOUBLE int vd26::sim::Keeper_d8(unsigned) { return 0; }
VD26_TEST_DOUBLE uint32_t vd26::sim::Keeper_d32(unsigned) { return 0; }

// Of the team AI tick only the per-player clocks, which the restart roles
// count their waits by: the state timer and the idle count advance by the
// frame's ticks, the hold countdown runs down.
VD26_TEST_DOUBLE void vd26::sim::Team_updateTactics(World& w, int team)
{
    doubles::seamCall("Team_updateTactics");
    if (team != 0 && team != 1)
        return;
    const TeamState& t = w.teams[team];
    const int ticks = w.timing.ticksThisFrame;
    for (int i = 0; i < std::clamp(t.playersOnPitch, 0, kTeamPlayers); ++i) {
        const int row = t.onPitch[i];
        if (row < 0 || row >= kRefereeRow)
            continue;
        PlayerState& p = w.players[row];
        p.stateTimer += ticks;
        const uint32_t count = static_cast<uint32_t>(p.seqCount);
        p.seqCount = static_cast<int32_t>((count & 0xFFFF0000u) | ((count + static_cast<uint32_t>(ticks)) & 0xFFFFu));
        p.holdTicks = std::max(0, p.holdTicks - ticks);
    }
}
VD26_TEST_DOUBLE void vd26::sim::Team_updateSupportTargets(World&, int) { doubles::seamCall("Team_updateSupportTargets"); }
VD26_TEST_DOUBLE void vd26::sim::Team_onPossessionChange(World&, int team) { doubles::seamCall("Team_onPossessionChange", {team}); }

// The team-AI shot re-plan and the goalkeeper hold-off that kick execution
// calls. They change nothing; the kick code never depends on them.
VD26_TEST_DOUBLE int vd26::sim::TeamAI_replanShot_4DCE94(World&, int) { return 0; }
VD26_TEST_DOUBLE void vd26::sim::Keeper_holdOff(World&, int) {}

// What the restart takers call in the on-ball, goalkeeper and human-control
// areas. They change nothing: a computer throw-in waits for the team AI to
// throw, and nobody gets a controller.
VD26_TEST_DOUBLE void vd26::sim::TeamAI_onBallWon_4DC614(World&, int, int) {}
VD26_TEST_DOUBLE void vd26::sim::Input_giveControlToNth(World&, int, int) {}
VD26_TEST_DOUBLE int vd26::sim::Mark_tackleOdds(World&, int, int, int) { return 0; }
VD26_TEST_DOUBLE int vd26::sim::Keeper_nextAnimCb(World&, int, int b, unsigned* keep)
{
    if (keep != nullptr)
        *keep = 0;
    return b;
}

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
VD26_TEST_DOUBLE void vd26::sim::State000(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State001(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State002(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State003(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State004(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State080(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State081(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State082(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State083(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State084(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State085(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State086(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State100(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State200(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State201(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State202(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State203(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State204(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State205(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State206(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State207(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State208(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State209(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State20C(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State280(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State281(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State300(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State301(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State302(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State303(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State304(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State305(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State306(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State307(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State308(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State309(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30A(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30B(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30C(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30D(World&, int) {}
VD26_TEST_DOUBLE void vd26::sim::State30E(World&, int) {}

// No steering round other players: the point stays the active target.
VD26_TEST_DOUBLE bool vd26::sim::Player_interceptTarget_542EA0(World&, int, Vec3&, int& blocker)
{
    blocker = -1;
    return false;
}

VD26_TEST_DOUBLE void vd26::sim::Input_clearEdges(World&, int) {}
VD26_TEST_DOUBLE int vd26::sim::Player_blockBall(World&, int, int) { return 0; }
