#pragma once
// A World on the default pitch with both teams on it: team 0 defends the -z
// goal, team 1 the +z goal; row t*11 + j has slot and slotKey j, nobody has a
// controller or the ball, and every player may act (flag 0x200).
#include <memory>

#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::kicktest {

struct KickWorld {
    std::unique_ptr<World> world = std::make_unique<World>();
    World& w = *world;

    KickWorld()
    {
        w.pitch = Pitch::make(2);
        w.match.phase = kPhaseOpenPlay;
        w.timing.tickCount = 1000; // the pair cache starts out stale
        Rng_seed(w.rng, 5);
        for (int t = 0; t < 2; ++t) {
            TeamState& team = w.teams[t];
            team.teamIndex = t;
            team.opponent = 1 - t;
            team.direction = t;
            team.playersOnPitch = kTeamPlayers;
            team.receiver = team.designatedReceiver = team.passTarget = -1;
            team.aiPlayerE = team.breakthroughRunner = team.offsideLineDefender = team.controlledPlayer = -1;
            for (int j = 0; j < kTeamPlayers; ++j) {
                const int row = t * kTeamPlayers + j;
                team.onPitch[j] = row;
                PlayerState& p = w.players[row];
                p.teamIndex = j;
                p.team = t;
                p.slot = p.slotKey = j;
                p.attrIndex = t * kSquadPerTeam + j;
                p.flags = 0x200;
                // Spread out far from everything a test places.
                p.pos = {-1700 + 150 * j, 0, t == 0 ? -2400 : 2400};
            }
        }
        w.ball.possessor = w.ball.pendingKicker = -1;
        w.shared.currentRow = -1;
    }

    PlayerState& at(int row, int x, int z)
    {
        PlayerState& p = w.players[row];
        p.pos = {x, 0, z};
        return p;
    }

    void placeBall(int x, int y, int z)
    {
        w.ball.pos = w.ball.positionSnapshot = {x, y, z};
    }

    // How many generator steps took `before` to the World's generator, or -1.
    int stepsSince(Rng before, int most = 12) const
    {
        for (int n = 0; n <= most; ++n) {
            if (before.r0 == w.rng.r0 && before.r1 == w.rng.r1 && before.r2 == w.rng.r2 &&
                before.r3 == w.rng.r3 && before.r4 == w.rng.r4 && before.r5 == w.rng.r5)
                return n;
            Rng_step(before);
        }
        return -1;
    }

    // Steps the generator until its next draw satisfies pred.
    template <class Pred>
    void seekDraw(Pred pred)
    {
        for (int i = 0; i < 10000; ++i) {
            Rng probe = w.rng;
            if (pred(Rng_step(probe)))
                return;
            Rng_step(w.rng);
        }
    }

    // The same for the next two draws.
    template <class Pred>
    void seekDraw2(Pred pred)
    {
        for (int i = 0; i < 10000; ++i) {
            Rng probe = w.rng;
            const uint32_t a = Rng_step(probe);
            if (pred(a, Rng_step(probe)))
                return;
            Rng_step(w.rng);
        }
    }
};

} // namespace vd26::sim::kicktest
