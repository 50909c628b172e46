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

// The goalkeeper's clip chooser, which the clip sequences call; it keeps the
// sequence it is offered and changes nothing.
VD26_TEST_DOUBLE int vd26::sim::Keeper_nextAnimCb(World&, int, int b, unsigned* keep)
{
    if (keep != nullptr)
        *keep = 0;
    return b;
}

// What the player driver and motion call in areas built later: the state
// handlers of the behaviour work, the animation steps and queries, the
// dribbled ball, the body block, the interception steering and the
// controller edges. They do nothing and log nothing (they run for every
// player every frame), so the player code must not rely on what they leave.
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

