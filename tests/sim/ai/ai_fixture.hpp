#pragma once
// A World for team-AI tests: two full teams on the default pitch, nobody on
// the ball, every team word "nobody", players placed by the test.
#include <gtest/gtest.h>

#include "sim/ai/ai_geometry.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/team_fixture.hpp"
#include "sim/world/rng.hpp"

namespace vd26::sim::testing {

// Steps of the generator between two snapshots (-1 beyond 32).
inline int drawsBetween(Rng before, Rng const& after)
{
    for (int n = 0; n <= 32; ++n) {
        if (before.r0 == after.r0 && before.r1 == after.r1 && before.r2 == after.r2 && before.r3 == after.r3 &&
            before.r4 == after.r4 && before.r5 == after.r5)
            return n;
        Rng_step(before);
    }
    return -1;
}

struct AiWorld : TeamWorld {
    AiWorld() : TeamWorld(2)
    {
        w.ball.possessor = w.ball.lastPossessor = w.ball.expectedKicker = -1;
        w.match.phase = kPhaseOpenPlay;
        w.timing.ticksThisFrame = 1;
        // Far from tick 0, so that no pair-cache entry counts as fresh.
        w.timing.tickCount = 1000;
        for (int t = 0; t < 2; ++t) {
            TeamState& team = w.teams[t];
            team.direction = t;
            team.aiLevel = 1; // sprints are granted without a draw
            for (int32_t* word : {&team.controlledPlayer, &team.breakthroughRunner, &team.receiver,
                                  &team.offsideLineDefender, &team.designatedReceiver, &team.aiPlayerA,
                                  &team.aiPlayerB, &team.aiPlayerC, &team.aiPlayerD, &team.aiPlayerE,
                                  &team.aiPlayerF, &team.aiPlayerG, &team.passTarget, &team.keeper,
                                  &team.aiPlayerH})
                *word = -1;
            for (int j = 0; j < kTeamPlayers; ++j) {
                const int row = t * kTeamPlayers + j;
                seat(row, j == 0 ? 0 : j + 1);
                w.players[row].stateId = 0x004;
                // Spread out, nobody near anybody else, far from the ball.
                place(row, -1500 + 300 * j, t == 0 ? -2000 + 150 * j : 2000 - 150 * j);
            }
        }
        doubles::clearSeamCalls();
    }

    void place(int row, int x, int z)
    {
        w.players[row].pos = {x, 0, z};
        w.players[row].target = {x, 0, z};
        // A move invalidates every cached pair.
        for (auto& e : w.shared.pairCache)
            e = PairCacheEntry{};
    }

    int state(int row) const { return w.players[row].stateId; }
    bool sprinted(int row) const { return w.attrs[w.players[row].attrIndex].sprintTicks != 0; }
    Vec3 target(int row) const { return w.players[row].target; }

    void ballAt(int x, int z)
    {
        w.ball.pos = w.ball.landingPoint = {x, 0, z};
        for (auto& p : w.players) {
            const int dx = w.ball.pos.x - p.pos.x;
            const int dz = w.ball.pos.z - p.pos.z;
            p.ballDist = ai::octLen(dx, dz);
            p.ballAngle = ai::vecAngle(dx, dz);
        }
    }
};

} // namespace vd26::sim::testing
