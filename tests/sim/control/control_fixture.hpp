#pragma once
// The kick fixture's World with controller 0 bound to one player of team 1
// in layout 0, context 0; helpers to feed it action words step by step.
#include "sim/control/input.hpp"
#include "sim/kicks/kick_fixture.hpp"

namespace vd26::sim::controltest {

struct ControlWorld : kicktest::KickWorld {
    static constexpr int kRow = 15; // team 1, slot 4

    ControlWorld()
    {
        Input_initControllers(w);
        bind(kRow);
        w.timing.ticksThisFrame = 1;
    }

    ControllerState& ctl() { return w.controllers[0]; }

    // Binds controller 0 to the row directly, as the hand-over does.
    void bind(int row)
    {
        ControllerState& c = w.controllers[0];
        if (c.controlledPlayer != 0)
            w.players[c.controlledPlayer - 1].controller = 0;
        c.controlledPlayer = row + 1;
        c.flags = 0x1B;
        w.players[row].controller = 1;
        w.teams[row / kTeamPlayers].humanControllers = 1;
        Input_bindGestureTables(w, 0, 0, 0);
    }

    // One controller step with the given action word.
    void step(uint32_t word, int ticks = 1)
    {
        ctl().actionWord = word;
        Input_processController(w, 0, ticks);
    }
};

} // namespace vd26::sim::controltest
