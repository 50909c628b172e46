// The state-entry steps shared by Player_setState and the resets.
#include "sim/ai/player_states.hpp"
#include "sim/anim/anim.hpp"
#include "sim/players/player_detail.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::players {

// Steps 3 and 5..8 of entering a state: what leaving the old state costs,
// getting up, the new state's words and flags. The handler is not called.
void enterState(World& w, int row, int id, int a1, int a2)
{
    PlayerState& p = w.players[row];
    const int old = p.stateId;
    if (old == kStateDribble) {
        // The draw is made whatever the next state is: the number of steps
        // per tick is part of every replay.
        w.shared.dribbleDraw = static_cast<int32_t>(Rng_step(w.rng) & 3u);
        for (auto& word : w.shared.dribbleWords)
            word = 0;
        w.shared.dribbleMark = 0;
    } else if (old == kStateSkillMove) {
        p.dribbleWord |= 0xFFFF;
    }
    if ((p.flags & 0x1) != 0 && w.match.phase != kPhaseOpenPlay && w.match.phase != kPhaseFoulStoppage) {
        if (Player_animId(w, row) == 38)
            Anim_start(w, row, 39, 0, p.facing);
        p.flags &= ~0x1;
    }
    p.stateData = 0;
    p.subStep = 0;
    p.stateArg1 = a1;
    p.stateArg2 = a2;
    p.prevStateId = old;
    p.stateId = id;
    p.flags &= ~0x100;
    p.handlerState = Player_stateHandler(id) != nullptr ? id : -1;
    p.flags &= ~0x200;
    p.speedCap = p.runSpeed;
    p.stateTimer = 0;
    p.alertNew = 0;
    p.alertWord &= 0x1FFFFFFFu;
    if ((Player_stateFlags(id) & 0x1) != 0)
        p.flags |= 0x200;
    p.flags = (p.flags & ~0x400) | 0x30;
}

} // namespace vd26::sim::players
