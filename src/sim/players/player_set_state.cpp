// Entering a state. Player_setState lives in a file of its own so that a
// test of match control alone can stand in for it with a recording double.
#include "sim/ai/player_states.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_detail.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace players;

void Player_setState(World& w, int row, int id, int a1, int a2, bool force, bool callNow)
{
    PlayerState& p = w.players[row];
    if ((p.flags & 0x40) != 0) {
        if (id != kStateSubstitution)
            return;
    } else if (p.slot == 0 && id == kStatePosition) {
        id = kStateKeeperBase;
    }
    if (id == p.stateId && !force)
        return;
    if (id == kStateChase)
        Ball_releaseFromPossessor(w, row);
    else if (id == kStateReceive && isFieldRow(row)) {
        const TeamState& t = w.teams[teamOfRow(row)];
        if (t.humanControllers > 0 && t.receiver < 0)
            Player_assignControlToReceiver(w, row, -1);
    }
    enterState(w, row, id, a1, a2);
    if (callNow) {
        if (StateHandler h = Player_stateHandler(id))
            h(w, row);
    }
}

} // namespace vd26::sim
